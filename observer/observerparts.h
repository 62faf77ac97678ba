#pragma once

#include <QByteArray>
#include <QString>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;
class TcpClient;

// The two device tables the observer's windows read.
inline const QString SetupTable = QStringLiteral("xpsetup_tbl");
inline const QString StatusTable = QStringLiteral("xpstatus_tbl");

// The main window's connection, which every request of the observer goes through.
TcpClient &ObserverConnection();
// Sends a request whose rows are read and dropped: 0 when it failed after a message (a
// server error code, socket error 10053 or 10054), 1 when there is no row (a row count of
// 0, or a negative one outside the server's error codes), 2 when there are rows.
int RowPresence(const QByteArray &line);

// A push button of a window's button row; Enter presses it only when it is made the default.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption);
// A label that shows a value, in the blue of the observer's value fields.
QLabel *MakeValueLabel(QWidget *parent, const char *name, const QString &text);
// Adds "caption  value" as a row of a two-column grid of parent; the value label is created
// by MakeValueLabel and returned.
QLabel *AddValueRow(QWidget *parent,
                    QGridLayout *grid,
                    int row,
                    const QString &caption,
                    const char *name,
                    const QString &text);

// For a window without a cancel button: takes Esc, which then does nothing. True for Esc.
bool SwallowEscape(QKeyEvent *event);
