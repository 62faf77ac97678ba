// The unit of TResultForm, the measurement table.
#include "observer/results.h"

#include "common/Filters.h"
#include "common/GridFormats.h"
#include "common/LoadFailed.h"
#include "common/ParseInteger.h"
#include "common/RegionalFormat.h"
#include "common/SplitDelimited.h"
#include "controls/SizeGripPanel.h"
#include "net/gridreload.h"
#include "net/measurements.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/help/Help.h"
#include "windowkit/commandrunner.h"
#include "windowkit/gridcommands.h"
#include "windowkit/session.h"
#include "windowkit/windowparts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TResultForm *ResultForm = nullptr;

namespace {

// The six columns before the wells, with the widths they have until the first load.
enum Column { FilterColumn, DateColumn, TimeColumn, BlankColumn, CoverColumn, CassetteColumn };
constexpr int FirstWellColumn = 6;
constexpr int DesignWidths[FirstWellColumn] = {64, 89, 76, 64, 64, 64};

constexpr int HelpContext = 49;

} // namespace

TResultForm::TResultForm(QWidget *owner, const MeasurementQuery &query)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , FilterIndex(query.channel())
    , m_query(query)
    , m_dateFormat(gridDateFormat())
    , m_timeFormat(gridTimeFormat())
    , m_absorbanceFormat(gridNumberFormat(QStringLiteral("0.000")))
    , m_temperatureFormat(gridNumberFormat(QStringLiteral("00.0")))
{
    ResultForm = this;
    for (int number = 0; number <= 8; ++number)
        m_filterNames.append(OpticalFilterName(number));
    buildWindow();

    try {
        const QString about =
            m_query.experimentId + QStringLiteral("   Device # ") + m_query.deviceNumber;
        if (FilterIndex == 0)
            setWindowTitle(QStringLiteral("Results Primary Filter: ") + about);
        else if (FilterIndex == 1)
            setWindowTitle(QStringLiteral("Results Secondary Filter: ") + about);
        if (!loadRows()) {
            ShowLoadError(LoadError::DatabaseOrNoRecords);
            LoadFailed = true;
            return;
        }
        btnRefresh->setEnabled(true);
        showLoadedRows();
    } catch (...) {
        ShowLoadError(LoadError::Loading);
        LoadFailed = true;
    }
}

TResultForm::~TResultForm()
{
    if (ResultForm == this)
        ResultForm = nullptr;
}

void TResultForm::buildWindow()
{
    setObjectName(QStringLiteral("ResultForm"));
    setWindowTitle(QStringLiteral("Results"));
    setMinimumSize(717, 458);
    setSizeGripEnabled(false);

    Image1 = AddBackgroundImage(this, "Image1");

    GroupBox1 = new QGroupBox(QStringLiteral("Measurement Information"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ResultGrid1 = new Grid(GroupBox1);
    ResultGrid1->setObjectName(QStringLiteral("ResultGrid1"));
    ResultGrid1->setToolTip(QStringLiteral("Data Sheet"));
    auto *boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->setContentsMargins(6, 6, 6, 6);
    boxLayout->addWidget(ResultGrid1);

    // The design's six columns, until the first row names the wells.
    ResultGrid1->model()->setColumns(leadingColumns(QStringLiteral("Time Created")));
    for (int column = 0; column < FirstWellColumn; ++column)
        ResultGrid1->view()->setColumnWidth(column, DesignWidths[column]);

    buildButtonBar();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(GroupBox1);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(body, 1);
    root->addWidget(SizeGripPanel1);

    placeOnScreen();
}

void TResultForm::buildButtonBar()
{
    SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    SaveDialog1 = new GridSaveDialog(this);
    // Only a table with at least one well column is worth a file; the spreadsheet's one sheet
    // is named after the experiment.
    m_gridCommands = new GridCommands(
        this, ResultGrid1, SaveDialog1,
        {"Result", 1, FirstWellColumn + 1, [this] { return m_query.experimentId; }});
    btnRefresh = MakeButton(SizeGripPanel1, "btnRefresh", QStringLiteral("Refresh"));
    btnRefresh->setEnabled(false);
    btnOk = MakeButton(SizeGripPanel1, "btnOk", QStringLiteral("Close"));
    btnOk->setDefault(true);
    btnHelp = MakeButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));

    Commands::bind(this, btnRefresh, &QPushButton::clicked, Commands::Request,
                   [this] { btnRefreshClick(); });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { accept(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });

    auto *bar = new QHBoxLayout(SizeGripPanel1);
    // Room on the right for the size grip.
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    for (QPushButton *button : m_gridCommands->buttons())
        bar->addWidget(button);
    bar->addStretch(1);
    for (QPushButton *button : {btnRefresh, btnOk, btnHelp})
        bar->addWidget(button);
}

void TResultForm::placeOnScreen()
{
    // Roomier than the smallest size where the screen allows, centred on it.
    QSize size(900, 560);
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() * 9 / 10).expandedTo(minimumSize());
        resize(size);
        move(area.center() - rect().center());
    } else {
        resize(size);
    }
}

bool TResultForm::loadRows()
{
    // The first row fed rebuilds the header, once it is known to be readable; a load that
    // breaks off after it gives back the table shown before.
    GridReload reload;
    reload.grids = {ResultGrid1};
    reload.check = [](const TMeasurementRecord &row) { checkReadable(row); };
    reload.replace = [this](const TMeasurementRecord &row) {
        if (RebuildHeader) {
            BuildResultHeader(row);
            RebuildHeader = false;
        }
    };
    reload.addRow = [this](const TMeasurementRecord &row) { AddMeasurementRow(row); };
    return ReloadGridRows(Session::connection(), m_query, reload);
}

void TResultForm::checkReadable(const TMeasurementRecord &row)
{
    row.filterNumber();
    if (!row.timeOfDay.isValid())
        readTimeOfDay(row.timeText);
}

void TResultForm::showLoadedRows()
{
    GridView *view = ResultGrid1->view();
    for (int column : {FilterColumn, DateColumn, TimeColumn})
        view->sizeColumnToContents(column);
    // The other columns keep their width unless the font on this desktop makes their header
    // wider.
    QHeaderView *header = view->horizontalHeader();
    for (int column = BlankColumn; column < header->count(); ++column)
        view->setColumnWidth(column,
                             qMax(view->columnWidth(column), header->sectionSizeHint(column)));
}

QList<GridColumn> TResultForm::leadingColumns(const QString &timeHeader) const
{
    return {
        GridColumn::texts(QStringLiteral("Filter Type")),
        GridColumn::values(QStringLiteral("Date created"), m_dateFormat),
        GridColumn::values(timeHeader, m_timeFormat),
        GridColumn::values(QStringLiteral("Blank"), m_absorbanceFormat),
        GridColumn::values(QStringLiteral("Cover C\u00B0"), m_temperatureFormat),
        GridColumn::values(QStringLiteral("Cassette C\u00B0"), m_temperatureFormat),
    };
}

void TResultForm::BuildResultHeader(const TMeasurementRecord &row)
{
    // The wells are checked before the table changes, so a list that cannot be read leaves
    // the rows shown as they were.
    const auto unreadable = std::find(row.wells.begin(), row.wells.end(), NotAnInteger);
    if (unreadable != row.wells.end()) {
        QStringList items;
        SplitDelimited(QString::fromLatin1(row.wellsText), u';', items);
        StrToInt(items.value(unreadable - row.wells.begin())); // raises its conversion error
    }
    QList<GridColumn> columns = leadingColumns(QStringLiteral("Time created"));
    columns.reserve(FirstWellColumn + qsizetype(row.wells.size()));
    for (int well : row.wells) {
        columns.append(GridColumn::values(QStringLiteral("Well ") +
                                              QString::number(qint64(well) - MeasurementWellOffset),
                                          m_absorbanceFormat));
    }
    ResultGrid1->model()->setColumns(columns);
}

void TResultForm::AddMeasurementRow(const TMeasurementRecord &row)
{
    // What cannot be read ends the load before the row is added.
    checkReadable(row);
    const int filter = row.filterNumber();

    GridRowEditor cells = ResultGrid1->model()->appendRow();
    cells.setText(FilterColumn, filter >= 1 && filter <= 8 ? m_filterNames.at(filter) : QString());
    cells.setValue(DateColumn, row.date);
    cells.setValue(TimeColumn, replaceTimeOfDay(0.0, row.timeOfDay));
    cells.setValue(BlankColumn, row.blank);
    cells.setValue(CoverColumn, row.coverTemperature);
    cells.setValue(CassetteColumn, row.cassetteTemperature);
    // An item that holds no number reads as 0; values past the last well column are dropped.
    cells.setValues(FirstWellColumn, row.values.data(), qsizetype(row.values.size()), 0.0);
}

void TResultForm::btnRefreshClick()
{
    // Copy, Print and the exports wait until the table is whole again.
    Commands::Load load(this);
    // The table shown is painted again once the first new rows are in, or once the Refresh
    // is over.
    const GridRepaintHold repaintHold(ResultGrid1->view());
    RebuildHeader = true;
    bool loaded = false;
    try {
        loaded = loadRows();
    } catch (...) {
        // The table is as it was; the user hears that the Refresh failed, the log why.
        ShowLoadError(LoadError::Database);
        throw;
    }
    // A reply with a row without values keeps the rows that came before it, and says so.
    if (!loaded) {
        ShowLoadError(LoadError::Database);
        return;
    }
    showLoadedRows();
    load.succeeded();
}

void TResultForm::btnHelpClick()
{
    Help::showContext(HelpContext, false);
}

void TResultForm::keyPressEvent(QKeyEvent *event)
{
    // Esc is Close, as Enter is.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        btnOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
