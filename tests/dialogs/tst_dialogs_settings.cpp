/*
 * Qt Test cases for the Settings window (TPreferenceForm) and the Computer Information window
 * (TProtoForm). Most tests give the forms a FakeSystem, whose fields set the address and online
 * state, processor count, speed, memory, free disk space, names and a load failure, and which
 * records every path asked about for disk space in diskPaths. Opening reads every value and runs
 * the speed, memory and disk checks; each later refresh through Timer1Timer reads again only
 * speed, disk space, address and state, and checks only speed and disk. MessageBoxRecorder
 * collects message boxes so load errors can be counted. thisMachine uses the default constructors
 * against the real workstation.
 */
#include "common/LoadFailed.h"
#include "platform/system/ProgramFolder.h"
#include "dialogs/preference.h"
#include "dialogs/proto.h"
#include "platform/widgets/EllipsisLabel.h"
#include "platform/widgets/WizardHeader.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"

#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>

namespace {

// WindowText is the palette role a label draws its text with, so this is the colour the user sees.
QColor colorOf(const QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The static_cast assumes any widget that is not an EllipsisLabel is a QLabel; the callers here
// pass only those two kinds.
QString textOf(const QWidget *label)
{
    if (auto ellipsis = qobject_cast<const EllipsisLabel *>(label))
        return ellipsis->text();
    return static_cast<const QLabel *>(label)->text();
}

// Expected colours and exact warning texts for the three checks of the information window.
const QColor Blue(0x00, 0x00, 0xFF);
const QColor Red(0xFF, 0x00, 0x00);
const QString SpeedWarning = QStringLiteral("Warning! Faster CPU recommended!");
const QString DiskWarning = QStringLiteral("Warning! Less than 500MB free!");
const QString MemoryWarning = QStringLiteral("Warning! More memory recommended!");

// A check's outcome as the user sees it: the value's colour, and the mark's text and colour.
struct Mark
{
    // Colour of the value label (speed, memory or disk).
    QColor value;
    QString text;
    // Colour of the warning label, which can differ from the value's; see redStaysRed.
    QColor mark;
};

void verifyMark(const QLabel *value, const QLabel *mark, const Mark &expected)
{
    QCOMPARE(colorOf(value), expected.value);
    // isVisibleTo the window holds even when the form was never shown, as long as the mark itself
    // is not hidden.
    QVERIFY(mark->isVisibleTo(mark->window()));
    QCOMPARE(mark->text(), expected.text);
    QCOMPARE(colorOf(mark), expected.mark);
}

} // namespace

class TestDialogsSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsShowsWorkstation_data();
    void settingsShowsWorkstation();
    void settingsLoadFailure();
    void settingsOpensComputerInformation();
    void settingsHelp();
    void informationLabels();
    void informationFitsItsWindow();
    void checks_data();
    void checks();
    void redStaysRed();
    void refreshEvery1500ms();
    void freeDiskSpaceInWholeMegabytes();
    void informationCloses();
    void thisMachine();
};

void TestDialogsSettings::settingsShowsWorkstation_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("status");
    QTest::newRow("online") << true << QStringLiteral("192.168.10.44") << QStringLiteral("online");
    QTest::newRow("offline") << false << QStringLiteral("127.0.0.1") << QStringLiteral("offline");
}

void TestDialogsSettings::settingsShowsWorkstation()
{
    QFETCH(bool, online);
    QFETCH(QString, ip);
    QFETCH(QString, status);
    // state pairs the address with the online flag; the status label is expected to read online or
    // offline from that flag.
    FakeSystem machine;
    machine.state = {ip, online};
    MessageBoxRecorder boxes;
    TPreferenceForm form(nullptr, &machine);
    auto *btnCancel = component<QPushButton>(&form, "btnCancel");
    auto *AppPathLabel1 = component<EllipsisLabel>(&form, "AppPathLabel1");
    // A normal load must neither set LoadFailed nor show any message box.
    QVERIFY(!form.LoadFailed);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(form.size(), QSize(386, 306));
    QCOMPARE(component<WizardHeader>(&form, "JvgWizardHeader1")->caption(),
             QStringLiteral("Settings"));
    QCOMPARE(component<WizardHeader>(&form, "JvgWizardHeader1")->comment(),
             QStringLiteral("Network and System information"));
    QCOMPARE(component<QGroupBox>(&form, "GroupBox6")->title(),
             QStringLiteral("Client Network Information"));
    QCOMPARE(component<QPushButton>(&form, "Button1")->text(),
             QStringLiteral("Computer Information"));
    QCOMPARE(btnCancel->text(), QStringLiteral("Close"));
    QVERIFY(btnCancel->isDefault());

    // The fake's default computer name; refreshEvery1500ms relies on the same default.
    QCOMPARE(component<QLabel>(&form, "ServerName")->text(), QStringLiteral("LAB-PC-07"));
    QCOMPARE(component<QLabel>(&form, "IP")->text(), ip);
    QCOMPARE(component<QLabel>(&form, "Status")->text(), status);
    // The program folder with its trailing separator, whole in the hint; the label shortens
    // it in the middle when it is too long.
    QCOMPARE(AppPathLabel1->text(), programFolder());
    QVERIFY(AppPathLabel1->text().endsWith(u'/'));
    QCOMPARE(AppPathLabel1->toolTip(), programFolder());

    // Close answers Cancel.
    QCOMPARE(runModal(form, [&] { QTest::mouseClick(btnCancel, Qt::LeftButton); }),
             int(QDialog::Rejected));
}

void TestDialogsSettings::settingsLoadFailure()
{
    FakeSystem machine;
    machine.failNames = true;
    MessageBoxRecorder boxes;
    // Created with new because ExecIfLoaded must get rid of a form whose load failed; the QPointer
    // turning null proves the form was destroyed.
    QPointer<TPreferenceForm> form = new TPreferenceForm(nullptr, &machine);
    QVERIFY(form->LoadFailed);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Error during loading..."));
    QCOMPARE(boxes.last().title, QStringLiteral("Error"));
    // Flags 0 is the plain box the recorder saw, with no extra buttons or icon flags.
    QCOMPARE(boxes.last().flags, 0u);
    QCOMPARE(ExecIfLoaded(form.data()), -1);
    QVERIFY(form.isNull());
}

void TestDialogsSettings::settingsOpensComputerInformation()
{
    FakeSystem machine;
    TPreferenceForm form(nullptr, &machine);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPointer<TProtoForm> information;
    DialogScript dialogs1;
    // The information window opened by Button1 must be a child of the Settings window and report
    // the same computer name; it is closed with its own button.
    dialogs1.expectAny([&](QWidget *w) {
        information = qobject_cast<TProtoForm *>(w);
        QVERIFY(information);
        QCOMPARE(information->parentWidget(), &form);
        // The same workstation as the Settings window's.
        QCOMPARE(component<EllipsisLabel>(information, "lblPCName")->text(),
                 QStringLiteral("LAB-PC-07"));
        QTest::mouseClick(component<QPushButton>(information, "btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(component<QPushButton>(&form, "Button1"), Qt::LeftButton);
    // Null after the click returns: the information window was destroyed on closing, and the
    // Settings window stayed open.
    QVERIFY(information.isNull());
    QVERIFY(form.isVisible());
}

void TestDialogsSettings::settingsHelp()
{
    FakeSystem machine;
    TPreferenceForm form(nullptr, &machine);
    form.show();
    QTest::mouseClick(component<QPushButton>(&form, "btnHelp"), Qt::LeftButton);
    verifyHelpTopic(24, false);
}

void TestDialogsSettings::informationLabels()
{
    FakeSystem machine;
    machine.processors = 8;
    machine.mhz = 3201;
    // 16384 MB plus 1023 KB is 17180917760 bytes; integer division by 1048576 bytes per megabyte
    // gives 16384.
    machine.memoryBytes = megabytes(16384) + 1023 * 1024; // rounded down to whole MB
    machine.diskBytes = megabytes(51234);
    TProtoForm form(nullptr, &machine);
    QCOMPARE(form.windowTitle(), QStringLiteral("Computer Information"));
    QCOMPARE(component<QPushButton>(&form, "btnOk")->text(), QStringLiteral("Close"));

    const QList<std::pair<QWidget *, QString>> values = {
        {component<QLabel>(&form, "lblCPU"), QStringLiteral("8")},
        {component<QLabel>(&form, "lblSpeed"), QStringLiteral("3201MHz")},
        {component<QLabel>(&form, "lblMemory"), QStringLiteral("16384MB")},
        {component<QLabel>(&form, "lblHDD"), QStringLiteral("51234MB")},
        {component<EllipsisLabel>(&form, "lblOS"), QStringLiteral("Test OS 1")},
        {component<EllipsisLabel>(&form, "lblLevel"), QStringLiteral("kernel 1.2.3")},
        {component<EllipsisLabel>(&form, "lblPCName"), QStringLiteral("LAB-PC-07")},
        {component<EllipsisLabel>(&form, "lblUserName"), QStringLiteral("analyst")},
        {component<EllipsisLabel>(&form, "lblIP"), QStringLiteral("10.1.2.3")},
        {component<EllipsisLabel>(&form, "lblStatus"), QStringLiteral("online")},
    };
    // Every value is drawn in blue when all checks pass, besides showing its text.
    for (const auto &[label, text] : values) {
        QCOMPARE(textOf(label), text);
        QCOMPARE(colorOf(label), Blue);
    }
    // The names and the system texts show themselves whole as hints.
    for (const char *name :
         {"lblOS", "lblLevel", "lblPCName", "lblUserName", "lblIP", "lblStatus"}) {
        const EllipsisLabel *label = component<EllipsisLabel>(&form, name);
        QCOMPARE(label->toolTip(), label->text());
    }

    // The captions and their hints, in order down the window.
    QStringList captions;
    // Only direct children without an object name are captions; the named labels are values and
    // marks. The first four captions carry hints, the rest have empty tool tips.
    for (QLabel *label : component<QGroupBox>(&form, "GroupBox1")
                             ->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->objectName().isEmpty())
            captions << label->text() + u'|' + label->toolTip();
    }
    QCOMPARE(captions, (QStringList{
                           QStringLiteral("Processors: |Number of installed processors"),
                           QStringLiteral("Speed:|Speed of installed processor(s)"),
                           QStringLiteral("Memory:|Total amount of installed memory"),
                           QStringLiteral("HDD Space:|Free harddisk space"),
                           QStringLiteral("OS:|"),
                           QStringLiteral("OS Level:|"),
                           QStringLiteral("PC Name:|"),
                           QStringLiteral("User Name:|"),
                           QStringLiteral("IP Address:|"),
                           QStringLiteral("Status:|"),
                       }));
    // The line parts the machine's values from the names and the network.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Bevel1 must lie wholly between the system block, which ends at lblLevel, and the names
    // block, which starts at lblPCName.
    QVERIFY(component<QFrame>(&form, "Bevel1")->geometry().top() >
            component<EllipsisLabel>(&form, "lblLevel")->geometry().bottom());
    QVERIFY(component<QFrame>(&form, "Bevel1")->geometry().bottom() <
            component<EllipsisLabel>(&form, "lblPCName")->geometry().top());
}

void TestDialogsSettings::informationFitsItsWindow()
{
    // Every check warning at once: the longest texts the window shows.
    FakeSystem machine;
    // One processor at 300 MHz, 256 MB memory and 10 MB free disk trip all three checks, so every
    // mark shows its longest text.
    machine.processors = 1;
    machine.mhz = 300;
    machine.memoryBytes = quint64(megabytes(256));
    machine.diskBytes = megabytes(10);
    TProtoForm form(nullptr, &machine);
    auto *GroupBox1 = component<QGroupBox>(&form, "GroupBox1");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The height is fixed at the design's 332; the width may only grow from 271.
    QCOMPARE(form.height(), 332);
    QVERIFY(form.width() >= 271);

    // The names and system texts shorten themselves with an ellipsis; these must show whole.
    QList<QLabel *> labels;
    for (const char *name :
         {"lblCPU", "lblSpeed", "WarningSpeed", "lblMemory", "WarningMem", "lblHDD", "WarningHDD"})
        labels << component<QLabel>(&form, name);
    QVERIFY(form.rect().contains(GroupBox1->geometry()));
    QVERIFY(form.rect().contains(component<QPushButton>(&form, "btnOk")->geometry()));
    QVERIFY(!GroupBox1->geometry().intersects(component<QPushButton>(&form, "btnOk")->geometry()));
    // Each plain label must fit its text without clipping, lie inside GroupBox1 and overlap no
    // other label; starting j at i + 1 checks each pair once.
    for (int i = 0; i < labels.size(); ++i) {
        const QLabel *label = labels.at(i);
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->contentsRect().width(),
                 qPrintable(label->objectName()));
        QVERIFY2(GroupBox1->contentsRect().contains(label->geometry()),
                 qPrintable(label->objectName()));
        for (int j = i + 1; j < labels.size(); ++j)
            QVERIFY(!label->geometry().intersects(labels.at(j)->geometry()));
    }
    // Wider than the design only as far as the longest warning needs.
    if (form.width() > 271)
        QCOMPARE(component<QLabel>(&form, "WarningMem")->width(),
                 component<QLabel>(&form, "WarningMem")->minimumWidth());
}

void TestDialogsSettings::checks_data()
{
    QTest::addColumn<int>("processors");
    QTest::addColumn<quint32>("mhz");
    QTest::addColumn<qint64>("memoryMB");
    QTest::addColumn<qint64>("diskBytes");
    QTest::addColumn<bool>("speedWarns");
    QTest::addColumn<bool>("memoryWarns");
    QTest::addColumn<bool>("diskWarns");
    QTest::addColumn<QString>("hddText");

    // Speed warns when there are fewer than two processors and under 500 MHz (1 CPU or a count of
    // 0 at 450 or 499 warns; 2 CPUs, or 500 MHz, passes). Memory and disk warn below 500 whole
    // megabytes; 500 MB minus one byte shows 499MB and warns. plenty keeps the disk quiet in rows
    // about other checks.
    const qint64 plenty = megabytes(9000);
    QTest::newRow("one CPU at 450 MHz")
        << 1 << 450u << 4096ll << plenty << true << false << false << QStringLiteral("9000MB");
    QTest::newRow("two CPUs at 450 MHz")
        << 2 << 450u << 4096ll << plenty << false << false << false << QStringLiteral("9000MB");
    QTest::newRow("one CPU at 500 MHz")
        << 1 << 500u << 4096ll << plenty << false << false << false << QStringLiteral("9000MB");
    QTest::newRow("no CPU count, slow")
        << 0 << 499u << 4096ll << plenty << true << false << false << QStringLiteral("9000MB");
    QTest::newRow("499 MB memory")
        << 4 << 2000u << 499ll << plenty << false << true << false << QStringLiteral("9000MB");
    QTest::newRow("500 MB memory")
        << 4 << 2000u << 500ll << plenty << false << false << false << QStringLiteral("9000MB");
    QTest::newRow("499 MB disk") << 4 << 2000u << 4096ll << megabytes(499) << false << false << true
                                 << QStringLiteral("499MB");
    QTest::newRow("500 MB disk") << 4 << 2000u << 4096ll << megabytes(500) << false << false
                                 << false << QStringLiteral("500MB");
    QTest::newRow("just under 500 MB disk") << 4 << 2000u << 4096ll << megabytes(500) - 1 << false
                                            << false << true << QStringLiteral("499MB");
    // A failed query reads -1, which the unsigned comparison lets pass.
    QTest::newRow("disk query fails")
        << 4 << 2000u << 4096ll << -1ll << false << false << false << QStringLiteral("-1MB");
    QTest::newRow("everything short")
        << 1 << 300u << 256ll << megabytes(10) << true << true << true << QStringLiteral("10MB");
}

void TestDialogsSettings::checks()
{
    QFETCH(int, processors);
    QFETCH(quint32, mhz);
    QFETCH(qint64, memoryMB);
    QFETCH(qint64, diskBytes);
    QFETCH(bool, speedWarns);
    QFETCH(bool, memoryWarns);
    QFETCH(bool, diskWarns);
    QFETCH(QString, hddText);
    FakeSystem machine;
    machine.processors = processors;
    machine.mhz = mhz;
    // Memory is given in whole megabytes here and turned into bytes for the fake.
    machine.memoryBytes = quint64(megabytes(memoryMB));
    machine.diskBytes = diskBytes;

    TProtoForm form(nullptr, &machine);
    auto *lblHDD = component<QLabel>(&form, "lblHDD");
    QCOMPARE(lblHDD->text(), hddText);
    // A warning at opening keeps the mark's red from the design; a pass shows a blue "OK".
    auto expected = [](bool warns, const QString &warning) {
        // At opening a warning leaves the red value, red warning text and red mark, while a pass
        // turns both blue with "OK".
        return warns ? Mark{Red, warning, Red} : Mark{Blue, QStringLiteral("OK"), Blue};
    };
    verifyMark(component<QLabel>(&form, "lblSpeed"), component<QLabel>(&form, "WarningSpeed"),
               expected(speedWarns, SpeedWarning));
    verifyMark(component<QLabel>(&form, "lblMemory"), component<QLabel>(&form, "WarningMem"),
               expected(memoryWarns, MemoryWarning));
    verifyMark(lblHDD, component<QLabel>(&form, "WarningHDD"), expected(diskWarns, DiskWarning));

    // A refresh with the same values comes to the same marks.
    form.Timer1Timer();
    verifyMark(component<QLabel>(&form, "lblSpeed"), component<QLabel>(&form, "WarningSpeed"),
               expected(speedWarns, SpeedWarning));
    verifyMark(lblHDD, component<QLabel>(&form, "WarningHDD"), expected(diskWarns, DiskWarning));
}

void TestDialogsSettings::redStaysRed()
{
    // Free disk space and speed change while the window is open; each refresh checks again.
    struct Step
    {
        qint64 diskMB;
        quint32 mhz;
        Mark disk;
        Mark speed;
    };
    // Opening with 499 MB disk and 450 MHz warns on both. Once a check passes, its mark turns blue
    // and its value stays red; a later warning shows in that blue; 500 MB and 500 MHz pass again.
    const QList<Step> steps = {
        // Opening: too little disk and a slow single processor.
        {499, 450, {Red, DiskWarning, Red}, {Red, SpeedWarning, Red}},
        // Above the limits: the marks turn blue "OK", the values stay red.
        {600, 800, {Red, QStringLiteral("OK"), Blue}, {Red, QStringLiteral("OK"), Blue}},
        // Below again: the warning shows in the blue the mark has turned.
        {499, 450, {Red, DiskWarning, Blue}, {Red, SpeedWarning, Blue}},
        {500, 500, {Red, QStringLiteral("OK"), Blue}, {Red, QStringLiteral("OK"), Blue}},
    };
    FakeSystem machine;
    // One processor makes the speed check depend on the MHz alone; 499 MB memory warns at opening
    // and is never checked again.
    machine.processors = 1;
    machine.memoryBytes = quint64(megabytes(499));
    machine.diskBytes = megabytes(steps.first().diskMB);
    machine.mhz = steps.first().mhz;
    TProtoForm form(nullptr, &machine);
    // The fake is updated before each refresh; the first step needs no refresh because the
    // constructor already checked the opening values.
    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        machine.diskBytes = megabytes(step.diskMB);
        machine.mhz = step.mhz;
        if (i > 0)
            form.Timer1Timer();
        QCOMPARE(component<QLabel>(&form, "lblHDD")->text(),
                 QString::number(step.diskMB) + QStringLiteral("MB"));
        QCOMPARE(component<QLabel>(&form, "lblSpeed")->text(),
                 QString::number(step.mhz) + QStringLiteral("MHz"));
        verifyMark(component<QLabel>(&form, "lblHDD"), component<QLabel>(&form, "WarningHDD"),
                   step.disk);
        verifyMark(component<QLabel>(&form, "lblSpeed"), component<QLabel>(&form, "WarningSpeed"),
                   step.speed);
        // Memory is checked once, at opening, and its warning stays.
        verifyMark(component<QLabel>(&form, "lblMemory"), component<QLabel>(&form, "WarningMem"),
                   {Red, MemoryWarning, Red});
    }
}

void TestDialogsSettings::refreshEvery1500ms()
{
    FakeSystem machine;
    machine.processors = 1;
    TProtoForm form(nullptr, &machine);
    auto *Timer1 = component<QTimer>(&form, "Timer1");
    // The timer is expected to run from construction, before the window is shown.
    QCOMPARE(Timer1->interval(), 1500);
    QVERIFY(Timer1->isActive());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Everything changes; the refresh takes speed, disk space, address and state only.
    machine.processors = 4;
    machine.mhz = 1234;
    machine.memoryBytes = quint64(megabytes(100));
    machine.diskBytes = megabytes(777);
    machine.os = QStringLiteral("Other OS");
    machine.level = QStringLiteral("other level");
    machine.computer = QStringLiteral("OTHER-PC");
    machine.user = QStringLiteral("someone");
    machine.state = {QStringLiteral("127.0.0.1"), false};
    // A 5000 ms timeout leaves room for several 1500 ms ticks before the refreshed status must
    // show.
    QTRY_COMPARE_WITH_TIMEOUT(component<EllipsisLabel>(&form, "lblStatus")->text(),
                              QStringLiteral("offline"), 5000);
    QCOMPARE(component<EllipsisLabel>(&form, "lblIP")->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(component<QLabel>(&form, "lblSpeed")->text(), QStringLiteral("1234MHz"));
    QCOMPARE(component<QLabel>(&form, "lblHDD")->text(), QStringLiteral("777MB"));
    // Processor count and memory keep their opening values (1 and the fake's default of 8192MB),
    // as do the names and system texts.
    QCOMPARE(component<QLabel>(&form, "lblCPU")->text(), QStringLiteral("1"));
    QCOMPARE(component<QLabel>(&form, "lblMemory")->text(), QStringLiteral("8192MB"));
    QCOMPARE(component<EllipsisLabel>(&form, "lblOS")->text(), QStringLiteral("Test OS 1"));
    QCOMPARE(component<EllipsisLabel>(&form, "lblLevel")->text(), QStringLiteral("kernel 1.2.3"));
    QCOMPARE(component<EllipsisLabel>(&form, "lblPCName")->text(), QStringLiteral("LAB-PC-07"));
    QCOMPARE(component<EllipsisLabel>(&form, "lblUserName")->text(), QStringLiteral("analyst"));
    // Memory is not checked again; speed is, with the processor count read at opening.
    QCOMPARE(component<QLabel>(&form, "WarningMem")->text(), QStringLiteral("OK"));
    QCOMPARE(component<QLabel>(&form, "WarningSpeed")->text(), QStringLiteral("OK"));
    // The processor count read at opening was 1, so 450 MHz now warns even though the fake reports
    // 4 processors.
    machine.mhz = 450;
    QTRY_COMPARE_WITH_TIMEOUT(component<QLabel>(&form, "WarningSpeed")->text(), SpeedWarning, 5000);

    // A closed window refreshes no more when its timer falls due.
    const int asked = int(machine.diskPaths.size());
    // Invoking the timeout signal emits it within this call, so its effect can be checked on the
    // next line.
    QVERIFY(QMetaObject::invokeMethod(Timer1, "timeout"));
    QCOMPARE(int(machine.diskPaths.size()), asked + 1);
    form.hide();
    // While the window is hidden, a due timer asks for no disk space, which shows the refresh was
    // skipped.
    QVERIFY(QMetaObject::invokeMethod(Timer1, "timeout"));
    QCOMPARE(int(machine.diskPaths.size()), asked + 1);
}

void TestDialogsSettings::freeDiskSpaceInWholeMegabytes()
{
    FakeSystem machine;
    // 500 MB plus 1 MB minus one byte rounds down to 500, since the last megabyte is one byte
    // short.
    machine.diskBytes = megabytes(500) + 1024 * 1024 - 1;
    TProtoForm form(nullptr, &machine);
    // The file system asked about is the one holding the program.
    QCOMPARE(machine.diskPaths.value(0), programFolder());
    QCOMPARE(form.GetFreeDiskSpaceMB(programFolder()), 500);
    // An empty path and a failed query (-1 bytes) both give -1.
    QCOMPARE(form.GetFreeDiskSpaceMB(QString()), -1);
    machine.diskBytes = -1;
    QCOMPARE(form.GetFreeDiskSpaceMB(programFolder()), -1);
    // More than a 32-bit count of megabytes holds stays at the largest one.
    machine.diskBytes = megabytes(qint64(1) << 33);
    QCOMPARE(form.GetFreeDiskSpaceMB(programFolder()), std::numeric_limits<int>::max());
}

void TestDialogsSettings::informationCloses()
{
    FakeSystem machine;
    TProtoForm form(nullptr, &machine);
    const int result = runModal(form, [&] {
        // Close is no cancel button: Esc leaves the window open.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QTest::mouseClick(component<QPushButton>(&form, "btnOk"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestDialogsSettings::thisMachine()
{
    // Against the real workstation only what must hold anywhere is checked.
    MessageBoxRecorder boxes;
    TPreferenceForm settings;
    QVERIFY(!settings.LoadFailed);
    QCOMPARE(boxes.count(), 0);
    // The Settings window reports the real host name, and its address must parse as IPv4.
    QCOMPARE(component<QLabel>(&settings, "ServerName")->text(), QSysInfo::machineHostName());
    const QHostAddress address(component<QLabel>(&settings, "IP")->text());
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    // Status must read offline exactly when the address is a loopback one, otherwise online.
    QCOMPARE(component<QLabel>(&settings, "Status")->text(),
             address.isLoopback() ? QStringLiteral("offline") : QStringLiteral("online"));

    TProtoForm form;
    // Only bounds that hold on any machine are checked: at least one processor, a digits-then-MHz
    // speed, at least 64 MB memory and a non-negative free disk figure.
    QVERIFY(component<QLabel>(&form, "lblCPU")->text().toInt() >= 1);
    const QRegularExpression speed(QStringLiteral("^\\d+MHz$"));
    QVERIFY2(speed.match(component<QLabel>(&form, "lblSpeed")->text()).hasMatch(),
             qPrintable(component<QLabel>(&form, "lblSpeed")->text()));
    QVERIFY(component<QLabel>(&form, "lblMemory")->text().endsWith(QStringLiteral("MB")));
    QVERIFY(component<QLabel>(&form, "lblMemory")->text().chopped(2).toLongLong() >= 64);
    QVERIFY(component<QLabel>(&form, "lblHDD")->text().endsWith(QStringLiteral("MB")));
    QVERIFY(component<QLabel>(&form, "lblHDD")->text().chopped(2).toLongLong() >= 0);
    QVERIFY(!component<EllipsisLabel>(&form, "lblOS")->text().isEmpty());
    QVERIFY(
        component<EllipsisLabel>(&form, "lblLevel")->text().contains(QSysInfo::kernelVersion()));
    QCOMPARE(component<EllipsisLabel>(&form, "lblPCName")->text(), QSysInfo::machineHostName());
    QVERIFY(!component<EllipsisLabel>(&form, "lblUserName")->text().isEmpty());
    // Both windows must report the same address and state for the real machine.
    QCOMPARE(component<EllipsisLabel>(&form, "lblIP")->text(),
             component<QLabel>(&settings, "IP")->text());
    QCOMPARE(component<EllipsisLabel>(&form, "lblStatus")->text(),
             component<QLabel>(&settings, "Status")->text());
    // Whatever the real checks decide, each mark shows some text, a warning or "OK".
    for (QLabel *mark :
         {component<QLabel>(&form, "WarningSpeed"), component<QLabel>(&form, "WarningMem"),
          component<QLabel>(&form, "WarningHDD")})
        QVERIFY(!mark->text().isEmpty());
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDialogsSettings)
#include "tst_dialogs_settings.moc"
