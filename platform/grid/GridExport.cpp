/*
 * Backs the export commands declared beside it. A format table gives each format its menu name,
 * menu text, file filter and extension. write() picks the writer for a format, and run() chains
 * the shared save dialog, the write and the offer to view the file. GridSaveDialog builds its
 * SaveFileDialog on first use, and that dialog's accept() adds the questions about a new file and
 * a missing folder. A test hook, kept in a function-local static, can stand in for the dialog's
 * exec().
 */
#include "platform/grid/GridExport.h"

#include "platform/CursorGuard.h"
#include "platform/MessageBox.h"
#include "platform/files/SaveFile.h"
#include "platform/files/ShellOpen.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridHtml.h"
#include "platform/grid/GridWriters.h"
#include "platform/grid/XlsWriter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// One row of the export table; the strings are static literals, turned into QString only where
// they are used.
struct FormatInfo
{
    GridExportFormat format;
    const char *itemName;
    const char *menuText;
    const char *filter;
    const char *extension;
};

// info() indexes this table by the enum's integer value, so the rows must stay in
// GridExportFormat's order: Rtf is 3 and reads the fourth row, "RTFFormat".
const FormatInfo formatTable[] = {
    {GridExportFormat::Excel, "ExcelFormat", "Excel Format...", "XLS files (*.xls)", "xls"},
    {GridExportFormat::Csv, "CSVFormat", "CSV Format...", "CSV files (*.csv)", "csv"},
    {GridExportFormat::Ascii, "ASCIIFormat", "ASCII Format...", "TXT files (*.txt)", "txt"},
    {GridExportFormat::Rtf, "RTFFormat", "RTF Format...", "RTF files (*.rtf)", "rtf"},
    {GridExportFormat::Html, "HTMLFormat", "HTML Format...", "HTML files (*.html)", "html"},
    {GridExportFormat::Xml, "XMLFormat", "XML Format...", "XML files (*.xml)", "xml"},
};

const FormatInfo &info(GridExportFormat format)
{
    return formatTable[int(format)];
}

// A function-local static, so the hook lives from first use to program end and starts empty, which
// makes run() show the real dialog.
GridExport::SaveDialogHook &saveDialogHook()
{
    static GridExport::SaveDialogHook hook;
    return hook;
}

QAction *addItem(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

// The file dialog of GridSaveDialog: a name that names no file yet is created only when the
// user says so, in a folder that exists.
class SaveFileDialog : public QFileDialog
{
public:
    explicit SaveFileDialog(QWidget *parent)
        : QFileDialog(parent)
    {}

    // Runs when the user confirms a name. Only a name with no file behind it is questioned here;
    // an existing file gets the dialog's own overwrite question. Returning without calling the
    // base keeps the dialog open so the user can pick again: a missing folder is refused outright,
    // and any answer but Yes to creating the file also keeps it open.
    void accept() override
    {
        const QString path = selectedFiles().value(0);
        const QFileInfo file(path);
        if (!path.isEmpty() && !file.exists()) {
            const QString name = QDir::toNativeSeparators(path);
            if (!file.dir().exists()) {
                MessageBox(QStringLiteral("%1\nPath does not exist.\nCheck the path and try again.")
                               .arg(name),
                           windowTitle(), MB_ICONEXCLAMATION);
                return;
            }
            if (MessageBox(
                    QStringLiteral("%1\nThis file does not exist.\nCreate the file?").arg(name),
                    windowTitle(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return;
        }
        QFileDialog::accept();
    }
};

} // namespace

namespace GridExport {

const QList<GridExportFormat> &formats()
{
    static const QList<GridExportFormat> all = [] {
        QList<GridExportFormat> list;
        for (const FormatInfo &format : formatTable)
            list.append(format.format);
        return list;
    }();
    return all;
}

QString filter(GridExportFormat format)
{
    return QLatin1String(info(format).filter);
}

QString extension(GridExportFormat format)
{
    return QLatin1String(info(format).extension);
}

void write(GridExportFormat format, const QString &path, const Grid &grid, const QString &sheetName)
{
    const CursorGuard hourglass;
    const GridModel &model = *grid.model();
    switch (format) {
    case GridExportFormat::Excel:
        XlsWriter::write(path, model, sheetName);
        break;
    case GridExportFormat::Csv:
        GridWriters::writeCsv(path, model);
        break;
    case GridExportFormat::Ascii:
        GridWriters::writeText(path, model);
        break;
    case GridExportFormat::Rtf:
        GridWriters::writeRtf(path, model);
        break;
    case GridExportFormat::Html:
        GridHtml::writeFile(path, model, grid.htmlSettings());
        break;
    case GridExportFormat::Xml:
        GridWriters::writeXml(path, model);
        break;
    }
}

void run(GridExportFormat format,
         const Grid &grid,
         GridSaveDialog &saveDialogComponent,
         const QString &sheetName)
{
    QFileDialog &saveDialog = saveDialogComponent.dialog();
    saveDialog.setNameFilter(filter(format));
    saveDialog.setDefaultSuffix(extension(format));
    // Clearing the selected name starts each command with an empty name, while the dialog keeps
    // the folder it was last in.
    saveDialog.selectFile(QString());

    QString path;
    // The hook's answer never passes through the dialog, so its default suffix is not applied and
    // the extension is added here instead: "out" becomes "out.csv" for Csv, while "out.txt" is
    // kept as it is.
    if (saveDialogHook()) {
        path = saveDialogHook()(saveDialog);
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += u'.' + extension(format);
    } else if (saveDialog.exec() == QDialog::Accepted) {
        path = saveDialog.selectedFiles().value(0);
    }
    if (path.isEmpty())
        return;

    // A false answer from runSave ends the command before the view question; an XML file is never
    // offered for viewing.
    if (!runSave([&] { write(format, path, grid, sheetName); }))
        return;
    if (format == GridExportFormat::Xml)
        return;
    if (MessageBox(QStringLiteral("Would you like to view the saved file?"), QStringLiteral("View"),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The desktop's program for the file's type opens every format, plain and rich text
    // included.
    if (!ShellOpen(path))
        MessageBox(QStringLiteral("Error starting viewer!"), QStringLiteral("Error"), MB_ICONHAND);
}

QList<QAction *> addExportItems(QMenu *menu, int number)
{
    QList<QAction *> items;
    for (const FormatInfo &format : formatTable) {
        // Object names join the format's item name and the number, so number 2 gives
        // "ExcelFormat2" through "XMLFormat2", in table order.
        items.append(addItem(menu, QLatin1String(format.itemName) + QString::number(number),
                             QLatin1String(format.menuText)));
    }
    return items;
}

QList<QAction *> addSetupItems(QMenu *menu, int number)
{
    return {
        addItem(menu, QStringLiteral("PageSetup%1").arg(number), QStringLiteral("Page Setup...")),
        addItem(menu, QStringLiteral("HTMLSetup%1").arg(number), QStringLiteral("HTML Setup..."))};
}

void setSaveDialogHook(SaveDialogHook hook)
{
    saveDialogHook() = std::move(hook);
}

} // namespace GridExport

GridSaveDialog::GridSaveDialog(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("SaveDialog1"));
}

GridSaveDialog::~GridSaveDialog()
{
    // The QPointer is null when the window has already deleted its child dialog, and deleting null
    // does nothing.
    delete m_dialog.data();
}

QFileDialog &GridSaveDialog::dialog()
{
    // Built on the first call only; later calls return the same dialog as the last command left
    // it, which is why run() sets the filter, suffix and name each time.
    if (!m_dialog) {
        m_dialog = new SaveFileDialog(m_window);
        m_dialog->setWindowTitle(QStringLiteral("Save "));
        m_dialog->setAcceptMode(QFileDialog::AcceptSave);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        // Our own dialog on every desktop, so that the questions below are always asked.
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Keeps the dialog's own question before an existing file is replaced; accept() above
        // covers the new-file case.
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        m_dialog->setSizeGripEnabled(true);
    }
    return *m_dialog;
}
