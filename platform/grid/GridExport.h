#pragma once

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class Grid;
class GridSaveDialog;
class QAction;
class QMenu;

// The six files a grid is exported to, in the order of the windows' export menus.
enum class GridExportFormat { Excel, Csv, Ascii, Rtf, Html, Xml };

// The export commands that windows offer under their grids, one flow for every format:
//
//   1. the shared save dialog (GridSaveDialog) with the format's filter and extension;
//   2. the writer, into a new file that replaces the chosen file once complete; when it
//      fails, the chosen file stays as it was, one box tells why ("Error", the stop icon,
//      the file's name and the reason) and the command ends there;
//   3. for every format but XML, the question "Would you like to view the saved file?"
//      ("View", OK and Cancel with the question icon), and on OK
//   4. the file opened with the desktop's program for its type, or "Error starting
//      viewer!" ("Error", the stop icon) when none opens it.
namespace GridExport {

const QList<GridExportFormat> &formats();
// The save dialog's filter: "XLS files (*.xls)" ...
QString filter(GridExportFormat format);
// The default extension: "xls", "csv", "txt", "rtf", "html", "xml".
QString extension(GridExportFormat format);

// Writes the grid to path in a format: the XML document names its elements after the
// grid's headers, the spreadsheet's one sheet is named sheetName, the HTML page follows the
// grid's HTML settings. Raises SaveError when the file cannot be written.
void write(GridExportFormat format,
           const QString &path,
           const Grid &grid,
           const QString &sheetName);

// One export command: steps 1 to 4 above. Nothing is written when the dialog is cancelled.
void run(GridExportFormat format,
         const Grid &grid,
         GridSaveDialog &saveDialog,
         const QString &sheetName);

// Adds the six items to an export menu, in order ("Excel Format...", "CSV Format...",
// "ASCII Format...", "RTF Format...", "HTML Format...", "XML Format..."), named after the
// format and `number`
// ("ExcelFormat1", "CSVFormat1", "ASCIIFormat1", "RTFFormat1", "HTMLFormat1",
// "XMLFormat1"); the window connects them to its commands.
QList<QAction *> addExportItems(QMenu *menu, int number);
// Adds "Page Setup..." and "HTML Setup..." to a set-up menu ("PageSetup1", "HTMLSetup1").
QList<QAction *> addSetupItems(QMenu *menu, int number);

// For tests: while a hook is set, run() shows no dialog and takes the file name the hook
// answers for the dialog as the command set it up (an empty name cancels).
using SaveDialogHook = std::function<QString(QFileDialog &dialog)>;
void setSaveDialogHook(SaveDialogHook hook);

} // namespace GridExport

// The save dialog that a window's export commands share, one of the window's components:
// title "Save ", asks before an existing file is replaced and before a new file is created,
// refuses a folder that does not exist; each command sets its filter and extension. The file
// dialog itself is made when a command first needs it and kept for the next one, in the
// folder the user chose last: made with the window, it would read the folder and draw its
// icons while the window opens, for a dialog most openings never show.
class GridSaveDialog : public QObject
{
    Q_OBJECT

public:
    explicit GridSaveDialog(QWidget *window = nullptr);
    ~GridSaveDialog() override;

    // The file dialog, made on first use, a child of the window.
    QFileDialog &dialog();

private:
    QPointer<QWidget> m_window;
    QPointer<QFileDialog> m_dialog;
};
