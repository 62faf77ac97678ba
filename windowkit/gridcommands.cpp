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

    setupPopup = new QMenu(window);
    setupPopup->setObjectName(name + QStringLiteral("SetupPopup") + one);
    const QList<QAction *> setups = GridExport::addSetupItems(setupPopup, sheet.number);
    Commands::onLocal(window, setups[0], &QAction::triggered, [this] { pageSetup->execute(); });
    Commands::onLocal(window, setups[1], &QAction::triggered, [this] { htmlSettings->execute(); });

    exportPopup = new QMenu(window);
    exportPopup->setObjectName(name + QStringLiteral("ExportPopup") + one);
    const QList<QAction *> exports = GridExport::addExportItems(exportPopup, sheet.number);
    for (int i = 0; i < exports.size(); ++i) {
        const GridExportFormat format = GridExport::formats().at(i);
        Commands::onLocal(window, exports[i], &QAction::triggered,
                          [grid, saveDialog, format, bookName = sheet.bookName] {
                              GridExport::run(format, *grid, *saveDialog, bookName());
                          });
    }
    Commands::onLocal(window, exportPopup, &QMenu::aboutToShow,
                      [this, grid, columns = sheet.columnsWorthAFile] {
                          const bool enabled = grid->model()->columnCount() >= columns;
                          for (QAction *item : exportPopup->actions())
                              item->setEnabled(enabled);
                      });

    Commands::onLocal(window, search, &QPushButton::clicked, [grid] { grid->showSearchFooter(); });
    Commands::onLocal(window, copy, &QPushButton::clicked, [grid] { grid->copyToClipboard(); });
    Commands::onLocal(window, print, &QPushButton::clicked, [this] { preview->execute(); });
    Commands::onLocal(window, setup, &QPushButton::clicked,
                      [this] { setupPopup->popup(QCursor::pos()); });
    Commands::onLocal(window, exportButton, &QPushButton::clicked,
                      [this] { exportPopup->popup(QCursor::pos()); });
}

QList<QPushButton *> GridCommands::buttons() const
{
    return {search, copy, print, setup, exportButton};
}
