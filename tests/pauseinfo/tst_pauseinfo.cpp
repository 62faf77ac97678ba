/*
 * Tests a pause notice dialog. The tests check its look: a tool window titled "Pause Information"
 * with no close controls and no buttons, three styled notice labels and two blue bold "Warning!"
 * labels. They also check that it closes itself when a 15 s child timer runs out, that Escape and
 * Return leave it open, and that it centres on the main window even when its parent is another
 * window. Each test reaches the timer through closingTimer, by its object name, so it can shorten,
 * stop or fire it.
 */
#include "observer/pauseinfo.h"

#include "tests/support/Drive.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Returns null when no child is named "Timer1"; design checks for that before the other tests use
// the pointer.
QTimer *closingTimer(TPauseInformForm &form)
{
    return form.findChild<QTimer *>(QStringLiteral("Timer1"));
}

} // namespace

class TestPauseInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void design();
    void closesItselfWhenTimerRunsOut();
    void escapeDoesNotClose();
    void centredOnMainWindow();
};

void TestPauseInfo::design()
{
    TPauseInformForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Pause Information"));
    QVERIFY(form.windowFlags() & Qt::Tool);
    // Without a close button or system menu, the window frame gives the user no way to dismiss the
    // notice.
    QVERIFY(!(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QVERIFY(form.findChildren<QAbstractButton *>().isEmpty());
    QVERIFY(closingTimer(form));
    QVERIFY(closingTimer(form)->isActive());
    QCOMPARE(closingTimer(form)->interval(), 15000);

    struct Text
    {
        QString text;
        bool underline, bold, blue;
    };
    const QList<Text> texts = {
        {QStringLiteral("Machine will pause"), true, true, false},
        {QStringLiteral("Please wait for all activity to complete before working with the "
                        "machine!"),
         false, false, false},
        {QStringLiteral("Heating will remain active during pause at experiment defined "
                        "temperature levels!"),
         false, false, true},
    };
    // Labels are matched by their text, not their order or object name, so changes to the layout
    // don't affect these checks.
    const QList<QLabel *> labels = form.findChildren<QLabel *>();
    for (const Text &t : texts) {
        const auto it = std::find_if(labels.begin(), labels.end(),
                                     [&](QLabel *l) { return l->text() == t.text; });
        QVERIFY2(it != labels.end(), qPrintable(t.text));
        QCOMPARE((*it)->font().underline(), t.underline);
        QCOMPARE((*it)->font().bold(), t.bold);
        // Blueness is compared as a bool, so a label expected to be plain fails if it turns out
        // blue.
        QCOMPARE((*it)->palette().color(QPalette::WindowText) == QColor(Qt::blue), t.blue);
    }
    const int warnings = std::count_if(labels.begin(), labels.end(), [](QLabel *l) {
        return l->text() == QStringLiteral("Warning!") && l->font().bold() &&
               l->palette().color(QPalette::WindowText) == QColor(Qt::blue);
    });
    // Exactly two labels must match; a third or a missing one fails.
    QCOMPARE(warnings, 2);
}

void TestPauseInfo::closesItselfWhenTimerRunsOut()
{
    // Shown modally, the notice ends its own showing when the timer runs out.
    TPauseInformForm form;
    QTimer *timer = closingTimer(form);
    // The shorter interval applies to the timer that is already running, so the test waits 50 ms
    // instead of 15 s.
    timer->setInterval(50);
    QSignalSpy ranOut(timer, &QTimer::timeout);
    // Only so that a notice that never closes fails the test rather than hang it.
    bool givenUp = false;
    // Parented to the form, the fallback is dropped along with the form and can't fire into a
    // later test.
    QTimer::singleShot(60000, &form, [&] {
        givenUp = true;
        form.reject();
    });
    form.exec();
    QVERIFY(!givenUp);
    // Exactly one timeout means the notice closed on the first expiry and was not left waiting for
    // another.
    QCOMPARE(ranOut.count(), 1);
    QVERIFY(!form.isVisible());
    // The timer must be stopped once the notice has closed, so it can't fire again afterwards.
    QVERIFY(!timer->isActive());
}

void TestPauseInfo::escapeDoesNotClose()
{
    TPauseInformForm form;
    // With the timer stopped, only the keys could close the notice before the check below.
    closingTimer(form)->stop();
    bool stillOpen = false;
    // A zero-delay single shot runs once exec's event loop has started, so the keys reach the
    // dialog while it is shown modally.
    QTimer::singleShot(0, &form, [&] {
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(&form, Qt::Key_Return);
        stillOpen = form.isVisible();
        // This is the only thing here that should end exec; if the notice ignored its timer, the
        // test would never get past exec.
        fireTimer(closingTimer(form));
    });
    form.exec();
    QVERIFY(stillOpen);
    QVERIFY(!form.isVisible());
}

void TestPauseInfo::centredOnMainWindow()
{
    QMainWindow main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The owner is a separate tool window placed far outside the main window, so centring on the
    // owner instead would fail the offset check.
    QWidget owner(&main, Qt::Tool);
    owner.setGeometry(1000, 700, 200, 100);
    owner.show();
    TPauseInformForm form(&owner);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Compares the notice's client geometry centre with the main window's frame centre.
    const QPoint offset = form.geometry().center() - main.frameGeometry().center();
    // Up to 4 px of total drift is allowed for rounding; on failure, the message shows the x,y
    // offset.
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(TestPauseInfo)
#include "tst_pauseinfo.moc"
