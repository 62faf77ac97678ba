// The unit of TGraphDataForm, the graph data sheet.
#include "observer/graphdata.h"

#include "common/RegionalFormat.h"
#include "controls/SizeGripPanel.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGridModel.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/SeriesDataText.h"
#include "platform/files/SaveFile.h"
#include "platform/grid/GridExport.h"
#include "platform/help/Help.h"
#include "platform/system/ProgramFolder.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int HelpContext = 51;
const QColor SheetColor(188, 219, 255);
constexpr int ColumnWidth = 138;

// The table's own Ctrl+C copies the whole selected range, not just the current cell.
class RangeCopy : public QObject
{
public:
    RangeCopy(QTableView *view, std::function<void()> copy)
        : QObject(view)
        , m_copy(std::move(copy))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
            return false;
        m_copy();
        return true;
    }

private:
    std::function<void()> m_copy;
};

// The time columns' text: the workstation's short date and the 24-hour time, as the chart's
// axis writes it. Where that text does not fit a column whole on every day of the year (a
// short date that spells the month, as "14 Dec 2026"), the date is written the ISO way,
// which every reader knows and which fits.
ChartGridModel::Formatter sheetTimeText(const QTableView *grid)
{
    const QString timeFormat = QStringLiteral("hh:mm:ss");
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int room = ColumnWidth - 1 - 2 * margin; // the grid line and the text margins
    const RegionalDateTime regional;
    const QFontMetrics metrics = grid->fontMetrics();
    bool fits = true;
    for (int month = 1; month <= 12 && fits; ++month) {
        const QString widest =
            regional.date(QDate(2026, month, 28)) + u' ' + QTime(23, 58, 58).toString(timeFormat);
        fits = metrics.horizontalAdvance(widest) <= room;
    }
    return [regional, fits, timeFormat](double x) {
        const QDateTime at = dateTimeFromDayNumber(x);
        if (!at.isValid())
            return QString();
        const QString date = fits ? regional.date(at.date()) : at.date().toString(Qt::ISODate);
        return date + u' ' + at.time().toString(timeFormat);
    };
}

} // namespace

QString DataSheetFolder(const QString &programFolder)
{
    // Asking the file system is the only sure test: permissions alone do not tell a folder
    // on a read-only medium, nor one that rights beyond the mode bits protect.
    QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral(".datasheet-XXXXXX")));
    if (QDir(programFolder).exists() && probe.open())
        return programFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

TGraphDataForm::TGraphDataForm(QWidget *owner, Chart *chart)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , SourceChart(chart)
{
    buildWindow();
}

TGraphDataForm::~TGraphDataForm() = default;

void TGraphDataForm::buildWindow()
{
    setObjectName(QStringLiteral("GraphDataForm"));
    setWindowTitle(QStringLiteral("Data Sheet"));
    setSizeGripEnabled(false);
    setMinimumSize(400, 250);

    m_model = new ChartGridModel(SourceChart, this);
    CG1 = new QTableView(this);
    CG1->setObjectName(QStringLiteral("CG1"));
    CG1->setModel(m_model);
    QPalette palette = CG1->palette();
    palette.setColor(QPalette::Base, SheetColor);
    palette.setColor(QPalette::AlternateBase, SheetColor);
    CG1->setPalette(palette);
    CG1->setShowGrid(true);
    CG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CG1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    CG1->setSelectionBehavior(QAbstractItemView::SelectItems);
    CG1->setTabKeyNavigation(true);
    CG1->setWordWrap(false);
    CG1->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    CG1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    CG1->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    CG1->verticalHeader()->setDefaultSectionSize(21);
    // The focused cell is drawn as a selected one.
    CG1->setStyleSheet(QStringLiteral("QTableView::item:focus { background: palette(highlight); "
                                      "color: palette(highlighted-text); }"));
    new RangeCopy(CG1, [this] { copySelection(); });
    m_model->setXFormatter(sheetTimeText(CG1));

    SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    CGN1 = new ChartGridNavigator(SizeGripPanel1);
    CGN1->setObjectName(QStringLiteral("CGN1"));
    CGN1->setView(CG1);
    btnExport = MakeButton(SizeGripPanel1, "btnExport", QStringLiteral("Export..."));
    btnExport->setDefault(true);
    btnCancel = MakeButton(SizeGripPanel1, "btnCancel", QStringLiteral("Close"));
    btnHelp = MakeButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));
    // The export writes the chart's points, which a load into the window that owns the chart
    // fills: it waits for such a load to end.
    Commands::bind(this, btnExport, &QPushButton::clicked, Commands::ReadsRows,
                   [this] { btnExportClick(); });
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local, [this] { reject(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });

    auto *bar = new QHBoxLayout(SizeGripPanel1);
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addWidget(CGN1);
    bar->addStretch(1);
    for (QPushButton *button : {btnExport, btnCancel, btnHelp})
        bar->addWidget(button);

    SaveDialog1 = new GridSaveDialog(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(CG1, 1);
    root->addWidget(SizeGripPanel1);

    resize(820, 520);
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

void TGraphDataForm::btnExportClick()
{
    QFileDialog &dialog = SaveDialog1->dialog();
    dialog.setWindowTitle(QStringLiteral("Save CSV "));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The dialog matches the pattern in either case, so "DATA.CSV" is listed too.
    dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
    dialog.setDirectory(DataSheetFolder(programFolder()));
    dialog.selectFile(QStringLiteral("DataSheet.csv"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    runSave([this, &path] { saveSeriesDataText(*SourceChart, path); });
}

void TGraphDataForm::btnHelpClick()
{
    Help::showContext(HelpContext, false);
}

void TGraphDataForm::copySelection()
{
    const QModelIndexList cells = CG1->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return;
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex &cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left)
                text += u'\t';
            text += m_model->index(row, column).data().toString();
        }
        text += u'\n';
    }
    QApplication::clipboard()->setText(text);
}
