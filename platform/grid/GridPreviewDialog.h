#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class Grid;
class QPrinter;

// The print preview of a grid, as a component bound to it: execute() shows one printed page
// at a time in a modal window ("Preview", 450 x 650, centred) with "Previous", "Next",
// "Print", "Printer Setup..." and "Close". The pages are laid out with the grid's print
// settings; every row and column is printed, not a selection. Print prints every page on
// the component's printer and leaves the window open.
class GridPreviewDialog : public QObject
{
    Q_OBJECT

public:
    explicit GridPreviewDialog(Grid *grid, QObject *parent = nullptr);
    ~GridPreviewDialog() override;

    void execute();

    // The printer that Print prints on and Printer Setup... chooses; made when first asked
    // for, as making one looks for the system's printers.
    QPrinter *printer() const;
    Grid *grid() const { return m_grid; }

    QString caption = QStringLiteral("Preview");
    QSize size = QSize(450, 650);

private:
    Grid *m_grid;
    mutable std::unique_ptr<QPrinter> m_printer;
};
