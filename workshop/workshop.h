// The unit of TWorkshopForm, the workshop.
#pragma once

#include "common/ExperimentRecord.h"
#include "net/measurements.h"

#include <QDialog>
#include <QString>

#include <memory>

class AnchorPanel;
class Grid;
class GridCellFormat;
class GridSaveDialog;
class QLabel;
class QMenuBar;
class QPushButton;
class QSplitter;
class WorkSheet;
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
// measurements per filter, the Work Sheet with its chart and statistics functions (WorkSheet),
// the column drag between the two sheets, links to the experiment's other views, and print,
// copy and six exports of both sheets. It only reads from the server and keeps nothing after
// it closes. The opener tests LoadFailed before showing it.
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

    bool LoadFailed = false;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // ---- record and Data Sheet --------------------------------------------------------
    // EXPERIMENT_RECORD: keeps the set-up, summary, secondary-filter and secure cells.
    bool LoadExperimentRecord(const QString &experimentId);
    // Checks the set-up lists and keeps the wells and the custom legend (raises; see
    // ReadWorkshopSetup).
    void ParseExperimentSetup();
    // Loads the channel ("Primary" or "Secondary") into the Data Sheet, each accepted row
    // through AddMeasurementRow, and empties the Work Sheet beside it. The sheets change with
    // the first row; a load that breaks off after it (it raises, or the connection is lost in
    // the middle of the reply) leaves both as they were before it. On a failure the user has
    // been told and LoadFailed is set. True when the sheets hold the channel's new rows (also
    // those before a row without values).
    bool LoadDataSheet(const QString &channelWord);
    // A load of the shown window (a result link, New): an error it raises is told to the user
    // before it goes to the log. With clearsChart, the chart is cleared once the new rows have
    // replaced the old ones.
    void reloadDataSheet(const QString &channelWord, bool clearsChart);
    // The row sink: one row of both sheets, or "Error while loading..." for a row whose time
    // of day cannot be read, which is then left out.
    void AddMeasurementRow(const TMeasurementRecord &row);
    // New: reloads the channel shown and clears the chart.
    void btnNewWorkClick();
    // Takes every series off the chart and frees them.
    void FormClose();

    // ---- the column drag between the two sheets ---------------------------------------
    // May a drag start on a sheet's column, may source's column drop on target, a drag
    // started, a column dropped, the drag ended.
    void bindColumnDrag(Grid *grid);
    bool WorkGrid1OleDrag(int column) const;
    bool WorkGrid1OleDragOver(Grid *target, Grid *source) const;
    void ResultGrid1OleDragStart(Grid *grid, int column);
    void ResultGrid1OleDropCol(Grid *target, Grid *source, int sourceColumn, int targetColumn);
    void ResultGrid1OleDragStop(Qt::DropAction action);

    // ---- navigation and help ----------------------------------------------------------
    void DataPanel1AnchorClick(const QString &anchor);
    void ParameterPanel1AnchorClick(const QString &anchor);
    void btnHelpClick();
    void Help2Click();
    void Exit1Click();

    void buildWindow();
    QWidget *buildDataHalf();
    void buildMenus();
    void placeOnScreen();
    void fitPanelColumn();

    // ---- the window's own data --------------------------------------------------------
    Grid *DragSourceGrid = nullptr;
    Grid *DropTargetGrid = nullptr;
    int DragColumn = -1;
    bool HasSecondary = false;
    ExperimentSetup Setup;
    QString Summary;
    qint16 WellCount = 0;
    QString WellsText;
    QString CustomLegendText;
    // What every measurement load asks for: the experiment and device of the record, the
    // channel of the sheets, and whether the pass phrase goes with it.
    MeasurementQuery m_query;
    // The Data Sheet's time column and its value columns.
    std::shared_ptr<const GridCellFormat> m_timeFormat;
    std::shared_ptr<const GridCellFormat> m_valueFormat;
    // Record cell 19 is anything but "0".
    bool m_recordHasSecondary = false;
    bool m_splitAtShow = false;
    // A load into the sheets is reading its reply. Its rows go into the Data Sheet by column
    // position, so no column may leave or join either sheet meanwhile.
    bool m_sheetsLoading = false;

    // ---- components -----------------------------------------------------------------
    QMenuBar *MainMenu1 = nullptr;
    QSplitter *JvNetscapeSplitter1 = nullptr;
    QSplitter *JvNetscapeSplitter2 = nullptr;
    QWidget *AdvPanelGroup1 = nullptr;
    AnchorPanel *DataPanel1 = nullptr;
    AnchorPanel *ParameterPanel1 = nullptr;
    Grid *ResultGrid1 = nullptr;
    QLabel *SheetLabel1 = nullptr;
    QPushButton *btnHelp = nullptr;
    GridSaveDialog *SaveDialog1 = nullptr;
    // The lower half, `Panel1`.
    WorkSheet *m_workSheet = nullptr;
};

// The workshop while one exists; set by its constructors.
extern TWorkshopForm *WorkshopForm;
