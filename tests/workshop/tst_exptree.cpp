/*
 * Checks that ExperimentSetupTree turns an ExperimentSetup's texts into a tree of SetupTreeLine
 * nodes with exact captions and expansion, and that TExperimentTreeForm shows the same tree. Two
 * fixed set-ups drive it: one with every list field the none marker, and one with every option
 * switched on. Table tests change one field of the full set-up and then either check one line,
 * found by its index path, or expect a typed exception and no tree. The outline helper flattens
 * both the built tree and the widget tree into text lists, so the two can be compared.
 */
#include "workshop/exptree.h"
#include "platform/Errors.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Component.h"
#include "tests/workshop/WorkshopLook.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using WorkshopLook::outline;

namespace {

// The degree sign is put in for each %1 of the expected temperature captions, so the expected
// texts in this file stay plain ASCII.
const QString Deg = QString(QChar(0xB0));

// A set-up with every list field the NoneMarker, not secure.
ExperimentSetup markerSetup()
{
    ExperimentSetup setup;
    // Only the experiment id, device number and name are given here; the loop below fills every
    // later item.
    setup.texts = {QStringLiteral("VX-1"), QStringLiteral("3"), QStringLiteral("Plain run")};
    // Every item from Description to the last gets the marker. The tree is then expected to show
    // [none] for each caption and to collapse those groups.
    for (int item = SetupItem::Description; item < SetupItem::Count; ++item)
        setup.texts[size_t(item)] = QStringLiteral("[none]");
    return setup;
}

// A set-up with every choice switched on.
ExperimentSetup fullSetup()
{
    ExperimentSetup setup;
    // Twelve texts in SetupItem order. Semicolon lists quote any item that holds a semicolon
    // itself, contact addresses are split by colons, and day numbers may use a comma as the
    // decimal mark.
    setup.texts = {
        QStringLiteral("VX-2026-0103"),
        QStringLiteral("8"),
        QStringLiteral("Heat shock response"),
        QStringLiteral("Isolates under a timed heat shock"),
        QStringLiteral("Cover film replaced."),
        QStringLiteral("1:k.ortiz@lab.example:qa@lab.example"),
        QStringLiteral("2;5;0;1;1;40197;40199,5;08:00:00;17:30:00;\"2 Days 9 Hours\";2;9;30;0"),
        QStringLiteral("41;45;52"),
        QStringLiteral("3;1;6"),
        QStringLiteral("37.5;1;1;3;1;38.5;1;1;6;42;0;43"),
        QStringLiteral("x;1;x;2;x;\"Custom Orbit 3\";1;0;8;12;ORB3;250;00:00:30;\"every 5 s\""),
        QStringLiteral("1;\"41;45;52\";1;1;0.05;1;0.041;1;0.038;A,0,B"),
    };
    // The secure flag is a field of its own, not one of the texts, and drives the last group's
    // "Encrypt Measurement Data" line.
    setup.secure = true;
    return setup;
}

// The line at a path of indexes such as "9.3.2" below the root.
const SetupTreeLine &lineAt(const SetupTreeLine &root, const QString &path)
{
    // Each dot-separated part is a child index. For example, "9.3.2" goes to group 9 (Shaking),
    // then its child 3 (Shaking Mode), then that node's child 2 (Intensity).
    const SetupTreeLine *line = &root;
    for (const QString &index : path.split(QLatin1Char('.')))
        line = &line->lines.at(index.toInt());
    return *line;
}

} // namespace

// The set-up tree's lines as a function of the set-up, and the window that shows them.
class TestExperimentTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The English UK locale makes day numbers print day first, which is how the expected date
    // texts are written.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void everyListEmpty();
    void everyChoiceOn();
    void lineTexts_data();
    void lineTexts();
    void setupErrorsBuildNothing_data();
    void setupErrorsBuildNothing();
    void windowShowsTheTreeAndClosesWithEnterOrEsc();
    void windowOfAFailingSetupIsNeverMade();
};

void TestExperimentTree::everyListEmpty()
{
    QStringList lines;
    QStringList expanded;
    // A freshly built tree is flattened with two blanks per depth, and the texts of expanded nodes
    // are collected in a separate list.
    outline(ExperimentSetupTree(markerSetup()), 0, lines, expanded);
    // Every list field that holds the marker still yields each of its captions with [none], and
    // its flags read as No. The extra blanks after "End Date:", "End Time:" and "Duration:" are
    // part of the expected captions.
    const QString expectedText =
        QStringLiteral(
            "Experiment ID: VX-1\n"
            "  Device #\n    3\n"
            "  Experiment Name\n    Plain run\n"
            "  Description\n    [none]\n"
            "  Notes\n    [none]\n"
            "  Contact Information\n    [none]\n    Email Notification: No\n"
            "  Schedule\n    Start Date: [none]\n    Start Time: [none]\n    End Date:  [none]\n"
            "    End Time:  [none]\n    Duration:    [none]\n    Measurement Interval: [none]\n"
            "  Sample & Well\n    Number of Samples: [none]\n    Wells Used: [none]\n"
            "  Filter\n    Primary Filter: [none]\n    Secondary Filter: [none]\n"
            "  Temperature\n    Cover: [none]\n    Cassette: [none]\n"
            "    Keep Cover 1%1C higher: [none]\n    Preheat: [none]\n"
            "    Temperature Variation: No\n      Cover: [none]\n      Cassette: [none]\n"
            "      Keep Cover 1%1C higher: [none]\n      Activate After Start: [none]\n"
            "  Shaking\n    Duration: [none]\n    Timing: [none]\n    Pulse Override: No\n"
            "      Pulse Timing: [none]\n    Shaking Mode\n      Name: [none]\n"
            "      Type: [none]\n      Intensity: [none]\n      Command: [none]\n"
            "      Command Length: [none]\n      Pulse: [none]\n"
            "  Graphs & Charts\n    Custom Graph View: No\n      Wells: [none]\n"
            "    Graph View: Groups of 20\n    Ignore Low Abs Value: No\n      Up to: [none]\n"
            "    User defined Blank value for Primary Filter: No\n      Abs Value: [none]\n"
            "    User defined Blank value for Secondary Filter: No\n      Abs Value: [none]\n"
            "  Secure\n    Encrypt Measurement Data: No")
            .arg(Deg);
    QCOMPARE(lines, expectedText.split(QLatin1Char('\n')));
    // Only the root, Device # and Experiment Name stay expanded, because every other group holds
    // the marker.
    QCOMPARE(expanded,
             (QStringList{QStringLiteral("Experiment ID: VX-1"), QStringLiteral("Device #"),
                          QStringLiteral("Experiment Name")}));
}

void TestExperimentTree::everyChoiceOn()
{
    QStringList lines;
    QStringList expanded;
    const SetupTreeLine tree = ExperimentSetupTree(fullSetup());
    outline(tree, 0, lines, expanded);
    // Worked values: contact flag 1 gives "Email Notification: Yes", and the addresses are joined
    // by ", ". Schedule item 4 of 1 takes the dates from items 5 and 6, with the fraction of
    // 40199,5 dropped. The duration comes from quoted item 9, and the interval from items 2 and 3.
    // Temperature items 3 and 4 give "Preheat 3 Hours", and items 7 and 8 give "1 Days 6 Hours".
    const QString expectedText =
        QStringLiteral(
            "Experiment ID: VX-2026-0103\n"
            "  Device #\n    8\n"
            "  Experiment Name\n    Heat shock response\n"
            "  Description\n    Isolates under a timed heat shock\n"
            "  Notes\n    Cover film replaced.\n"
            "  Contact Information\n    k.ortiz@lab.example, qa@lab.example\n"
            "    Email Notification: Yes\n"
            "  Schedule\n    Start Date: 19/01/2010\n    Start Time: 08:00:00\n"
            "    End Date: 21/01/2010\n    End Time: 17:30:00\n    Duration: 2 Days 9 Hours\n"
            "    Measurement Interval: Every 0 Days 1 Hours\n"
            "  Sample & Well\n    Number of Samples: 3\n    Wells Used: 41;45;52\n"
            "  Filter\n    Primary Filter: No.3\n    Secondary Filter: No.6\n"
            "  Temperature\n    Cover: 38.5%1C\n    Cassette: 37.5%1C\n"
            "    Keep Cover 1%1C higher: Yes\n    Preheat 3 Hours before Experiment\n"
            "    Temperature Variation: Yes\n      Cover: 43%1C\n      Cassette: 42%1C\n"
            "      Keep Cover 1%1C higher: No\n      Activate After Start: 1 Days 6 Hours\n"
            "  Shaking\n    Duration: 00:00:30\n    Timing: Before and After Measurement\n"
            "    Pulse Override: Yes\n      Pulse Timing: every 5 s\n    Shaking Mode\n"
            "      Name: Custom Orbit 3\n      Type: User Defined\n      Intensity: Custom\n"
            "      Command: ORB3\n      Command Length: 12\n      Pulse: 250 Milliseconds\n"
            "  Graphs & Charts\n    Custom Graph View: Yes\n      Wells:41;45;52\n"
            "    Graph View: All in One\n    Ignore Low Abs Values: Yes\n      Up to: 0.05\n"
            "    User defined Blank value for Primary Filter: Yes\n      Abs Value: 0.041\n"
            "    User defined Blank value for Secondary Filter: Yes\n      Abs Value: 0.038\n"
            "  Secure\n    Encrypt Measurement Data: Yes")
            .arg(Deg);
    QCOMPARE(lines, expectedText.split(QLatin1Char('\n')));
    // The root and its twelve groups; the lines within a group stay collapsed.
    QStringList groups = {tree.text};
    // With every option on, all twelve groups are expected expanded along with the root, while no
    // line inside a group is.
    for (const SetupTreeLine &group : tree.lines)
        groups << group.text;
    QCOMPARE(expanded, groups);
}

void TestExperimentTree::lineTexts_data()
{
    // Each row names the SetupItem to change, its new text, the index path of the line checked,
    // and the caption and expansion expected there.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expanded");
    // Each row changes one field of the full set-up and looks at one line (or group).
    QTest::newRow("list marker in capitals is a marker") << int(SetupItem::ContactInfo) << "[NONE]"
                                                         << "4"
                                                         << "Contact Information" << false;
    // The contact group treats the marker without regard to case, yet the child line keeps the
    // text exactly as typed.
    QTest::newRow("the contact marker is shown as written")
        << int(SetupItem::ContactInfo) << "[None]"
        << "4.0"
        << "[None]" << false;
    // Description matches the marker with case, so "[NONE]" counts as real text and the group
    // stays expanded.
    QTest::newRow("description marker in capitals is text")
        << int(SetupItem::Description) << "[NONE]"
        << "2"
        << "Description" << true;
    QTest::newRow("notes marker collapses") << int(SetupItem::Notes) << "[none]"
                                            << "3"
                                            << "Notes" << false;
    // A notification flag with no addresses after it still yields one address line, and that line
    // is empty.
    QTest::newRow("notification without addresses: empty line")
        << int(SetupItem::ContactInfo) << "1"
        << "4.0"
        << "" << false;
    // The flag is read as a whole number, so "01" means on.
    QTest::newRow("notification read as a whole number")
        << int(SetupItem::ContactInfo) << "01:a@b.example"
        << "4.1"
        << "Email Notification: Yes" << false;
    QTest::newRow("notification off, one address") << int(SetupItem::ContactInfo) << "0:a@b.example"
                                                   << "4.0"
                                                   << "a@b.example" << false;
    // When item 4 is 0 the run starts by hand. Items 0 and 1 (2 and 5) then give the duration, and
    // five items are enough.
    QTest::newRow("started by hand: duration from items 0 and 1")
        << int(SetupItem::ScheduleSettings) << "2;5;0;12;0"
        << "5.4"
        << "Duration: 2 Days 5 Hours" << false;
    // A run started by hand shows the manual-activation text in place of the end date, keeping the
    // caption's two blanks.
    QTest::newRow("started by hand: end date with two blanks")
        << int(SetupItem::ScheduleSettings) << "2;5;0;12;0"
        << "5.2"
        << "End Date:  [manual activation]" << false;
    // A start date item that does not convert is read as day number 0 instead of raising an error.
    QTest::newRow("a start date that is no number is day 0")
        << int(SetupItem::ScheduleSettings) << "0;0;0;1;1;soon;40199;8:00;9:00;x;0;1;0;0"
        << "5.0"
        << "Start Date: 30/12/1899" << false;
    // The count is the number of parts after a split on ";", so the empty part after a trailing
    // separator makes four.
    QTest::newRow("a trailing separator counts a sample")
        << int(SetupItem::SelectedWells) << "1;2;3;"
        << "6.0"
        << "Number of Samples: 4" << false;
    // With the secondary flag (item 1) at 0, item 2 is ignored and the line shows [none].
    QTest::newRow("no secondary filter") << int(SetupItem::FilterSettings) << "3;0;5"
                                         << "7.1"
                                         << "Secondary Filter: [none]" << false;
    // Preheat on (item 1 is 1) with item 4 at 0 means preheating until stable, not a number of
    // hours.
    QTest::newRow("preheat until stable")
        << int(SetupItem::TemperatureSettings) << "37;1;0;3;0;38;0"
        << "8.3"
        << "Preheat until Temperature Stable" << false;
    QTest::newRow("no preheat") << int(SetupItem::TemperatureSettings) << "37;0;0;3;0;38;0"
                                << "8.3"
                                << "Preheat: No" << false;
    // With the variation flag (item 6) at 0, only seven items exist, and the variation's delay
    // line shows [none].
    QTest::newRow("no variation") << int(SetupItem::TemperatureSettings) << "37;0;0;3;0;38;0"
                                  << "8.4.3"
                                  << "Activate After Start: [none]" << false;
    // %1 is the timing code (item 3) and %2 the intensity code (item 8). Pulse override (item 1)
    // and the type (item 6) are both 0.
    const QString shaking = QStringLiteral("x;0;x;%1;x;Orbit;0;0;%2;12;ORB;250;00:00:30");
    // Timing code 3 is expected to leave the shaking duration as [none].
    QTest::newRow("continuous shaking has no duration")
        << int(SetupItem::ShakingSettings) << shaking.arg(3).arg(1) << "9.0"
        << "Duration: [none]" << false;
    QTest::newRow("no shaking") << int(SetupItem::ShakingSettings) << shaking.arg(4).arg(1) << "9.1"
                                << "Timing: No Shaking" << false;
    // Timing codes without a known meaning, 7 here and -1 below, leave the caption bare instead of
    // failing.
    QTest::newRow("unknown timing keeps its caption")
        << int(SetupItem::ShakingSettings) << shaking.arg(7).arg(1) << "9.1"
        << "Timing" << false;
    QTest::newRow("negative timing keeps its caption")
        << int(SetupItem::ShakingSettings) << shaking.arg(-1).arg(1) << "9.1"
        << "Timing" << false;
    QTest::newRow("unknown intensity keeps its caption")
        << int(SetupItem::ShakingSettings) << shaking.arg(0).arg(0) << "9.3.2"
        << "Intensity" << false;
    // The lowest 32-bit integer is another code without a meaning, so again only the caption
    // remains.
    QTest::newRow("lowest intensity code keeps its caption")
        << int(SetupItem::ShakingSettings) << shaking.arg(0).arg(-2147483648LL) << "9.3.2"
        << "Intensity" << false;
    QTest::newRow("irregular medium")
        << int(SetupItem::ShakingSettings) << shaking.arg(0).arg(6) << "9.3.2"
        << "Intensity: Irregular Medium" << false;
    // Type item 0 reads as Built-in, whereas the full set-up's 1 reads as User Defined.
    QTest::newRow("built-in mode")
        << int(SetupItem::ShakingSettings) << shaking.arg(0).arg(1) << "9.3.1"
        << "Type: Built-in" << false;
    // With pulse override off, the pulse timing line shows [none] even though item 13 is missing.
    QTest::newRow("no pulse override: no pulse timing")
        << int(SetupItem::ShakingSettings) << shaking.arg(0).arg(1) << "9.2.0"
        << "Pulse Timing: [none]" << false;
    // Item 2 is the graph view code: 0 means Groups of 20, the full set-up's 1 means All in One,
    // and 2 is unknown.
    QTest::newRow("unknown graph view keeps its caption")
        << int(SetupItem::GraphSettings) << "0;x;2;0;x;0;x;0;x;0"
        << "10.1"
        << "Graph View" << false;
    QTest::newRow("groups of 20") << int(SetupItem::GraphSettings) << "0;x;0;0;x;0;x;0;x;0"
                                  << "10.1"
                                  << "Graph View: Groups of 20" << false;
    // The custom-view flag is read as a number, so "01" shows the quoted wells. They follow
    // "Wells:" without a blank.
    QTest::newRow("custom view with a leading zero")
        << int(SetupItem::GraphSettings) << "01;\"3;5\";0;0;x;0;x;0;x;0"
        << "10.0.0"
        << "Wells:3;5" << false;
    // Eight items are enough while the secondary blank flag (item 7) is 0, because its value in
    // item 8 is then never read.
    QTest::newRow("custom view off") << int(SetupItem::GraphSettings) << "0;\"3;5\";0;0;x;0;x;0"
                                     << "10.0.0"
                                     << "Wells: [none]" << false;
    QTest::newRow("no secondary blank")
        << int(SetupItem::GraphSettings) << "0;x;0;0;x;0;x;0"
        << "10.4"
        << "User defined Blank value for Secondary Filter: No" << false;
}

void TestExperimentTree::lineTexts()
{
    QFETCH(int, item);
    QFETCH(QString, field);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(bool, expanded);
    // Every other field keeps the full set-up's values, so the index paths point at the same lines
    // as in everyChoiceOn.
    ExperimentSetup setup = fullSetup();
    setup.texts[size_t(item)] = field;
    const SetupTreeLine tree = ExperimentSetupTree(setup);
    // A path past a node's children would index out of the list, so each row's path must exist in
    // the tree its field builds.
    const SetupTreeLine &line = lineAt(tree, path);
    QCOMPARE(line.text, text);
    QCOMPARE(line.expanded, expanded);
}

void TestExperimentTree::setupErrorsBuildNothing_data()
{
    // Each row names the field to break, its text, and the Exception kind that the build is
    // expected to throw.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    QTest::newRow("contacts: empty field has no item 0") << int(SetupItem::ContactInfo) << ""
                                                         << "ListIndexError";
    QTest::newRow("contacts: notification no number")
        << int(SetupItem::ContactInfo) << "yes:a@b.example"
        << "ConvertError";
    // Item 4 of 1 asks for a timed start, whose dates at items 5 and later are missing from these
    // five items.
    QTest::newRow("schedule: timed start without its dates")
        << int(SetupItem::ScheduleSettings) << "0;0;0;1;1"
        << "ListIndexError";
    // Secondary filter on (item 1) requires its number at item 2.
    QTest::newRow("filter: secondary without its number") << int(SetupItem::FilterSettings) << "3;1"
                                                          << "ListIndexError";
    QTest::newRow("temperature: variation without its values")
        << int(SetupItem::TemperatureSettings) << "37;0;0;3;0;38;1;1"
        << "ListIndexError";
    // Twelve items stop before item 12, the shaking duration, which timing code 0 needs.
    QTest::newRow("shaking: twelve items")
        << int(SetupItem::ShakingSettings) << "x;0;x;0;x;Orbit;0;0;1;12;ORB;250"
        << "ListIndexError";
    // Codes that are read as numbers throw ConvertError when the text is not a number, unlike the
    // date item, which falls back to 0.
    QTest::newRow("shaking: timing no number")
        << int(SetupItem::ShakingSettings) << "x;0;x;two;x;Orbit;0;0;1;12;ORB;250;1"
        << "ConvertError";
    QTest::newRow("shaking: intensity no number")
        << int(SetupItem::ShakingSettings) << "x;0;x;0;x;Orbit;0;0;high;12;ORB;250;1"
        << "ConvertError";
    QTest::newRow("graph: view no number") << int(SetupItem::GraphSettings) << "0;x;all;0;x;0;x;0"
                                           << "ConvertError";
    // Seven items stop before item 7, the secondary blank flag.
    QTest::newRow("graph: secondary blank flag missing")
        << int(SetupItem::GraphSettings) << "0;x;0;0;x;0;x"
        << "ListIndexError";
}

void TestExperimentTree::setupErrorsBuildNothing()
{
    QFETCH(int, item);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    ExperimentSetup setup = fullSetup();
    setup.texts[size_t(item)] = field;
    try {
        // The result is discarded; only whether this call throws matters.
        ExperimentSetupTree(setup);
        // Reaching this line means no exception was thrown, which fails the row.
        QFAIL("the set-up built a tree");
    } catch (const Exception &error) {
        // The kind text tells the list-length failures apart from the conversion failures.
        QCOMPARE(error.kind(), kind);
    }
}

void TestExperimentTree::windowShowsTheTreeAndClosesWithEnterOrEsc()
{
    // The whole check runs once for each key, each time on a fresh window, because exec ends the
    // window.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        TExperimentTreeForm form(nullptr, fullSetup());
        QCOMPARE(form.windowTitle(), QStringLiteral("Experiment Tree"));
        auto *view = component<QTreeWidget>(&form, "ObjTreeView");
        QStringList shown;
        QStringList shownExpanded;
        QCOMPARE(view->topLevelItemCount(), 1);
        // The widget tree is flattened the same way as the built tree, so captions, order and
        // expanded state compare as plain lists.
        outline(view->topLevelItem(0), 0, shown, shownExpanded);
        QStringList built;
        QStringList builtExpanded;
        outline(ExperimentSetupTree(fullSetup()), 0, built, builtExpanded);
        QCOMPARE(shown, built);
        QCOMPARE(shownExpanded, builtExpanded);
        // The root is the current item when the window opens.
        QCOMPARE(view->currentItem(), view->topLevelItem(0));
        QCOMPARE(component<QPushButton>(&form, "btnOk")->text(), QStringLiteral("Close"));

        DialogScript dialogs;
        // The script acts once exec shows the window. A key press on the tree view is expected to
        // end the dialog as Accepted for both Escape and Return.
        dialogs.expect<TExperimentTreeForm>(
            [key, view](TExperimentTreeForm *) { QTest::keyClick(view, Qt::Key(key)); });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        VERIFY_DIALOGS(dialogs);
    }
}

void TestExperimentTree::windowOfAFailingSetupIsNeverMade()
{
    ExperimentSetup setup = fullSetup();
    // "[none]x" is not the marker, so the shaking field is parsed as a one-item list and runs out
    // of items.
    setup.texts[SetupItem::ShakingSettings] = QStringLiteral("[none]x");
    QVERIFY_THROWS_EXCEPTION(ListIndexError, TExperimentTreeForm(nullptr, setup));
    // No window of this type may be left among the top-level widgets after its constructor throws.
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TExperimentTreeForm *>(window));
}

QTEST_MAIN(TestExperimentTree)
#include "tst_exptree.moc"
