// The unit of TZelForm, the main window.
#pragma once

#include "windowkit/session.h"

#include <QMainWindow>
#include <QString>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

class NavPanelHeader;
class TcpClient;
class TControlForm;
class TObserverForm;
class TConvertForm;
class TCalcForm;
class TCharMapForm;
class TForm1;

// The frame of the program: menus, clock, desktop alerts, and the one server connection.
class TZelForm : public QMainWindow, public SessionHost
{
    Q_OBJECT

public:
    explicit TZelForm(QWidget *owner = nullptr);
    ~TZelForm() override;

    // Shows a fading notice at the bottom right of the screen and returns at once; the text
    // also stays in the status bar until the next notice.
    void ShowDesktopAlert(const QString &text, unsigned durationMs);
    // True when the server accepts the pass phrase for the experiment. Raises
    // NoConnectionError when not connected.
    bool CheckExperimentPassPhrase(const QString &experimentId, const QString &passPhrase);
    // What the windows ask of the frame (SessionHost): the one server connection and the
    // desktop alerts.
    TcpClient &connection() override;
    void showDesktopAlert(const QString &text, unsigned durationMs) override;
    // The idle pass: frees the hidden tool windows and control windows.
    void AppIdle();

    // The clock's text for a moment: the long date, four blanks, the 24-hour time.
    static QString clockText(const QDateTime &moment);
    // The page that "Software Updates..." opens.
    static const char *const SoftwareUpdatesUrl;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Menu drop-downs: set the items that need the connection.
    void File1Click();
    void Workshop1Click();
    void Run1Click();
    // Commands of the menus and the top bar, run through the command runner: a test presses
    // the item or button by its name.
    void ConnecttoVessalyteCNetworkServer1Click();
    void DisconnectfromVessalyteCNetworkServer1Click();
    void Exit1Click();
    void GraphsChartsWorkshop1Click();
    void ViewExperiment1Click();
    void PauseExpClick();
    void StopExpClick();
    void RunExpClick();
    void FindFiles1Click();
    void BarCodes1Click();
    void CharacterMap1Click();
    void Calculator1Click();
    void Convert1Click();
    void Preferences1Click();
    void Contents1Click();
    void Index1Click();
    void UpdateSoftware1Click();
    void About1Click();
    void AlertMessageClick();
    void Timer1Timer();

    void FormShow();
    void FormClose(QCloseEvent *event);
    void buildMenus();
    void buildBars();
    void enableObserverCommands();
    // True when connected; otherwise the "not connected" box with the given icon.
    bool checkConnected(unsigned iconFlags);
    void openObserver(unsigned iconFlags);
    // The logon on the connection just made: its code, or nothing when the connection broke
    // off before the answer (the user has been told, and the connection is closed).
    std::optional<qint32> logOn();
    // Closes the connection at the user's word: a read still waiting on it then ends without
    // counting as a failure.
    void closeConnectionForUser();
    void storeConnectionSettings();

    QString SecondLogonValue;
    QString Host;
    qint32 Port = 0;
    qint32 TimeOut = 0;
    QString ServerPassword;

    TcpClient *tcpClient = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *MessageImage1 = nullptr;
    NavPanelHeader *JvNavPanelHeader1 = nullptr;
    NavPanelHeader *ZelBar1 = nullptr;
    QLabel *StatusLabel1 = nullptr;
    QTimer *Timer1 = nullptr;

    QMenuBar *LabMainMenu = nullptr;
    QMenu *File1 = nullptr;
    QAction *ConnecttoVessalyteCNetworkServer1 = nullptr;
    QAction *DisconnectfromVessalyteCNetworkServer1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *Workshop1 = nullptr;
    QAction *GraphsChartsWorkshop1 = nullptr;
    QMenu *Run1 = nullptr;
    QAction *ViewExperiment1 = nullptr;
    QAction *PauseExp = nullptr;
    QAction *StopExp = nullptr;
    QMenu *Tools1 = nullptr;
    QAction *FindFiles1 = nullptr;
    QAction *BarCodes1 = nullptr;
    QAction *CharacterMap1 = nullptr;
    QAction *Calculator1 = nullptr;
    QAction *Convert1 = nullptr;
    QMenu *Options1 = nullptr;
    QAction *Preferences1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Contents1 = nullptr;
    QAction *Index1 = nullptr;
    QAction *UpdateSoftware1 = nullptr;
    QAction *About1 = nullptr;

    bool m_shown = false;
    bool m_connectDue = false;   // shown, the connect dialog waits for the first paint
    bool m_connecting = false;   // the connect command runs
    bool m_closedByUser = false; // the user closed the connection since the logon began
};

extern TZelForm *ZelForm; // set by the constructor
extern TObserverForm *ObserverWindow;
extern TConvertForm *ConvertWindow;
extern TCalcForm *CalcWindow;
extern TCharMapForm *CharMapWindow;
extern TForm1 *BarCodeWindow;
