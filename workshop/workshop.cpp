// The unit of TWorkshopForm, the workshop: its window, record, Data Sheet, the column drag
// between the sheets, links and grid commands (the Work Sheet and its chart: worksheet.h).
#include "workshop/workshop.h"

#include "common/Filters.h"
#include "common/GridFormats.h"
#include "common/LoadFailed.h"
#include "common/MeasurementRecord.h"
#include "common/RegionalFormat.h"
#include "common/SplitDelimited.h"
#include "controls/SizeGripPanel.h"
#include "dialogs/editor.h"
#include "net/gridreload.h"
#include "observer/graphview.h"
#include "observer/labsummary.h"
#include "platform/Glyphs.h"
#include "platform/MessageBox.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/help/Help.h"
#include "platform/widgets/AnchorPanel.h"
#include "windowkit/commandrunner.h"
#include "windowkit/gridcommands.h"
#include "windowkit/session.h"
#include "windowkit/windowparts.h"
#include "workshop/exptree.h"
#include "workshop/worksheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TWorkshopForm *WorkshopForm = nullptr;

namespace {

constexpr int HelpContext = 53;

// The pictures of the side panels' links, by their place in the image list.
enum Picture {
    ResultsPicture = 0,
    GraphsPicture = 7,
    NotesPicture = 8,
    SummaryPicture = 9,
    TreePicture = 10,
    PictureCount = 11
};

QList<QPixmap> panelPictures()
{
    QList<QPixmap> pictures;
    for (int i = 0; i < PictureCount; ++i) {
        const Glyph glyph = i == ResultsPicture   ? Glyph::Table
                            : i == GraphsPicture  ? Glyph::Chart
                            : i == NotesPicture   ? Glyph::Notes
                            : i == SummaryPicture ? Glyph::Summary
                            : i == TreePicture    ? Glyph::Tree
                                                  : Glyph::Workshop;
        pictures.append(glyphPixmap(glyph, 16));
    }
    return pictures;
}

// A link of a side panel: its picture, the anchor and two line breaks.
QString link(int picture, const char *anchor, const char *caption)
{
    return QStringLiteral("<img src=\"idx:%1\"> <a href=\"%2\">%3</a><br><br>")
        .arg(picture)
        .arg(QLatin1String(anchor), QLatin1String(caption).toString().toHtmlEscaped());
}

// A section of a side panel: its bold heading over a rule, then its links.
QString section(const char *heading, const QString &links)
{
    // The links stand in a block of their own, so the rule stays under the heading.
    return QStringLiteral("<b>%1</b><hr><div>%2</div>").arg(QLatin1String(heading), links);
}

} // namespace

WorkshopSetupLists ReadWorkshopSetup(const ExperimentSetup &setup)
{
    const auto is1 = [](const SetupList &list, int item) { return list.text(item) == u"1"; };
    const auto readTexts = [](const SetupList &list, int first, int last) {
        for (int item = first; item <= last; ++item)
            list.text(item);
    };

    const SetupList schedule = SetupList::of(setup, SetupItem::ScheduleSettings);
    readTexts(schedule, ScheduleItem::RunDays, ScheduleItem::TimedStart);
    if (is1(schedule, ScheduleItem::TimedStart)) {
        schedule.text(ScheduleItem::TimedRunDays);
        for (int item : {ScheduleItem::TimedRunHours, ScheduleItem::TimedRunMinutes,
                         ScheduleItem::TimedRunSeconds})
            schedule.integer(item);
    }

    const SetupList filters = SetupList::of(setup, SetupItem::FilterSettings);
    filters.integer(FilterItem::PrimaryFilter);
    if (is1(filters, FilterItem::SecondaryUsed))
        filters.integer(FilterItem::SecondaryFilter);

    const SetupList temperatures = SetupList::of(setup, SetupItem::TemperatureSettings);
    readTexts(temperatures, TemperatureItem::Cassette, TemperatureItem::Variation);
    if (is1(temperatures, TemperatureItem::Variation))
        readTexts(temperatures, TemperatureItem::VariationDays, TemperatureItem::VariationCover);

    const SetupList shaking = SetupList::of(setup, SetupItem::ShakingSettings);
    readTexts(shaking, ShakingItem::Unread0, ShakingItem::PulseLength);
    for (int item : {ShakingItem::Timing, ShakingItem::ModeType, ShakingItem::Unread7,
                     ShakingItem::Intensity, ShakingItem::CommandLength, ShakingItem::PulseLength})
        shaking.integer(item);

    const SetupList graph = SetupList::of(setup, SetupItem::GraphSettings);
    const std::pair<int, int> switched[] = {
        {GraphItem::IgnoreLow, GraphItem::IgnoreBelow},
        {GraphItem::PrimaryBlank, GraphItem::PrimaryBlankValue},
        {GraphItem::SecondaryBlank, GraphItem::SecondaryBlankValue}};
    for (const auto &[flag, value] : switched) {
        if (is1(graph, flag))
            graph.text(value);
    }

    WorkshopSetupLists lists;
    lists.wellsText = setup.text(SetupItem::SelectedWells);
    lists.wellCount = SetupList::of(setup, SetupItem::SelectedWells).count();
    lists.customLegendText = graph.text(GraphItem::CustomLegend);
    return lists;
}

QString DataToolboxText(bool secondary)
{
    QString results = link(ResultsPicture, "primary", " Results Primary Filter");
    QString graphs = link(GraphsPicture, "primarygraph", "Real-Time Graphs Primary Filter");
    if (secondary) {
        results += link(ResultsPicture, "secondary", "Results Secondary Filter");
        graphs += link(GraphsPicture, "secondarygraph", "Real-Time Graphs Secondary Filter");
    }
    return section("Open Results...", results) + section("View Graphs...", graphs);
}

QString ParameterArchiveText()
{
    return section("Open Details...", link(SummaryPicture, "summary", "Summary") +
                                          link(NotesPicture, "notes", "Notes") +
                                          link(TreePicture, "tree", "Experiment Tree"));
}

TWorkshopForm::TWorkshopForm(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , m_timeFormat(gridDateTimeFormat())
    , m_valueFormat(gridNumberFormat(QStringLiteral("0.000")))
{
    WorkshopForm = this;
    buildWindow();
}

TWorkshopForm::TWorkshopForm(QWidget *owner,
                             bool secure,
                             const QString &passPhrase,
                             const QString &experimentId)
    : TWorkshopForm(owner)
{
    Setup.texts[SetupItem::ExperimentId] = experimentId;
    m_query.experimentId = experimentId;
    m_query.secure = secure;
    m_query.passPhrase = passPhrase;
    try {
        if (!LoadExperimentRecord(experimentId)) {
            ShowLoadError(LoadError::DatabaseOrNoRecords);
            LoadFailed = true;
            return;
        }
        ParseExperimentSetup();
        m_workSheet->SetupWorkshopChart();
        HasSecondary = m_recordHasSecondary;
        DataPanel1->setText(DataToolboxText(HasSecondary));
        fitPanelColumn();
        m_workSheet->CreateFunctionSeries();
        LoadDataSheet(QStringLiteral("Primary"));
    } catch (...) {
        ShowLoadError(LoadError::LoadingWarning);
        LoadFailed = true;
    }
}

TWorkshopForm::~TWorkshopForm()
{
    if (WorkshopForm == this)
        WorkshopForm = nullptr;
}

// ---- the window ---------------------------------------------------------------------------

void TWorkshopForm::buildWindow()
{
    setObjectName(QStringLiteral("WorkshopForm"));
    setWindowTitle(QStringLiteral("Workshop"));
    setWindowIcon(glyphIcon(Glyph::Workshop));
    setMinimumSize(895, 663);
    setSizeGripEnabled(false);

    buildMenus();
    // The export commands of both sheets share one save dialog.
    SaveDialog1 = new GridSaveDialog(this);

    JvNetscapeSplitter1 = new QSplitter(Qt::Vertical, this);
    JvNetscapeSplitter1->setObjectName(QStringLiteral("JvNetscapeSplitter1"));
    JvNetscapeSplitter1->setChildrenCollapsible(false);
    JvNetscapeSplitter1->setHandleWidth(7);
    JvNetscapeSplitter1->addWidget(buildDataHalf());
    // The spreadsheet's one sheet is named after the experiment, for both sheets.
    m_workSheet = new WorkSheet({this, SaveDialog1, [this] { return Setup.text(SetupItem::Name); },
                                 [this] { btnNewWorkClick(); }});
    JvNetscapeSplitter1->addWidget(m_workSheet);
    JvNetscapeSplitter1->setStretchFactor(0, 1);
    JvNetscapeSplitter1->setStretchFactor(1, 1);

    auto *SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    auto *btnCancel = MakeButton(SizeGripPanel1, "btnCancel", QStringLiteral("Close"));
    btnHelp = MakeButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));
    auto *bar = new QHBoxLayout(SizeGripPanel1);
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addStretch(1);
    for (QPushButton *button : {btnCancel, btnHelp}) {
        button->setMinimumWidth(80);
        bar->addWidget(button);
    }
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local, [this] { reject(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->setMenuBar(MainMenu1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(JvNetscapeSplitter1);
    root->addLayout(body, 1);
    root->addWidget(SizeGripPanel1);

    // The column drag of both sheets, and the empty Data Sheet of a window that has loaded
    // nothing.
    for (Grid *grid : {ResultGrid1, m_workSheet->grid()})
        bindColumnDrag(grid);
    ResultGrid1->model()->setColumns({GridColumn::values(QStringLiteral("Time"), m_timeFormat)});
    ResultGrid1->model()->setRowCount(1);
    placeOnScreen();
}

void TWorkshopForm::fitPanelColumn()
{
    // As wide as the widest link, with room for the scroll bar.
    auto *scroller = static_cast<QScrollArea *>(AdvPanelGroup1);
    scroller->setMinimumWidth(scroller->widget()->minimumSizeHint().width() +
                              scroller->verticalScrollBar()->sizeHint().width() + 4);
}

void TWorkshopForm::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    ApplyMenuBarStyle(MainMenu1);
    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction *Exit1 = file->addAction(glyphIcon(Glyph::Exit), QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    QMenu *help = MainMenu1->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction *Help2 = help->addAction(glyphIcon(Glyph::Contents), QStringLiteral("Help"));
    Help2->setObjectName(QStringLiteral("Help2"));
    Commands::bind(this, Exit1, &QAction::triggered, Commands::Local, [this] { Exit1Click(); });
    Commands::bind(this, Help2, &QAction::triggered, Commands::Local, [this] { Help2Click(); });
}

QWidget *TWorkshopForm::buildDataHalf()
{
    auto *half = new QWidget;
    half->setObjectName(QStringLiteral("Panel2"));

    // The panels stand in a white column that scrolls when they are higher than the window.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("PanelColumn"));
    QPalette white = column->palette();
    white.setColor(QPalette::Window, Qt::white);
    column->setPalette(white);
    column->setAutoFillBackground(true);
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("AdvPanelGroup1"));
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setPalette(white);
    AdvPanelGroup1 = scroller;
    const QList<QPixmap> pictures = panelPictures();
    DataPanel1 = new AnchorPanel(column);
    DataPanel1->setObjectName(QStringLiteral("DataPanel1"));
    DataPanel1->setCaption(QStringLiteral("Data Toolbox"));
    DataPanel1->setImages(pictures);
    DataPanel1->setText(DataToolboxText(false));
    ParameterPanel1 = new AnchorPanel(column);
    ParameterPanel1->setObjectName(QStringLiteral("ParameterPanel1"));
    ParameterPanel1->setCaption(QStringLiteral("Parameter Archive"));
    ParameterPanel1->setImages(pictures);
    ParameterPanel1->setText(ParameterArchiveText());
    ParameterPanel1->setCollapsed(true);
    auto *group = new QVBoxLayout(column);
    group->setContentsMargins(4, 4, 4, 4);
    group->setSpacing(4);
    group->addWidget(DataPanel1);
    group->addWidget(ParameterPanel1);
    group->addStretch(1);
    scroller->setWidget(column);
    fitPanelColumn();
    // The result links load the Data Sheet, the graph links open a window that loads.
    Commands::bind(this, DataPanel1, &AnchorPanel::anchorClicked, Commands::Request,
                   [this](const QString &anchor) { DataPanel1AnchorClick(anchor); });
    Commands::bind(this, ParameterPanel1, &AnchorPanel::anchorClicked, Commands::Local,
                   [this](const QString &anchor) { ParameterPanel1AnchorClick(anchor); });

    ResultGrid1 = new Grid;
    ResultGrid1->setObjectName(QStringLiteral("ResultGrid1"));
    ResultGrid1->setToolTip(QStringLiteral("Data Sheet"));
    // A loaded Data Sheet always has its time column, also once every well has gone.
    const auto *commands =
        new GridCommands(this, ResultGrid1, SaveDialog1,
                         {"Result", 1, 1, [this] { return Setup.text(SetupItem::Name); }});
    QWidget *Panel5 = SheetButtonBar("Panel5", commands->buttons());
    auto *Label1 = new QLabel(QStringLiteral("Data Sheet:"), Panel5);
    Label1->setObjectName(QStringLiteral("Label1"));
    SheetLabel1 = MakeValueLabel(Panel5, "SheetLabel1", QStringLiteral("-"));
    QFont bold = SheetLabel1->font();
    bold.setBold(true);
    SheetLabel1->setFont(bold);
    auto *barLayout = static_cast<QHBoxLayout *>(Panel5->layout());
    barLayout->addSpacing(12);
    barLayout->addWidget(Label1);
    barLayout->addWidget(SheetLabel1);
    barLayout->addStretch(1);

    auto *sheet = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    sheetLayout->addWidget(ResultGrid1, 1);
    sheetLayout->addWidget(Panel5);

    JvNetscapeSplitter2 = new QSplitter(Qt::Horizontal, half);
    JvNetscapeSplitter2->setObjectName(QStringLiteral("JvNetscapeSplitter2"));
    JvNetscapeSplitter2->setChildrenCollapsible(false);
    JvNetscapeSplitter2->setHandleWidth(7);
    JvNetscapeSplitter2->addWidget(AdvPanelGroup1);
    JvNetscapeSplitter2->addWidget(sheet);
    JvNetscapeSplitter2->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(JvNetscapeSplitter2);

    return half;
}

void TWorkshopForm::placeOnScreen()
{
    // The design's size, centred on the main window and kept on its screen.
    resize(895, 666);
    const QRect area = screen() ? screen()->availableGeometry() : QRect();

    const QWidget *owner = parentWidget();
    QPoint centre = area.isValid() ? area.center() : QPoint(width() / 2, height() / 2);
    if (owner && owner->isVisible())
        centre = owner->frameGeometry().center();
    QRect frame(QPoint(), this->size());
    frame.moveCenter(centre);
    if (area.isValid()) {
        frame.moveLeft(
            qBound(area.left(), frame.left(), qMax(area.left(), area.right() - width())));
        frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - height())));
    }
    move(frame.topLeft());
}

void TWorkshopForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_splitAtShow)
        return;
    // Once the window has its size: the panels as wide as their links, the lower half a
    // little higher than the upper (the Work Sheet splits its own half).
    m_splitAtShow = true;
    const int sheets = JvNetscapeSplitter1->height();
    JvNetscapeSplitter1->setSizes({sheets * 9 / 20, sheets - sheets * 9 / 20});
    const int upper = JvNetscapeSplitter2->width();
    const int panels = AdvPanelGroup1->minimumWidth();
    JvNetscapeSplitter2->setSizes({panels, upper - panels});
}

void TWorkshopForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TWorkshopForm::FormClose()
{
    m_workSheet->freeSeries();
}

// ---- record and Data Sheet ------------------------------------------------------------------

bool TWorkshopForm::LoadExperimentRecord(const QString &experimentId)
{
    TExperimentRecord record;
    if (!::LoadExperimentRecord(Session::connection(), experimentId, record))
        return false;
    // The record's secure cell decides from here on, not the opener's flag.
    Setup = record.setup();
    m_query.experimentId = Setup.text(SetupItem::ExperimentId);
    m_query.deviceNumber = Setup.text(SetupItem::DeviceNumber);
    m_query.secure = record.secure();
    Summary = record.cell(RecordCell::Summary);
    m_recordHasSecondary = record.hasSecondaryFilter();
    return true;
}

void TWorkshopForm::ParseExperimentSetup()
{
    const WorkshopSetupLists lists = ReadWorkshopSetup(Setup);
    WellCount = qint16(lists.wellCount);
    WellsText = lists.wellsText;
    CustomLegendText = lists.customLegendText;
}

bool TWorkshopForm::LoadDataSheet(const QString &channelWord)
{
    // The commands that read the sheets (Copy, Print, the exports, Draw) wait until they
    // are whole again.
    Commands::Load load(this);
    // Column drags wait until the rows are in (see m_sheetsLoading); a drag begun before the
    // sheets are rebuilt has nothing left to move.
    m_sheetsLoading = true;
    const auto loadEnds = qScopeGuard([this] { m_sheetsLoading = false; });
    DragSourceGrid = nullptr;
    DragColumn = -1;

    // The legend is the record's: checked before anything changes, it can fail only the
    // first load.
    const QStringList pieces = CustomLegendPieces(CustomLegendText);
    if (pieces.size() != WellCount) {
        MessageBox(
            QStringLiteral("Workshop found a corrupted Custom Legend record.  Loading aborted..."),
            QStringLiteral("Error"), MB_ICONEXCLAMATION);
        LoadFailed = true;
        return false;
    }
    QStringList wells;
    SplitDelimited(WellsText, ListSeparator, wells);

    m_query.channelWord = channelWord;
    // The sheets shown are painted again only once the first rows of the new ones are in.
    const GridRepaintHold dataSheetHold(ResultGrid1->view());
    const GridRepaintHold workSheetHold(m_workSheet->grid()->view());

    // The sheets change with the first row; a load that breaks off after it gives back both
    // sheets as they were, and with them the channel's name and the rows' times.
    bool replaced = false;
    QString channelBefore;
    std::vector<double> timesBefore;
    GridReload reload;
    reload.grids = {ResultGrid1, m_workSheet->grid()};
    reload.replace = [&](const TMeasurementRecord &) {
        replaced = true;
        channelBefore = SheetLabel1->text();
        SheetLabel1->setText(channelWord);
        // Both sheets start again: the Data Sheet with a column per well, the Work Sheet with
        // the time alone.
        QList<GridColumn> columns;
        columns.reserve(WellCount + 1);
        columns.append(GridColumn::values(QStringLiteral("Time"), m_timeFormat));
        for (int well = 0; well < WellCount; ++well)
            columns.append(
                GridColumn::values(WellTitle(wells.at(well), pieces.at(well)), m_valueFormat));
        ResultGrid1->model()->setColumns(columns);
        timesBefore = m_workSheet->startRows();
    };
    reload.addRow = [this](const TMeasurementRecord &row) { AddMeasurementRow(row); };
    reload.restored = [&] {
        replaced = false;
        SheetLabel1->setText(channelBefore);
        m_workSheet->restoreRowTimes(std::move(timesBefore));
    };
    const bool loaded = ReloadGridRows(Session::connection(), m_query, reload);

    if (replaced) {
        for (Grid *grid : {ResultGrid1, m_workSheet->grid()}) {
            if (grid->model()->rowCount() < 1)
                grid->model()->setRowCount(1);
        }
        ResultGrid1->view()->sizeColumnsToContents();
        // The Work Sheet holds the Data Sheet's time column alone, the same rows in the same
        // font: it takes the width measured there.
        m_workSheet->grid()->view()->setColumnWidth(0, ResultGrid1->view()->columnWidth(0));
    }
    if (!loaded) {
        ShowLoadError(LoadError::DatabaseOrNoRecords);
        LoadFailed = true;
    } else
        load.succeeded();
    return replaced;
}

void TWorkshopForm::reloadDataSheet(const QString &channelWord, bool clearsChart)
{
    bool replaced = false;
    try {
        replaced = LoadDataSheet(channelWord);
    } catch (...) {
        // The sheets are as they were: the user hears that the load failed, the log why.
        ShowLoadError(LoadError::Database);
        throw;
    }
    // The chart is cleared once the rows it was drawn from have gone.
    if (replaced && clearsChart)
        m_workSheet->clearChart();
}

void TWorkshopForm::AddMeasurementRow(const TMeasurementRecord &row)
{
    if (!row.timeOfDay.isValid()) {
        MessageBox(QStringLiteral("Error while loading..."), QStringLiteral("Error"), MB_ICONERROR);
        return;
    }
    const double at = replaceTimeOfDay(row.date, row.timeOfDay);
    m_workSheet->addRow(at);
    GridRowEditor cells = ResultGrid1->model()->appendRow();
    cells.setValue(0, at);
    // Values belong to the wells by position; an item without a number reads as 0, and
    // values past the last well are not shown.
    const qsizetype last = qMin(qsizetype(row.values.size()), qsizetype(WellCount));
    cells.setValues(1, row.values.data(), last, 0.0);
}

void TWorkshopForm::btnNewWorkClick()
{
    reloadDataSheet(SheetLabel1->text(), true);
}

// ---- the column drag -------------------------------------------------------------------------

void TWorkshopForm::bindColumnDrag(Grid *grid)
{
    grid->setColumnDragEnabled(true);
    grid->setColumnDragFilter([this](int column) { return WorkGrid1OleDrag(column); });
    grid->setColumnDropFilter(
        [this, grid](Grid *source, int, int) { return WorkGrid1OleDragOver(grid, source); });
    Commands::bind(this, grid, &Grid::columnDragStarted, Commands::Local,
                   [this, grid](int column) { ResultGrid1OleDragStart(grid, column); });
    Commands::bind(this, grid, &Grid::columnDropped, Commands::Local,
                   [this, grid](Grid *source, int sourceColumn, int targetColumn, Qt::DropAction) {
                       ResultGrid1OleDropCol(grid, source, sourceColumn, targetColumn);
                   });
    Commands::bind(this, grid, &Grid::columnDragFinished, Commands::Local,
                   [this](int, Qt::DropAction action) { ResultGrid1OleDragStop(action); });
}

bool TWorkshopForm::WorkGrid1OleDrag(int column) const
{
    // Only a well's header starts a drag: the time stays where it is. While rows are still
    // coming, a column that moved would put the later rows' values under other wells.
    return column > 0 && !m_sheetsLoading;
}

bool TWorkshopForm::WorkGrid1OleDragOver(Grid *target, Grid *source) const
{
    // Onto the other sheet's header row only, and not while rows are still coming.
    return source != target && (source == ResultGrid1 || source == m_workSheet->grid()) &&
           !m_sheetsLoading;
}

void TWorkshopForm::ResultGrid1OleDragStart(Grid *grid, int column)
{
    DragSourceGrid = grid;
    DragColumn = column;
}

void TWorkshopForm::ResultGrid1OleDropCol(Grid *target,
                                          Grid *source,
                                          int sourceColumn,
                                          int targetColumn)
{
    // A drop on the time lands just after it.
    GridModel *model = target->model();
    const int at = std::clamp(targetColumn, 1, model->columnCount());
    model->insertColumn(at, source->model()->column(sourceColumn));
    target->view()->sizeColumnToContents(at);
    DropTargetGrid = target;
}

void TWorkshopForm::ResultGrid1OleDragStop(Qt::DropAction action)
{
    if (action == Qt::MoveAction && DragSourceGrid && DragColumn > 0 &&
        DragColumn < DragSourceGrid->model()->columnCount())
        DragSourceGrid->model()->removeColumns(DragColumn, 1);
}

// ---- links -------------------------------------------------------------------------------

void TWorkshopForm::DataPanel1AnchorClick(const QString &anchor)
{
    if (anchor == u"primary") {
        reloadDataSheet(QStringLiteral("Primary"), false);
    } else if (anchor == u"secondary") {
        reloadDataSheet(QStringLiteral("Secondary"), false);
    } else if (anchor == u"primarygraph" || anchor == u"secondarygraph") {
        // The graph window of the channel, with its automatic refresh off.
        MeasurementQuery query = m_query;
        query.channelWord = FilterChannelWord(anchor == u"primarygraph" ? 0 : 1);
        ExecIfLoaded(new TGraphForm(this, query, true));
    }
}

void TWorkshopForm::ParameterPanel1AnchorClick(const QString &anchor)
{
    if (anchor == u"summary") {
        TSummaryForm viewer(this, Summary);
        viewer.exec();
    } else if (anchor == u"notes") {
        // The editor works on a copy: what the user types there is kept nowhere.
        QString notes = Setup.text(SetupItem::Notes);
        TEditForm editor(this, &notes, QStringLiteral("Notes"));
        editor.exec();
    } else if (anchor == u"tree") {
        ExperimentSetup setup = Setup;
        setup.secure = m_query.secure;
        TExperimentTreeForm tree(this, setup);
        tree.exec();
    }
}

// ---- help and closing ------------------------------------------------------------------------

void TWorkshopForm::btnHelpClick()
{
    Help::showContext(HelpContext, true);
}

void TWorkshopForm::Help2Click()
{
    btnHelp->click();
}

void TWorkshopForm::Exit1Click()
{
    reject();
}
