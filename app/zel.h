#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QTimer;

class TcpClient;
class TControlForm;
class TObserverForm;
class TConvertForm;
class TCalcForm;
class TCharMapForm;
class TForm1;
class NavPanelHeader;
class NavPanelButton;

// The frame of the program: menus, clock, desktop alerts, and the one server connection.
class TZelForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TZelForm(QWidget *owner = nullptr);
    ~TZelForm() override;

    TcpClient *tcpClient = nullptr; // objectName "tcpClient"; owned by the form

    // Shows a fading notice at the bottom right of the screen and returns at once; the text
    // also stays in the status bar until the next notice.
    void ShowDesktopAlert(const QString &text, unsigned durationMs);
    // True when the server accepts the pass phrase for the experiment. Raises
    // NoConnectionError when not connected.
    bool CheckExperimentPassPhrase(const QString &experimentId, const QString &passPhrase);
    // The idle pass: frees the hidden tool windows and control windows.
    void AppIdle();

    // Menu and button handlers.
    void File1Click();
    void Workshop1Click();
    void Run1Click();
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

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void buildMenus();
    void buildBars();
    bool checkConnected(unsigned iconFlags);

    QString SecondLogonValue;
    QString Host;
    qint32 Port = 0;
    qint32 TimeOut = 0;
    QString ServerPassword;

    bool m_shown = false;
    bool m_closing = false;
};

extern TZelForm *ZelForm;             // set by the constructor
extern TControlForm *ControlForms[8]; // index = device number - 1
extern TObserverForm *ObserverWindow;
extern TConvertForm *ConvertWindow;
extern TCalcForm *CalcWindow;
extern TCharMapForm *CharMapWindow;
extern TForm1 *BarCodeWindow;
