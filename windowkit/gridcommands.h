// The grid commands of the measurement table and the workshop's two sheets.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Grid;
class GridHtmlSettingsDialog;
class GridPageSetupDialog;
class GridPreviewDialog;
class GridSaveDialog;
class QMenu;
class QPushButton;
class QWidget;

// What a window offers under one of its grids: the buttons Search, Copy, Print..., Setup...
// and Export..., the set-up popup ("Page Setup...", "HTML Setup...") with its two dialogs, the
// print preview, and the export popup with the six file formats, all running as the window's
// own commands. Copy, Print... and the exports read the window's rows: they never run on a
// half-loaded grid (see Commands::Load). The pieces are named after the sheet: for the sheet
// "Result", btnSearchResult
// ... btnExportResult, ResultSetupPopup1, ResultExportPopup1, ResultGridPreviewDialog1,
// ResultGridPrintSettingsDialog1 and ResultGridHTMLSettingsDialog1; the popups' items after
// the sheet's number (PageSetup1, ExcelFormat1 ... for number 1, PageSetup2 ... for 2).
class GridCommands : public QObject
{
public:
    struct Sheet
    {
        const char *name;
        int number;
        // The export items are enabled while the grid has at least this many columns.
        int columnsWorthAFile;
        // The name of the spreadsheet's one sheet, asked at each export.
        std::function<QString()> bookName;
    };

    // The buttons have no parent yet: the window lays them out.
    GridCommands(QWidget *window, Grid *grid, GridSaveDialog *saveDialog, Sheet sheet);

    // Search, Copy, Print..., Setup..., Export..., in that order.
    QList<QPushButton *> buttons() const;

private:
    QPushButton *search = nullptr;
    QPushButton *copy = nullptr;
    QPushButton *print = nullptr;
    QPushButton *setup = nullptr;
    QPushButton *exportButton = nullptr;
    QMenu *setupPopup = nullptr;
    QMenu *exportPopup = nullptr;
    GridPreviewDialog *preview = nullptr;
    GridPageSetupDialog *pageSetup = nullptr;
    GridHtmlSettingsDialog *htmlSettings = nullptr;
};
