// The unit of TWorkshopForm, the workshop.
#pragma once

#include "common/ExperimentRecord.h"
#include "windowkit/gridcommands.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class AnchorPanel;
class Chart;
class ChartCommander;
class ChartPageNavigator;
class Grid;
class GridCellFormat;
class GridHtmlSettingsDialog;
class GridPageSetupDialog;
class GridPreviewDialog;
class GridSaveDialog;
class LineSeries;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QSplitter;
class TSizeGripPanel;
struct TMeasurementRecord;

// What the workshop keeps of an experiment's set-up lists.
struct WorkshopSetupLists
{
    int wellCount = 0;        // the number of SelectedWells items
    QString wellsText;        // SelectedWells as received
    QString customLegendText; // GraphSettings item 9
};

// Reads the set-up lists the way the workshop checks them before it loads anything: the
// schedule, filter, temperature, shaking and graph lists item by item, whole numbers where
// it expects them. Raises ListIndexError for a list with fewer items than one it reads and
// ConvertError for an item that is no whole number where one is read.
WorkshopSetupLists ReadWorkshopSetup(const ExperimentSetup &setup);

// The mini-HTML of the Data Toolbox: the results and the real-time graphs of the primary
// filter, and of the secondary filter when the experiment has one.
QString DataToolboxText(bool secondary);
// The mini-HTML of the Parameter Archive: the summary, the notes and the set-up tree.
QString ParameterArchiveText();

// The workshop of one finished experiment, a modal window: its record, a Data Sheet of its
// measurements per filter, a Work Sheet that the user fills by dragging Data Sheet columns
// over, a chart of the Work Sheet with eight statistics functions, links to the experiment's
// other views, and print, copy and six exports of both sheets. It only reads from the
// server and keeps nothing after it closes. The opener tests LoadFailed before showing it.
class TWorkshopForm : public QDialog
{
    Q_OBJECT

public:
    // Reads the record and the primary Data Sheet; when that fails the user has been told and
    // LoadFailed is set. The record's secure cell, not `secure`, decides whether measurement
    // requests carry the pass phrase.
    TWorkshopForm(QWidget *owner,
                  bool secure,
                  const QString &passPhrase,
                  const QString &experimentId);
    // The window alone: loads nothing.
    explicit TWorkshopForm(QWidget *owner);
    ~TWorkshopForm() override;

    // ---- record and Data Sheet --------------------------------------------------------
    // EXPERIMENT_RECORD: keeps the set-up, summary, secondary-filter and secure cells.
    bool LoadExperimentRecord(const QString &experimentId);
    // Checks the set-up lists and keeps the wells and the custom legend (raises; see
    // ReadWorkshopSetup).
    void ParseExperimentSetup();
    // Empties both sheets and loads the channel ("Primary" or "Secondary") into the Data
    // Sheet; on a failure the user has been told and LoadFailed is set.
    void LoadDataSheet(const QString &channelWord);
    // MEASUREMENT_RECORDS for the channel, each accepted row to AddMeasurementRow. (The table
    // is named by the caller and never sent.)
    bool LoadMeasurementRecords(const QString &table,
                                const QString &experimentId,
                                const QString &deviceNo,
                                const QString &channelWord);
    // The row sink: one row of both sheets, or "Error while loading..." for a row whose time
    // of day cannot be read, which is then left out.
    void AddMeasurementRow(const TMeasurementRecord &row);
    // New: clears the chart and reloads the channel shown.
    void btnNewWorkClick();
    // Takes every series off the chart and frees them.
    void FormClose();

    // ---- Work Sheet, chart and statistics ---------------------------------------------
    void SetupWorkshopChart();
    // The column drag between the two sheets: may a drag start on grid's column, may
    // source's column drop on target, a drag started, a column dropped, the drag ended.
    bool WorkGrid1OleDrag(int column) const;
    bool WorkGrid1OleDragOver(Grid *target, Grid *source) const;
    void ResultGrid1OleDragStart(Grid *grid, int column);
    void ResultGrid1OleDropCol(Grid *target, Grid *source, int sourceColumn, int targetColumn);
    void ResultGrid1OleDragStop(Qt::DropAction action);
    // Draw: one curve per Work Sheet value column.
    void btnDrawClick();
    void CreateDataSeries();
    void FillDataSeries();
    void AddDataSeriesToChart();
    void ShowMarks1Click();
    void ShowPoints1Click();
    void ShowPageNavigation1Click();
    void SelectTheme1Click();
    void DataSheet1Click();
    void LegendBar1Change();
    void Chart1Click();
    void CreateFunctionSeries();
    void WorkFunctionsPopup1Popup();
    // Lays function n (StatisticFunction) over the curves just drawn again.
    void ApplyFunction(int function);

    // ---- navigation, grid commands, help --------------------------------------------
    void DataPanel1AnchorClick(const QString &anchor);
    void ParameterPanel1AnchorClick(const QString &anchor);
    void btnFunctionsWorkClick();
    void btnOptionsClick();
    void btnHelpClick();
    void Help2Click();
    void Exit1Click();

    // ---- the window's own data --------------------------------------------------------
    Grid *DragSourceGrid = nullptr;
    Grid *DropTargetGrid = nullptr;
    int DragColumn = -1;
    bool LoadFailed = false;
    QString PassPhrase;
    bool HasSecondary = false;
    // The time of each Data Sheet row (day numbers), in row order.
    std::vector<double> RowTimes;
    ExperimentSetup Setup;
    QString Summary;
    bool Secure = false;
    qint16 WellCount = 0;
    QString WellsText;
    QString CustomLegendText;
    // One curve per Work Sheet value column while drawn; the eight function curves, indexed
    // by StatisticFunction, for the window's lifetime.
    std::vector<std::unique_ptr<LineSeries>> DataSeries;
    std::vector<std::unique_ptr<LineSeries>> FunctionSeries;

    // ---- components -----------------------------------------------------------------
    QMenuBar *MainMenu1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Help2 = nullptr;
    QSplitter *JvNetscapeSplitter1 = nullptr;
    QSplitter *JvNetscapeSplitter2 = nullptr;
    QSplitter *JvNetscapeSplitter3 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *AdvPanelGroup1 = nullptr;
    AnchorPanel *DataPanel1 = nullptr;
    AnchorPanel *ParameterPanel1 = nullptr;
    Grid *ResultGrid1 = nullptr;
    QWidget *Panel5 = nullptr;
    QPushButton *btnSearchResult = nullptr;
    QPushButton *btnCopyResult = nullptr;
    QPushButton *btnPrintResult = nullptr;
    QPushButton *btnSetupResult = nullptr;
    QPushButton *btnExportResult = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *SheetLabel1 = nullptr;
    ChartCommander *TC1 = nullptr;
    Chart *Chart1 = nullptr;
    QWidget *Panel9 = nullptr;
    ChartPageNavigator *CPN1 = nullptr;
    QScrollBar *LegendBar1 = nullptr;
    QPushButton *btnOptions = nullptr;
    QPushButton *btnDraw = nullptr;
    Grid *WorkGrid1 = nullptr;
    QWidget *Panel8 = nullptr;
    QPushButton *btnNewWork = nullptr;
    QPushButton *btnFunctionsWork = nullptr;
    QPushButton *btnSearchWork = nullptr;
    QPushButton *btnCopyWork = nullptr;
    QPushButton *btnPrintWork = nullptr;
    QPushButton *btnSetupWork = nullptr;
    QPushButton *btnExportWork = nullptr;
    TSizeGripPanel *SizeGripPanel1 = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QMenu *Chart1Popup1 = nullptr;
    QAction *ShowMarks1 = nullptr;
    QAction *ShowPoints1 = nullptr;
    QAction *ShowPageNavigation1 = nullptr;
    QAction *SelectTheme1 = nullptr;
    QAction *DataSheet1 = nullptr;
    QMenu *WorkFunctionsPopup1 = nullptr;
    QMenu *ResultSetupPopup1 = nullptr;
    QMenu *ResultExportPopup1 = nullptr;
    QMenu *WorkSetupPopup1 = nullptr;
    QMenu *WorkExportPopup1 = nullptr;
    GridSaveDialog *SaveDialog1 = nullptr;
    GridPreviewDialog *ResultGridPreviewDialog1 = nullptr;
    GridPreviewDialog *WorkGridPreviewDialog1 = nullptr;
    GridPageSetupDialog *ResultGridPrintSettingsDialog1 = nullptr;
    GridPageSetupDialog *WorkGridPrintSettingsDialog1 = nullptr;
    GridHtmlSettingsDialog *ResultGridHTMLSettingsDialog1 = nullptr;
    GridHtmlSettingsDialog *WorkGridHTMLSettingsDialog1 = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    QWidget *buildDataHalf();
    QWidget *buildWorkHalf();
    // The grid commands of one sheet, exporting under the experiment's name.
    GridCommands *bindGridCommands(Grid *grid, GridCommands::Sheet sheet);
    QWidget *buildChartArea();
    void buildMenus();
    void buildGridComponents();
    void bindColumnDrag(Grid *grid);
    void placeOnScreen();
    void fitPanelColumn();
    // Makes function series inactive and out of the legend, and frees the data series.
    void clearChart();
    // The Show Points, Show Marks and Show Page Navigation ticks, applied to the chart.
    void applyChartOptions();
    // The tool bar of buttons under a sheet.
    QWidget *buttonBar(const char *name, const QList<QPushButton *> &buttons);

    // The Data Sheet's time column and its value columns.
    std::shared_ptr<const GridCellFormat> m_timeFormat;
    std::shared_ptr<const GridCellFormat> m_valueFormat;
    // Record cell 19 is anything but "0".
    bool m_recordHasSecondary = false;
    bool m_splitAtShow = false;
    // A load into the sheets is reading its reply. Its rows go into the Data Sheet by column
    // position, so no column may leave or join either sheet meanwhile.
    bool m_sheetsLoading = false;
};

// The workshop while one exists; set by its constructors.
extern TWorkshopForm *WorkshopForm;
