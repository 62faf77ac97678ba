// The unit of TControlForm, the control window of one analyser.
#pragma once

#include "net/netio.h"
#include "observer/devicerecord.h"

#include <QDialog>
#include <QString>

class CollapsiblePanel;
class LedDigits;
class LedLamp;
class LedMatrix;
class QAbstractButton;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSlider;
class QTimer;
class SimScope;

// The control window of one analyser: shows its experiment, polls the device's status row
// while the details are open, and pauses or stops the experiment.
class TControlForm : public QDialog
{
    Q_OBJECT

public:
    TControlForm(QWidget *owner, qint16 device);
    ~TControlForm() override;

    bool LoadFailed = false;

    // The values last read for the device. Its temperatures as numbers stay from the last
    // reading while the device has none, where no widget shows them.
    const DeviceValues &deviceValues() const { return m_values; }

    // The waits of the window, shortened by tests: before the second read of a stopped or
    // failed device (2000 ms) and before the one retry of a refused status change (500 ms).
    void setStoppedReadDelay(int ms) { m_stoppedReadDelayMs = ms; }
    void setRetryDelay(int ms) { m_retryDelayMs = ms; }

    void reject() override;

private:
    // Whether the table has a row for the device (Failed after a message).
    RowPresence CheckDeviceRecord(const QString &table, const QString &device);
    // False when the query failed after a message; otherwise the last row is shown.
    bool LoadFromXDB(const QString &table, const QString &device);
    void ShowDetails(bool show);
    void RefreshStatus(qint16 device);
    // 1: the server took the window's status value; 0: it failed after a message.
    int SendStatusUpdate(const QString &experimentId);

    void DelayTrackBar1Change();
    void btnDetailsClick();
    void Timer1Timer();
    void btnOkClick();
    void btnHelpClick();
    void btnPauseClick();
    void btnStopClick();
    void btnSummaryClick();
    void btnViewGraphClick();
    void btnResultsClick();
    void GraphPop1Popup();
    void ResultPop1Popup();
    void GraphFilter1Click();
    void GraphFilter2Click();
    void ResultFilter1Click();
    void ResultFilter2Click();

    void buildWindow();
    // A framed panel of the window with its background and the group box that fills it.
    QGroupBox *framedPanel(QFrame **panel, const char *name, const char *groupName);
    QWidget *buildUpperPanel();
    QWidget *buildButtonBar();
    QWidget *buildDetailsPanel();
    void load();
    void showDeviceValues();
    void fitToPanels(QWidget *changed);
    void applyControlState(const ControlState &state);
    // A paused experiment: Stop and the viewers stay, the details close, the lamp blinks.
    void showPaused();
    void stopPolling();
    void sendStatusWithRetry(const QString &status);
    void closeDetailsForCommand();
    void waitMs(int ms);
    // The secure experiment's gate: false when the user gave up.
    bool passPhraseGate(QString *passPhrase);
    // A viewer item: the pass-phrase gate, then the graph window or the measurement table.
    enum class Viewer { Graph, Results };
    void openViewer(Viewer viewer, qint16 filter);

    DeviceValues m_values;
    bool m_detailsShown = false;
    bool m_secondaryFilter = false;
    bool m_secure = false;
    qint16 m_device = 0;
    // Set by a refresh that switched polling off, so the tick does not switch it on again.
    bool m_pollingStopped = false;
    int m_stoppedReadDelayMs = 2000;
    int m_retryDelayMs = 500;

    QFrame *Panel2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *ExperimentLabel1 = nullptr;
    QLineEdit *NameEdit1 = nullptr;
    QLabel *ActivityLabel1 = nullptr;
    QAbstractButton *btnPause = nullptr;
    QAbstractButton *btnStop = nullptr;
    QAbstractButton *btnSummary = nullptr;
    QLabel *KeyImage1 = nullptr;
    LedLamp *ActiveLED1 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QSlider *DelayTrackBar1 = nullptr;
    QLabel *DelayCountLabel1 = nullptr;
    QAbstractButton *btnViewGraph = nullptr;
    QAbstractButton *btnResults = nullptr;
    QAbstractButton *btnDetails = nullptr;
    QAbstractButton *btnOk = nullptr;
    QAbstractButton *btnHelp = nullptr;
    QFrame *Panel3 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    SimScope *HeatScope1 = nullptr;
    LedDigits *CoverLED1 = nullptr;
    LedDigits *CassetteLED1 = nullptr;
    QLabel *CoverFahrenheitLabel1 = nullptr;
    QLabel *CassetteFahrenheitLabel1 = nullptr;
    QLabel *StartedLabel1 = nullptr;
    QLabel *EndLabel1 = nullptr;
    QLabel *ActiveLabel1 = nullptr;
    QLabel *TimeLeftLabel1 = nullptr;
    QLabel *CompletedLabel1 = nullptr;
    QProgressBar *OverallBar1 = nullptr;
    LedMatrix *MachineLabel1 = nullptr;
    CollapsiblePanel *DataPanel1 = nullptr;
    QLabel *IntervalLabel1 = nullptr;
    QLabel *NextIntervalLabel1 = nullptr;
    QLabel *ShakeLabel1 = nullptr;
    QLabel *ShakeDurationLabel1 = nullptr;
    QLabel *VariationYesNoLabel1 = nullptr;
    QLabel *VariationAtLabel1 = nullptr;
    QTimer *Timer1 = nullptr;
    QMenu *GraphPop1 = nullptr;
    QMenu *ResultPop1 = nullptr;
    QAction *GraphFilter1 = nullptr;
    QAction *GraphFilter2 = nullptr;
    QAction *ResultFilter1 = nullptr;
    QAction *ResultFilter2 = nullptr;
};

// The control windows of the eight analysers (index = device number - 1): the device
// selection window fills it, the main window's idle pass frees the hidden ones.
extern TControlForm *ControlForms[8];
