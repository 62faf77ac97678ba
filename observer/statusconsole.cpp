// The unit of TObserverForm, the device selection window.
#include "observer/statusconsole.h"

#include "common/LoadFailed.h"
#include "net/netio.h"
#include "observer/devicedata.h"
#include "observer/devicerecord.h"
#include "observer/observer.h"
#include "platform/MessageBox.h"
#include "platform/connection/TcpClient.h"
#include "platform/help/Help.h"
#include "platform/text/AnsiText.h"
#include "windowkit/commandrunner.h"
#include "windowkit/session.h"
#include "windowkit/singlewindow.h"
#include "windowkit/windowguard.h"
#include "windowkit/windowparts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

// Set by the constructor once the window is built; the destructor clears it only while it still
// points to that window, so a newer window's pointer is not lost.
TObserverForm *ObserverForm = nullptr;

namespace {

// The three 16 x 16 pictures of the list's column titles: a status lamp, an analyser and a
// document.
QIcon headerPicture(int index)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Index 0 draws a green lamp and index 1 an analyser; any other index draws a document.
    // buildWindow uses 1 for "Device #", none for "Experiment ID" and 0 for the status title.
    switch (index) {
    case 0:
        painter.setPen(QColor(0, 90, 0));
        painter.setBrush(QColor(40, 200, 60));
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    case 1:
        painter.setPen(QColor(40, 60, 100));
        painter.setBrush(QColor(200, 215, 235));
        painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
        painter.setBrush(QColor(40, 60, 100));
        painter.drawRect(QRectF(4, 6, 8, 3));
        break;
    default:
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3.5, 1.5, 9, 13));
        break;
    }
    return QIcon(picture);
}

QPixmap backgroundPicture()
{
    // The picture has the window's fixed size of 408 x 235; the label scales it to the window in
    // any case.
    QPixmap picture(408, 235);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 408, 235);
    gradient.setColorAt(0, QColor(226, 236, 250));
    gradient.setColorAt(1, QColor(160, 188, 228));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// A stopped timer starts a full interval; one that runs goes on counting.
void enableTimer(QTimer *timer)
{
    // QTimer::start restarts a running timer, so this check keeps repeated ticking from pushing a
    // pending timeout further away.
    if (!timer->isActive())
        timer->start();
}

} // namespace

TObserverForm::TObserverForm(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // The window is built before the load, because UpdateDeviceList needs btnOk and the eight list
    // items.
    buildWindow();
    ObserverForm = this;
    try {
        // Built and loaded in the constructor, not through a command: the guard keeps a
        // window closed meanwhile from being freed under its load.
        WindowGuard guard(this);
        UpdateDeviceList();
    } catch (const std::exception &) {
        ShowLoadError(LoadError::Loading);
        LoadFailed = true;
    }
}

TObserverForm::~TObserverForm()
{
    if (ObserverForm == this)
        ObserverForm = nullptr;
}

QListWidgetItem *TObserverForm::item(int device) const
{
    // Devices are numbered 1 to 8 and sit in list rows 0 to 7.
    return DeviceListBox1->item(device - 1);
}

void TObserverForm::setItemEnabled(QListWidgetItem *item, bool enabled)
{
    // While m_building is true, onItemChanged ignores the itemChanged signals that these code-made
    // changes raise; the rollback restores the earlier value, so nested use is harmless.
    QScopedValueRollback<bool> building(m_building, true);
    const Qt::ItemFlags flags = item->flags();
    item->setFlags(enabled ? flags | Qt::ItemIsEnabled : flags & ~Qt::ItemIsEnabled);
}

void TObserverForm::setItemText(QListWidgetItem *item, const QString &text)
{
    QScopedValueRollback<bool> building(m_building, true);
    item->setText(text);
}

bool TObserverForm::anyTicked() const
{
    for (int i = 0; i < DeviceListBox1->count(); ++i) {
        if (DeviceListBox1->item(i)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void TObserverForm::UpdateDeviceList()
{
    // Every refresh starts from eight unticked, disabled items; only ReadDeviceConfig enables a
    // device again.
    for (int d = 1; d <= 8; ++d) {
        QScopedValueRollback<bool> building(m_building, true);
        item(d)->setCheckState(Qt::Unchecked);
        setItemEnabled(item(d), false);
    }
    // A failed count ends the refresh with a database error and leaves every item disabled.
    const RowPresence setupRows = CountTableRows(SetupTable);
    if (setupRows == RowPresence::Failed) {
        ShowLoadError(LoadError::Database);
        LoadFailed = true;
        return;
    }
    const RowPresence statusRows = CountTableRows(StatusTable);
    if (statusRows == RowPresence::Failed) {
        ShowLoadError(LoadError::Database);
        LoadFailed = true;
        return;
    }
    // The message appears only when both tables are empty; with rows in just one of them, the
    // refresh goes on.
    if (setupRows == RowPresence::NoRows && statusRows == RowPresence::NoRows) {
        MessageBox(
            QStringLiteral("No Experiment found! Please define Experiment first and try again!"),
            QStringLiteral("Information"), MB_ICONINFORMATION);
        btnOk->setEnabled(false);
        LoadFailed = true;
        return;
    }
    if (!ReadDeviceConfig()) {
        ShowLoadError(LoadError::Database);
        LoadFailed = true;
        return;
    }
    // Open is disabled because all ticks were cleared above.
    btnOk->setEnabled(false);
    for (int d = 1; d <= 8; ++d) {
        QListWidgetItem *deviceItem = item(d);
        // Devices that ReadDeviceConfig did not enable are skipped.
        if (!(deviceItem->flags() & Qt::ItemIsEnabled))
            continue;
        const QString device = QString::number(d);
        // Each table with rows adds its experiment for the device to the item, if it has one.
        auto addExperiment = [&](const QString &table, RowPresence rows) {
            // A table without rows is not queried. ReadDeviceExperiment fills m_experimentId and
            // m_experimentStatus, which the suffix reads right after.
            if (rows != RowPresence::Rows || !ReadDeviceExperiment(table, device))
                return false;
            setItemText(deviceItem,
                        deviceItem->text() + ExperimentSuffix(m_experimentId, m_experimentStatus));
            return true;
        };
        const bool setupExperiment = addExperiment(SetupTable, setupRows);
        const bool statusExperiment = addExperiment(StatusTable, statusRows);
        // An available device without an experiment in either table is disabled again. The only
        // devices left tickable are those that are available and have an experiment.
        if (!setupExperiment && !statusExperiment)
            setItemEnabled(deviceItem, false);
    }
    DeviceListBox1->viewport()->update();
}

RowPresence TObserverForm::CountTableRows(const QString &table)
{
    return QueryRowPresence(Session::connection(), DbapiRequest::tableRows(toAnsi(table)));
}

bool TObserverForm::ReadDeviceConfig()
{
    QString devicedata;
    // Only the DeviceData cell of the last row fed is kept. An empty reply counts as success and
    // leaves all devices disabled, with no message.
    const ReplyOutcome outcome = RunRowSetRequest(
        Session::connection(), DbapiRequest::deviceConfiguration(),
        [&](const RowCells &cells) { devicedata = cells.text(ConfigCell::DeviceData); });
    if (outcome.status == ReplyOutcome::Empty)
        return true;
    if (outcome.status == ReplyOutcome::Failed)
        return false;

    bool noDeviceAvailable = true;
    try {
        // The decoded list is read by device number minus one. A NotAvailable device gets its text
        // but stays disabled, and an Unlisted one is left untouched. Resetting an available item's
        // text here keeps experiment suffixes from piling up across refreshes.
        const auto devices = DecodeDeviceData(devicedata);
        for (int d = 1; d <= 8; ++d) {
            switch (devices[d - 1]) {
            case DeviceAvailability::NotAvailable:
                setItemText(item(d), DeviceItemText(d, false));
                break;
            case DeviceAvailability::Available:
                setItemEnabled(item(d), true);
                setItemText(item(d), DeviceItemText(d, true));
                noDeviceAvailable = false;
                break;
            case DeviceAvailability::Unlisted:
                break;
            }
        }
    } catch (const std::exception &) {
        // A list that cannot be decoded gets its own message, and the method returns false.
        MessageBox(QStringLiteral("Error decoding device information..."), QStringLiteral("Error"),
                   MB_ICONHAND);
        return false;
    }
    // With no available device the result is still true: the caller goes on, and every item stays
    // disabled.
    if (noDeviceAvailable) {
        MessageBox(QStringLiteral("No device found in the database!\n\nPlease go to the "
                                  "Configuration menu and select Devices... and configure "
                                  "attached devices!"),
                   QStringLiteral("Error"), MB_ICONEXCLAMATION);
    }
    return true;
}

bool TObserverForm::ReadDeviceExperiment(const QString &table, const QString &device)
{
    // The setup and status tables name their cells differently, so the cells are chosen by table.
    // Only a Done reply counts as finding an experiment.
    const bool setupRow = table == SetupTable;
    const ReplyOutcome outcome = RunRowSetRequest(
        Session::connection(), DbapiRequest::deviceRow(toAnsi(table), device.toInt()),
        [&](const RowCells &cells) {
            m_experimentId =
                cells.text(setupRow ? SetupCell::ExperimentId : StatusCell::ExperimentId);
            m_experimentStatus = cells.text(setupRow ? SetupCell::Status : StatusCell::Status);
        });
    return outcome.status == ReplyOutcome::Done;
}

void TObserverForm::btnOkClick()
{
    // A control window's construction lets the event loop run, and a second press of Open
    // that waited for the connection could run then: it would build a second window for the
    // device whose window is still under construction.
    if (m_opening)
        return;
    // The rollback clears m_opening however the loop ends, including by an exception.
    QScopedValueRollback<bool> opening(m_opening, true);
    // List row i is device i + 1 and uses ControlForms[i]. The second callback titles the window
    // and moves it by 20 pixels per device number above 1; device 3, for example, moves 40 pixels
    // right and down, so windows opened together do not cover one another exactly.
    for (int i = 0; i < 8; ++i) {
        if (DeviceListBox1->item(i)->checkState() != Qt::Checked)
            continue;
        const int device = i + 1;
        showSingleWindow(
            ControlForms[i],
            [this, device] { return new TControlForm(parentWidget(), qint16(device)); },
            [device](TControlForm *form) {
                form->setWindowTitle(
                    QStringLiteral("Network Experiment Observer:  Device #%1").arg(device));
                const int offset = 20 * (device - 1);
                form->move(form->pos() + QPoint(offset, offset));
            });
    }
    // QDialog's close handling calls reject(), so this goes through the override below.
    close();
}

void TObserverForm::btnCancelClick()
{
    close();
}

void TObserverForm::reject()
{
    // Closing only hides the window; while its own build is on the stack it hides once the
    // build has returned, so the idle pass cannot free it underneath.
    if (!WindowGuard::hideWhenDone(this))
        QDialog::reject();
}

void TObserverForm::btnHelpClick()
{
    Help::showContext(47, true);
}

void TObserverForm::DeviceListBox1Click()
{
    // Open is enabled exactly when at least one device is ticked.
    btnOk->setEnabled(anyTicked());
}

void TObserverForm::DeviceListBox1ClickCheck()
{
    // A tick stops the 10 s refresh and runs Timer3; when Timer3's 30 s are up, the refresh
    // resumes even if items are still ticked, and that refresh clears them. Untick everything and
    // the refresh resumes at once.
    if (anyTicked()) {
        enableTimer(Timer3);
        Timer2->stop();
    } else {
        Timer3->stop();
        enableTimer(Timer2);
    }
}

void TObserverForm::Timer2Timer()
{
    Session::showDesktopAlert(QStringLiteral("Updating available selection and status every 10s"),
                              3000);
    // A refresh clears all ticks and rebuilds every item's text.
    UpdateDeviceList();
    // UpdateDeviceList repaints only when it runs to the end; this also repaints a list that an
    // early return left reset.
    DeviceListBox1->viewport()->update();
}

void TObserverForm::Timer3Timer()
{
    Timer3->stop();
    enableTimer(Timer2);
}

void TObserverForm::onItemChanged()
{
    // Changes made by code are ignored; only the user's ticks drive the timers and Open.
    if (m_building)
        return;
    DeviceListBox1ClickCheck();
    DeviceListBox1Click();
}

void TObserverForm::alignColumnTitles()
{
    // The item texts line up under the titles by blanks, so the first title is as wide as a
    // device's text and its six blanks where the list draws them (the design's 140 pixels
    // assume another font); the first two titles keep the width the design gives them, so
    // the status column stays where it was designed.
    QStyleOptionViewItem option;
    // A style option like the list's own items, 15 pixels high to match the stylesheet's item
    // height, tells where the style puts an item's text after its check box.
    option.initFrom(DeviceListBox1->viewport());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.rect = QRect(0, 0, DeviceListBox1->viewport()->width(), 15);
    option.font = DeviceListBox1->font();
    option.fontMetrics = QFontMetrics(option.font);
    QStyle *style = DeviceListBox1->style();
    const int textLeft =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, DeviceListBox1).left() +
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DeviceListBox1) + 1;
    // This is the horizontal offset of the list's viewport from the header inside the group box.
    const int listLeft = DeviceListBox1->viewport()->mapTo(GroupBox1, QPoint(0, 0)).x() -
                         HeaderControl1->mapTo(GroupBox1, QPoint(0, 0)).x();
    const int titleMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, HeaderControl1);
    // The device's text and the six blanks that ExperimentSuffix puts before the ID.
    const int deviceText = option.fontMetrics.horizontalAdvance(DeviceItemText(8, true) +
                                                                QString(6, QLatin1Char(' ')));
    // The first title is kept between 60 and 210 pixels wide.
    const int first = qBound(60, listLeft + textLeft + deviceText - titleMargin, 210);
    HeaderControl1->resizeSection(0, first);
    // The first two sections together always span 270 pixels: a first width of 150 leaves 120 for
    // the second, so the status title starts at 270.
    HeaderControl1->resizeSection(1, 140 + 130 - first);
}

void TObserverForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    alignColumnTitles();
    // raise() runs after showing, so the window comes in front of the others.
    raise();
}

void TObserverForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // This keeps the background label covering the whole window.
    Image1->setGeometry(rect());
}

void TObserverForm::buildWindow()
{
    setObjectName(QStringLiteral("ObserverForm"));
    setWindowTitle(QStringLiteral("Select Devices"));
    setFixedSize(408, 235);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(backgroundPicture());
    Image1->setScaledContents(true);
    Image1->setGeometry(rect());
    // Lowering the label keeps the picture behind the widgets the layout adds.
    Image1->lower();

    auto root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 8);
    root->setSpacing(6);

    GroupBox1 = new QGroupBox(QStringLiteral("Select Device"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(6, 4, 6, 6);
    groupLayout->setSpacing(0);

    HeaderControl1 = new QHeaderView(Qt::Horizontal, GroupBox1);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    auto headerModel = new QStandardItemModel(0, 3, HeaderControl1);
    const QStringList titles = {QStringLiteral("Device #"), QStringLiteral("Experiment ID"),
                                QStringLiteral("Satus")};
    const int pictures[] = {1, -1, 0};
    for (int s = 0; s < 3; ++s) {
        auto title = new QStandardItem(titles.at(s));
        if (pictures[s] >= 0)
            title->setIcon(headerPicture(pictures[s]));
        headerModel->setHorizontalHeaderItem(s, title);
    }
    HeaderControl1->setModel(headerModel);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setSectionsMovable(false);
    // The fixed sections of 140, 130 and 91 pixels are the design's widths; alignColumnTitles
    // resizes the first two when the window is shown.
    HeaderControl1->setSectionResizeMode(QHeaderView::Fixed);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->resizeSection(0, 140);
    HeaderControl1->resizeSection(1, 130);
    HeaderControl1->resizeSection(2, 91);
    HeaderControl1->setStretchLastSection(true);
    HeaderControl1->setFixedHeight(20);
    groupLayout->addWidget(HeaderControl1);

    DeviceListBox1 = new QListWidget(GroupBox1);
    DeviceListBox1->setObjectName(QStringLiteral("DeviceListBox1"));
    DeviceListBox1->setStyleSheet(QStringLiteral("QListWidget { background: rgb(188, 219, 255); }"
                                                 "QListWidget::item { height: 15px; }"));
    DeviceListBox1->setToolTip(
        QStringLiteral("Select the available Device by clicking the checkmark and select View.  "
                       "Multiple Devices can be selected at the same time."));
    DeviceListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item with two experiments is longer than the list: it ends in an ellipsis rather
    // than taking a row's height for a scroll bar.
    DeviceListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DeviceListBox1->setTextElideMode(Qt::ElideRight);
    for (int d = 1; d <= 8; ++d) {
        auto deviceItem = new QListWidgetItem(DeviceItemText(d, false), DeviceListBox1);
        // Items can be checked and selected but start disabled, so they cannot be ticked until
        // ReadDeviceConfig enables them.
        deviceItem->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // The items get their check state before itemChanged is bound below, so building them
        // triggers nothing.
        deviceItem->setCheckState(Qt::Unchecked);
    }
    groupLayout->addWidget(DeviceListBox1);
    root->addWidget(GroupBox1, 1);

    auto buttons = new QHBoxLayout;
    auto ok = MakeButton(this, "btnOk", QStringLiteral("Open"));
    ok->setDefault(true);
    btnOk = ok;
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("Close"));
    btnHelp = MakeButton(this, "btnHelp", QStringLiteral("Help"));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    root->addLayout(buttons);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Timer2 refreshes the list every 10 s; Timer3 holds the refresh off for 30 s after a tick.
    Timer2->setInterval(10000);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(30000);
    // A build of this window that still waits in a message box skips the refresh too.
    Commands::bindTick(
        this, Timer2, [this] { Timer2Timer(); }, Commands::TickSkip::AlsoWhileWindowRuns);
    Commands::bindTick(this, Timer3, [this] { Timer3Timer(); });
    // Only the refresh timer starts here; Timer3 runs only after a tick.
    Timer2->start();

    // Open builds control windows that load from the server: it waits for an exchange that
    // is still open. The other commands run at once.
    Commands::bind(this, btnOk, &QAbstractButton::clicked, Commands::Request,
                   [this] { btnOkClick(); });
    Commands::bind(this, btnCancel, &QAbstractButton::clicked, Commands::Local,
                   [this] { btnCancelClick(); });
    Commands::bind(this, btnHelp, &QAbstractButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
    // itemChanged fires for the user's ticks and also for code changes to text, flags and check
    // state, which m_building filters out.
    Commands::bind(this, DeviceListBox1, &QListWidget::itemChanged, Commands::Local,
                   [this] { onItemChanged(); });
    // A click on an item also updates Open.
    Commands::bind(this, DeviceListBox1, &QListWidget::itemClicked, Commands::Local,
                   [this] { DeviceListBox1Click(); });

    CentreOnScreen(this);
}
