// The unit of TGraphForm, the real-time graph window.
#pragma once

#include "common/MeasurementRecord.h"
#include "net/measurements.h"
#include "platform/chart/ChartSettings.h"
#include "platform/widgets/CaptionPanel.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

class Chart;
class ChartCommander;
class ChartPageNavigator;
class GraphSeriesStore;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QTimer;
class TSizeGripPanel;

// The ten well groups of the multiple-windows view: group k (1 to 10) holds the wells
// 20(k - 1) + 1 to 20k. The group of a well number, or 0 for a number outside 1 to 200.
int WellGroupOf(int well);

// Where a panel of the graph window goes back to on restore (0 to 9 the groups, 10 single,
// 11 custom): the groups in two rows of five, the single and the custom panel at the top
// left.
QRect GraphPanelRestoreGeometry(int index);

// One experiment's absorbance curves for one device and filter channel, one line series per
// selected well, shown in twelve chart panels: ten groups of twenty wells, all wells in one,
// and the experiment's custom well list. Refreshes itself from the server unless opened with
// noRefresh.
class TGraphForm : public QDialog
{
    Q_OBJECT

public:
    // Loads everything of the query at once; when that fails the user has been told and
    // LoadFailed is set.
    TGraphForm(QWidget *owner, const MeasurementQuery &query, bool noRefresh);
    // The window's design alone, with nothing loaded.
    explicit TGraphForm(QWidget *owner);
    ~TGraphForm() override;

    bool LoadFailed = false;

    // The views, as ViewMode holds them (0 until the window is first shown).
    static constexpr int MultipleWindowsView = 1;
    static constexpr int SingleWindowView = 2;
    static constexpr int CustomWindowView = 3;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The construction steps after the experiment record has come.
    void ParseGraphSettings();
    void GroupWells();
    void CreateWellSeries();
    void SetupGraphCharts();
    // Puts the series of a view on its charts and titles them: the well groups on Chart1 ...
    // Chart10, every series on ChartSingle1, or the custom wells on ChartCustom1. A custom
    // legend whose pieces do not match the wells is reported, sets LoadFailed and places
    // nothing.
    void PlaceSeries(int mode);
    // The row sink: a row that cannot be plotted is reported, and what is left of it dropped.
    void AddMeasurementPoints(const TMeasurementRecord &row);

    void FormShow();
    void FormClose();

    void MultiWindowView1Click();
    void SingleWindow1Click();
    void CustomWindow1Click();
    void SetViewMode(int mode);
    void ShowMultipleWindows();
    void ShowSingleWindow();
    void ShowCustomWindow();

    // The caption buttons of panel `index` (0 to 9 the groups, 10 single, 11 custom).
    void CPButtonClick(int index, CaptionPanel::Button button);
    void Group1Click();
    void Cascade1Click();
    // A click on panel `index` or on its chart.
    void CPClick(int index);

    void Paging1Click();
    void LegendBar1Change();
    void LegendBar2Change();
    void ShowMarks1Click();
    void ShowPoints1Click();
    void SelectTheme1Click();

    void RefreshGraphs();
    void RefreshNow1Click();
    void RefreshTimer1Timer();
    void AutomaticRefresh1Click();
    // The refresh-rate items, 0 ("1 min") to 6 ("60 min").
    void RefreshRateClick(int item);

    void DataSheet1Click();
    void Help2Click();
    void Exit1Click();

    // The twelve panels and charts in table order: CP1 ... CP10, CPSingle1, CPCustom1.
    static constexpr int PanelCount = 12;
    static constexpr int SinglePanel = 10;
    static constexpr int CustomPanel = 11;
    CaptionPanel *panel(int index) const { return m_panels[size_t(index)].panel; }
    Chart *chart(int index) const { return m_panels[size_t(index)].chart; }

    // One chart panel and the pieces it holds.
    struct Panel
    {
        CaptionPanel *panel = nullptr;
        ChartCommander *commander = nullptr;
        Chart *chart = nullptr;
        TSizeGripPanel *gripPanel = nullptr;
        ChartPageNavigator *navigator = nullptr;
        QScrollBar *legendBar = nullptr;
    };
    // How a refresh tells of a failure: Refresh Now by its boxes as well, a timer tick only in
    // the window's refresh status, not by a box at every turn.
    enum class RefreshReport { Boxes, StatusOnly };

    void buildWindow();
    void buildMenu();
    void buildPanel(int index);
    void placeOnScreen();
    bool loadMeasurements(RequestReport report, MeasurementFailure *failure = nullptr);
    void refresh(RefreshReport report);
    // The refresh status: the time and reason of the last refresh that failed, shown until
    // one succeeds.
    void showRefreshFailure(const QString &reason);
    void clearRefreshFailure();
    void tickView(int mode);
    // Shows the single or the custom panel filling the window, with the other one and the
    // group panels hidden.
    void showAlone(int index, int other);
    void reportRow();

    qint16 PointsPerPage = 0;
    qint16 FilterIndex = 0;
    // The experiment, device, channel word and pass phrase every measurement load asks for.
    MeasurementQuery m_query;
    QString GraphSettingsText;
    bool CustomViewOn = false;
    QString CustomWellsText;
    qint16 GraphViewSetting = 0;
    QString SelectedWellsText;
    int WellCount = 0;
    QString CustomLegendText;
    int ViewMode = 0;
    bool NoRefresh = false;
    std::array<QStringList, 10> WellGroups;
    std::array<bool, 10> WellGroupUsed{};
    QStringList SeriesWells;
    QStringList CustomWells;
    // One series per selected well, in SelectedWells order, with their points.
    GraphSeriesStore *SeriesList = nullptr;

    std::array<Panel, PanelCount> m_panels;
    QWidget *m_client = nullptr;
    QLabel *RefreshStatus1 = nullptr;
    QTimer *RefreshTimer1 = nullptr;
    QMenuBar *GraphViewMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *View1 = nullptr;
    QAction *MultiWindowView1 = nullptr;
    QAction *SingleWindow1 = nullptr;
    QAction *CustomWindow1 = nullptr;
    QAction *ShowMarks1 = nullptr;
    QAction *ShowPoints1 = nullptr;
    QAction *Paging1 = nullptr;
    QMenu *Options1 = nullptr;
    QAction *SelectTheme1 = nullptr;
    QAction *N2 = nullptr;
    QAction *AutomaticRefresh1 = nullptr;
    QMenu *RefreshRate1 = nullptr;
    std::array<QAction *, 7> RefreshRateItems{};
    QAction *N4 = nullptr;
    QAction *RefreshNow1 = nullptr;
    QMenu *Data1 = nullptr;
    QAction *DataSheet1 = nullptr;
    QMenu *Window1 = nullptr;
    QAction *Group1 = nullptr;
    QAction *Cascade1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Help2 = nullptr;
};

// The graph window being built or shown; set by its constructor.
extern TGraphForm *GraphForm;
