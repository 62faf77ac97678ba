// The unit of TZelForm, the main window.
#include "app/zel.h"

#include "common/LoadFailed.h"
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
#include "platform/text/AnsiText.h"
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
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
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

// A picture label that fills its space with the background scene, redrawn at its size.
class BackgroundLabel : public QLabel
{
public:
    explicit BackgroundLabel(QWidget *parent)
        : QLabel(parent)
    {
        setMinimumSize(1, 1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        setPixmap(backgroundPicture(size()));
        QLabel::resizeEvent(event);
    }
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
    Commands::onLocal(this, Timer1, &QTimer::timeout, [this] { Timer1Timer(); });

    buildBars();
    buildMenus();
    Timer1->start();

    try {
        ZelForm = this;
        Session::setHost(this);
        new IdleHook([this] { Commands::runLocal(this, [this] { AppIdle(); }); }, this);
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
        void (TZelForm::*handler)();
    };
    const ButtonSpec buttons[] = {
        {"ExitPanelButton1", "Exit", "Exit Vastel Lab Professional", Glyph::Exit,
         &TZelForm::Exit1Click},
        {"PausePanelButton1", "Pause", "Pause Experiment", Glyph::Pause, &TZelForm::PauseExpClick},
        {"StopPanelButton1", "Stop", "Stop Experiment", Glyph::Stop, &TZelForm::StopExpClick},
        {"JvNavPanelButton1", "View", "View status of Experiment", Glyph::View,
         &TZelForm::ViewExperiment1Click},
        {"WorkshopPanelButton1", "Workshop", "Select Experiment and create Graphs and Charts",
         Glyph::Workshop, &TZelForm::GraphsChartsWorkshop1Click},
    };
    for (const ButtonSpec &spec : buttons) {
        auto button = new NavPanelButton(QString::fromLatin1(spec.caption), glyphIcon(spec.glyph),
                                         JvNavPanelHeader1);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setToolTip(QString::fromLatin1(spec.hint));
        button->setToolTipDuration(3000);
        bindCommand(button, &NavPanelButton::clicked, spec.handler);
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
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("LabMainMenu"));
    ApplyMenuBarStyle(bar);

    auto menu = [&](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->setToolTipsVisible(true);
        return m;
    };
    auto item = [&](QMenu *m, const char *name, const QString &caption, void (TZelForm::*handler)(),
                    const QKeySequence &shortcut, Glyph glyph) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        a->setIcon(glyphIcon(glyph));
        bindCommand(a, &QAction::triggered, handler);
        return a;
    };

    QMenu *file = menu("File1", QStringLiteral("&File"));
    Commands::onLocal(this, file, &QMenu::aboutToShow, [this] { File1Click(); });
    item(file, "ConnecttoVessalyteCNetworkServer1",
         QStringLiteral("Connect to Vessalyte C Network..."),
         &TZelForm::ConnecttoVessalyteCNetworkServer1Click, {}, Glyph::Connect);
    item(file, "DisconnectfromVessalyteCNetworkServer1",
         QStringLiteral("Disconnect from Vessalyte C Network..."),
         &TZelForm::DisconnectfromVessalyteCNetworkServer1Click, {}, Glyph::Disconnect);
    file->addSeparator();
    QAction *exit = item(file, "Exit1", QStringLiteral("Exit"), &TZelForm::Exit1Click,
                         QKeySequence(Qt::ALT | Qt::Key_F4), Glyph::Exit);
    // A hint in two parts: the short one before the bar, the long one after it.
    exit->setToolTip(QStringLiteral("Exit"));
    exit->setStatusTip(QStringLiteral("Quits the application"));
    exit->setWhatsThis(QStringLiteral("Exit|Quits the application"));

    QMenu *workshop = menu("Workshop1", QStringLiteral("&Workshop"));
    Commands::onLocal(this, workshop, &QMenu::aboutToShow, [this] { Workshop1Click(); });
    item(workshop, "GraphsChartsWorkshop1", QStringLiteral("Graphs && Data..."),
         &TZelForm::GraphsChartsWorkshop1Click, {}, Glyph::Workshop);

    QMenu *run = menu("Run1", QStringLiteral("&Observer"));
    Commands::onLocal(this, run, &QMenu::aboutToShow, [this] { Run1Click(); });
    // The Observer commands answer their shortcuts also while unconnected (with the "not
    // connected" box): disabled only as the dropped-down menu shows them.
    connect(run, &QMenu::aboutToHide, this, &TZelForm::enableObserverCommands);
    item(run, "ViewExperiment1", QStringLiteral("View Experiment..."),
         &TZelForm::ViewExperiment1Click, QKeySequence(Qt::Key_F8), Glyph::View);
    run->addSeparator();
    item(run, "PauseExp", QStringLiteral("Pause Experiment..."), &TZelForm::PauseExpClick,
         QKeySequence(Qt::CTRL | Qt::Key_P), Glyph::Pause);
    item(run, "StopExp", QStringLiteral("Stop Experiment..."), &TZelForm::StopExpClick,
         QKeySequence(Qt::CTRL | Qt::Key_S), Glyph::Stop);

    QMenu *tools = menu("Tools1", QStringLiteral("&Tools"));
    item(tools, "FindFiles1", QStringLiteral("Find Files..."), &TZelForm::FindFiles1Click, {},
         Glyph::FindFiles);
    tools->addSeparator();
    item(tools, "BarCodes1", QStringLiteral("Bar Code Designer..."), &TZelForm::BarCodes1Click, {},
         Glyph::BarCode);
    tools->addSeparator();
    item(tools, "CharacterMap1", QStringLiteral("Character Map..."), &TZelForm::CharacterMap1Click,
         {}, Glyph::CharMap);
    item(tools, "Calculator1", QStringLiteral("Calculator..."), &TZelForm::Calculator1Click, {},
         Glyph::Calculator);
    item(tools, "Convert1", QStringLiteral("Convert..."), &TZelForm::Convert1Click, {},
         Glyph::Convert);

    QMenu *options = menu("Options1", QStringLiteral("&Configuration"));
    item(options, "Preferences1", QStringLiteral("Settings..."), &TZelForm::Preferences1Click, {},
         Glyph::Settings);

    QMenu *help = menu("Help1", QStringLiteral("&Help"));
    QAction *contents = item(help, "Contents1", QStringLiteral("Contents"),
                             &TZelForm::Contents1Click, QKeySequence(Qt::Key_F1), Glyph::Contents);
    contents->setToolTip(QStringLiteral("Help Contents"));
    contents->setStatusTip(QStringLiteral("Help Contents"));
    item(help, "Index1", QStringLiteral("Index"), &TZelForm::Index1Click, {}, Glyph::Index);
    help->addSeparator();
    item(help, "UpdateSoftware1", QStringLiteral("Software Updates..."),
         &TZelForm::UpdateSoftware1Click, {}, Glyph::Update);
    help->addSeparator();
    item(help, "About1", QStringLiteral("About..."), &TZelForm::About1Click, {}, Glyph::About);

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
    findChild<QAction *>(QStringLiteral("ConnecttoVessalyteCNetworkServer1"))
        ->setEnabled(!connected && !m_connecting);
    findChild<QAction *>(QStringLiteral("DisconnectfromVessalyteCNetworkServer1"))
        ->setEnabled(connected);
}

void TZelForm::Workshop1Click()
{
    findChild<QAction *>(QStringLiteral("GraphsChartsWorkshop1"))
        ->setEnabled(tcpClient->connected());
}

void TZelForm::Run1Click()
{
    const bool connected = tcpClient->connected();
    for (const char *name : {"ViewExperiment1", "PauseExp", "StopExp"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(connected);
}

void TZelForm::enableObserverCommands()
{
    for (const char *name : {"ViewExperiment1", "PauseExp", "StopExp"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(true);
}

// Commands that send requests wait for an exchange that is still open; the others run at
// once (a disconnect, say, must end a stalled exchange rather than wait behind it).
template <typename Source, typename Signal>
void TZelForm::bindCommand(Source *source, Signal signal, void (TZelForm::*handler)())
{
    static const QList<void (TZelForm::*)()> requests = {
        &TZelForm::ViewExperiment1Click, &TZelForm::PauseExpClick, &TZelForm::StopExpClick,
        &TZelForm::GraphsChartsWorkshop1Click};
    if (requests.contains(handler))
        Commands::onCommand(this, source, signal, [this, handler] { (this->*handler)(); });
    else
        Commands::onLocal(this, source, signal, [this, handler] { (this->*handler)(); });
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
        Host = dialog->HostEdit1->text();
        Port = dialog->PortEdit1->text().toInt(&portOk);
        ServerPassword = dialog->PWEdit1->text();
        TimeOut = dialog->TimeOutEdit1->text().toInt(&timeOutOk);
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

        qint32 code = 0;
        try {
            code = LogonExchange(*tcpClient, ServerPassword, SecondLogonValue);
        } catch (...) {
            // A logon that did not end is no connection: nothing may be asked on it.
            tcpClient->disconnect();
            throw;
        }
        const QString refusal = LogonErrorText(code);
        if (refusal.isEmpty()) {
            storeConnectionSettings();
            return;
        }
        MessageBox(refusal, QStringLiteral("Logon Error"), MB_ICONEXCLAMATION);
        tcpClient->disconnect();
    }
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
    tcpClient->disconnect();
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
// for a reply still being read (bindCommand). The workshop of the experiment chosen follows.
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
        [this] { Commands::runLocal(this, [this] { AlertMessageClick(); }); },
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
        // The connect dialog comes up once the window is on the screen.
        QTimer::singleShot(0, this, [this] { Commands::runLocal(this, [this] { FormShow(); }); });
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
    tcpClient->disconnect();
}
