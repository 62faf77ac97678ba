// The Versions window: the program's files with their paths and versions.
#pragma once

#include "platform/system/ProgramFolder.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the program file and the SQLite library of the program folder with their versions.
// A row that cannot be read is reported, and the window still shows the rows read before.
class TMoreForm : public QDialog
{
    Q_OBJECT

public:
    // folder: the program folder, with its trailing separator (another one in tests).
    explicit TMoreForm(QWidget *owner = nullptr, const QString &folder = programFolder());

    // The program file's fixed name, in this platform's form.
    static const char *const ProgramFileName;
    // The SQLite library's name and the version its row always shows.
    static const char *const SqliteFileName;
    static const char *const SqliteVersion;

    // Adds the row of a file of the program folder (a bare name): its full path and version,
    // "-" when there is no such file. Raises Exception when the file cannot be read.
    void AddVersionRow(const QString &fileName);
    void btnHelpClick();

private:
    QString m_folder;

    QGroupBox *GroupBox1 = nullptr;
    QTreeWidget *VersionView1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnHelp = nullptr;
    QLabel *Image1 = nullptr;
};
