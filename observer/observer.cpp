// The unit of TControlForm, the control window of one analyser.
#include "observer/observer.h"

#include "common/LoadFailed.h"
#include "net/netio.h"
#include "net/securebf.h"
#include "observer/graphview.h"
#include "observer/labsummary.h"
#include "observer/pauseinfo.h"
#include "observer/results.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/connection/TcpClient.h"
#include "platform/help/Help.h"
#include "platform/text/AnsiText.h"
#include "platform/widgets/CollapsiblePanel.h"
#include "platform/widgets/LedDigits.h"
#include "platform/widgets/LedLamp.h"
#include "platform/widgets/LedMatrix.h"
#include "platform/widgets/NavPanelButton.h"
#include "platform/widgets/SimScope.h"
#include "windowkit/commandrunner.h"
#include "windowkit/session.h"
#include "windowkit/windowguard.h"
#include "windowkit/windowparts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

TControlForm *ControlForms[8] = {};

namespace {

// This placeholder fills every value label until the first load writes the device's values.
const QString Inactive = QStringLiteral("[inactive]");
// Both framed panels use this minimum width, so the upper panel and the details line up.
constexpr int PanelWidth = 470;

// A navigation-style flat button of the upper panel.
NavPanelButton *navButton(QWidget *parent, const char *name, const QString &caption)
{
    // The empty icon leaves the button with its caption alone.
    auto b = new NavPanelButton(caption, QIcon(), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QPixmap keyPicture()
{
    // The key is drawn in code on a 16 by 16 transparent square. It has a gold ring at the top
    // left with a white hole, a shaft running right and down, and one tooth below the shaft's end.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 90, 0), 1.2));
    painter.setBrush(QColor(230, 190, 40));
    painter.drawEllipse(QRectF(1, 1, 7, 7));
    painter.drawRect(QRectF(6.5, 6.5, 8, 2.5));
    painter.drawRect(QRectF(11, 8.5, 2, 3));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(3, 3, 2.5, 2.5));
    return picture;
}

// The light blue background of the two panels, filled by the panel itself (a style sheet on
// the panel would reach the controls inside it too).
void paintPanelBackground(QFrame *panel)
{
    QLinearGradient gradient(0, 0, 1, 1);
    // ObjectMode makes 0 to 1 span the panel's own rectangle, so the fill runs from the top-left
    // corner to the bottom-right at any panel size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(0xdf, 0xe9, 0xf7));
    gradient.setColorAt(1, QColor(0xa9, 0xc1, 0xe4));
    QPalette palette = panel->palette();
    palette.setBrush(QPalette::Window, gradient);
    panel->setPalette(palette);
    // Without automatic fill, a child frame would not paint its Window brush, and the gradient
    // would not show.
    panel->setAutoFillBackground(true);
}

} // namespace

TControlForm::TControlForm(QWidget *owner, qint16 device)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // Every widget is built before the try block, because the steps inside it and any later
    // refresh use them.
    buildWindow();
    try {
        CassetteLED1->setLitColor(Qt::yellow);
        // The two temperature displays start with these captions until the first status row
        // replaces them.
        CassetteLED1->setCaption(QString::number(37.0, 'g', 15));
        CoverLED1->setLitColor(QColor(0, 255, 0));
        CoverLED1->setCaption(QString::number(38.0, 'g', 15));
        HeatScope1->setToolTip(
            QStringLiteral("Temperature Curves for Cover and Cassette. Base line Red: 37°C "));
        // The details start hidden, and the window is sized to the upper panel and the button bar
        // before anything loads.
        ShowDetails(false);
        // load reads m_device, so it must be set before the call. Any std::exception from these
        // steps marks the window as failed to load, after the user has been told.
        m_device = device;
        load();
    } catch (const std::exception &) {
        ShowLoadError(LoadError::Loading);
        LoadFailed = true;
    }
}

TControlForm::~TControlForm() = default;

void TControlForm::load()
{
    // Built and loaded in the constructor, not through a command: the guard keeps a window
    // closed meanwhile from being freed under its load.
    WindowGuard guard(this);
    const QString device = QString::number(m_device);
    bool loaded = false;
    // The set-up row decides the source. If the query fails, nothing loads. If there are rows, the
    // set-up row is read. If there are none, the status row is read instead, provided its own
    // check does not fail.
    const RowPresence setupRows = CheckDeviceRecord(SetupTable, device);
    if (setupRows == RowPresence::NoRows) {
        // No set-up row: the status row, if there is one, tells what runs on the device.
        loaded = CheckDeviceRecord(StatusTable, device) != RowPresence::Failed &&
                 LoadFromXDB(StatusTable, device);
    } else if (setupRows != RowPresence::Failed) {
        loaded = LoadFromXDB(SetupTable, device);
    }
    // An empty reply from LoadFromXDB counts as loaded. So a device with neither row gets here
    // with the placeholders still showing.
    if (!loaded) {
        ShowLoadError(LoadError::Database);
        LoadFailed = true;
        return;
    }
    applyControlState(ControlStateFor(m_values.status));
    // A running experiment clears the "Waiting for Service" text of the LED display.
    if (m_values.status == QStringLiteral("running"))
        MachineLabel1->setText(QString());
    // Any text other than "0", empty text included, counts as true. This holds both for the secure
    // flag, which shows the key and asks for the pass phrase, and for the secondary-filter flag,
    // which enables the Filter 2 menu items.
    m_secure = m_values.secureText != QStringLiteral("0");
    KeyImage1->setVisible(m_secure);
    m_secondaryFilter = m_values.secondaryFilterText != QStringLiteral("0");
}

RowPresence TControlForm::CheckDeviceRecord(const QString &table, const QString &device)
{
    // The device travels as a number. Its text always comes from QString::number of a qint16, so
    // toInt reads it back unchanged.
    return QueryRowPresence(Session::connection(),
                            DbapiRequest::deviceRow(toAnsi(table), device.toInt()));
}

bool TControlForm::LoadFromXDB(const QString &table, const QString &device)
{
    const bool setupRow = table == SetupTable;
    const bool statusRow = table == StatusTable;
    // The poll runs in the background: it leaves the cursor as it is.
    const ReplyOutcome outcome = RunRowSetRequest(
        Session::connection(), DbapiRequest::deviceRow(toAnsi(table), device.toInt()),
        [&](const RowCells &cells) {
            // Each row is copied into m_values by the applier of its table. A table other than
            // these two runs the request but writes nothing.
            if (setupRow)
                ApplySetupRow(m_values, cells);
            else if (statusRow)
                ApplyStatusRow(m_values, cells);
        },
        {}, RequestCursor::Unchanged);
    // An empty reply leaves m_values and the labels as they were. A failure returns false without
    // touching the labels. Any other outcome refreshes every label from m_values.
    switch (outcome.status) {
    case ReplyOutcome::Empty:
        return true;
    case ReplyOutcome::Failed:
        return false;
    default:
        showDeviceValues();
        return true;
    }
}

void TControlForm::showDeviceValues()
{
    NameEdit1->setText(m_values.experimentName);
    // A name longer than the edit shows its beginning; the tooltip holds the whole name.
    NameEdit1->setCursorPosition(0);
    NameEdit1->setToolTip(m_values.experimentName);
    ActivityLabel1->setText(m_values.status);
    ExperimentLabel1->setText(m_values.experimentId);
    MachineLabel1->setText(m_values.machineActivity);
    TimeLeftLabel1->setText(m_values.timeRemaining);
    StartedLabel1->setText(m_values.started);
    EndLabel1->setText(m_values.ended);
    ActiveLabel1->setText(m_values.timeActive);
    IntervalLabel1->setText(m_values.measurementInterval);
    NextIntervalLabel1->setText(m_values.nextMeasurement);
    ShakeLabel1->setText(m_values.shaking);
    ShakeDurationLabel1->setText(m_values.shakingDuration);
    VariationYesNoLabel1->setText(m_values.variationYesNo);
    VariationAtLabel1->setText(m_values.variationAt);
}

void TControlForm::applyControlState(const ControlState &state)
{
    btnPause->setEnabled(state.pause);
    btnStop->setEnabled(state.stop);
    btnViewGraph->setEnabled(state.viewGraph);
    btnResults->setEnabled(state.results);
    btnDetails->setEnabled(state.details);
    // The lamp's three states map onto two flags: blinking only for Blinking, lit only for Lit,
    // and off for anything else.
    ActiveLED1->setBlinking(state.lamp == ControlState::Blinking);
    ActiveLED1->setLit(state.lamp == ControlState::Lit);
}

void TControlForm::ShowDetails(bool show)
{
    // The toggle in btnDetailsClick reads this flag, so it has to follow the panel's visibility.
    m_detailsShown = show;
    Panel3->setVisible(show);
    btnDetails->setText(show ? QStringLiteral("Details <<") : QStringLiteral("Details >>"));
    // The root layout fixes the window's size, so showing or hiding the panel needs the window's
    // size worked out again.
    fitToPanels(Panel3);
}

void TControlForm::fitToPanels(QWidget *changed)
{
    // The window's height follows the panels that are shown, at once rather than after the
    // layout requests have climbed up from the changed panel one event at a time.
    for (QWidget *w = changed; w; w = w->parentWidget()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (w->layout())
            w->layout()->activate();
        if (w == this)
            break;
    }
}

void TControlForm::btnDetailsClick()
{
    ShowDetails(!m_detailsShown);
    // The status is refreshed at once, and the poll timer is started again. The next tick
    // therefore comes one full interval after this refresh.
    RefreshStatus(m_device);
    Timer1->start();
}

void TControlForm::DelayTrackBar1Change()
{
    const int position = DelayTrackBar1->value();
    DelayCountLabel1->setText(QString::number(position));
    // The slider gives seconds and the timer takes milliseconds, so a position of 12 gives 12000.
    Timer1->setInterval(position * 1000);
}

void TControlForm::Timer1Timer()
{
    // The timer is stopped while the refresh runs, so its waits and message boxes cannot be
    // re-entered by further ticks. RefreshStatus clears m_pollingStopped on entry, so only a stop
    // during this refresh keeps the timer off.
    Timer1->stop();
    RefreshStatus(m_device);
    if (!m_pollingStopped)
        Timer1->start();
}

void TControlForm::stopPolling()
{
    Timer1->stop();
    m_pollingStopped = true;
}

void TControlForm::waitMs(int ms)
{
    // The window waits without taking input; timers and repaints of the program go on.
    QEventLoop loop;
    // The timer has the loop as its context, so the quit can only reach this loop.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // User input is held back rather than dropped. Clicks and keys made during the wait are
    // delivered once the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TControlForm::RefreshStatus(qint16 device)
{
    m_pollingStopped = false;
    const QString deviceText = QString::number(device);
    try {
        // A failed read stops polling, so the error box is not raised again at every tick.
        if (!LoadFromXDB(StatusTable, deviceText)) {
            stopPolling();
            MessageBox(QStringLiteral("Error during network database operation LoadFromXDB!"),
                       QStringLiteral("Error"), MB_ICONEXCLAMATION);
            return;
        }
        // Pause is judged from the machine-activity label that LoadFromXDB has just refreshed, not
        // from m_values. After an empty reply, the label's earlier text decides.
        if (ActivityAllowsPause(MachineLabel1->text()))
            btnPause->setEnabled(true);
        StartedLabel1->setText(m_values.started);
        CassetteLED1->setCaption(m_values.cassetteTemperature);
        CoverLED1->setCaption(m_values.coverTemperature);
        // A bar takes no position outside its range: a percentage past it shows as full or empty.
        OverallBar1->setValue(qBound(0, PercentValue(m_values.percentCompleted), 100));
        CompletedLabel1->setText(m_values.percentCompleted + QStringLiteral("% Completed"));

        // Only the first 19 characters of each temperature are compared with NoReading and passed
        // to the scope. If either has no reading, both scope lines drop to 0 and the Fahrenheit
        // labels keep their last text.
        const QString cover = m_values.coverTemperature.left(19);
        const QString cassette = m_values.cassetteTemperature.left(19);
        if (cover == NoReading || cassette == NoReading) {
            HeatScope1->setLinePosition(QStringLiteral("Cover"), 0);
            HeatScope1->setLinePosition(QStringLiteral("Cassette"), 0);
        } else {
            HeatScope1->setLinePosition(QStringLiteral("Cover"), ScopeValue(cover));
            HeatScope1->setLinePosition(QStringLiteral("Cassette"), ScopeValue(cassette));
            CoverFahrenheitLabel1->setText(FahrenheitText(m_values.coverCelsius));
            CassetteFahrenheitLabel1->setText(FahrenheitText(m_values.cassetteCelsius));
        }

        if (m_values.status == QStringLiteral("paused"))
            showPaused();

        const bool deviceError = m_values.deviceError == QStringLiteral("error");
        // A stopped experiment and a device error end polling alike. The status row is read once
        // more after m_stoppedReadDelayMs. That read fills the final machine activity, and the
        // activity label then shows "stopped" in both cases.
        if (m_values.status == QStringLiteral("stopped") || deviceError) {
            stopPolling();
            btnPause->setEnabled(false);
            btnStop->setEnabled(false);
            ActiveLED1->setBlinking(false);
            ActiveLED1->setLit(false);
            ActivityLabel1->setText(m_values.status);
            waitMs(m_stoppedReadDelayMs);
            if (!LoadFromXDB(StatusTable, deviceText)) {
                // The message names which of the two cases was being read when the second load
                // failed.
                MessageBox(
                    deviceError
                        ? QStringLiteral("Error during network database operation Status:error!")
                        : QStringLiteral("Error during network database operation Status:stopped!"),
                    QStringLiteral("Error"), MB_ICONEXCLAMATION);
                return;
            }
            MachineLabel1->setText(m_values.machineActivity);
            ActivityLabel1->setText(QStringLiteral("stopped"));
        }
    } catch (const std::exception &) {
        stopPolling();
        MessageBox(QStringLiteral("Exception during network database operation!"),
                   QStringLiteral("Error"), MB_ICONEXCLAMATION);
    }
}

int TControlForm::SendStatusUpdate(const QString &experimentId)
{
    const ReplyOutcome outcome =
        RunCodeRequest(Session::connection(),
                       DbapiRequest::statusChange(toAnsi(experimentId), toAnsi(m_values.status)));
    // Only a failed reply counts as not sent, so an empty reply returns 1. The status sent is
    // m_values.status, so callers must set it first.
    return outcome.status == ReplyOutcome::Failed ? 0 : 1;
}

void TControlForm::sendStatusWithRetry(const QString &status)
{
    m_values.status = status;
    ActivityLabel1->setText(status);
    // A failed send is tried once more after m_retryDelayMs. The status is set again before the
    // retry, so the retry sends this status whatever ran during the wait. The retry's result is
    // not checked.
    if (SendStatusUpdate(m_values.experimentId) < 1) {
        waitMs(m_retryDelayMs);
        m_values.status = status;
        ActivityLabel1->setText(status);
        SendStatusUpdate(m_values.experimentId);
    }
}

void TControlForm::showPaused()
{
    btnPause->setEnabled(false);
    btnStop->setEnabled(true);
    btnViewGraph->setEnabled(true);
    btnResults->setEnabled(true);
    // The details are closed before their button is disabled, so the panel is not left open with
    // no way to close it.
    if (m_detailsShown)
        btnDetailsClick();
    btnDetails->setEnabled(false);
    ActiveLED1->setLit(false);
    ActiveLED1->setBlinking(true);
}

void TControlForm::btnPauseClick()
{
    // Polling is paused for the send and its retry wait, and restarted only if it was running
    // before. The notice box opens after the timer is back.
    const bool polling = Timer1->isActive();
    Timer1->stop();
    showPaused();
    sendStatusWithRetry(QStringLiteral("paused"));
    if (polling)
        Timer1->start();
    TPauseInformForm notice(this);
    notice.exec();
}

void TControlForm::btnStopClick()
{
    Timer1->stop();
    // Closing the details goes through btnDetailsClick, which refreshes and restarts the timer.
    // The refresh after the send then finds the stopped status, ends polling and shows the final
    // activity.
    if (m_detailsShown)
        btnDetailsClick();
    btnPause->setEnabled(false);
    btnStop->setEnabled(false);
    btnViewGraph->setEnabled(true);
    btnDetails->setEnabled(false);
    btnResults->setEnabled(true);
    ActiveLED1->setBlinking(false);
    ActiveLED1->setLit(false);
    sendStatusWithRetry(QStringLiteral("stopped"));
    RefreshStatus(m_device);
}

bool TControlForm::passPhraseGate(QString *passPhrase)
{
    // The phrase is cleared first, so a non-secure experiment passes an empty phrase into the
    // query.
    passPhrase->clear();
    if (!m_secure)
        return true;
    return AskExperimentPassPhrase(this, m_values.experimentId, passPhrase);
}

void TControlForm::btnSummaryClick()
{
    QString passPhrase;
    // The phrase only gates access here; the summary shown is the text loaded with the device row.
    if (!passPhraseGate(&passPhrase))
        return;
    TSummaryForm summary(this, m_values.summary);
    summary.exec();
}

void TControlForm::btnViewGraphClick()
{
    // The menu opens at the mouse pointer and does not block; its items start the viewers.
    GraphPop1->popup(QCursor::pos());
}

void TControlForm::btnResultsClick()
{
    ResultPop1->popup(QCursor::pos());
}

void TControlForm::GraphPop1Popup()
{
    // The secondary-filter item is enabled on each opening, following the flag read at load.
    GraphFilter2->setEnabled(m_secondaryFilter);
}

void TControlForm::ResultPop1Popup()
{
    ResultFilter2->setEnabled(m_secondaryFilter);
}

void TControlForm::GraphFilter1Click()
{
    // Filter 0 is the primary filter and filter 1 the secondary, for both viewers.
    openViewer(Viewer::Graph, 0);
}

void TControlForm::GraphFilter2Click()
{
    openViewer(Viewer::Graph, 1);
}

void TControlForm::ResultFilter1Click()
{
    openViewer(Viewer::Results, 0);
}

void TControlForm::ResultFilter2Click()
{
    openViewer(Viewer::Results, 1);
}

void TControlForm::openViewer(Viewer viewer, qint16 filter)
{
    QString passPhrase;
    if (!passPhraseGate(&passPhrase))
        return;
    if (viewer == Viewer::Graph) {
        // The alert is shown for 5000 ms, before the graph window loads.
        Session::showDesktopAlert(
            filter == 0 ? QStringLiteral("Use the Workshop selection from the main menu if you "
                                         "want to work with the data after the experiment has "
                                         "finished")
                        : QStringLiteral("Use the Workshop selection from the main menu if you "
                                         "want to create great graphs or export data"),
            5000);
    }
    // The query carries the secure flag and the phrase from the gate, so the viewer's loads are
    // made with them.
    const MeasurementQuery query = MeasurementQuery::forChannel(
        m_values.experimentId, QString::number(m_device), filter, m_secure, passPhrase);
    // The primary filter's graph stays as loaded; the secondary filter's refreshes itself.
    if (viewer == Viewer::Graph)
        ExecIfLoaded(new TGraphForm(this, query, filter == 0));
    else
        ExecIfLoaded(new TResultForm(this, query));
}

void TControlForm::btnOkClick()
{
    // close on a visible dialog goes through reject, so Close also takes the path in reject below.
    close();
}

void TControlForm::btnHelpClick()
{
    Help::showContext(48, true);
}

void TControlForm::reject()
{
    // Closing only hides the window; while one of its own requests or waits is still on
    // the stack it hides once that has returned, so the idle pass cannot free it under them.
    if (!WindowGuard::hideWhenDone(this))
        QDialog::reject();
}

void TControlForm::buildWindow()
{
    setObjectName(QStringLiteral("ControlForm"));
    setWindowTitle(QStringLiteral("Network Experiment Observer"));
    // The window opens at a fixed place on the screen.
    move(51, 113);

    auto root = new QVBoxLayout(this);
    // With a fixed-size constraint, the window always takes the layout's size hint and cannot be
    // resized by the user. fitToPanels depends on this to follow the panels.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    root->addWidget(buildUpperPanel());
    root->addWidget(buildButtonBar());
    // The panels are built before the binds below, because those binds need the buttons and the
    // slider to exist.
    root->addWidget(buildDetailsPanel());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // This 10-second interval matches the slider's starting position of 10.
    Timer1->setInterval(10000);
    Commands::bindTick(this, Timer1, [this] { Timer1Timer(); });

    GraphPop1 = new QMenu(this);
    GraphPop1->setObjectName(QStringLiteral("GraphPop1"));
    GraphFilter1 = GraphPop1->addAction(QStringLiteral("Graphs Primary Filter"));
    GraphFilter1->setObjectName(QStringLiteral("GraphFilter1"));
    GraphFilter2 = GraphPop1->addAction(QStringLiteral("Graphs Secondary Filter"));
    GraphFilter2->setObjectName(QStringLiteral("GraphFilter2"));
    ResultPop1 = new QMenu(this);
    ResultPop1->setObjectName(QStringLiteral("ResultPop1"));
    ResultFilter1 = ResultPop1->addAction(QStringLiteral("Results Primary Filter"));
    ResultFilter1->setObjectName(QStringLiteral("ResultFilter1"));
    ResultFilter2 = ResultPop1->addAction(QStringLiteral("Results Secondary Filter"));
    ResultFilter2->setObjectName(QStringLiteral("ResultFilter2"));
    // The commands that send requests (the viewers load as they open, the summary checks the
    // pass phrase) wait for an exchange that is still open; the others run at once.
    const auto bind = [this](auto *source, auto signal, Commands::Kind kind,
                             void (TControlForm::*handler)()) {
        // The helper turns a member-function pointer into the handler that Commands::bind takes.
        Commands::bind(this, source, signal, kind, [this, handler] { (this->*handler)(); });
    };
    using enum Commands::Kind;
    bind(GraphPop1, &QMenu::aboutToShow, Local, &TControlForm::GraphPop1Popup);
    bind(ResultPop1, &QMenu::aboutToShow, Local, &TControlForm::ResultPop1Popup);
    bind(GraphFilter1, &QAction::triggered, Request, &TControlForm::GraphFilter1Click);
    bind(GraphFilter2, &QAction::triggered, Request, &TControlForm::GraphFilter2Click);
    bind(ResultFilter1, &QAction::triggered, Request, &TControlForm::ResultFilter1Click);
    bind(ResultFilter2, &QAction::triggered, Request, &TControlForm::ResultFilter2Click);

    bind(btnPause, &QAbstractButton::clicked, Request, &TControlForm::btnPauseClick);
    bind(btnStop, &QAbstractButton::clicked, Request, &TControlForm::btnStopClick);
    bind(btnSummary, &QAbstractButton::clicked, Request, &TControlForm::btnSummaryClick);
    bind(btnDetails, &QAbstractButton::clicked, Request, &TControlForm::btnDetailsClick);
    bind(btnViewGraph, &QAbstractButton::clicked, Local, &TControlForm::btnViewGraphClick);
    bind(btnResults, &QAbstractButton::clicked, Local, &TControlForm::btnResultsClick);
    bind(btnOk, &QAbstractButton::clicked, Local, &TControlForm::btnOkClick);
    bind(btnHelp, &QAbstractButton::clicked, Local, &TControlForm::btnHelpClick);
    bind(DelayTrackBar1, &QSlider::valueChanged, Local, &TControlForm::DelayTrackBar1Change);
}

QGroupBox *TControlForm::framedPanel(QFrame **panel, const char *name, const char *groupName)
{
    auto frame = new QFrame(this);
    frame->setObjectName(QLatin1String(name));
    // The frame has this window as its parent; its background is painted by the frame itself.
    frame->setFrameShape(QFrame::StyledPanel);
    // Wide enough for the details' usual values, so the window keeps its width as the
    // details open and their values change.
    frame->setMinimumWidth(PanelWidth);
    paintPanelBackground(frame);
    auto frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    auto group = new QGroupBox(frame);
    group->setObjectName(QLatin1String(groupName));
    frameLayout->addWidget(group);
    *panel = frame;
    return group;
}

QWidget *TControlForm::buildUpperPanel()
{
    GroupBox2 = framedPanel(&Panel2, "Panel2", "GroupBox2");
    auto grid = new QGridLayout(GroupBox2);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);

    ExperimentLabel1 =
        MakeValueLabel(GroupBox2, "ExperimentLabel1", QStringLiteral("[not defined]"));
    NameEdit1 = new QLineEdit(QStringLiteral("-"), GroupBox2);
    NameEdit1->setObjectName(QStringLiteral("NameEdit1"));
    NameEdit1->setReadOnly(true);
    NameEdit1->setFrame(false);
    NameEdit1->setFocusPolicy(Qt::NoFocus);
    NameEdit1->setCursor(Qt::ArrowCursor);
    NameEdit1->setToolTip(QStringLiteral("-"));
    NameEdit1->setStyleSheet(QStringLiteral("background: transparent;"));
    NameEdit1->setMinimumWidth(260);
    // A frameless edit still keeps its text two pixels in: the name starts under the values
    // of the labels above and below it.
    NameEdit1->setTextMargins(-2, 0, 0, 0);
    ActivityLabel1 = MakeValueLabel(GroupBox2, "ActivityLabel1", Inactive);

    KeyImage1 = new QLabel(GroupBox2);
    KeyImage1->setObjectName(QStringLiteral("KeyImage1"));
    KeyImage1->setPixmap(keyPicture());
    // The key stays visible only for a secure experiment; load sets this.
    KeyImage1->setFixedSize(16, 16);
    KeyImage1->setToolTip(QStringLiteral("Secure Experiment"));

    auto lampPanel = new QFrame(GroupBox2);
    lampPanel->setObjectName(QStringLiteral("LampPanel"));
    lampPanel->setStyleSheet(QStringLiteral("#LampPanel { background: black; }"));
    // The 17-pixel lamp placed at (3, 3) in a 23-pixel black square leaves a 3-pixel black border
    // on each side.
    lampPanel->setFixedSize(23, 23);
    ActiveLED1 = new LedLamp(lampPanel);
    ActiveLED1->setObjectName(QStringLiteral("ActiveLED1"));
    ActiveLED1->setInterval(500);
    ActiveLED1->setGeometry(3, 3, 17, 17);

    grid->addWidget(new QLabel(QStringLiteral("Experiment:"), GroupBox2), 0, 0);
    grid->addWidget(ExperimentLabel1, 0, 1);
    auto marks = new QHBoxLayout;
    marks->addStretch(1);
    marks->addWidget(KeyImage1);
    marks->addWidget(lampPanel);
    grid->addLayout(marks, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), GroupBox2), 1, 0);
    grid->addWidget(NameEdit1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Activity:"), GroupBox2), 2, 0);
    grid->addWidget(ActivityLabel1, 2, 1, 1, 2);

    btnPause = navButton(GroupBox2, "btnPause", QStringLiteral("Pause"));
    btnStop = navButton(GroupBox2, "btnStop", QStringLiteral("Stop"));
    btnSummary = navButton(GroupBox2, "btnSummary", QStringLiteral("View Experiment Summary"));
    auto commands = new QHBoxLayout;
    commands->addWidget(btnPause);
    commands->addWidget(btnStop);
    commands->addWidget(btnSummary);
    commands->addStretch(1);
    // The command row spans all three columns of the grid under the name and activity rows.
    grid->addLayout(commands, 3, 0, 1, 3);

    GroupBox3 = new QGroupBox(QStringLiteral("Network Query Frequency"), GroupBox2);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto delayGrid = new QGridLayout(GroupBox3);
    delayGrid->setVerticalSpacing(2);
    delayGrid->addWidget(new QLabel(QStringLiteral("5"), GroupBox3), 0, 0, Qt::AlignLeft);
    delayGrid->addWidget(new QLabel(QStringLiteral("Seconds"), GroupBox3), 0, 1, Qt::AlignHCenter);
    delayGrid->addWidget(new QLabel(QStringLiteral("30"), GroupBox3), 0, 2, Qt::AlignRight);
    DelayTrackBar1 = new QSlider(Qt::Horizontal, GroupBox3);
    DelayTrackBar1->setObjectName(QStringLiteral("DelayTrackBar1"));
    // The range matches the "5" and "30" labels. The value is set before the valueChanged bind in
    // buildWindow, so building the slider does not run DelayTrackBar1Change.
    DelayTrackBar1->setRange(5, 30);
    DelayTrackBar1->setValue(10);
    DelayTrackBar1->setTickInterval(2);
    DelayTrackBar1->setTickPosition(QSlider::TicksBelow);
    DelayTrackBar1->setPageStep(2);
    DelayTrackBar1->setToolTip(
        QStringLiteral("Specify the inteval Time between Network Server Queries"));
    delayGrid->addWidget(DelayTrackBar1, 1, 0, 1, 3);
    auto delayRow = new QHBoxLayout;
    delayRow->setSpacing(6);
    delayRow->addStretch(1);
    delayRow->addWidget(new QLabel(QStringLiteral("Delay:"), GroupBox3));
    DelayCountLabel1 = MakeValueLabel(GroupBox3, "DelayCountLabel1", QStringLiteral("10"));
    delayRow->addWidget(DelayCountLabel1);
    delayRow->addWidget(new QLabel(QStringLiteral("Seconds"), GroupBox3));
    delayRow->addStretch(1);
    delayGrid->addLayout(delayRow, 2, 0, 1, 3);
    grid->addWidget(GroupBox3, 4, 0, 1, 3);
    // Column 1, which holds the values, takes all extra width.
    grid->setColumnStretch(1, 1);
    return Panel2;
}

QWidget *TControlForm::buildButtonBar()
{
    auto bar = new QWidget(this);
    auto row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    btnViewGraph = MakeButton(bar, "btnViewGraph", QStringLiteral("Graphs..."));
    btnResults = MakeButton(bar, "btnResults", QStringLiteral("Results..."));
    btnDetails = MakeButton(bar, "btnDetails", QStringLiteral("Details >>"));
    btnDetails->setToolTip(QStringLiteral("Shows more details of the experiment"));
    auto ok = MakeButton(bar, "btnOk", QStringLiteral("Close"));
    ok->setDefault(true);
    btnOk = ok;
    btnHelp = MakeButton(bar, "btnHelp", QStringLiteral("Help"));
    row->addWidget(btnViewGraph);
    row->addWidget(btnResults);
    row->addWidget(btnDetails);
    row->addStretch(1);
    row->addWidget(btnOk);
    row->addWidget(btnHelp);
    return bar;
}

QWidget *TControlForm::buildDetailsPanel()
{
    GroupBox1 = framedPanel(&Panel3, "Panel3", "GroupBox1");
    auto column = new QVBoxLayout(GroupBox1);

    // The scope with the two temperature read-outs beside it.
    auto temperatures = new QHBoxLayout;
    HeatScope1 = new SimScope(GroupBox1);
    HeatScope1->setObjectName(QStringLiteral("HeatScope1"));
    // The scope spans 0 to 65, with the red base line at 37, as its tooltip says.
    HeatScope1->setRange(0, 65);
    HeatScope1->setBaseLine(37);
    HeatScope1->setBaseLineColor(Qt::red);
    HeatScope1->setTimeSteps(169);
    HeatScope1->addLine(QStringLiteral("Cover"), QColor(0, 255, 0), 10);
    HeatScope1->addLine(QStringLiteral("Cassette"), Qt::yellow, 30);
    HeatScope1->setMinimumSize(230, 120);
    HeatScope1->setActive(true);
    temperatures->addWidget(HeatScope1, 1);

    auto readouts = new QGridLayout;
    readouts->setVerticalSpacing(2);
    CoverLED1 = new LedDigits(GroupBox1);
    CoverLED1->setObjectName(QStringLiteral("CoverLED1"));
    CoverLED1->setToolTip(QStringLiteral("Cover Temperature in Graph: Green"));
    CassetteLED1 = new LedDigits(GroupBox1);
    CassetteLED1->setObjectName(QStringLiteral("CassetteLED1"));
    CassetteLED1->setToolTip(QStringLiteral("Cassette Temperature in Graph: Yellow"));
    // Until a reading fills them, the two Fahrenheit labels hold four spaces, so they are not
    // empty at the start.
    CoverFahrenheitLabel1 = new QLabel(QStringLiteral("    "), GroupBox1);
    CoverFahrenheitLabel1->setObjectName(QStringLiteral("CoverFahrenheitLabel1"));
    CoverFahrenheitLabel1->setAlignment(Qt::AlignCenter);
    CassetteFahrenheitLabel1 = new QLabel(QStringLiteral("    "), GroupBox1);
    CassetteFahrenheitLabel1->setObjectName(QStringLiteral("CassetteFahrenheitLabel1"));
    CassetteFahrenheitLabel1->setAlignment(Qt::AlignCenter);
    readouts->addWidget(new QLabel(QStringLiteral("Cover °C"), GroupBox1), 0, 0, Qt::AlignHCenter);
    readouts->addWidget(CoverLED1, 1, 0);
    readouts->addWidget(CoverFahrenheitLabel1, 2, 0);
    readouts->addWidget(new QLabel(QStringLiteral("Cassette °C"), GroupBox1), 3, 0,
                        Qt::AlignHCenter);
    readouts->addWidget(CassetteLED1, 4, 0);
    readouts->addWidget(CassetteFahrenheitLabel1, 5, 0);
    temperatures->addLayout(readouts);
    column->addLayout(temperatures);

    auto times = new QGridLayout;
    StartedLabel1 = AddValueRow(GroupBox1, times, 0, QStringLiteral("Starting Date & Time:"),
                                "StartedLabel1", Inactive);
    EndLabel1 = AddValueRow(GroupBox1, times, 1, QStringLiteral("Ending Date & Time:"), "EndLabel1",
                            Inactive);
    ActiveLabel1 =
        AddValueRow(GroupBox1, times, 2, QStringLiteral("Time Active:"), "ActiveLabel1", Inactive);
    TimeLeftLabel1 = AddValueRow(GroupBox1, times, 3, QStringLiteral("Time Remaining:"),
                                 "TimeLeftLabel1", Inactive);
    times->setColumnStretch(1, 1);
    column->addLayout(times);

    auto progress = new QHBoxLayout;
    CompletedLabel1 = new QLabel(QStringLiteral("0% Completed"), GroupBox1);
    CompletedLabel1->setObjectName(QStringLiteral("CompletedLabel1"));
    CompletedLabel1->setMinimumWidth(110);
    OverallBar1 = new QProgressBar(GroupBox1);
    OverallBar1->setObjectName(QStringLiteral("OverallBar1"));
    OverallBar1->setRange(0, 100);
    OverallBar1->setValue(0);
    OverallBar1->setTextVisible(false);
    OverallBar1->setMaximumHeight(16);
    progress->addWidget(CompletedLabel1);
    progress->addWidget(OverallBar1, 1);
    column->addLayout(progress);

    MachineLabel1 = new LedMatrix(GroupBox1);
    MachineLabel1->setObjectName(QStringLiteral("MachineLabel1"));
    // The display is 39 characters wide and scrolls text every 200 ms. Its first text stays until
    // a load writes the machine activity.
    MachineLabel1->setCharCount(39);
    MachineLabel1->setCellDots(QSize(9, 13));
    MachineLabel1->setDotSize(1);
    MachineLabel1->setLitColor(QColor(0, 255, 0));
    MachineLabel1->setBackgroundColor(Qt::black);
    MachineLabel1->setScrollInterval(200);
    MachineLabel1->setScrolling(true);
    MachineLabel1->setText(QStringLiteral("Waiting for Service"));
    column->addWidget(MachineLabel1, 0, Qt::AlignHCenter);

    DataPanel1 = new CollapsiblePanel(GroupBox1);
    DataPanel1->setObjectName(QStringLiteral("DataPanel1"));
    DataPanel1->setCaption(QStringLiteral("Measurement Details"));
    DataPanel1->setFullHeight(169);
    auto data = new QGridLayout(DataPanel1);
    // Six rows within the panel's full height, below its caption bar.
    DataPanel1->setContentsMargins(6, DataPanel1->captionHeight() + 2, 6, 2);
    data->setContentsMargins(0, 0, 0, 0);
    data->setVerticalSpacing(1);
    IntervalLabel1 = AddValueRow(DataPanel1, data, 0, QStringLiteral("Measurement Interval:"),
                                 "IntervalLabel1", Inactive);
    NextIntervalLabel1 = AddValueRow(DataPanel1, data, 1, QStringLiteral("Next Measurement At:"),
                                     "NextIntervalLabel1", Inactive);
    ShakeLabel1 =
        AddValueRow(DataPanel1, data, 2, QStringLiteral("Shaking:"), "ShakeLabel1", Inactive);
    ShakeDurationLabel1 = AddValueRow(DataPanel1, data, 3, QStringLiteral("Duration:"),
                                      "ShakeDurationLabel1", Inactive);
    VariationYesNoLabel1 =
        AddValueRow(DataPanel1, data, 4, QStringLiteral("Temperature Variation:"),
                    "VariationYesNoLabel1", Inactive);
    VariationAtLabel1 = MakeValueLabel(DataPanel1, "VariationAtLabel1", Inactive);
    // This label has no caption of its own: it sits in the value column under the temperature
    // variation row.
    data->addWidget(VariationAtLabel1, 5, 1);
    data->setColumnStretch(1, 1);
    // The panel starts collapsed.
    DataPanel1->setCollapsed(true);
    connect(DataPanel1, &CollapsiblePanel::heightChanged, this,
            [this] { fitToPanels(DataPanel1); });
    column->addWidget(DataPanel1);
    return Panel3;
}
