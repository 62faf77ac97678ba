// The unit of TZelForm, the main window.
#include "app/zel.h"

#include "common/RegionalFormat.h"
#include "dialogs/about.h"
#include "dialogs/charmap.h"
#include "dialogs/preference.h"
#include "net/login.h"
#include "net/logon.h"
#include "net/netio.h"
#include "net/securebf.h"
#include "platform/CursorGuard.h"
#include "platform/DesktopAlert.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/Glyphs.h"
#include "platform/IdleHook.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/connection/TcpClient.h"
#include "platform/files/FindFiles.h"
#include "platform/files/ShellOpen.h"
#include "platform/help/Help.h"
#include "platform/system/ProgramFolder.h"
#include "platform/widgets/NavPanelButton.h"
#include "platform/widgets/NavPanelHeader.h"
#include "windowkit/commandrunner.h"
#include "windowkit/session.h"
#include "windowkit/singlewindow.h"
#include "windowkit/windowparts.h"

#include "observer/observer.h"
#include "observer/statusconsole.h"
#include "tools/ExBarCU.h"
#include "tools/calc.h"
#include "tools/convert.h"
#include "workshop/openworkshop.h"
#include "workshop/workshop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

TZelForm *ZelForm = nullptr;
TObserverForm *ObserverWindow = nullptr;
TConvertForm *ConvertWindow = nullptr;
TCalcForm *CalcWindow = nullptr;
TCharMapForm *CharMapWindow = nullptr;
TForm1 *BarCodeWindow = nullptr;

const char *const TZelForm::SoftwareUpdatesUrl =
    "https://www.vastel-lab.example/vessalyte-c/downloads";

namespace {

const QString NotConnectedText = QStringLiteral("Not connected to Vessalyte C Network!");

// A picture label that fills its space with the background scene, painted at the size the
// label has when it is painted: the window takes several sizes while it is laid out and
// maximised, and only the one it is shown at is worth drawing.
class BackgroundLabel : public QLabel
{
public:
    explicit BackgroundLabel(QWidget *parent)
        : QLabel(parent)
    {
        setMinimumSize(1, 1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The scene covers every pixel: nothing beneath it needs filling first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_scene.paint(painter, size(), event->rect());
    }

private:
    BackgroundScene m_scene;
};

} // namespace

TZelForm::TZelForm(QWidget *owner)
    : QMainWindow(owner)
{
    setObjectName(QStringLiteral("ZelForm"));
    setWindowTitle(QStringLiteral("Vastel Lab Network  -  Vessalyte C Edition"));
    setWindowIcon(glyphIcon(Glyph::Network));
    setMinimumWidth(718);

    tcpClient = new TcpClient(this);
    tcpClient->setObjectName(QStringLiteral("tcpClient"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // The clock touches no connection: it goes on while a reply is being read, so a stalled
    // server does not look like a frozen program.
    Commands::bind(this, Timer1, &QTimer::timeout, Commands::Local, [this] { Timer1Timer(); });

    buildBars();
    buildMenus();
    Timer1->start();

    try {
        ZelForm = this;
        Session::setHost(this);
        new IdleHook(
            [this] { Commands::run(this, Commands::Local, nullptr, [this] { AppIdle(); }); }, this);
        // The whole work area also where no window manager maximises the window.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        ExceptionLog *log = ExceptionLog::instance();
        if (!log)
            throw Exception(QStringLiteral("The exception log is not available"));
        log->setLogFile(programFolder() + QStringLiteral("ZelException.txt"));
        log->setActive(true);
        // The short date and the long time, as the clock shows until its first tick.
        ZelBar1->setCaption(dateTimeText(QDateTime::currentDateTime()));
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("Error during startup..."), QStringLiteral("Error"), MB_OK);
    }
}

TZelForm::~TZelForm()
{
    if (ZelForm == this) {
        ZelForm = nullptr;
        Session::setHost(nullptr);
    }
    // The control windows are the main window's and go with it.
    for (TControlForm *&control : ControlForms)
        control = nullptr;
}

void TZelForm::buildBars()
{
    auto central = new QWidget(this);
    auto layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    JvNavPanelHeader1 = new NavPanelHeader(central);
    JvNavPanelHeader1->setObjectName(QStringLiteral("JvNavPanelHeader1"));
    struct ButtonSpec
    {
        const char *name;
        const char *caption;
        const char *hint;
        Glyph glyph;
        Commands::Kind kind;
        void (TZelForm::*handler)();
    };
    using enum Commands::Kind;
    const ButtonSpec buttons[] = {
        {"ExitPanelButton1", "Exit", "Exit Vastel Lab Professional", Glyph::Exit, Local,
         &TZelForm::Exit1Click},
        {"PausePanelButton1", "Pause", "Pause Experiment", Glyph::Pause, Request,
         &TZelForm::PauseExpClick},
        {"StopPanelButton1", "Stop", "Stop Experiment", Glyph::Stop, Request,
         &TZelForm::StopExpClick},
        {"JvNavPanelButton1", "View", "View status of Experiment", Glyph::View, Request,
         &TZelForm::ViewExperiment1Click},
        {"WorkshopPanelButton1", "Workshop", "Select Experiment and create Graphs and Charts",
         Glyph::Workshop, Request, &TZelForm::GraphsChartsWorkshop1Click},
    };
    for (const ButtonSpec &spec : buttons) {
        auto button = new NavPanelButton(QString::fromLatin1(spec.caption), glyphIcon(spec.glyph),
                                         JvNavPanelHeader1);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setToolTip(QString::fromLatin1(spec.hint));
        button->setToolTipDuration(3000);
        Commands::bind(this, button, &NavPanelButton::clicked, spec.kind,
                       [this, handler = spec.handler] { (this->*handler)(); });
        JvNavPanelHeader1->addWidget(button);
    }
    JvNavPanelHeader1->contentLayout()->addStretch(1);

    Image1 = new BackgroundLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    MessageImage1 = new QLabel(central);
    MessageImage1->setObjectName(QStringLiteral("MessageImage1"));
    MessageImage1->setPixmap(glyphPixmap(Glyph::Network, 40));
    MessageImage1->hide();

    ZelBar1 = new NavPanelHeader(central);
    ZelBar1->setObjectName(QStringLiteral("ZelBar1"));
    ZelBar1->setCaptionAlignment(Qt::AlignRight);
    StatusLabel1 = new QLabel(QStringLiteral("Press F1 for Help"), ZelBar1);
    StatusLabel1->setObjectName(QStringLiteral("StatusLabel1"));
    ZelBar1->contentLayout()->setContentsMargins(8, 4, 8, 4);
    ZelBar1->addWidget(StatusLabel1);
    ZelBar1->contentLayout()->addStretch(1);

    layout->addWidget(JvNavPanelHeader1);
    layout->addWidget(Image1, 1);
    layout->addWidget(ZelBar1);
    setCentralWidget(central);
}

void TZelForm::buildMenus()
{
    LabMainMenu = menuBar();
    LabMainMenu->setObjectName(QStringLiteral("LabMainMenu"));
    ApplyMenuBarStyle(LabMainMenu);

    auto menu = [&](const char *name, const QString &caption) {
        QMenu *m = LabMainMenu->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->setToolTipsVisible(true);
        return m;
    };
    // A request waits while another exchange still reads its reply and runs once the
    // connection is free; a local command sends nothing and runs at once (a disconnect, say,
    // must end a stalled exchange rather than wait behind it).
    auto item = [&](QMenu *m, const char *name, const QString &caption, Commands::Kind kind,
                    void (TZelForm::*handler)(), const QKeySequence &shortcut, Glyph glyph) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        a->setIcon(glyphIcon(glyph));
        Commands::bind(this, a, &QAction::triggered, kind, [this, handler] { (this->*handler)(); });
        return a;
    };
    using enum Commands::Kind;

    File1 = menu("File1", QStringLiteral("&File"));
    Commands::bind(this, File1, &QMenu::aboutToShow, Commands::Local, [this] { File1Click(); });
    // The connect ends in the logon exchange.
    ConnecttoVessalyteCNetworkServer1 =
        item(File1, "ConnecttoVessalyteCNetworkServer1",
             QStringLiteral("Connect to Vessalyte C Network..."), Request,
             &TZelForm::ConnecttoVessalyteCNetworkServer1Click, {}, Glyph::Connect);
    DisconnectfromVessalyteCNetworkServer1 =
        item(File1, "DisconnectfromVessalyteCNetworkServer1",
             QStringLiteral("Disconnect from Vessalyte C Network..."), Local,
             &TZelForm::DisconnectfromVessalyteCNetworkServer1Click, {}, Glyph::Disconnect);
    File1->addSeparator();
    Exit1 = item(File1, "Exit1", QStringLiteral("Exit"), Local, &TZelForm::Exit1Click,
                 QKeySequence(Qt::ALT | Qt::Key_F4), Glyph::Exit);
    // A hint in two parts: the short one before the bar, the long one after it.
    Exit1->setToolTip(QStringLiteral("Exit"));
    Exit1->setStatusTip(QStringLiteral("Quits the application"));
    Exit1->setWhatsThis(QStringLiteral("Exit|Quits the application"));

    Workshop1 = menu("Workshop1", QStringLiteral("&Workshop"));
    Commands::bind(this, Workshop1, &QMenu::aboutToShow, Commands::Local,
                   [this] { Workshop1Click(); });
    // The picker loads from the server as it opens.
    GraphsChartsWorkshop1 =
        item(Workshop1, "GraphsChartsWorkshop1", QStringLiteral("Graphs && Data..."), Request,
             &TZelForm::GraphsChartsWorkshop1Click, {}, Glyph::Workshop);

    Run1 = menu("Run1", QStringLiteral("&Observer"));
    Commands::bind(this, Run1, &QMenu::aboutToShow, Commands::Local, [this] { Run1Click(); });
    // The Observer commands answer their shortcuts also while unconnected (with the "not
    // connected" box): disabled only as the dropped-down menu shows them.
    connect(Run1, &QMenu::aboutToHide, this, &TZelForm::enableObserverCommands);
    // The device selection window loads from the server as it opens.
    ViewExperiment1 = item(Run1, "ViewExperiment1", QStringLiteral("View Experiment..."), Request,
                           &TZelForm::ViewExperiment1Click, QKeySequence(Qt::Key_F8), Glyph::View);
    Run1->addSeparator();
    PauseExp = item(Run1, "PauseExp", QStringLiteral("Pause Experiment..."), Request,
                    &TZelForm::PauseExpClick, QKeySequence(Qt::CTRL | Qt::Key_P), Glyph::Pause);
    StopExp = item(Run1, "StopExp", QStringLiteral("Stop Experiment..."), Request,
                   &TZelForm::StopExpClick, QKeySequence(Qt::CTRL | Qt::Key_S), Glyph::Stop);

    Tools1 = menu("Tools1", QStringLiteral("&Tools"));
    FindFiles1 = item(Tools1, "FindFiles1", QStringLiteral("Find Files..."), Local,
                      &TZelForm::FindFiles1Click, {}, Glyph::FindFiles);
    Tools1->addSeparator();
    BarCodes1 = item(Tools1, "BarCodes1", QStringLiteral("Bar Code Designer..."), Local,
                     &TZelForm::BarCodes1Click, {}, Glyph::BarCode);
    Tools1->addSeparator();
    CharacterMap1 = item(Tools1, "CharacterMap1", QStringLiteral("Character Map..."), Local,
                         &TZelForm::CharacterMap1Click, {}, Glyph::CharMap);
    Calculator1 = item(Tools1, "Calculator1", QStringLiteral("Calculator..."), Local,
                       &TZelForm::Calculator1Click, {}, Glyph::Calculator);
    Convert1 = item(Tools1, "Convert1", QStringLiteral("Convert..."), Local,
                    &TZelForm::Convert1Click, {}, Glyph::Convert);

    Options1 = menu("Options1", QStringLiteral("&Configuration"));
    Preferences1 = item(Options1, "Preferences1", QStringLiteral("Settings..."), Local,
                        &TZelForm::Preferences1Click, {}, Glyph::Settings);

    Help1 = menu("Help1", QStringLiteral("&Help"));
    Contents1 = item(Help1, "Contents1", QStringLiteral("Contents"), Local,
                     &TZelForm::Contents1Click, QKeySequence(Qt::Key_F1), Glyph::Contents);
    Contents1->setToolTip(QStringLiteral("Help Contents"));
    Contents1->setStatusTip(QStringLiteral("Help Contents"));
    Index1 = item(Help1, "Index1", QStringLiteral("Index"), Local, &TZelForm::Index1Click, {},
                  Glyph::Index);
    Help1->addSeparator();
    UpdateSoftware1 = item(Help1, "UpdateSoftware1", QStringLiteral("Software Updates..."), Local,
                           &TZelForm::UpdateSoftware1Click, {}, Glyph::Update);
    Help1->addSeparator();
    About1 = item(Help1, "About1", QStringLiteral("About..."), Local, &TZelForm::About1Click, {},
                  Glyph::About);

    // Shortcuts work while the menus are closed, in every window the main window owns.
    for (QAction *a : findChildren<QAction *>()) {
        if (!a->shortcut().isEmpty())
            a->setShortcutContext(Qt::WindowShortcut);
    }
}

// ---- drop-downs ----------------------------------------------------------------------------

void TZelForm::File1Click()
{
    const bool connected = tcpClient->connected();
    ConnecttoVessalyteCNetworkServer1->setEnabled(!connected && !m_connecting);
    DisconnectfromVessalyteCNetworkServer1->setEnabled(connected);
}

void TZelForm::Workshop1Click()
{
    GraphsChartsWorkshop1->setEnabled(tcpClient->connected());
}

void TZelForm::Run1Click()
{
    const bool connected = tcpClient->connected();
    for (QAction *command : {ViewExperiment1, PauseExp, StopExp})
        command->setEnabled(connected);
}

void TZelForm::enableObserverCommands()
{
    for (QAction *command : {ViewExperiment1, PauseExp, StopExp})
        command->setEnabled(true);
}

// ---- connection ----------------------------------------------------------------------------

void TZelForm::ConnecttoVessalyteCNetworkServer1Click()
{
    // The connect and the logon let messages run while they wait; the command is not started
    // a second time meanwhile.
    if (m_connecting)
        return;
    m_connecting = true;
    const auto done = qScopeGuard([this] { m_connecting = false; });

    for (;;) {
        auto dialog = std::make_unique<TLoginForm>(this);
        if (dialog->exec() != QDialog::Accepted)
            return;
        bool portOk = false;
        bool timeOutOk = false;
        const TLoginForm::Entries typed = dialog->entries();
        Host = typed.host;
        Port = typed.port.toInt(&portOk);
        ServerPassword = typed.password;
        TimeOut = typed.timeOut.toInt(&timeOutOk);
        dialog.reset();
        if (!portOk || !timeOutOk) {
            MessageBox(QStringLiteral("Error during operation!"), QStringLiteral("Error"),
                       MB_ICONEXCLAMATION);
            return;
        }

        tcpClient->setHost(Host);
        tcpClient->setPort(Port);
        std::optional<SocketError> failure;
        {
            CursorGuard cursor;
            try {
                tcpClient->connectToServer(TimeOut * 1000);
            } catch (const SocketError &error) {
                failure = error;
                // Kept in the log too: the box says what went wrong, the log when.
                ExceptionLog::reportCurrent(this);
            }
        }
        if (failure) {
            // Shown with the normal cursor back, so the box does not look busy. A refusal
            // says the server may be down; a time-out, an unknown host or an unreachable
            // network say what they are, rather than leave a mistyped host unexplained.
            MessageBox(
                failure->errorCode() == 10061
                    ? QStringLiteral("Exception while connecting (WSAECONNREFUSED): ") +
                          failure->message() +
                          QStringLiteral("  Server may be down!  Contact your administrator!")
                    : QStringLiteral("Exception while connecting: ") + failure->message(),
                QStringLiteral("Socket Error"), MB_ICONEXCLAMATION);
            return;
        }

        const std::optional<qint32> code = logOn();
        if (!code)
            return;
        const QString refusal = LogonErrorText(*code);
        if (refusal.isEmpty()) {
            storeConnectionSettings();
            return;
        }
        MessageBox(refusal, QStringLiteral("Logon Error"), MB_ICONEXCLAMATION);
        tcpClient->closeConnection();
    }
}

std::optional<qint32> TZelForm::logOn()
{
    m_closedByUser = false;
    QString failure;
    try {
        return LogonExchange(*tcpClient, ServerPassword, SecondLogonValue);
    } catch (const SocketError &error) {
        failure = SocketErrorText(error.errorCode(), error.message());
        if (failure.isEmpty())
            failure = QStringLiteral("Exception while communicating: ") + error.message();
        if (!m_closedByUser)
            ExceptionLog::reportCurrent(this);
    } catch (const ConnectionClosedError &error) {
        failure = QStringLiteral("Exception while communicating: ") + error.message();
        if (!m_closedByUser)
            ExceptionLog::reportCurrent(this);
    } catch (...) {
        // A logon that did not end is no connection: nothing may be asked on it.
        tcpClient->closeConnection();
        throw;
    }
    tcpClient->closeConnection();
    // A server that closes or resets the connection instead of answering (its line of
    // logons is full, say) would otherwise end the command as quietly as a logon that
    // worked. A close the user asked for meanwhile is no failure.
    if (!m_closedByUser)
        MessageBox(failure, QStringLiteral("Socket Error"), MB_ICONEXCLAMATION);
    return std::nullopt;
}

void TZelForm::storeConnectionSettings()
{
    try {
        Profile profile;
        const QString section = QString::fromLatin1(TLoginForm::ProfileSection);
        profile.writeString(section, QStringLiteral("Host"), Host);
        profile.writeInteger(section, QStringLiteral("Port"), Port);
        profile.writeInteger(section, QStringLiteral("TimeOut"), TimeOut);
    } catch (const std::exception &) {
        // The connection is made; settings that cannot be kept only cost the next pre-fill.
    }
}

void TZelForm::DisconnectfromVessalyteCNetworkServer1Click()
{
    if (MessageBox(QStringLiteral("Are you sure you want to disconnect?"),
                   QStringLiteral("Vastel Lab Network"),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    closeConnectionForUser();
}

void TZelForm::closeConnectionForUser()
{
    m_closedByUser = true;
    tcpClient->closeConnection();
}

bool TZelForm::CheckExperimentPassPhrase(const QString &experimentId, const QString &passPhrase)
{
    return ::CheckExperimentPassPhrase(*tcpClient, experimentId, passPhrase);
}

TcpClient &TZelForm::connection()
{
    return *tcpClient;
}

void TZelForm::showDesktopAlert(const QString &text, unsigned durationMs)
{
    ShowDesktopAlert(text, durationMs);
}

// ---- commands ------------------------------------------------------------------------------

bool TZelForm::checkConnected(unsigned iconFlags)
{
    if (tcpClient->connected())
        return true;
    MessageBox(NotConnectedText, QStringLiteral("Alert"), iconFlags);
    return false;
}

void TZelForm::ViewExperiment1Click()
{
    openObserver(MB_ICONINFORMATION);
}

void TZelForm::PauseExpClick()
{
    openObserver(MB_ICONEXCLAMATION);
}

void TZelForm::StopExpClick()
{
    openObserver(MB_ICONINFORMATION);
}

// The device selection window loads from the server as it opens. Asked for while another
// window's request is still reading its reply, it is opened once that reply is in.
void TZelForm::openObserver(unsigned iconFlags)
{
    if (checkConnected(iconFlags))
        RunExpClick();
}

void TZelForm::RunExpClick()
{
    showSingleWindow(ObserverWindow, [this] { return new TObserverForm(this); });
}

// The picker loads from the server as it opens: like the device selection window, it waits
// for a reply still being read (a request binding). The workshop of the experiment chosen
// follows.
void TZelForm::GraphsChartsWorkshop1Click()
{
    if (!checkConnected(MB_ICONINFORMATION))
        return;
    QString experimentId;
    bool secure = false;
    QString passPhrase;
    if (ExecIfLoaded(new TOpenWorkshopForm(this, &experimentId, &secure, &passPhrase)) !=
        QDialog::Accepted)
        return;
    ShowDesktopAlert(QStringLiteral("Experiment ID: ") + experimentId, 3000);
    ExecIfLoaded(new TWorkshopForm(this, secure, passPhrase, experimentId));
}

void TZelForm::Convert1Click()
{
    showSingleWindow(ConvertWindow, [this] { return new TConvertForm(this); });
}

void TZelForm::Calculator1Click()
{
    showSingleWindow(CalcWindow, [this] { return new TCalcForm(this); });
}

void TZelForm::CharacterMap1Click()
{
    showSingleWindow(CharMapWindow, [this] { return new TCharMapForm(this); });
}

void TZelForm::BarCodes1Click()
{
    showSingleWindow(BarCodeWindow, [this] { return new TForm1(this); });
}

void TZelForm::Preferences1Click()
{
    ExecIfLoaded(new TPreferenceForm(this));
}

void TZelForm::About1Click()
{
    TAboutForm about(this);
    about.exec();
}

void TZelForm::FindFiles1Click()
{
    ExecuteFindFiles(this);
}

void TZelForm::Contents1Click()
{
    Help::showContents();
}

void TZelForm::Index1Click()
{
    Help::showIndex();
}

void TZelForm::UpdateSoftware1Click()
{
    ShellOpen(QString::fromLatin1(SoftwareUpdatesUrl));
}

void TZelForm::Exit1Click()
{
    close();
}

// ---- idle, alerts, clock -------------------------------------------------------------------

void TZelForm::AppIdle()
{
    freeHiddenWindow(CalcWindow);
    freeHiddenWindow(ConvertWindow);
    freeHiddenWindow(BarCodeWindow);
    freeHiddenWindow(CharMapWindow);
    freeHiddenWindow(ObserverWindow);
    for (TControlForm *&control : ControlForms)
        freeHiddenWindow(control);
}

void TZelForm::ShowDesktopAlert(const QString &text, unsigned durationMs)
{
    auto alert = new DesktopAlert(this);
    alert->setHeaderText(QStringLiteral("Vastel Lab Network"));
    alert->setMessageText(text);
    alert->setImage(MessageImage1->pixmap());
    // The box comes up once the click is over: the alert goes on fading and frees itself
    // while the box is open, which it must not do under its own click handler.
    connect(
        alert, &DesktopAlert::messageClicked, this,
        [this] { Commands::run(this, Commands::Local, nullptr, [this] { AlertMessageClick(); }); },
        Qt::QueuedConnection);
    alert->setFadeIn(80, 10);
    alert->setDisplayDuration(int(durationMs));
    alert->setFadeOut(150, 15);
    alert->execute();
    StatusLabel1->setText(text);
}

void TZelForm::AlertMessageClick()
{
    MessageBox(QStringLiteral("Vastel Lab Network"), QStringLiteral("Vastel Lab Network"), MB_OK);
}

QString TZelForm::clockText(const QDateTime &moment)
{
    return QLocale::system().toString(moment.date(), QLocale::LongFormat) + QStringLiteral("    ") +
           moment.time().toString(QStringLiteral("HH:mm:ss"));
}

void TZelForm::Timer1Timer()
{
    ZelBar1->setCaption(clockText(QDateTime::currentDateTime()));
}

// ---- show and close ------------------------------------------------------------------------

void TZelForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        m_connectDue = true;
    }
}

void TZelForm::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The connect dialog comes up once the window is on the screen: after its first paint,
    // so that the user never sees the dialog over an empty frame.
    if (m_connectDue) {
        m_connectDue = false;
        // It runs the connect command, which ends in the logon exchange.
        QTimer::singleShot(0, this, [this] {
            Commands::run(this, Commands::Request, nullptr, [this] { FormShow(); });
        });
    }
}

void TZelForm::FormShow()
{
    ConnecttoVessalyteCNetworkServer1Click();
}

void TZelForm::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TZelForm::FormClose(QCloseEvent *event)
{
    if (MessageBox(QStringLiteral("Are you sure you want to Exit?"), QStringLiteral("Exit"),
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST) !=
        IDYES) {
        event->ignore();
        return;
    }
    Help::closeAll();
    QCoreApplication::quit();
    event->accept();
    closeConnectionForUser();
}
