// The unit of TExperimentTreeForm, the experiment set-up tree.
#include "workshop/exptree.h"

#include "common/RegionalFormat.h"
#include "controls/SizeGripPanel.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The degree sign: byte 0xB0 of the ANSI code page.
const QString DegreesC = QString(QChar(0xB0)) + QStringLiteral("C");
// Serves both as a caption in the template and as the prefix of the texts a set-up writes, so the
// two always match.
const QString KeepCoverHigher =
    QStringLiteral("Keep Cover 1") + DegreesC + QStringLiteral(" higher");

// A new line starts collapsed; the set-up decides later which groups open.
SetupTreeLine line(const QString &text, QList<SetupTreeLine> lines = {})
{
    return {text, false, std::move(lines)};
}

// Leaf lines, one for each caption, with no lines of their own.
QList<SetupTreeLine> lines(std::initializer_list<const char *> captions)
{
    QList<SetupTreeLine> list;
    for (const char *caption : captions)
        list.append(line(QString::fromUtf8(caption)));
    return list;
}

// The tree as the window's design holds it: every caption, everything collapsed. The group
// captions stay; so do the line captions a set-up does not replace ("Timing", "Intensity",
// "Graph View", "Shaking Mode").
SetupTreeLine templateTree()
{
    // The order of these groups fixes the indexes groups[0] to groups[11] that ExperimentSetupTree
    // fills, and the order of each group's lines fixes the g.lines[i] the group fillers write;
    // adding or moving a line shifts every index after it.
    return line(
        QStringLiteral("Experiment ID"),
        {
            line(QStringLiteral("Device #"), lines({"Profile #"})),
            line(QStringLiteral("Experiment Name"), lines({"Name"})),
            line(QStringLiteral("Description"), lines({"Text"})),
            line(QStringLiteral("Notes"), lines({"Text"})),
            line(QStringLiteral("Contact Information"), lines({"Contacts", "Mail Notification"})),
            line(QStringLiteral("Schedule"),
                 lines({"Start Date", "Start Time", "End Date", "End Time", "Duration",
                        "Measurement Interval"})),
            line(QStringLiteral("Sample & Well"), lines({"Number Samples", "Wells Used"})),
            line(QStringLiteral("Filter"), lines({"Primary Filter", "Secondary Filter"})),
            line(QStringLiteral("Temperature"),
                 {line(QStringLiteral("Cover")), line(QStringLiteral("Cassette")),
                  line(KeepCoverHigher), line(QStringLiteral("Preheat: No")),
                  line(QStringLiteral("Temperature Variation"),
                       {line(QStringLiteral("Cover")), line(QStringLiteral("Cassette")),
                        line(KeepCoverHigher), line(QStringLiteral("Activate After Start"))})}),
            line(
                QStringLiteral("Shaking"),
                {line(QStringLiteral("Duration")), line(QStringLiteral("Timing")),
                 line(QStringLiteral("Pulse Override "), lines({"Pulse Timing"})),
                 line(QStringLiteral("Shaking Mode"),
                      lines({"Name", "Type", "Intensity", "Command", "Command Length", "Pulse"}))}),
            line(QStringLiteral("Graphs & Charts"),
                 {line(QStringLiteral("Custom Graph View"), lines({"Wells"})),
                  line(QStringLiteral("Graph View")),
                  line(QStringLiteral("Ignore Low Values"), lines({"Value"})),
                  line(QStringLiteral("User Primary Blank"), lines({"Value"})),
                  line(QStringLiteral("User Secondary Blank"), lines({"Value"}))}),
            line(QStringLiteral("Secure"), lines({"Enabled"})),
        });
}

// Gives, for example, "Email Notification: Yes".
QString yesNo(const QString &caption, bool yes)
{
    return caption + (yes ? QStringLiteral(": Yes") : QStringLiteral(": No"));
}

// A day number item as the short date of the workstation.
QString dateText(const SetupList &list, int index)
{
    // The day number is turned into a date and time, and only its date part is shown.
    return shortDateText(dateTimeFromDayNumber(list.dayNumber(index)).date());
}

// Sets the texts of a group's lines, in order; a null text leaves its line as it is.
void setTexts(SetupTreeLine &group, const QStringList &texts)
{
    // texts must not outnumber the group's lines; the template gives every group at least as many
    // lines as the calls here pass.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!texts.at(i).isNull())
            group.lines[i].text = texts.at(i);
    }
}

// A list group: collapsed with its marker texts when the field is the NoneMarker, else
// expanded and filled from the field's items.
template <typename Marker, typename Fill>
void listGroup(
    SetupTreeLine &group, const ExperimentSetup &setup, int item, Marker marker, Fill fill)
{
    // The marker path leaves the group collapsed, as the template has it.
    if (IsNoneList(setup.text(item))) {
        marker(group);
        return;
    }
    // Only a group with real items is opened and filled.
    group.expanded = true;
    fill(group, SetupList::of(setup, item));
}

// A plain text group: its one line is the text; collapsed only for a text group whose text
// is exactly the NoneMarker.
void textGroup(SetupTreeLine &group, const QString &text, bool collapsesOnNone)
{
    // The one line takes the field's text whatever it is; only the expanded state depends on the
    // marker.
    group.lines[0].text = text;
    group.expanded = !(collapsesOnNone && IsNoneText(text));
}

void contactGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    // The contact group shows the addresses and the notification flag, or the raw field text when
    // the field holds the marker.
    listGroup(
        group, setup, SetupItem::ContactInfo,
        [&](SetupTreeLine &g) {
            // The marker as it is written, in whatever letter case.
            setTexts(
                g, {setup.text(SetupItem::ContactInfo), QStringLiteral("Email Notification: No")});
        },
        [](SetupTreeLine &g, const SetupList &list) {
            // The items from FirstAddress onward joined with ", "; a list too short for
            // FirstAddress gives an empty line.
            g.lines[0].text =
                list.items().mid(ContactItem::FirstAddress).join(QStringLiteral(", "));
            g.lines[1].text = yesNo(QStringLiteral("Email Notification"),
                                    list.flagOne(ContactItem::Notification));
        });
}

void scheduleGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    listGroup(
        group, setup, SetupItem::ScheduleSettings,
        [](SetupTreeLine &g) {
            // With no schedule, all six lines read "[none]".
            setTexts(g, {QStringLiteral("Start Date: [none]"), QStringLiteral("Start Time: [none]"),
                         QStringLiteral("End Date:  [none]"), QStringLiteral("End Time:  [none]"),
                         QStringLiteral("Duration:    [none]"),
                         QStringLiteral("Measurement Interval: [none]")});
        },
        [](SetupTreeLine &g, const SetupList &list) {
            using namespace ScheduleItem;
            // The interval line is the same for timed and manual starts, so both branches share
            // it.
            const auto interval = [&] {
                return QStringLiteral("Measurement Interval: Every ") + list.text(IntervalDays) +
                       QStringLiteral(" Days ") + list.text(IntervalHours) +
                       QStringLiteral(" Hours");
            };
            // A timed start shows dates and times from the list; otherwise the four date and time
            // lines read "[manual activation]" and the duration is built from days and hours.
            if (list.flagText(TimedStart)) {
                setTexts(g, {QStringLiteral("Start Date: ") + dateText(list, StartDate),
                             QStringLiteral("Start Time: ") + list.text(StartTime),
                             QStringLiteral("End Date: ") + dateText(list, EndDate),
                             QStringLiteral("End Time: ") + list.text(EndTime),
                             QStringLiteral("Duration: ") + list.text(RunLengthText), interval()});
            } else {
                setTexts(g, {QStringLiteral("Start Date: [manual activation]"),
                             QStringLiteral("Start Time: [manual activation]"),
                             QStringLiteral("End Date:  [manual activation]"),
                             QStringLiteral("End Time:  [manual activation]"),
                             QStringLiteral("Duration: ") + list.text(RunDays) +
                                 QStringLiteral(" Days ") + list.text(RunHours) +
                                 QStringLiteral(" Hours"),
                             interval()});
            }
        });
}

void wellGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    listGroup(
        group, setup, SetupItem::SelectedWells,
        [](SetupTreeLine &g) {
            setTexts(g, {QStringLiteral("Number of Samples: [none]"),
                         QStringLiteral("Wells Used: [none]")});
        },
        [&](SetupTreeLine &g, const SetupList &list) {
            // The count is the number of items in the wells list; the second line shows the
            // field's text as it is.
            setTexts(g, {QStringLiteral("Number of Samples: ") + QString::number(list.count()),
                         QStringLiteral("Wells Used: ") + setup.text(SetupItem::SelectedWells)});
        });
}

void filterGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    listGroup(
        group, setup, SetupItem::FilterSettings,
        [](SetupTreeLine &g) {
            setTexts(g, {QStringLiteral("Primary Filter: [none]"),
                         QStringLiteral("Secondary Filter: [none]")});
        },
        [](SetupTreeLine &g, const SetupList &list) {
            using namespace FilterItem;
            g.lines[0].text = QStringLiteral("Primary Filter: No.") + list.text(PrimaryFilter);
            // The secondary filter's number is shown only when SecondaryUsed is set.
            g.lines[1].text =
                list.flagText(SecondaryUsed)
                    ? QStringLiteral("Secondary Filter: No.") + list.text(SecondaryFilter)
                    : QStringLiteral("Secondary Filter: [none]");
        });
}

void temperatureGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    // Shared by the marker path and by a set-up whose variation flag is off, so both show the same
    // "[none]" lines under Temperature Variation.
    const auto variationNone = [](SetupTreeLine &variation) {
        setTexts(variation, {QStringLiteral("Cover: [none]"), QStringLiteral("Cassette: [none]"),
                             KeepCoverHigher + QStringLiteral(": [none]"),
                             QStringLiteral("Activate After Start: [none]")});
    };
    listGroup(
        group, setup, SetupItem::TemperatureSettings,
        [&](SetupTreeLine &g) {
            setTexts(g, {QStringLiteral("Cover: [none]"), QStringLiteral("Cassette: [none]"),
                         KeepCoverHigher + QStringLiteral(": [none]"),
                         QStringLiteral("Preheat: [none]"),
                         QStringLiteral("Temperature Variation: No")});
            variationNone(g.lines[4]);
        },
        [&](SetupTreeLine &g, const SetupList &list) {
            using namespace TemperatureItem;
            g.lines[0].text = QStringLiteral("Cover: ") + list.text(Cover) + DegreesC;
            g.lines[1].text = QStringLiteral("Cassette: ") + list.text(Cassette) + DegreesC;
            g.lines[2].text = yesNo(KeepCoverHigher, list.flagText(CoverAbove));
            // The hours form wins when both preheat flags are set.
            const bool untilStable = list.flagText(PreheatUntilStable);
            const bool forHours = list.flagText(PreheatForHours);
            // Preheat hours are checked before preheat until stable, so forHours decides the line
            // whenever it is set.
            if (forHours)
                g.lines[3].text = QStringLiteral("Preheat ") + list.text(PreheatHours) +
                                  QStringLiteral(" Hours before Experiment");
            else if (untilStable)
                g.lines[3].text = QStringLiteral("Preheat until Temperature Stable");
            else
                g.lines[3].text = QStringLiteral("Preheat: No");
            // The variation line's own text shows the flag; its four lines are filled below.
            const bool variation = list.flagText(Variation);
            SetupTreeLine &v = g.lines[4];
            v.text = yesNo(QStringLiteral("Temperature Variation"), variation);
            if (!variation) {
                variationNone(v);
                return;
            }
            setTexts(v, {QStringLiteral("Cover: ") + list.text(VariationCover) + DegreesC,
                         QStringLiteral("Cassette: ") + list.text(VariationCassette) + DegreesC,
                         yesNo(KeepCoverHigher, list.flagText(VariationCoverAbove)),
                         QStringLiteral("Activate After Start: ") + list.text(VariationDays) +
                             QStringLiteral(" Days ") + list.text(VariationHours) +
                             QStringLiteral(" Hours")});
        });
}

// The text of a code from its table, or a null text (the line keeps its caption) for a code
// outside it; negative codes are outside every table.
QString codeText(int code, const QStringList &texts, int first)
{
    // Wide enough for the lowest code: code - first must not wrap round.
    const qint64 index = qint64(code) - first;
    // Intensity tables start at 1, so code 1 gives index 0 ("Low") and 8 gives "Custom"; codes 0
    // and 9 fall outside and leave the caption.
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

void shakingGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    listGroup(
        group, setup, SetupItem::ShakingSettings,
        [](SetupTreeLine &g) {
            setTexts(g, {QStringLiteral("Duration: [none]"), QStringLiteral("Timing: [none]"),
                         QStringLiteral("Pulse Override: No"), QStringLiteral("Shaking Mode")});
            setTexts(g.lines[2], {QStringLiteral("Pulse Timing: [none]")});
            setTexts(g.lines[3],
                     {QStringLiteral("Name: [none]"), QStringLiteral("Type: [none]"),
                      QStringLiteral("Intensity: [none]"), QStringLiteral("Command: [none]"),
                      QStringLiteral("Command Length: [none]"), QStringLiteral("Pulse: [none]")});
        },
        [](SetupTreeLine &g, const SetupList &list) {
            using namespace ShakingItem;
            g.lines[0].text = QStringLiteral("Duration: ") + list.text(Duration);
            // Codes 0 to 4 index the table below; any other code leaves the "Timing" caption.
            const int timing = list.integer(Timing);
            const QString timingText = codeText(
                timing,
                {QStringLiteral("Timing: Before Measurement"),
                 QStringLiteral("Timing: After Measurement"),
                 QStringLiteral("Timing: Before and After Measurement"),
                 QStringLiteral("Timing: Continuous"), QStringLiteral("Timing: No Shaking")},
                0);
            // The null first text leaves the duration line just written.
            setTexts(g, {QString(), timingText});
            // Continuous shaking and no shaking have no duration.
            if (timing == 3 || timing == 4)
                g.lines[0].text = QStringLiteral("Duration: [none]");

            const bool pulseOverride = list.flagText(PulseOverride);
            g.lines[2].text = yesNo(QStringLiteral("Pulse Override"), pulseOverride);
            // The pulse timing value is shown only when the override flag is on.
            g.lines[2].lines[0].text =
                pulseOverride ? QStringLiteral("Pulse Timing: ") + list.text(PulseTiming)
                              : QStringLiteral("Pulse Timing: [none]");

            SetupTreeLine &mode = g.lines[3];
            mode.lines[0].text = QStringLiteral("Name: ") + list.text(ModeName);
            // Type 0 is built-in; any other number counts as user defined.
            mode.lines[1].text = list.integer(ModeType) == 0 ? QStringLiteral("Type: Built-in")
                                                             : QStringLiteral("Type: User Defined");
            // Two null texts keep the Name and Type lines just set; intensity codes start at 1.
            setTexts(mode, {QString(), QString(),
                            codeText(list.integer(Intensity),
                                     {QStringLiteral("Intensity: Low"),
                                      QStringLiteral("Intensity: Medium"),
                                      QStringLiteral("Intensity: Strong"),
                                      QStringLiteral("Intensity: Very Strong"),
                                      QStringLiteral("Intensity: Irregular Low"),
                                      QStringLiteral("Intensity: Irregular Medium"),
                                      QStringLiteral("Intensity: Irregular Strong"),
                                      QStringLiteral("Intensity: Custom")},
                                     1),
                            QStringLiteral("Command: ") + list.text(Command),
                            QStringLiteral("Command Length: ") + list.text(CommandLength),
                            QStringLiteral("Pulse: ") + list.text(PulseLength) +
                                QStringLiteral(" Milliseconds")});
        });
}

void graphGroup(SetupTreeLine &group, const ExperimentSetup &setup)
{
    // These two long captions are used by both paths, so the marker texts and the flag texts
    // match.
    const QString primaryBlank = QStringLiteral("User defined Blank value for Primary Filter");
    const QString secondaryBlank = QStringLiteral("User defined Blank value for Secondary Filter");
    listGroup(
        group, setup, SetupItem::GraphSettings,
        [&](SetupTreeLine &g) {
            // With no graph settings, every flag reads "No" and Graph View shows its first choice.
            setTexts(g, {QStringLiteral("Custom Graph View: No"),
                         QStringLiteral("Graph View: Groups of 20"),
                         QStringLiteral("Ignore Low Abs Value: No"),
                         primaryBlank + QStringLiteral(": No"),
                         secondaryBlank + QStringLiteral(": No")});
            setTexts(g.lines[0], {QStringLiteral("Wells: [none]")});
            setTexts(g.lines[2], {QStringLiteral("Up to: [none]")});
            setTexts(g.lines[3], {QStringLiteral("Abs Value: [none]")});
            setTexts(g.lines[4], {QStringLiteral("Abs Value: [none]")});
        },
        [&](SetupTreeLine &g, const SetupList &list) {
            using namespace GraphItem;
            // A flag line with one line under it that shows a value only when the flag is on.
            const auto flagged = [&](SetupTreeLine &l, const QString &caption, int flag,
                                     const QString &valueCaption, int value, const QString &off) {
                // The value line shows the list's value only when the flag is on; otherwise it
                // shows off.
                const bool on = list.flagOne(flag);
                l.text = yesNo(caption, on);
                l.lines[0].text = on ? valueCaption + list.text(value) : off;
            };
            flagged(g.lines[0], QStringLiteral("Custom Graph View"), CustomView,
                    QStringLiteral("Wells:"), CustomWells, QStringLiteral("Wells: [none]"));
            // View code 0 gives "Groups of 20" and 1 "All in One"; any other code leaves the
            // "Graph View" caption.
            setTexts(g, {QString(), codeText(list.integer(View),
                                             {QStringLiteral("Graph View: Groups of 20"),
                                              QStringLiteral("Graph View: All in One")},
                                             0)});
            flagged(g.lines[2], QStringLiteral("Ignore Low Abs Values"), IgnoreLow,
                    QStringLiteral("Up to: "), IgnoreBelow, QStringLiteral("Up to: [none]"));
            const QString noValue = QStringLiteral("Abs Value: [none]");
            flagged(g.lines[3], primaryBlank, PrimaryBlank, QStringLiteral("Abs Value: "),
                    PrimaryBlankValue, noValue);
            flagged(g.lines[4], secondaryBlank, SecondaryBlank, QStringLiteral("Abs Value: "),
                    SecondaryBlankValue, noValue);
        });
}

// The node pictures: the root, the groups, their lines and the lines below those.
QIcon nodePicture(int depth)
{
    // A transparent background lets the row's colour show around the shape.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (depth) {
    case 0: // a microplate
        painter.setPen(QColor(30, 60, 110));
        painter.setBrush(QColor(120, 160, 220));
        // Half-pixel coordinates put 1-pixel pen lines on pixel centres, so edges stay sharp under
        // antialiasing.
        painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Two rows of four white dots stand for the wells.
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 4; ++column)
                painter.drawEllipse(QPointF(4.5 + 2.4 * column, 6.5 + 3 * row), 0.9, 0.9);
        }
        break;
    case 1: // a folder
        painter.setPen(QColor(150, 110, 20));
        painter.setBrush(QColor(250, 210, 100));
        painter.drawRect(QRectF(1.5, 4.5, 13, 9));
        painter.drawRect(QRectF(1.5, 2.5, 6, 2));
        break;
    case 2: // a page
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3.5, 1.5, 9, 13));
        painter.setPen(QColor(120, 150, 200));
        // Three text lines, at y 5, 8 and 11.
        for (int y = 5; y <= 11; y += 3)
            painter.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
        break;
    // Depth 3 and deeper share the bullet.
    default: // a small bullet
        painter.setPen(QColor(40, 110, 60));
        painter.setBrush(QColor(90, 190, 110));
        painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    }
    return QIcon(picture);
}

using NodePictures = std::array<QIcon, 4>;

QTreeWidgetItem *
addItem(const SetupTreeLine &line, const NodePictures &pictures, int depth, QTreeWidgetItem *item)
{
    item->setText(0, line.text);
    // Depths beyond 3 use the last picture, so a depth is never past the end of the four-picture
    // array.
    item->setIcon(0, pictures[size_t(std::min(depth, 3))]);
    // Each child item is created under item, so the view owns the whole tree once the root is in
    // it.
    for (const SetupTreeLine &child : line.lines)
        addItem(child, pictures, depth + 1, new QTreeWidgetItem(item));
    return item;
}

// A separate pass after every item exists; it walks line and item in step, relying on addItem
// having made one child item for each line, in the same order.
void expandAsBuilt(const SetupTreeLine &line, QTreeWidgetItem *item)
{
    item->setExpanded(line.expanded);
    for (int i = 0; i < item->childCount(); ++i)
        expandAsBuilt(line.lines.at(i), item->child(i));
}

} // namespace

// Fills the template group by group; the indexes must follow the order of templateTree.
SetupTreeLine ExperimentSetupTree(const ExperimentSetup &setup)
{
    SetupTreeLine root = templateTree();
    root.text = QStringLiteral("Experiment ID: ") + setup.text(SetupItem::ExperimentId);
    root.expanded = true;
    QList<SetupTreeLine> &groups = root.lines;
    // Device and Name stay open even when their text is the marker; Description and Notes close on
    // it.
    textGroup(groups[0], setup.text(SetupItem::DeviceNumber), false);
    textGroup(groups[1], setup.text(SetupItem::Name), false);
    textGroup(groups[2], setup.text(SetupItem::Description), true);
    textGroup(groups[3], setup.text(SetupItem::Notes), true);
    contactGroup(groups[4], setup);
    scheduleGroup(groups[5], setup);
    wellGroup(groups[6], setup);
    filterGroup(groups[7], setup);
    temperatureGroup(groups[8], setup);
    shakingGroup(groups[9], setup);
    graphGroup(groups[10], setup);
    // The one Secure line shows the setup's secure flag, and the group opens only when it is on.
    groups[11].lines[0].text = yesNo(QStringLiteral("Encrypt Measurement Data"), setup.secure);
    groups[11].expanded = setup.secure;
    return root;
}

// A tool window with a title and a close button; CustomizeWindowHint leaves out the other title
// bar buttons.
TExperimentTreeForm::TExperimentTreeForm(QWidget *owner, const ExperimentSetup &setup)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Setup(setup)
{
    // The view must exist before the tree is built into it.
    buildWindow();
    BuildExperimentTree();
}

void TExperimentTreeForm::BuildExperimentTree()
{
    // Every line is worked out before the view changes: a set-up that fails leaves it empty.
    const SetupTreeLine tree = ExperimentSetupTree(Setup);
    // Cleared only after the tree is worked out, so a set-up that fails leaves the view empty
    // rather than half filled.
    ObjTreeView->clear();
    // One picture for each depth, drawn once for each build.
    const NodePictures pictures = {nodePicture(0), nodePicture(1), nodePicture(2), nodePicture(3)};
    QTreeWidgetItem *root = addItem(tree, pictures, 0, new QTreeWidgetItem(ObjTreeView));
    expandAsBuilt(tree, root);
    // The root starts as the selected row.
    ObjTreeView->setCurrentItem(root);
}

void TExperimentTreeForm::keyPressEvent(QKeyEvent *event)
{
    // Close is the default and the cancel button at once: Esc closes as Enter does.
    if (event->key() == Qt::Key_Escape) {
        // Clicking rather than rejecting sends Esc through the same bound command as the Close
        // button.
        btnOk->click();
        return;
    }
    // Other keys, Enter included, keep the dialog's usual handling; Enter presses the default
    // Close button.
    QDialog::keyPressEvent(event);
}

void TExperimentTreeForm::buildWindow()
{
    setObjectName(QStringLiteral("ExperimentTreeForm"));
    setWindowTitle(QStringLiteral("Experiment Tree"));
    resize(479, 578);
    setMinimumSize(400, 400);
    // QDialog's own grip is off; the bottom panel reserves room for one.
    setSizeGripEnabled(false);

    ObjTreeView = new QTreeWidget(this);
    ObjTreeView->setObjectName(QStringLiteral("ObjTreeView"));
    ObjTreeView->setHeaderHidden(true);
    ObjTreeView->setColumnCount(1);
    ObjTreeView->setIndentation(19);
    ObjTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    ObjTreeView->setUniformRowHeights(true);
    ObjTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ObjTreeView->header()->setStretchLastSection(false);
    QPalette palette = ObjTreeView->palette();
    // Setting all three colour groups keeps the light blue base and black text when the window is
    // inactive or the view is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(188, 219, 255));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    ObjTreeView->setPalette(palette);

    auto *SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    SizeGripPanel1->setFixedHeight(41);
    btnOk = MakeButton(SizeGripPanel1, "btnOk", QStringLiteral("Close"));
    // Default, so Enter presses it; MakeButton turned auto-default off, so no other button takes
    // Enter on focus.
    btnOk->setDefault(true);
    btnOk->setMinimumWidth(80);
    // Close accepts the dialog through the local command binding, not by a direct connection.
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { accept(); });

    auto bar = new QHBoxLayout(SizeGripPanel1);
    // Room on the right for the size grip.
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addStretch(1);
    bar->addWidget(btnOk);

    auto layout = new QVBoxLayout(this);
    // With no margins or spacing, the view and the panel fill the window from edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ObjTreeView, 1);
    layout->addWidget(SizeGripPanel1);
}
