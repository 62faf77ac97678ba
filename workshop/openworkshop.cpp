// The unit of TOpenWorkshopForm, the experiment picker.
#include "workshop/openworkshop.h"

#include "common/ExperimentRecord.h"
#include "common/LoadFailed.h"
#include "common/ParseDecimal.h"
#include "common/RegionalFormat.h"
#include "controls/SizeGripPanel.h"
#include "net/netio.h"
#include "net/securebf.h"
#include "observer/labsummary.h"
#include "platform/Glyphs.h"
#include "platform/help/Help.h"
#include "platform/text/AnsiText.h"
#include "windowkit/commandrunner.h"
#include "windowkit/session.h"
#include "windowkit/windowguard.h"
#include "windowkit/windowparts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Yes = QStringLiteral("Yes");

// A row of the list; rows sort by their "Device #" text in the workstation's collation.
class ExperimentItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        return text(TOpenWorkshopForm::DeviceColumn)
                   .localeAwareCompare(other.text(TOpenWorkshopForm::DeviceColumn)) < 0;
    }
};

// Draws the list's grid lines: each cell gets a line at its right and bottom edges.
class GridLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(160, 180, 210));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

// The out pointers may be null; each is checked before it is written. The window is built first
// because loading fills OpenEditView1. A failed request shows the database error, and a thrown
// std::exception shows the loading error. Either way LoadFailed is set, but the dialog is not
// closed here. Exceptions of other types pass on to the caller.
TOpenWorkshopForm::TOpenWorkshopForm(QWidget *owner,
                                     QString *experimentIdOut,
                                     bool *secureOut,
                                     QString *passPhraseOut)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                  Qt::WindowCloseButtonHint)
    , ExperimentIdOut(experimentIdOut)
    , PassPhraseOut(passPhraseOut)
    , SecureOut(secureOut)
{
    buildWindow();
    try {
        if (!LoadExperimentList()) {
            ShowLoadError(LoadError::Database);
            LoadFailed = true;
            return;
        }
    } catch (const std::exception &) {
        ShowLoadError(LoadError::Loading);
        LoadFailed = true;
    }
}

// Clearing first means a second load replaces the rows instead of adding to them. addRow is called
// once for each row the server returns.
bool TOpenWorkshopForm::LoadExperimentList()
{
    OpenEditView1->clear();
    const auto addRow = [this](const RowCells &cells) {
        // Every cell is read before the row is added: a short row adds nothing.
        QStringList texts(ColumnCount);
        texts[DeviceColumn] = cells.text(RecordCell::DeviceNumber);
        texts[ExperimentIdColumn] = cells.text(RecordCell::ExperimentId);
        texts[NameColumn] = cells.text(RecordCell::Name);
        // Only the exact text "1" counts as secure. Any other value, including an empty cell,
        // shows "No".
        texts[SecureColumn] = cells.at(RecordCell::Secure) == "1" ? Yes : QStringLiteral("No");
        // The state the experiment ended in ("finished" or "stopped"), which the server keeps
        // in record cell 3.
        texts[StatusColumn] = cells.text(RecordCell::FinalStatus);
        // The creation date arrives as a decimal day number. It is turned into a date and shown in
        // the workstation's short date format.
        texts[DateColumn] = shortDateText(
            dateTimeFromDayNumber(ParseDecimal(cells.at(RecordCell::DateCreated))).date());
        texts[TimeColumn] = cells.text(RecordCell::TimeCreated);
        // Giving the tree as parent appends the row to the list, which then owns it.
        auto row = new ExperimentItem(OpenEditView1, texts);
        row->setIcon(DeviceColumn, glyphIcon(Glyph::Workshop));
    };
    const ReplyOutcome outcome =
        RunRowSetRequest(Session::connection(), DbapiRequest::experimentList(), addRow);
    // No rows, or a row count that is no error code: an empty list.
    return outcome.status != ReplyOutcome::Failed;
}

// The result is kept in Summary, which btnSummaryClick hands to the viewer. Summary is cleared
// before an exception is rethrown, so a failed read never leaves the previous experiment's text
// behind.
bool TOpenWorkshopForm::LoadSummaryField(const QString &experimentId)
{
    QByteArray text;
    ReplyOutcome outcome;
    try {
        outcome = RunCodeStringRequest(
            Session::connection(), DbapiRequest::experimentSummary(toAnsi(experimentId)), &text);
    } catch (...) {
        Summary.clear();
        throw;
    }
    switch (outcome.status) {
    case ReplyOutcome::Done:
        // The server's text is 8-bit ANSI and is converted to a QString here.
        Summary = fromAnsi(text);
        return true;
    case ReplyOutcome::Failed:
        Summary.clear();
        return false;
    default:
        // A code outside the server's table carries no summary. The viewer opens empty rather
        // than with the text of the experiment asked about before.
        Summary.clear();
        return true;
    }
}

// Both buttons act on the selected row, so they are enabled only while the list has rows and one
// of them is selected.
void TOpenWorkshopForm::OpenEditView1Change()
{
    const bool selected =
        OpenEditView1->topLevelItemCount() > 0 && !OpenEditView1->selectedItems().isEmpty();
    btnOk->setEnabled(selected);
    btnSummary->setEnabled(selected);
}

void TOpenWorkshopForm::OpenEditView1ColumnClick(int)
{
    // Whichever header is clicked, the rows sort by device, ascending.
    OpenEditView1->sortItems(DeviceColumn, Qt::AscendingOrder);
}

// The delegate draws grid lines for each cell, so the whole viewport is repainted after a resize
// rather than only the newly exposed part.
void TOpenWorkshopForm::OpenEditView1Resize()
{
    OpenEditView1->viewport()->update();
}

// Worked example: the viewport is 700 wide, the other columns fit in 500, and the name column is
// designed at 100 and needs 250. Then room is 200 and the name column gets max(100, min(250, 200))
// = 200. With room 50 it keeps its designed 100.
void TOpenWorkshopForm::fitColumns()
{
    // Each column keeps its designed width and grows to show its caption and texts whole;
    // the name grows only as far as the others leave room in the list.
    int others = 0;
    int designedName = 0;
    int wholeName = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        const int designed = OpenEditView1->columnWidth(c);
        OpenEditView1->resizeColumnToContents(c);
        const int fitted = qMax(designed, OpenEditView1->columnWidth(c));
        OpenEditView1->setColumnWidth(c, fitted);
        if (c == NameColumn) {
            designedName = designed;
            wholeName = fitted;
        } else {
            others += fitted;
        }
    }
    const int room = OpenEditView1->viewport()->width() - others;
    OpenEditView1->setColumnWidth(NameColumn, qMax(designedName, qMin(wholeName, room)));
}

// Columns are fitted only on the first show, and the flag stops later shows from refitting.
// fitColumns reads the viewport width, so it runs once the dialog is on screen, through the
// command runner.
void TOpenWorkshopForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_columnsFitted) {
        m_columnsFitted = true;
        Commands::run(this, Commands::Local, nullptr, [this] { fitColumns(); });
    }
}

// An experiment that is not secure passes at once, and passPhrase is left untouched.
bool TOpenWorkshopForm::passPhraseAccepted(const QString &experimentId,
                                           bool secure,
                                           QString *passPhrase)
{
    if (!secure)
        return true;
    // The dialog is an ordinary window here, not one that stays on top of every other.
    return AskExperimentPassPhrase(this, experimentId, passPhrase, false);
}

void TOpenWorkshopForm::btnOkClick()
{
    // Selection is single-row, so the first selected item is the chosen row.
    const QList<QTreeWidgetItem *> selected = OpenEditView1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString experimentId = selected.first()->text(ExperimentIdColumn);
    // The secure state is read back from the row's displayed text, which must equal Yes exactly as
    // LoadExperimentList wrote it.
    const bool secure = selected.first()->text(SecureColumn) == Yes;
    QString passPhrase;
    if (!passPhraseAccepted(experimentId, secure, &passPhrase))
        return;
    // Closed by the user while the server checked the phrase: nothing is chosen.
    if (WindowGuard::isClosed(this))
        return;
    // For an experiment that is not secure, PassPhraseOut and SecureOut keep whatever the caller
    // put in them.
    if (secure) {
        if (PassPhraseOut)
            *PassPhraseOut = passPhrase;
        if (SecureOut)
            *SecureOut = true;
    }
    if (ExperimentIdOut)
        *ExperimentIdOut = experimentId;
    // The experiment ID is written before accept(), so the caller can read it as soon as the
    // dialog returns.
    accept();
}

void TOpenWorkshopForm::btnSummaryClick()
{
    const QList<QTreeWidgetItem *> selected = OpenEditView1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString experimentId = selected.first()->text(ExperimentIdColumn);
    // The phrase only opens the way: the summary request carries none.
    QString passPhrase;
    if (!passPhraseAccepted(experimentId, selected.first()->text(SecureColumn) == Yes, &passPhrase))
        return;
    // A Failed reply shows the database error, and no viewer opens.
    if (!LoadSummaryField(experimentId)) {
        ShowLoadError(LoadError::Database);
        return;
    }
    // The summary request may outlast the window. If the user closed it meanwhile, no viewer
    // opens.
    if (WindowGuard::isClosed(this))
        return;
    // The viewer runs modally over this dialog and shows the Summary that LoadSummaryField just
    // set.
    TSummaryForm viewer(this, Summary);
    viewer.exec();
}

void TOpenWorkshopForm::btnHelpClick()
{
    Help::showContext(52, false);
}

// Only resizes of the list are acted on. The base filter's result is returned, so the resize is
// still delivered to the list.
bool TOpenWorkshopForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == OpenEditView1 && event->type() == QEvent::Resize)
        Commands::run(this, Commands::Local, nullptr, [this] { OpenEditView1Resize(); });
    return QDialog::eventFilter(watched, event);
}

void TOpenWorkshopForm::buildWindow()
{
    setObjectName(QStringLiteral("OpenWorkshopForm"));
    setWindowTitle(QStringLiteral("Select Experiment"));
    resize(767, 457);
    setMinimumSize(568, 286);
    setSizeGripEnabled(false);

    AddBackgroundImage(this, "Image1");

    auto *GroupBox1 = new QGroupBox(QStringLiteral("Available Experiments for Workshop"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    OpenEditView1 = new QTreeWidget(GroupBox1);
    OpenEditView1->setObjectName(QStringLiteral("OpenEditView1"));
    OpenEditView1->setColumnCount(ColumnCount);
    OpenEditView1->setRootIsDecorated(false);
    OpenEditView1->setItemsExpandable(false);
    OpenEditView1->setUniformRowHeights(true);
    OpenEditView1->setAllColumnsShowFocus(true);
    OpenEditView1->setSelectionMode(QAbstractItemView::SingleSelection);
    OpenEditView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    OpenEditView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OpenEditView1->setItemDelegate(new GridLineDelegate(OpenEditView1));
    // The same background colour is set for the active, inactive and disabled states.
    QPalette palette = OpenEditView1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, QColor(188, 219, 255));
    // The selected row stays marked when the list loses the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    OpenEditView1->setPalette(palette);

    // The tree widget takes ownership of this header item through setHeaderItem.
    auto header = new QTreeWidgetItem;
    // Entries are indexed by column number, so their order must match DeviceColumn,
    // ExperimentIdColumn and the other column constants used when rows are filled.
    const struct
    {
        const char *caption;
        int width;
        Glyph picture;
        // Only Device #, Secure and Status show a picture in the header.
        bool hasPicture;
    } columns[ColumnCount] = {
        {"Device #", 95, Glyph::Workshop, true},
        {"Experiment ID", 140, Glyph::Workshop, false},
        {"Experiment Name", 100, Glyph::Workshop, false},
        {"Secure", 82, Glyph::Lock, true},
        {"Status", 80, Glyph::View, true},
        {"Date created", 80, Glyph::Workshop, false},
        {"Time created", 80, Glyph::Workshop, false},
    };
    for (int c = 0; c < ColumnCount; ++c) {
        header->setText(c, QString::fromLatin1(columns[c].caption));
        if (columns[c].hasPicture)
            header->setIcon(c, glyphIcon(columns[c].picture));
    }
    OpenEditView1->setHeaderItem(header);
    // The last column does not stretch, so the widths set by fitColumns hold.
    OpenEditView1->header()->setStretchLastSection(false);
    OpenEditView1->header()->setSectionsClickable(true);
    // No sort indicator is shown, since every header click sorts by device in ascending order.
    OpenEditView1->header()->setSortIndicatorShown(false);
    OpenEditView1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // These designed widths are the minimums fitColumns keeps when it grows columns to their
    // contents.
    for (int c = 0; c < ColumnCount; ++c)
        OpenEditView1->setColumnWidth(c, columns[c].width);
    // The dialog watches the list's resize events through eventFilter.
    OpenEditView1->installEventFilter(this);

    btnSummary = MakeButton(GroupBox1, "btnSummary", QStringLiteral("View Summary"));
    btnSummary->setEnabled(false);

    auto groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(8, 8, 8, 8);
    groupLayout->setSpacing(8);
    groupLayout->addWidget(OpenEditView1, 1);
    auto summaryRow = new QHBoxLayout;
    summaryRow->addWidget(btnSummary);
    summaryRow->addStretch(1);
    groupLayout->addLayout(summaryRow);

    auto *SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    SizeGripPanel1->setFixedHeight(41);
    btnOk = MakeButton(SizeGripPanel1, "btnOk", QStringLiteral("Open"));
    // As the default button, Open is pressed by Enter, but only while it is enabled, that is,
    // while a row is selected.
    btnOk->setDefault(true);
    btnOk->setEnabled(false);
    auto *btnCancel = MakeButton(SizeGripPanel1, "btnCancel", QStringLiteral("Close"));
    auto *btnHelp = MakeButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));
    auto bar = new QHBoxLayout(SizeGripPanel1);
    // Room on the right for the size grip.
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addStretch(1);
    for (QPushButton *button : {btnOk, btnCancel, btnHelp}) {
        button->setMinimumWidth(80);
        bar->addWidget(button);
    }

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 8);
    body->addWidget(GroupBox1);
    layout->addLayout(body, 1);
    layout->addWidget(SizeGripPanel1);

    // Open and View Summary may ask the server to check a pass phrase and View Summary reads
    // the summary: both wait for an exchange that is still open.
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Request, [this] { btnOkClick(); });
    Commands::bind(this, btnSummary, &QPushButton::clicked, Commands::Request,
                   [this] { btnSummaryClick(); });
    // Close and Help run as local commands and need no server exchange.
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local, [this] { reject(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
    Commands::bind(this, OpenEditView1, &QTreeWidget::itemSelectionChanged, Commands::Local,
                   [this] { OpenEditView1Change(); });
    // Header clicks go through the command runner as local commands, like the bound buttons.
    connect(OpenEditView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        Commands::run(this, Commands::Local, nullptr,
                      [this, column] { OpenEditView1ColumnClick(column); });
    });
}
