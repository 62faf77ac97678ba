#pragma once

#include <QObject>
#include <QString>

class Grid;

// The HTML settings of a grid, as a component bound to it: execute() shows a modal dialog
// with the pages General, Cells, Tags and Files, and on OK stores what the user chose in the
// grid's HTML settings, which the HTML export follows.
class GridHtmlSettingsDialog : public QObject
{
    Q_OBJECT

public:
    explicit GridHtmlSettingsDialog(Grid *grid, QObject *parent = nullptr);

    // True when the user pressed OK.
    bool execute();

    QString caption = QStringLiteral("HTML Settings");

private:
    Grid *m_grid;
};
