// The unit of TGraphForm, the real-time graph window.
#include "observer/graphview.h"

#include "common/ExperimentRecord.h"
#include "common/LoadFailed.h"
#include "common/ParseInteger.h"
#include "common/RegionalFormat.h"
#include "common/SplitDelimited.h"
#include "common/WellColors.h"
#include "controls/GraphChart.h"
#include "controls/SizeGripPanel.h"
#include "net/measurements.h"
#include "observer/graphdata.h"
#include "observer/graphseries.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/connection/TcpClient.h"
#include "platform/help/Help.h"
#include "platform/widgets/CaptionPanel.h"
#include "windowkit/commandrunner.h"
#include "windowkit/session.h"
#include "windowkit/windowparts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

// The one graph window open at a time. Each constructor points it at the new window. The
// destructor clears it only while it still points at the window being destroyed, so a newer
// window's pointer survives an older one's deletion.
TGraphForm *GraphForm = nullptr;

namespace {

// The help topic number that the Help menu item passes to Help::showContext.
constexpr int HelpContext = 50;
// Points per chart page while page navigation is ticked; with it unticked, Paging1Click sets 0
// instead.
constexpr int PagePoints = 10;
// The top of both legend scroll bars' range, 0 to 99. SetupGraphCharts and showAlone set it again
// as the single or custom panel comes into view.
constexpr int LegendBarMaximum = 99;
// The colour of the tool bars and bottom bars of the panels (the design's 0xFFDBBC).
const QColor PanelBarColor(0xBC, 0xDB, 0xFF);

// The names of one panel's pieces, as the design has them.
struct PanelDesign
{
    // Each text becomes the objectName of the matching widget in buildPanel, so every piece can be
    // found by its design name.
    const char *panel;
    const char *caption;
    const char *commander;
    const char *chart;
    const char *gripPanel;
    const char *navigator;
    const char *pageTool;
    const char *tipTool;
    const char *legendBar; // only the single and the custom panel have one
    // Where buildPanel puts the panel in the client area at build time, before any view, Restore
    // or Cascade moves it.
    QRect geometry;
};

// Indexed by panel. The ten group panels come first in well order, so index 0 shows wells 1-20,
// which is WellGroupOf's group minus one. The single and custom panels follow, and only they have
// legend bars.
const PanelDesign Designs[] = {
    {"CP1", "Wells 1-20", "TC1", "Chart1", "SizeGripPanel2", "CPN1", "ChartTool2", "ChartTool1",
     nullptr, QRect(0, 8, 193, 209)},
    {"CP2", "Wells 21-40", "TC2", "Chart2", "SizeGripPanel3", "CPN2", "ChartTool3", "ChartTool14",
     nullptr, QRect(200, 8, 193, 209)},
    {"CP3", "Wells 41-60", "TC3", "Chart3", "SizeGripPanel4", "CPN3", "ChartTool4", "ChartTool15",
     nullptr, QRect(400, 8, 193, 209)},
    {"CP4", "Wells 61-80", "TC4", "Chart4", "SizeGripPanel5", "CPN4", "ChartTool5", "ChartTool16",
     nullptr, QRect(600, 8, 193, 209)},
    {"CP5", "Wells 81-100", "TC5", "Chart5", "SizeGripPanel6", "CPN5", "ChartTool6", "ChartTool17",
     nullptr, QRect(800, 8, 193, 209)},
    {"CP6", "Wells 101-120", "TC6", "Chart6", "SizeGripPanel7", "CPN6", "ChartTool7", "ChartTool18",
     nullptr, QRect(0, 256, 193, 209)},
    {"CP7", "Wells 121-140", "TC7", "Chart7", "SizeGripPanel8", "CPN7", "ChartTool8", "ChartTool19",
     nullptr, QRect(200, 256, 193, 209)},
    {"CP8", "Wells 141-160", "TC8", "Chart8", "SizeGripPanel9", "CPN8", "ChartTool9", "ChartTool20",
     nullptr, QRect(400, 256, 194, 209)},
    {"CP9", "Wells 161-180", "TC9", "Chart9", "SizeGripPanel10", "CPN9", "ChartTool10",
     "ChartTool21", nullptr, QRect(600, 256, 193, 209)},
    {"CP10", "Wells 181-200", "TC10", "Chart10", "SizeGripPanel11", "CPN10", "ChartTool11",
     "ChartTool22", nullptr, QRect(800, 256, 193, 209)},
    {"CPSingle1", "Wells 1-200", "TCSingle1", "ChartSingle1", "SizeGripPanel1", "CPNSingle1",
     "ChartTool13", "ChartTool24", "LegendBar1", QRect(140, 144, 541, 225)},
    {"CPCustom1", "Custom View", "TCCustom1", "ChartCustom1", "SizeGripPanel12", "CPNCustom1",
     "ChartTool12", "ChartTool23", "LegendBar2", QRect(372, 104, 541, 255)},
};

// A refresh-rate item and the timer interval it sets, in milliseconds.
struct RateItem
{
    const char *name;
    const char *caption;
    int ms;
};

// The Refresh Rate submenu lists these in order, and RefreshRateClick(i) takes the interval of
// entry i: item 3 sets 600000 ms, ten minutes.
constexpr RateItem RateItems[7] = {{"N1min1", "1 min", 60000},    {"N2min1", "2 min", 120000},
                                   {"N5min1", "5 min", 300000},   {"N10min1", "10 min", 600000},
                                   {"N15min1", "15 min", 900000}, {"N30min1", "30 min", 1800000},
                                   {"N60min1", "60 min", 3600000}};
// Index of the 5 min item, the one ticked when the menu is built.
constexpr int DefaultRateItem = 2;
// The window refreshes at the ticked item's rate from the start.
constexpr int DefaultRefreshMs = RateItems[DefaultRateItem].ms;

// Lets the widget paint its own background in the palette's Window colour, so the command and grip
// bars show PanelBarColor instead of what lies beneath them.
void fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// The refresh status in the menu bar's corner. It takes at most two thirds of the bar, so
// that the first menus stay in view in a narrow window; a text longer than that ends in an
// ellipsis, and the tool tip has it whole.
class RefreshStatusLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Keeps the full text and shows as much of it as fits now; callers set the tool tip
    // themselves.
    void setWholeText(const QString &text)
    {
        m_text = text;
        fit();
    }

    QSize sizeHint() const override
    {
        // As wide as the whole text, whatever part of it shows now.
        QSize hint = QLabel::sizeHint();
        // Width is chrome plus the full text: 14 px of padding and margins with a 300 px text asks
        // for 314 px.
        hint.setWidth(chromeWidth() + fontMetrics().horizontalAdvance(m_text));
        // Capped at two thirds of the menu bar: in a 600 px bar the hint is at most 400 px,
        // however long the text.
        if (parentWidget())
            hint.setWidth(std::min(hint.width(), parentWidget()->width() * 2 / 3));
        return hint;
    }
    // Returning the same size as the minimum keeps the menu bar from squeezing the label below its
    // capped width.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Elides again on every width change, so the shown text follows the menu bar as the window is
    // resized.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // What the label takes beside its text: its padding, border and margins.
    int chromeWidth() const
    {
        // Taken from QLabel's own hint minus the width of the text now shown, so it holds
        // whichever text is set, elided or whole.
        return QLabel::sizeHint().width() - fontMetrics().horizontalAdvance(text());
    }
    // Hidden, the label has no width of its own yet: the menu bar gives it one as it shows.
    void fit()
    {
        // Elides on the right to the width left after the chrome: a 200 px label with 14 px of
        // chrome shows at most 186 px of text, ending in an ellipsis.
        setText(isVisible()
                    ? fontMetrics().elidedText(m_text, Qt::ElideRight, width() - chromeWidth())
                    : m_text);
    }

    // The whole text; text() holds only the part on show.
    QString m_text;
};

} // namespace

// Maps a well number to its group 1-10, twenty wells to a group: wells 1 and 20 give 1, 21 gives
// 2, 200 gives 10. Any number outside 1-200 gives 0.
int WellGroupOf(int well)
{
    return well >= 1 && well <= 200 ? (well - 1) / 20 + 1 : 0;
}

// --- Construction ----------------------------------------------------------------------------

TGraphForm::TGraphForm(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowCloseButtonHint)
{
    // Set first, so everything the delegating constructor goes on to do, the title included,
    // reaches this window through GraphForm.
    GraphForm = this;
    buildWindow();
}

// Builds the window through the plain constructor, then loads the experiment: its record, the
// wells and settings, the series and charts, and the first measurements. Every failure path ends
// by setting LoadFailed, and exceptions are caught here rather than leaving the constructor.
TGraphForm::TGraphForm(QWidget *owner, const MeasurementQuery &query, bool noRefresh)
    : TGraphForm(owner)
{
    NoRefresh = noRefresh;
    try {
        // A window opened with noRefresh hides the refresh items, their separators and the Data
        // menu, and its timer is not started here.
        for (QAction *item : {N2, AutomaticRefresh1, RefreshRate1->menuAction(), N4, RefreshNow1,
                              Data1->menuAction()})
            item->setVisible(!noRefresh);
        if (!noRefresh)
            RefreshTimer1->start();

        // The query's channel picks the title: 0 is the primary filter, 1 the secondary. Any other
        // value keeps the title set in buildWindow.
        FilterIndex = query.channel();
        m_query = query;
        const QString about =
            query.experimentId + QStringLiteral("   Device # ") + query.deviceNumber;
        if (FilterIndex == 0)
            GraphForm->setWindowTitle(QStringLiteral("Graphs Primary Filter: ") + about);
        else if (FilterIndex == 1)
            GraphForm->setWindowTitle(QStringLiteral("Graphs Secondary Filter: ") + about);
        // Reset before ParseGraphSettings sets it from the record.
        CustomViewOn = false;

        TExperimentRecord record;
        // The experiment record supplies the selected wells and the graph settings; without it
        // nothing else can be built.
        if (!LoadExperimentRecord(Session::connection(), m_query.experimentId, record)) {
            ShowLoadError(LoadError::DatabaseOrNoRecords);
            LoadFailed = true;
            return;
        }
        SelectedWellsText = record.cell(RecordCell::SelectedWells);
        GraphSettingsText = record.cell(RecordCell::GraphSettings);

        // The order matters. The settings give CustomViewOn, which GroupWells needs for the custom
        // list. GroupWells fills SeriesWells, which CreateWellSeries turns into series. The charts
        // get their settings before any series is added to them.
        ParseGraphSettings();
        GroupWells();
        CreateWellSeries();
        SetupGraphCharts();
        // PlaceSeries also reads the custom legend, so this first placement into the single chart
        // is where a corrupted legend is found.
        PlaceSeries(SingleWindowView);
        // A corrupted custom legend has been reported: nothing more is loaded.
        if (LoadFailed)
            return;
        // The first load reports through message boxes, and each of its rows goes through
        // AddMeasurementPoints into the store.
        if (!loadMeasurements(RequestReport::Box)) {
            ShowLoadError(LoadError::DatabaseOrNoRecords);
            LoadFailed = true;
        }
    } catch (...) {
        ShowLoadError(LoadError::LoadingWarning);
        LoadFailed = true;
    }
}

TGraphForm::~TGraphForm()
{
    // Stopped first, so no tick can start a refresh in a window being taken apart.
    RefreshTimer1->stop();
    // The series leave their charts while the charts are still whole.
    delete SeriesList;
    SeriesList = nullptr;
    if (GraphForm == this)
        GraphForm = nullptr;
}

// Builds everything that does not depend on an experiment: an empty series store, the menus, the
// twelve hidden panels and the refresh timer. It then sizes and centres the window.
void TGraphForm::buildWindow()
{
    setObjectName(QStringLiteral("GraphForm"));
    setWindowTitle(QStringLiteral("Graph View"));
    setMinimumSize(350, 200);
    setSizeGripEnabled(false);

    // No series until the experiment's wells are known.
    SeriesList = new GraphSeriesStore({}, this);
    buildMenu();
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    AddBackgroundImage(m_client, "Image1");
    for (int index = 0; index < PanelCount; ++index)
        buildPanel(index);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // As the layout's menu bar, it sits above the client area and takes no stretch.
    root->setMenuBar(GraphViewMenu1);
    // The client area takes all the remaining height. The panels inside it are placed by geometry,
    // not by a layout.
    root->addWidget(m_client, 1);

    RefreshTimer1 = new QTimer(this);
    RefreshTimer1->setObjectName(QStringLiteral("RefreshTimer1"));
    RefreshTimer1->setInterval(DefaultRefreshMs);
    // A tick skips its turn while any exchange is open, and while a command of this window
    // (a refresh that reports a failure, the data sheet) is still running.
    Commands::bindTick(
        this, RefreshTimer1, [this] { RefreshTimer1Timer(); },
        Commands::TickSkip::AlsoWhileWindowRuns);

    placeOnScreen();
}

void TGraphForm::buildMenu()
{
    GraphViewMenu1 = new QMenuBar(this);
    GraphViewMenu1->setObjectName(QStringLiteral("GraphViewMenu1"));
    ApplyMenuBarStyle(GraphViewMenu1);

    // Small makers that also set each menu's and item's objectName from its design name.
    const auto menu = [](QMenuBar *bar, const char *name, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    const auto item = [](QMenu *m, const char *name, const QString &caption, bool checkable = false,
                         bool checked = false) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        a->setChecked(checked);
        return a;
    };
    const auto separator = [](QMenu *m, const char *name) {
        QAction *a = m->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };

    File1 = menu(GraphViewMenu1, "File1", QStringLiteral("File"));
    Exit1 = item(File1, "Exit1", QStringLiteral("Exit"));

    View1 = menu(GraphViewMenu1, "View1", QStringLiteral("View"));
    MultiWindowView1 =
        item(View1, "MultiWindowView1", QStringLiteral("Multiple Windows"), true, true);
    SingleWindow1 = item(View1, "SingleWindow1", QStringLiteral("Single Window"), true);
    CustomWindow1 = item(View1, "CustomWindow1", QStringLiteral("Custom Window"), true);
    separator(View1, "N1");
    ShowMarks1 = item(View1, "ShowMarks1", QStringLiteral("Show Marks"), true);
    ShowPoints1 = item(View1, "ShowPoints1", QStringLiteral("Show Points"), true, true);
    separator(View1, "N3");
    Paging1 = item(View1, "Paging1", QStringLiteral("Show Page Navigation"), true);

    Options1 = menu(GraphViewMenu1, "Options1", QStringLiteral("Options"));
    SelectTheme1 = item(Options1, "SelectTheme1", QStringLiteral("Select Theme..."));
    N2 = separator(Options1, "N2");
    AutomaticRefresh1 =
        item(Options1, "AutomaticRefresh1", QStringLiteral("Automatic Refresh"), true, true);
    RefreshRate1 = Options1->addMenu(QStringLiteral("Refresh Rate"));
    RefreshRate1->setObjectName(QStringLiteral("RefreshRate1"));
    // RefreshRateItems has one slot per RateItems entry; only the default entry starts ticked.
    for (int i = 0; i < int(RefreshRateItems.size()); ++i) {
        RefreshRateItems[size_t(i)] =
            item(RefreshRate1, RateItems[i].name, QLatin1String(RateItems[i].caption), true,
                 i == DefaultRateItem);
    }
    N4 = separator(Options1, "N4");
    RefreshNow1 = item(Options1, "RefreshNow1", QStringLiteral("Refresh Now"));

    Data1 = menu(GraphViewMenu1, "Data1", QStringLiteral("Data"));
    DataSheet1 = item(Data1, "DataSheet1", QStringLiteral("Data Sheet..."));

    Window1 = menu(GraphViewMenu1, "Window1", QStringLiteral("Window"));
    Group1 = item(Window1, "Group1", QStringLiteral("Group"));
    Cascade1 = item(Window1, "Cascade1", QStringLiteral("Cascade"));

    Help1 = menu(GraphViewMenu1, "Help1", QStringLiteral("Help"));
    Help2 = item(Help1, "Help2", QStringLiteral("Help"));

    // The refresh status at the right of the menu bar, shown while refreshes fail: in the
    // window, where it costs the charts no room and needs no answer at every timer tick.
    RefreshStatus1 = new RefreshStatusLabel(GraphViewMenu1);
    RefreshStatus1->setObjectName(QStringLiteral("RefreshStatus1"));
    RefreshStatus1->setStyleSheet(
        QStringLiteral("QLabel { color: #A00000; font-weight: bold; background: #FFF4C2; "
                       "border: 1px solid #C2A05A; padding: 1px 6px; margin: 2px 4px; }"));
    // Hidden until a refresh fails and showRefreshFailure shows it.
    RefreshStatus1->hide();
    GraphViewMenu1->setCornerWidget(RefreshStatus1, Qt::TopRightCorner);

    // Connects an item to a member handler through Commands::bind with the given kind. The lambda
    // captures the member pointer, so one helper serves every item.
    const auto bind = [this](QAction *a, Commands::Kind kind, void (TGraphForm::*handler)()) {
        Commands::bind(this, a, &QAction::triggered, kind, [this, handler] { (this->*handler)(); });
    };
    using enum Commands::Kind;
    bind(Exit1, Local, &TGraphForm::Exit1Click);
    bind(MultiWindowView1, Local, &TGraphForm::MultiWindowView1Click);
    bind(SingleWindow1, Local, &TGraphForm::SingleWindow1Click);
    bind(CustomWindow1, Local, &TGraphForm::CustomWindow1Click);
    bind(ShowMarks1, Local, &TGraphForm::ShowMarks1Click);
    bind(ShowPoints1, Local, &TGraphForm::ShowPoints1Click);
    bind(Paging1, Local, &TGraphForm::Paging1Click);
    bind(SelectTheme1, Local, &TGraphForm::SelectTheme1Click);
    bind(AutomaticRefresh1, Local, &TGraphForm::AutomaticRefresh1Click);
    // Each rate item passes its own index, which RefreshRateClick uses both for the interval and
    // to tick only that item.
    for (int i = 0; i < int(RefreshRateItems.size()); ++i)
        Commands::bind(this, RefreshRateItems[size_t(i)], &QAction::triggered, Local,
                       [this, i] { RefreshRateClick(i); });
    // Refresh Now sends a request: it waits while another exchange is open.
    bind(RefreshNow1, Request, &TGraphForm::RefreshNow1Click);
    // The data sheet lists the curves and exports them: it waits until a refresh has replaced
    // them, and is not opened over a refresh that failed.
    bind(DataSheet1, ReadsRows, &TGraphForm::DataSheet1Click);
    bind(Group1, Local, &TGraphForm::Group1Click);
    bind(Cascade1, Local, &TGraphForm::Cascade1Click);
    bind(Help2, Local, &TGraphForm::Help2Click);
}

// Builds panel index from Designs. The caption panel holds the chart's command bar on top and the
// chart in the middle with all the stretch. At the bottom is a grip bar with the page navigator
// and, where the design names one, a legend scroll bar.
void TGraphForm::buildPanel(int index)
{
    // Designs must hold exactly one entry per panel, checked at compile time.
    static_assert(std::size(Designs) == PanelCount);
    const PanelDesign &design = Designs[index];
    Panel &p = m_panels[size_t(index)];

    p.panel = new CaptionPanel(m_client);
    p.panel->setObjectName(QLatin1String(design.panel));
    p.panel->setCaption(QLatin1String(design.caption));
    p.panel->setGeometry(design.geometry);

    p.commander = new ChartCommander(p.panel);
    p.commander->setObjectName(QLatin1String(design.commander));
    p.commander->setFixedHeight(31);
    fillBackground(p.commander, PanelBarColor);

    p.chart = new Chart(p.panel);
    p.chart->setObjectName(QLatin1String(design.chart));
    p.chart->pageNumberTool()->setObjectName(QLatin1String(design.pageTool));
    p.chart->marksTipTool()->setObjectName(QLatin1String(design.tipTool));
    p.chart->marksTipTool()->setDelay(250);
    p.commander->setChart(p.chart);

    p.gripPanel = new TSizeGripPanel(p.panel);
    p.gripPanel->setObjectName(QLatin1String(design.gripPanel));
    p.gripPanel->setFixedHeight(26);
    // The grip resizes the whole caption panel, not just its own bar.
    p.gripPanel->setSizedWidget(p.panel);
    fillBackground(p.gripPanel, PanelBarColor);
    auto *bar = new QHBoxLayout(p.gripPanel);
    // The right margin keeps the navigator and scroll bar clear of the grip's corner.
    bar->setContentsMargins(3, 1, p.gripPanel->gripExtent() + 2, 1);
    bar->setSpacing(4);
    p.navigator = new ChartPageNavigator(p.gripPanel);
    p.navigator->setObjectName(QLatin1String(design.navigator));
    p.navigator->setChart(p.chart);
    // Paging1Click shows it only while page navigation is ticked.
    p.navigator->hide();
    bar->addWidget(p.navigator);
    bar->addStretch(1);
    if (design.legendBar) {
        p.legendBar = new QScrollBar(Qt::Horizontal, p.gripPanel);
        p.legendBar->setObjectName(QLatin1String(design.legendBar));
        p.legendBar->setRange(0, LegendBarMaximum);
        p.legendBar->setPageStep(0);
        p.legendBar->setToolTip(QStringLiteral("Scroll to view Legend items"));
        p.legendBar->setFixedWidth(160);
        bar->addWidget(p.legendBar);
        // Each value change sets the first legend item of the matching chart; index tells the
        // single panel's bar from the custom one's.
        Commands::bind(this, p.legendBar, &QScrollBar::valueChanged, Commands::Local,
                       [this, index] {
                           if (index == SinglePanel)
                               LegendBar1Change();
                           else
                               LegendBar2Change();
                       });
    }

    auto *layout = new QVBoxLayout(p.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(p.commander);
    layout->addWidget(p.chart, 1);
    layout->addWidget(p.gripPanel);

    // Clicking the panel's caption or the chart itself gives that chart the focus through CPClick.
    Commands::bind(this, p.panel, &CaptionPanel::buttonClicked, Commands::Local,
                   [this, index](CaptionPanel::Button b) { CPButtonClick(index, b); });
    Commands::bind(this, p.panel, &CaptionPanel::clicked, Commands::Local,
                   [this, index] { CPClick(index); });
    Commands::bind(this, p.chart, &Chart::clicked, Commands::Local,
                   [this, index] { CPClick(index); });
    // Hidden until a view shows it.
    p.panel->hide();
}

// 1010 by 556 holds both rows of five group panels at their design places, the lower row ending at
// y 465.
void TGraphForm::placeOnScreen()
{
    resize(1010, 556);
    CentreOnScreen(this);
}

// Where a panel returns on Restore. Group panels sit five to a row, 200 px apart, the first row at
// y 8 and the second at 256: index 7 gives x 400, y 256. Index 10 and up gets 400 by 400 at the
// corner.
QRect GraphPanelRestoreGeometry(int index)
{
    if (index >= 10)
        return QRect(0, 0, 400, 400);
    return QRect(200 * (index % 5), index < 5 ? 8 : 256, 193, 209);
}

// --- Set-up and series ---------------------------------------------------------------------

void TGraphForm::ParseGraphSettings()
{
    // The custom view is on only when its setting is exactly the text 1; otherwise the Custom
    // Window item is disabled.
    const SetupList settings(GraphSettingsText);
    if (settings.text(GraphItem::CustomView) == QLatin1String("1")) {
        CustomViewOn = true;
        CustomWellsText = settings.text(GraphItem::CustomWells);
    } else {
        CustomViewOn = false;
        CustomWindow1->setEnabled(false);
    }
    // At show time, 0 picks the multiple-windows view and any other value the single window,
    // unless the custom view is on.
    GraphViewSetting = qint16(settings.integer(GraphItem::View));
    CustomLegendText = settings.text(GraphItem::CustomLegend);
    WellCount = SetupList(SelectedWellsText).count();
}

// Every selected well gets a series slot in SeriesWells, in list order, whether or not it falls in
// a group. Only wells numbered 1 to 200 also join their group and mark it used, so a well outside
// that range shows only in the single and custom views.
void TGraphForm::GroupWells()
{
    QStringList wells;
    SplitDelimited(SelectedWellsText, ListSeparator, wells);
    for (const QString &well : std::as_const(wells)) {
        SeriesWells.append(well);
        const int group = WellGroupOf(StrToInt(well));
        if (group == 0)
            continue;
        // Group 3 is stored at index 2: well 45 goes to WellGroups[2], which the Wells 41-60 panel
        // shows.
        WellGroups[size_t(group - 1)].append(well);
        WellGroupUsed[size_t(group - 1)] = true;
    }
    if (CustomViewOn)
        SplitDelimited(CustomWellsText, ListSeparator, CustomWells);
}

void TGraphForm::CreateWellSeries()
{
    delete SeriesList;
    SeriesList = new GraphSeriesStore(SeriesWells, this);
    SeriesList->setObjectName(QStringLiteral("SeriesList"));
    // Every series starts without marks, active and listed in the legend. ShowMarks1Click and
    // ShowPoints1Click change marks and points later.
    for (int i = 0; i < SeriesList->count(); ++i) {
        LineSeries *series = SeriesList->series(i);
        series->setMarksVisible(false);
        series->setActive(true);
        series->setShowInLegend(true);
        // A plate holds 200 wells; a longer list takes the colours round again.
        series->setColor(WellColor(i % 200));
    }
}

void TGraphForm::SetupGraphCharts()
{
    // The commanders of the group and custom charts carry rotate, zoom and 3-D; the single
    // chart's bar is the short one without them.
    for (int index = 0; index < PanelCount; ++index) {
        m_panels[size_t(index)].commander->setButtons(index == SinglePanel
                                                          ? ChartCommander::compactButtons()
                                                          : ChartCommander::fullButtons());
    }
    // The first group chart gets the look, and the rest copy it in turn: charts 1 to the single
    // one copy chart 0, and the custom chart copies the single one. All twelve therefore share
    // chart 0's settings.
    Chart *first = chart(0);
    ChartSettings look = graphChartSettings(first->settings(), QStringLiteral("Real-Time Graph"));
    // Ten group charts share the window: a small one leaves its width to the curves.
    look.legend.yieldsToPlot = true;
    first->setSettings(look);
    for (int index = 1; index <= SinglePanel; ++index)
        chart(index)->assign(*first);
    chart(CustomPanel)->assign(*chart(SinglePanel));
    // The single panel starts free of alignment, so it can be moved and sized.
    panel(SinglePanel)->setAlign(CaptionPanel::Align::None);
    m_panels[SinglePanel].legendBar->setMaximum(LegendBarMaximum);
    // Page numbers stay off until Paging1Click turns them on.
    for (const Panel &p : m_panels)
        p.chart->pageNumberTool()->setActive(false);
}

// Adds the series a view needs to its chart or charts and titles each one from the custom legend.
// It runs on every view change.
void TGraphForm::PlaceSeries(int mode)
{
    // One title per entry of SeriesWells, or nothing when the custom legend cannot be read; in
    // that case no series is placed.
    const std::optional<QStringList> titles = WellTitles(SeriesWells, CustomLegendText);
    if (!titles) {
        MessageBox(QStringLiteral(
                       "Graph View found a corrupted Custom Legend record.  Loading aborted..."),
                   QStringLiteral("Error"), MB_ICONEXCLAMATION);
        LoadFailed = true;
        return;
    }
    const auto place = [&](const QString &well, Chart *target) {
        // Group and custom wells are found by their text in SeriesWells, so a series' index is the
        // well's place in the selected list.
        const qsizetype p = SeriesWells.indexOf(well);
        // A custom well that is not a selected well has no curve to show.
        if (p < 0 || p >= SeriesList->count())
            return;
        target->addSeries(SeriesList->series(int(p)));
        SeriesList->series(int(p))->setTitle(titles->at(p));
    };
    switch (mode) {
    case MultipleWindowsView:
        for (int group = 0; group < 10; ++group) {
            if (!WellGroupUsed[size_t(group)])
                continue;
            for (const QString &well : std::as_const(WellGroups[size_t(group)]))
                place(well, chart(group));
        }
        break;
    case SingleWindowView:
        // The single view takes every series in store order, which is SeriesWells order, so title
        // i belongs to series i.
        for (int i = 0; i < SeriesList->count(); ++i) {
            chart(SinglePanel)->addSeries(SeriesList->series(i));
            SeriesList->series(i)->setTitle(titles->at(i));
        }
        break;
    case CustomWindowView:
        // Without a custom view the custom chart stays empty.
        if (CustomViewOn) {
            for (const QString &well : std::as_const(CustomWells))
                place(well, chart(CustomPanel));
        }
        break;
    default:
        break;
    }
}

// --- Measurements --------------------------------------------------------------------------

bool TGraphForm::loadMeasurements(RequestReport report, MeasurementFailure *failure)
{
    // Each row of the reply goes to AddMeasurementPoints as it arrives. When failure is given, it
    // receives the reason when the load returns false.
    return LoadMeasurementRecords(
        Session::connection(), m_query,
        [this](const TMeasurementRecord &row) { AddMeasurementPoints(row); }, failure, report);
}

void TGraphForm::AddMeasurementPoints(const TMeasurementRecord &row)
{
    // A row that cannot be fully plotted keeps whatever points it did give, and each such row
    // opens its own message box.
    if (!SeriesList->addRow(row))
        reportRow();
}

void TGraphForm::reportRow()
{
    MessageBox(QStringLiteral("Error while loading..."), QStringLiteral("Error"), MB_ICONHAND);
}

// --- Showing and views ---------------------------------------------------------------------

void TGraphForm::showEvent(QShowEvent *event)
{
    // The view is chosen again only when the program shows the window, not when the window system
    // sends a spontaneous show.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Commands::run(this, Commands::Local, nullptr, [this] { FormShow(); });
}

void TGraphForm::FormShow()
{
    // Points follow the menu's tick first. The view then comes from the settings: custom when on,
    // else multiple windows for setting 0, else the single window.
    ShowPoints1Click();
    if (CustomViewOn)
        CustomWindow1Click();
    else if (GraphViewSetting == 0)
        MultiWindowView1Click();
    else
        SingleWindow1Click();
}

void TGraphForm::FormClose()
{
    RefreshTimer1->stop();
}

// QDialog's accept, reject and close all end here, so the timer stops however the window closes.
void TGraphForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TGraphForm::keyPressEvent(QKeyEvent *event)
{
    // The window has no Cancel: Esc leaves it open.
    if (SwallowEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

// Each view item runs the same four steps: place the series, show the panels, apply the paging
// tick to every chart, and tick only its own menu item.
void TGraphForm::MultiWindowView1Click()
{
    PlaceSeries(MultipleWindowsView);
    SetViewMode(MultipleWindowsView);
    Paging1Click();
    tickView(MultipleWindowsView);
}

void TGraphForm::SingleWindow1Click()
{
    PlaceSeries(SingleWindowView);
    SetViewMode(SingleWindowView);
    Paging1Click();
    tickView(SingleWindowView);
}

void TGraphForm::CustomWindow1Click()
{
    PlaceSeries(CustomWindowView);
    SetViewMode(CustomWindowView);
    Paging1Click();
    tickView(CustomWindowView);
}

void TGraphForm::tickView(int mode)
{
    // The three view items work as a radio group by hand. They are plain checkable actions, so
    // clicking a ticked one would untick it until this runs.
    MultiWindowView1->setChecked(mode == MultipleWindowsView);
    SingleWindow1->setChecked(mode == SingleWindowView);
    CustomWindow1->setChecked(mode == CustomWindowView);
}

void TGraphForm::SetViewMode(int mode)
{
    // SelectTheme1Click and DataSheet1Click read this to know which view is on.
    ViewMode = mode;
    switch (mode) {
    case MultipleWindowsView:
        ShowMultipleWindows();
        break;
    case SingleWindowView:
        ShowSingleWindow();
        break;
    case CustomWindowView:
        ShowCustomWindow();
        break;
    default:
        break;
    }
}

void TGraphForm::ShowMultipleWindows()
{
    // Only groups with a selected well get a visible panel; the others stay hidden.
    panel(SinglePanel)->hide();
    panel(CustomPanel)->hide();
    for (int group = 0; group < 10; ++group)
        panel(group)->setVisible(WellGroupUsed[size_t(group)]);
}

void TGraphForm::ShowSingleWindow()
{
    showAlone(SinglePanel, CustomPanel);
}

void TGraphForm::ShowCustomWindow()
{
    showAlone(CustomPanel, SinglePanel);
}

void TGraphForm::showAlone(int index, int other)
{
    panel(other)->hide();
    for (int group = 0; group < 10; ++group)
        panel(group)->hide();
    CaptionPanel *shown = panel(index);
    // It fills the window now and can be moved and sized from there.
    shown->setAlign(CaptionPanel::Align::Client);
    shown->show();
    shown->setAlign(CaptionPanel::Align::None);
    // The legend bar's range is set again each time the panel is shown alone.
    m_panels[size_t(index)].legendBar->setMaximum(LegendBarMaximum);
}

// --- Panels --------------------------------------------------------------------------------

void TGraphForm::CPButtonClick(int index, CaptionPanel::Button button)
{
    CaptionPanel *p = panel(index);
    // Max fills the client area and brings the panel to the front. Any other button puts the panel
    // back at its place from GraphPanelRestoreGeometry.
    if (button == CaptionPanel::Button::Max) {
        p->setAlign(CaptionPanel::Align::Client);
        p->raise();
        // The custom panel keeps the full size it has now but no longer follows the window.
        if (index == CustomPanel)
            p->setAlign(CaptionPanel::Align::None);
        return;
    }
    p->setAlign(CaptionPanel::Align::None);
    p->setGeometry(GraphPanelRestoreGeometry(index));
}

// Puts all ten group panels back in their grid, hidden ones included.
void TGraphForm::Group1Click()
{
    for (int group = 0; group < 10; ++group)
        CPButtonClick(group, CaptionPanel::Button::Restore);
}

void TGraphForm::Cascade1Click()
{
    // Starts at x 0, y 8 and steps 20 px down and right for each visible group panel, each 300 by
    // 300: the third visible panel lands at 40, 48.
    int x = 0;
    int y = 8;
    for (int group = 0; group < 10; ++group) {
        CaptionPanel *p = panel(group);
        if (p->isHidden())
            continue;
        // A maximised panel keeps filling the window: its alignment wins.
        p->setGeometry(x, y, 300, 300);
        p->raise();
        x += 20;
        y += 20;
    }
}

// Moves keyboard focus to the clicked panel's chart, so key presses go to it.
void TGraphForm::CPClick(int index)
{
    Chart *c = chart(index);
    if (!c->hasFocus())
        c->setFocus();
}

// --- Display -------------------------------------------------------------------------------

void TGraphForm::Paging1Click()
{
    // One tick governs all twelve charts. When on, each shows 10 points a page with its page
    // number and navigator; when off, it gets 0 points per page and both are hidden.
    const bool on = Paging1->isChecked();
    PointsPerPage = on ? PagePoints : 0;
    for (const Panel &p : m_panels) {
        p.chart->pageNumberTool()->setActive(on);
        p.chart->setPointsPerPage(PointsPerPage);
        p.navigator->setVisible(on);
    }
}

void TGraphForm::LegendBar1Change()
{
    // The bar's value, 0 to 99, becomes the index of the first legend item shown.
    chart(SinglePanel)->setLegendFirstItem(m_panels[SinglePanel].legendBar->value());
}

void TGraphForm::LegendBar2Change()
{
    chart(CustomPanel)->setLegendFirstItem(m_panels[CustomPanel].legendBar->value());
}

void TGraphForm::ShowMarks1Click()
{
    // Applies to every series, placed or not, so the setting holds across later view changes.
    for (int i = 0; i < SeriesList->count(); ++i)
        SeriesList->series(i)->setMarksVisible(ShowMarks1->isChecked());
}

void TGraphForm::ShowPoints1Click()
{
    for (int i = 0; i < SeriesList->count(); ++i)
        SeriesList->series(i)->setPointsVisible(ShowPoints1->isChecked());
}

// Opens the theme picker on the chart of the current view; in the multiple view that is the first
// used group's chart. The chosen theme goes to the single and custom charts and to every used
// group chart, while unused group charts keep their look.
void TGraphForm::SelectTheme1Click()
{
    Chart *shown = nullptr;
    if (ViewMode == MultipleWindowsView) {
        for (int group = 0; group < 10 && !shown; ++group) {
            if (WellGroupUsed[size_t(group)])
                shown = chart(group);
        }
    } else if (ViewMode == SingleWindowView) {
        shown = chart(SinglePanel);
    } else if (ViewMode == CustomWindowView) {
        shown = chart(CustomPanel);
    }
    if (!shown)
        return;
    const ChartTheme *theme = ChartThemeSelector(shown, this);
    if (!theme)
        return;
    ApplyChartTheme(*theme, chart(SinglePanel));
    ApplyChartTheme(*theme, chart(CustomPanel));
    for (int group = 0; group < 10; ++group) {
        if (WellGroupUsed[size_t(group)])
            ApplyChartTheme(*theme, chart(group));
    }
}

// --- Refresh -------------------------------------------------------------------------------

void TGraphForm::RefreshGraphs()
{
    // Refresh Now reports through message boxes as well as the status; the timer's refresh only
    // sets the status.
    refresh(RefreshReport::Boxes);
}

void TGraphForm::refresh(RefreshReport report)
{
    // A refresh that fails changes nothing drawn: the user is told, and the curves keep the
    // last complete load.
    const bool boxes = report == RefreshReport::Boxes;
    // Every failure path drops the held rows before telling the user, so the next refresh starts
    // again from the last complete load.
    const auto failed = [&](const QString &reason) {
        SeriesList->abandonRefresh();
        showRefreshFailure(reason);
        if (boxes)
            ShowLoadError(LoadError::Database);
    };
    // The data sheet waits until the curves are the refreshed ones.
    Commands::Load load(this);
    MeasurementFailure failure;
    bool loaded = false;
    // The store starts walking its drawn rows before the first row of the reply arrives.
    SeriesList->beginRefresh();
    try {
        loaded = loadMeasurements(boxes ? RequestReport::Box : RequestReport::Caller, &failure);
    } catch (const Exception &error) {
        failed(error.message());
        throw;
    } catch (...) {
        failed(QStringLiteral("an unexpected error"));
        throw;
    }
    // A load that returned false without throwing takes its reason from failure.
    if (!loaded) {
        failed(failure.text);
        return;
    }
    // Only a whole reply is committed. Then the status clears, and the load is marked as succeeded
    // for the commands that wait on it.
    SeriesList->commitRefresh();
    clearRefreshFailure();
    load.succeeded();
}

void TGraphForm::showRefreshFailure(const QString &reason)
{
    const QString text =
        QStringLiteral("Refresh failed at %1: %2").arg(longTimeText(QTime::currentTime()), reason);
    // The menu bar sizes its corner widget only as it is shown or hidden: hidden and shown
    // again, the status takes the width of its new text instead of keeping the last one's.
    RefreshStatus1->hide();
    // The cast holds because buildMenu creates RefreshStatus1 as a RefreshStatusLabel.
    static_cast<RefreshStatusLabel *>(RefreshStatus1)->setWholeText(text);
    RefreshStatus1->setToolTip(
        text + QStringLiteral("\nThe curves show the measurements of the last complete load."));
    RefreshStatus1->show();
}

void TGraphForm::clearRefreshFailure()
{
    // The text and tool tip are emptied too, so a later size hint measures nothing left over.
    static_cast<RefreshStatusLabel *>(RefreshStatus1)->setWholeText(QString());
    RefreshStatus1->setToolTip(QString());
    RefreshStatus1->hide();
}

void TGraphForm::RefreshNow1Click()
{
    RefreshGraphs();
}

void TGraphForm::RefreshTimer1Timer()
{
    // Without a connection there is nothing to ask: the tick only says so in the window.
    TcpClient *connection = Session::connectionIfAny();
    // No connection, or one no longer connected, is shown as that error's message; the store and
    // the curves are not touched.
    if (!connection || !connection->connected()) {
        showRefreshFailure(NoConnectionError().message());
        return;
    }
    // The desktop alert comes only for a tick that goes on to ask the server.
    Session::showDesktopAlert(QStringLiteral("Refreshing Real-Time Graphs..."), 2000);
    refresh(RefreshReport::StatusOnly);
}

void TGraphForm::AutomaticRefresh1Click()
{
    // Unticking stops the timer; ticking starts it again at the current rate's interval.
    if (AutomaticRefresh1->isChecked())
        RefreshTimer1->start();
    else
        RefreshTimer1->stop();
}

void TGraphForm::RefreshRateClick(int item)
{
    // A running timer counts the new interval from now; a stopped one stays stopped.
    RefreshTimer1->setInterval(RateItems[item].ms);
    // Ticks only the chosen rate item, so the submenu works as a radio group.
    for (int i = 0; i < int(RefreshRateItems.size()); ++i)
        RefreshRateItems[size_t(i)]->setChecked(i == item);
}

// --- Data sheet, help, exit ----------------------------------------------------------------

void TGraphForm::DataSheet1Click()
{
    // The data sheet reads the single chart, so the single view is shown while the sheet is open,
    // and the view shown before is put back afterwards.
    const int shown = ViewMode;
    SingleWindow1Click();
    {
        // Scoped so the sheet is destroyed before the earlier view is restored.
        TGraphDataForm sheet(this, chart(SinglePanel));
        sheet.exec();
    }
    switch (shown) {
    case MultipleWindowsView:
        MultiWindowView1Click();
        break;
    case SingleWindowView:
        SingleWindow1Click();
        break;
    case CustomWindowView:
        CustomWindow1Click();
        break;
    default:
        break;
    }
}

void TGraphForm::Help2Click()
{
    Help::showContext(HelpContext, true);
}

void TGraphForm::Exit1Click()
{
    // close() ends in done, which stops the refresh timer.
    close();
}
