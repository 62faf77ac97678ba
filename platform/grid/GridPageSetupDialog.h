#pragma once

#include <QObject>
#include <QString>

class Grid;

// The page set-up of a grid, as a component bound to it: execute() shows a modal dialog
// ("Page Setup") with the pages Borders, General, Fonts, Date and Time, Title, Pages,
// Margins, Spacing and Orientation, lengths in millimetres, and on OK stores what the user
// chose in the grid's print settings, which the preview and the printout follow.
class GridPageSetupDialog : public QObject
{
    Q_OBJECT

public:
    explicit GridPageSetupDialog(Grid *grid, QObject *parent = nullptr);

    // True when the user pressed OK.
    bool execute();

    QString caption = QStringLiteral("Page Setup");

private:
    Grid *m_grid;
};
