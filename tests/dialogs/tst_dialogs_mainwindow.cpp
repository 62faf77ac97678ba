/*
 * Runs the main window's About, Preferences and Character Map commands through their menu actions
 * and checks how each window behaves. About and settings open modal over the main window and are
 * deleted once closed; the character map is a single modeless window held in CharMapWindow, hidden
 * on close and freed only by the idle pass. A new main window is built before each test and
 * deleted after it.
 */
#include "app/zel.h"
#include "dialogs/about.h"
#include "dialogs/charmap.h"
#include "dialogs/preference.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

// The main window's commands that open the shell's small windows, run from their menu items.
class TestDialogsMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_form = new TZelForm; }
    void cleanup() { delete m_form; }
    void aboutIsModal();
    void settingsIsModal();
    void characterMapIsOneToolWindow();

private:
    // Looks up the menu action by object name and triggers it; a missing name fails the test with
    // that name shown, but only returns from this helper.
    void trigger(const char *item)
    {
        auto action = m_form->findChild<QAction *>(QLatin1String(item));
        QVERIFY2(action, item);
        action->trigger();
    }

    TZelForm *m_form = nullptr;
};

void TestDialogsMainWindow::aboutIsModal()
{
    QPointer<TAboutForm> about;
    DialogScript dialogs1;
    dialogs1.expectAny([&](QWidget *w) {
        about = qobject_cast<TAboutForm *>(w);
        QVERIFY(about);
        QCOMPARE(about->parentWidget(), m_form);
        QTest::mouseClick(component<QPushButton>(about, "btnOk"), Qt::LeftButton);
    });
    trigger("About1");
    QVERIFY(about.isNull()); // deleted once closed
}

void TestDialogsMainWindow::settingsIsModal()
{
    MessageBoxRecorder boxes;
    QPointer<TPreferenceForm> settings;
    DialogScript dialogs2;
    dialogs2.expectAny([&](QWidget *w) {
        settings = qobject_cast<TPreferenceForm *>(w);
        QVERIFY(settings);
        QCOMPARE(settings->parentWidget(), m_form);
        QTest::mouseClick(component<QPushButton>(settings, "btnCancel"), Qt::LeftButton);
    });
    trigger("Preferences1");
    QVERIFY(settings.isNull());
    QCOMPARE(boxes.count(), 0);
}

void TestDialogsMainWindow::characterMapIsOneToolWindow()
{
    // CharMapWindow must start null, so a character map left over from elsewhere fails here.
    QCOMPARE(CharMapWindow, nullptr);
    trigger("CharacterMap1");
    QPointer<TCharMapForm> first = CharMapWindow;
    QVERIFY(first && first->isVisible());
    QVERIFY(!first->isModal());
    QCOMPARE(first->parentWidget(), m_form);

    // Asked for again, the same window; closed, it is only hidden until the idle pass.
    trigger("CharacterMap1");
    QCOMPARE(CharMapWindow, first.data());
    QTest::mouseClick(component<QPushButton>(first, "btnOk"), Qt::LeftButton);
    QVERIFY(first && !first->isVisible());
    trigger("CharacterMap1");
    QCOMPARE(CharMapWindow, first.data());
    QVERIFY(first->isVisible());

    // The idle pass frees a hidden one; the next command makes a new one.
    m_form->AppIdle();
    QCOMPARE(CharMapWindow, first.data());
    QTest::mouseClick(component<QPushButton>(first, "btnOk"), Qt::LeftButton);
    m_form->AppIdle();
    QCOMPARE(CharMapWindow, nullptr);
    // CharMapWindow is already null but the window itself may be deleted later, so the test waits
    // with QTRY_VERIFY instead of checking at once.
    QTRY_VERIFY(first.isNull());
    trigger("CharacterMap1");
    QVERIFY(CharMapWindow && CharMapWindow->isVisible());
}

SHELL_TEST_MAIN(TestDialogsMainWindow)
#include "tst_dialogs_mainwindow.moc"
