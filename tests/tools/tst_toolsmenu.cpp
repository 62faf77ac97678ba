/*
 * Tests the single-instance windows that the main form's Tools menu opens. Each data row names a
 * menu action, the global pointer that windowOf reads for it, and the expected class and title.
 * The test triggers the action and checks for a visible, stay-on-top child of the main form. It
 * then checks that repeated triggers reuse that window, that AppIdle frees it only when hidden and
 * clears the pointer, and that the next trigger makes a new one.
 */
#include "app/zel.h"
#include "tests/shell/ShellTestMain.h"
#include "tools/ExBarCU.h"
#include "tools/calc.h"
#include "tools/convert.h"

#include <QAction>
#include <QPointer>
#include <QTest>

namespace {

// Returns the current value of the named global, so callers read it afresh after each step. Any
// name other than the first two falls through to BarCodeWindow.
QWidget *windowOf(const QString &pointer)
{
    if (pointer == QLatin1String("ConvertWindow"))
        return ConvertWindow;
    if (pointer == QLatin1String("CalcWindow"))
        return CalcWindow;
    return BarCodeWindow;
}

} // namespace

class TestToolsMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneInstanceFreedWhenHidden_data();
    void oneInstanceFreedWhenHidden();
};

void TestToolsMenu::oneInstanceFreedWhenHidden_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::newRow("convert") << "Convert1"
                             << "ConvertWindow"
                             << "TConvertForm"
                             << "Convert";
    QTest::newRow("calculator") << "Calculator1"
                                << "CalcWindow"
                                << "TCalcForm"
                                << "Calculator";
    QTest::newRow("bar codes") << "BarCodes1"
                               << "BarCodeWindow"
                               << "TForm1"
                               << "Bar Codes";
}

void TestToolsMenu::oneInstanceFreedWhenHidden()
{
    QFETCH(QString, item);
    QFETCH(QString, pointer);
    QFETCH(QString, className);
    QFETCH(QString, title);
    // Owned by the stack. The tool windows are its children, as checked below, so any still alive
    // are destroyed with it.
    TZelForm main;
    auto command = main.findChild<QAction *>(item);
    QVERIFY(command);

    command->trigger();
    // QPointer becomes null once the window is deleted, which the idle-pass check below waits for.
    QPointer<QWidget> first = windowOf(pointer);
    QVERIFY(first);
    QCOMPARE(first->metaObject()->className(), className.toLatin1());
    QCOMPARE(first->windowTitle(), title);
    QVERIFY(first->isVisible());
    QCOMPARE(first->parentWidget(), &main);
    QVERIFY(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Asked for again, the window is shown and raised, not made anew; closed and asked for
    // before an idle pass, it is made visible again.
    command->trigger();
    QCOMPARE(windowOf(pointer), first.data());
    first->close();
    QVERIFY(!first->isVisible());
    command->trigger();
    QCOMPARE(windowOf(pointer), first.data());
    QVERIFY(first->isVisible());

    // A visible window survives the idle pass; a hidden one is freed and the next use makes a
    // fresh one.
    main.AppIdle();
    QCOMPARE(windowOf(pointer), first.data());
    first->close();
    main.AppIdle();
    QCOMPARE(windowOf(pointer), nullptr);
    // QTRY_VERIFY keeps processing events until the condition holds, which allows for a deferred
    // deletion.
    QTRY_VERIFY(first.isNull());
    command->trigger();
    QVERIFY(windowOf(pointer));
    QVERIFY(windowOf(pointer)->isVisible());
    // Deleting the window directly must also clear the global pointer.
    delete windowOf(pointer);
    QCOMPARE(windowOf(pointer), nullptr);
}

SHELL_TEST_MAIN(TestToolsMenu)
#include "tst_toolsmenu.moc"
