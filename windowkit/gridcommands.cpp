// The grid commands of the measurement table and the workshop's two sheets.
#include "windowkit/gridcommands.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridHtmlSettingsDialog.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridPageSetupDialog.h"
#include "platform/grid/GridPreviewDialog.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>

GridCommands::GridCommands(QWidget *window, Grid *grid, GridSaveDialog *saveDialog, Sheet sheet)
    : QObject(window)
{
    const QString name = QLatin1String(sheet.name);
    // Each sheet has one of each piece, whatever number its popups' items carry.
    const QString one = QStringLiteral("1");
    const auto button = [&name](const char *kind, const QString &caption) {
        return MakeButton(
            nullptr, (QLatin1String("btn") + QLatin1String(kind) + name).toLatin1().constData(),
            caption);
    };
    search = button("Search", QStringLiteral("Search"));
    copy = button("Copy", QStringLiteral("Copy"));
    copy->setToolTip(QStringLiteral("Copy Sheet to Clipboard in Excel compatible format"));
    print = button("Print", QStringLiteral("Print..."));
    setup = button("Setup", QStringLiteral("Setup..."));
    exportButton = button("Export", QStringLiteral("Export..."));

    preview = new GridPreviewDialog(grid, window);
    preview->setObjectName(name + QStringLiteral("GridPreviewDialog") + one);
    pageSetup = new GridPageSetupDialog(grid, window);
    pageSetup->setObjectName(name + QStringLiteral("GridPrintSettingsDialog") + one);
    htmlSettings = new GridHtmlSettingsDialog(grid, window);
    htmlSettings->setObjectName(name + QStringLiteral("GridHTMLSettingsDialog") + one);

    // Copy, the exports and the print preview read every row of the grid: they wait for a load
    // into the window to end, and run only when it succeeded. The rest run at once.
    using enum Commands::Kind;
    setupPopup = new QMenu(window);
    setupPopup->setObjectName(name + QStringLiteral("SetupPopup") + one);
    const QList<QAction *> setups = GridExport::addSetupItems(setupPopup, sheet.number);
    Commands::bind(window, setups[0], &QAction::triggered, Local, [this] { pageSetup->execute(); });
    Commands::bind(window, setups[1], &QAction::triggered, Local,
                   [this] { htmlSettings->execute(); });

    exportPopup = new QMenu(window);
    exportPopup->setObjectName(name + QStringLiteral("ExportPopup") + one);
    const int columnsWorthAFile = sheet.columnsWorthAFile;
    const QList<QAction *> exports = GridExport::addExportItems(exportPopup, sheet.number);
    for (int i = 0; i < exports.size(); ++i) {
        const GridExportFormat format = GridExport::formats().at(i);
        Commands::bind(window, exports[i], &QAction::triggered, ReadsRows,
                       [grid, saveDialog, format, columnsWorthAFile, bookName = sheet.bookName] {
                           // The items were enabled for the grid as it was when the popup
                           // opened; a load that ended meanwhile may have left fewer columns.
                           if (grid->model()->columnCount() >= columnsWorthAFile)
                               GridExport::run(format, *grid, *saveDialog, bookName());
                       });
    }
    Commands::bind(window, exportPopup, &QMenu::aboutToShow, Local,
                   [this, grid, columnsWorthAFile] {
                       const bool enabled = grid->model()->columnCount() >= columnsWorthAFile;
                       for (QAction *item : exportPopup->actions())
                           item->setEnabled(enabled);
                   });

    Commands::bind(window, search, &QPushButton::clicked, Local,
                   [grid] { grid->showSearchFooter(); });
    Commands::bind(window, copy, &QPushButton::clicked, ReadsRows,
                   [grid] { grid->copyToClipboard(); });
    Commands::bind(window, print, &QPushButton::clicked, ReadsRows, [this] { preview->execute(); });
    Commands::bind(window, setup, &QPushButton::clicked, Local,
                   [this] { setupPopup->popup(QCursor::pos()); });
    Commands::bind(window, exportButton, &QPushButton::clicked, Local,
                   [this] { exportPopup->popup(QCursor::pos()); });
}

QList<QPushButton *> GridCommands::buttons() const
{
    return {search, copy, print, setup, exportButton};
}
