/*
 * Drives the calculator widget through its own buttons and the keyboard, then checks what it
 * shows: the display text, the tape lines, the item count, the memory and its indicator, key
 * colours and the layout at several window sizes. Each key script is split into words, and each
 * word is mapped to buttons by object name and clicked with the mouse. Data-driven slots build
 * their rows first, and their test slots run one fresh Calculator per row. Tests that need a real
 * window open the full form through ShownCalculator and wait until it is exposed before pressing
 * keys.
 */
#include "platform/calculator/Calculator.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/calc.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

namespace {


// Made the default locale in initTestCase and restored by longNumbersFitTheDisplay, so every
// expected display uses a dot as the decimal mark.
const QLocale us(QLocale::English, QLocale::UnitedStates);

// The key of each word of a key script ("12.5 + 3 =" presses 1, 2, ., 5, +, 3, =).
QString buttonOf(const QString &word)
{
    // Words that name a whole key are matched exactly, so "C" and "CE" stay distinct and "+/-" or
    // "1/x" are not split into single characters.
    static const char *const names[][2] = {{"+", "btnAdd"},           {"-", "btnSubtract"},
                                           {"*", "btnMultiply"},      {"/", "btnDivide"},
                                           {"=", "btnEquals"},        {"%", "btnPercent"},
                                           {"sqrt", "btnSquareRoot"}, {"+/-", "btnChangeSign"},
                                           {"1/x", "btnReciprocal"},  {"back", "btnBack"},
                                           {"CE", "btnClearEntry"},   {"C", "btnClear"},
                                           {"MC", "btnMemoryClear"},  {"MR", "btnMemoryRecall"},
                                           {"M+", "btnMemoryAdd"},    {"M-", "btnMemorySubtract"},
                                           {"MS", "btnMemoryStore"},  {"CT", "btnClearTape"},
                                           {".", "btnDecimal"}};
    // Linear search over the table; the first entry whose word matches wins.
    for (const auto &name : names) {
        if (word == QLatin1String(name[0]))
            return QLatin1String(name[1]);
    }
    // An empty name tells press that the word is a run of digits to be typed one key at a time.
    return QString();
}

// Presses the keys of a script with the mouse, as a user would.
void press(Calculator *calculator, const QString &script)
{
    // Runs of spaces are skipped, so an empty script presses nothing and leaves the starting
    // display.
    for (const QString &word : script.split(u' ', Qt::SkipEmptyParts)) {
        QStringList buttons;
        // A digit run such as "12.5" falls through to the per-character branch: "1" becomes btn1,
        // "." is looked up in the table as btnDecimal, and so on.
        if (!buttonOf(word).isEmpty()) {
            buttons.append(buttonOf(word));
        } else {
            for (const QChar c : word)
                buttons.append(c == u'.' ? buttonOf(QStringLiteral("."))
                                         : QStringLiteral("btn") + c);
        }
        for (const QString &name : buttons) {
            // A missing or disabled key fails the row and names the key, because a click on a
            // disabled button would otherwise be silently ignored.
            auto key = calculator->findChild<QPushButton *>(name);
            QVERIFY2(key, qPrintable(name));
            QVERIFY2(key->isEnabled(), qPrintable(name));
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
}

QString displayOf(const Calculator *calculator)
{
    // The display is read back through its object name, so the label must exist under exactly that
    // name.
    return calculator->findChild<QLabel *>(QStringLiteral("Display"))->text();
}

QStringList tapeOf(const Calculator *calculator)
{
    // Builds the tape text row by row, in the list's own order, so it can be compared with the
    // Calculator's tape().
    auto tape = calculator->findChild<QListWidget *>(QStringLiteral("Tape"));
    QStringList lines;
    for (int row = 0; row < tape->count(); ++row)
        lines.append(tape->item(row)->text());
    return lines;
}

// Reads the caption colour from the key's palette for the given colour group, so enabled and
// disabled colours can be checked separately.
QColor captionColor(const Calculator *calculator, const char *key, QPalette::ColorGroup group)
{
    return calculator->findChild<QPushButton *>(QLatin1String(key))
        ->palette()
        .color(group, QPalette::ButtonText);
}

// A calculator window as the Tools menu shows it.
struct ShownCalculator
{
    // Shows the form and waits for exposure before looking up the embedded calculator, so geometry
    // and keyboard tests see a laid-out window.
    ShownCalculator()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The calculator is a child of the form found by object name; the pointer stays valid only
        // while the form lives.
        calculator = form.findChild<Calculator *>(QStringLiteral("OvcCalculator1"));
        QVERIFY(calculator);
    }
    TCalcForm form;
    Calculator *calculator = nullptr;
};

} // namespace

// Each slot builds its own calculator or window, so no state carries from one test to the next
// except the default locale.
class TestCalc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(us); }

    void arithmetic_data();
    void arithmetic();
    void tape_data();
    void tape();
    void memory_data();
    void memory();
    void keyColours();
    void keyboard();
    void escapeClosesTheWindow();
    void windowSizes();
    void longNumbersFitTheDisplay_data();
    void longNumbersFitTheDisplay();
    void fullEntryFitsTheSmallestDisplay();
    void tapeLinesFitTheTape();
};

// Each row pairs a key script with the exact text the display must show after it; entries being
// typed show as typed, results with two decimals.
void TestCalc::arithmetic_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");

    QTest::newRow("nothing yet") << ""
                                 << "0.00";
    QTest::newRow("typing shows the digits") << "12.5"
                                             << "12.5";
    QTest::newRow("a second point is ignored") << "1.2.3"
                                               << "1.23";
    QTest::newRow("at most fifteen digits") << "1234567890123456789"
                                            << "123456789012345";
    // Operators apply left to right as keys arrive: 2 + 3 gives 5, then 5 × 4 gives 20.
    QTest::newRow("left to right") << "2 + 3 * 4 ="
                                   << "20.00";
    QTest::newRow("running result") << "2 + 3 * 4 -"
                                    << "20.00";
    QTest::newRow("a second operator replaces the first") << "5 + * 2 ="
                                                          << "10.00";
    // Each repeated = reapplies "+ 3": 5, then 8, then 11.
    QTest::newRow("= repeats the last operation") << "2 + 3 = = ="
                                                  << "11.00";
    QTest::newRow("= repeats it on a new number") << "2 + 3 = 10 ="
                                                  << "13.00";
    QTest::newRow("= repeats a division") << "100 / 2 = ="
                                          << "25.00";
    // With no second operand the first is reused, so 5 × 5 gives 25.
    QTest::newRow("= after an operator takes the first operand") << "5 * ="
                                                                 << "25.00";
    QTest::newRow("a result goes on") << "2 + 3 = * 4 ="
                                      << "20.00";
    // For + and - the percent key turns the entry into that share of the first operand: 10 % of
    // 200 is 20, so = gives 220 or 180.
    QTest::newRow("percent of the first operand") << "200 + 10 %"
                                                  << "20.00";
    QTest::newRow("percent added") << "200 + 10 % ="
                                   << "220.00";
    QTest::newRow("percent taken off") << "200 - 10 % ="
                                       << "180.00";
    QTest::newRow("percent multiplied") << "200 * 10 % ="
                                        << "20.00";
    // For × and ÷ the entry becomes a fraction instead: 200 × 0.10 is 20 and 200 ÷ 0.50 is 400.
    QTest::newRow("percent divided") << "200 / 50 % ="
                                     << "400.00";
    QTest::newRow("percent on its own") << "50 %"
                                        << "0.50";
    QTest::newRow("full precision inside") << "1 / 3 * 3 ="
                                           << "1.00";
    QTest::newRow("two decimals shown") << "2 / 3 ="
                                        << "0.67";
    // 0.125 sits exactly between 0.12 and 0.13 and shows as 0.13; the negative row expects -0.13
    // the same way.
    QTest::newRow("half rounds away from zero") << "0.125 + 0 ="
                                                << "0.13";
    QTest::newRow("negative half too") << "0.125 +/- + 0 ="
                                       << "-0.13";
    QTest::newRow("no negative zero") << "0.001 +/- + 0 ="
                                      << "0.00";
    QTest::newRow("square root") << "16 sqrt"
                                 << "4.00";
    QTest::newRow("square root as operand") << "9 + 16 sqrt ="
                                            << "13.00";
    QTest::newRow("reciprocal") << "4 1/x"
                                << "0.25";
    QTest::newRow("sign while typing") << "12 +/-"
                                       << "-12";
    QTest::newRow("sign of a result") << "2 + 3 = +/-"
                                      << "-5.00";
    // +/- right after an operator negates the shown first operand and makes it the entry, so 5 +
    // (-5) gives 0.
    QTest::newRow("negated operand") << "5 + +/- ="
                                     << "0.00";
    QTest::newRow("back") << "123 back"
                          << "12";
    QTest::newRow("back to nothing") << "12 back back back"
                                     << "0";
    QTest::newRow("back leaves a result alone") << "2 + 3 = back"
                                                << "5.00";
    // CE clears only the entry 3, so the pending + 5 takes 2 and gives 7; with nothing typed after
    // CE, = leaves 5.
    QTest::newRow("clear entry keeps the operation") << "5 + 3 CE 2 ="
                                                     << "7.00";
    QTest::newRow("clear entry then =") << "5 + 3 CE ="
                                        << "5.00";
    QTest::newRow("clear") << "5 + 3 C"
                           << "0.00";
    QTest::newRow("clear forgets the operation") << "5 + 3 C 2 ="
                                                 << "2.00";
    QTest::newRow("division by zero") << "1 / 0 ="
                                      << "Error";
    // Once the display shows Error, digits and operators change nothing until C or CE.
    QTest::newRow("error ignores keys") << "1 / 0 = 5 + 2 ="
                                        << "Error";
    QTest::newRow("clear ends an error") << "1 / 0 = C 5 + 2 ="
                                         << "7.00";
    QTest::newRow("clear entry ends an error") << "1 / 0 = CE 4 ="
                                               << "4.00";
    QTest::newRow("root of a negative number") << "4 +/- sqrt"
                                               << "Error";
    QTest::newRow("reciprocal of zero") << "0 1/x"
                                        << "Error";
    // Each "* =" squares the value: about 1e15, 1e30, 1e60, 1e120, 1e240, then an overflowing
    // 1e480.
    QTest::newRow("too large") << "999999999999999 * = * = * = * = * ="
                               << "Error";
}

// A fresh Calculator per row, never shown on screen: clicks reach its buttons without a visible
// window.
void TestCalc::arithmetic()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    Calculator calculator;
    press(&calculator, keys);
    QCOMPARE(displayOf(&calculator), display);
}

// Every tape line is a two-decimal value followed by the key that used it, and each result line
// ends with " *"; items counts the operands entered.
void TestCalc::tape_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("tape");
    QTest::addColumn<int>("items");

    // A result line is appended after "=", so two operands give three lines.
    QTest::newRow("a sum") << "2 + 3 =" << textList({"2.00 +", "3.00 =", "5.00 *"}) << 2;
    QTest::newRow("repeated =") << "2 + 3 = ="
                                << textList(
                                       {"2.00 +", "3.00 =", "5.00 *", "5.00 +", "3.00 =", "8.00 *"})
                                << 2;
    // The second operator rewrites the last line instead of adding one, so "5.00 +" becomes "5.00
    // ×".
    QTest::newRow("replaced operator")
        << "5 + * 2 =" << textList({"5.00 \u00d7", "2.00 =", "10.00 *"}) << 2;
    QTest::newRow("percent") << "200 + 10 % ="
                             << textList({"200.00 +", "10.00 %", "20.00 =", "220.00 *"}) << 2;
    QTest::newRow("functions") << "16 sqrt / 4 1/x ="
                               << textList({"16.00 \u221a", "4.00 \u00f7", "4.00 1/x",
                                           "0.25 =", "16.00 *"})
                               << 2;
    QTest::newRow("items of a long sum")
        << "1 + 2 + 3 + 4 =" << textList({"1.00 +", "2.00 +", "3.00 +", "4.00 =", "10.00 *"}) << 4;
    // The carried result 3 appears on the tape again but is not counted, so 1, 2 and 3 make three
    // items.
    QTest::newRow("a result carried on counts no item")
        << "1 + 2 = * 3 ="
        << textList({"1.00 +", "2.00 =", "3.00 *", "3.00 \u00d7", "3.00 =", "9.00 *"}) << 3;
    // Typing a number right after = starts a new count at one.
    QTest::newRow("a new number after = starts a new count")
        << "1 + 2 = 7 +" << textList({"1.00 +", "2.00 =", "3.00 *", "7.00 +"}) << 1;
    QTest::newRow("clear starts a new count") << "1 + 2 + C" << textList({"1.00 +", "2.00 +"}) << 0;
    // CT empties the tape but leaves the item count at 2, and the next row shows counting going on
    // from there.
    QTest::newRow("clear tape") << "2 + 3 = CT" << textList({}) << 2;
    QTest::newRow("tape goes on after clearing")
        << "2 + 3 = CT + 1 =" << textList({"5.00 +", "1.00 =", "6.00 *"}) << 3;
    QTest::newRow("memory keys") << "5 M+ 2 M- 7 MS" << textList({"5.00 M+", "2.00 M-", "7.00 MS"})
                                 << 0;
    QTest::newRow("an error leaves the tape")
        << "1 / 0 =" << textList({"1.00 \u00f7", "0.00 ="}) << 2;
}

void TestCalc::tape()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, tape);
    QFETCH(int, items);
    Calculator calculator;
    press(&calculator, keys);
    QCOMPARE(tapeOf(&calculator), tape);
    QCOMPARE(calculator.tape(), tape);
    QCOMPARE(calculator.findChild<QLabel *>(QStringLiteral("ItemCount"))->text(),
             QStringLiteral("Items: %1").arg(items));
}

// Rows give the display after the script and the value the Calculator reports for its memory.
void TestCalc::memory_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<double>("memory");

    QTest::newRow("empty") << ""
                           << "0.00" << 0.0;
    QTest::newRow("add") << "5 M+"
                         << "5.00" << 5.0;
    QTest::newRow("add twice and recall") << "5 M+ 3 M+ C MR"
                                          << "8.00" << 8.0;
    QTest::newRow("subtract") << "5 M+ 2 M- MR"
                              << "3.00" << 3.0;
    // Memory exactly zero counts as empty, which the memory slot checks through the disabled MC
    // and MR keys and the blank indicator.
    QTest::newRow("back to zero empties it") << "5 M+ 5 M-"
                                             << "5.00" << 0.0;
    QTest::newRow("store replaces") << "7 MS 2 MS MR"
                                    << "2.00" << 2.0;
    QTest::newRow("clear") << "5 M+ MC"
                           << "5.00" << 0.0;
    // 5 goes to memory; MR then ends the typed 1 and supplies 5 as the second operand, so 1 + 5
    // gives 6.
    QTest::newRow("a result into memory") << "2 + 3 = M+ 1 + MR ="
                                          << "6.00" << 5.0;
    QTest::newRow("recalled as second operand") << "4 M+ 10 + MR ="
                                                << "14.00" << 4.0;
    // M+ stores 4 without ending the entry, so = still uses 4 as the second operand: 10 + 4 gives
    // 14.
    QTest::newRow("the typed entry stays the operand") << "10 + 4 M+ ="
                                                       << "14.00" << 4.0;
    QTest::newRow("C keeps the memory") << "9 MS C"
                                        << "0.00" << 9.0;
}

// The memory value is compared as a double; exact comparison holds because each row uses only
// small whole numbers.
void TestCalc::memory()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(double, memory);
    Calculator calculator;
    press(&calculator, keys);
    QCOMPARE(displayOf(&calculator), display);
    QCOMPARE(calculator.memory(), memory);
    // MC and MR are disabled, and the indicator off, while the memory is empty.
    const bool inUse = memory != 0;
    for (const char *name : {"btnMemoryClear", "btnMemoryRecall"})
        QCOMPARE(calculator.findChild<QPushButton *>(QLatin1String(name))->isEnabled(), inUse);
    for (const char *name : {"btnMemoryAdd", "btnMemorySubtract", "btnMemoryStore"})
        QVERIFY(calculator.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
    QCOMPARE(calculator.findChild<QLabel *>(QStringLiteral("MemoryIndicator"))->text(),
             inUse ? QStringLiteral("M") : QString());
}

// Runs on a shown window so the palettes are those of the form as displayed.
void TestCalc::keyColours()
{
    ShownCalculator shown;
    const Calculator *calculator = shown.calculator;
    const QColor blue(0, 0, 0xFF), red(0xFF, 0, 0), navy(0, 0, 0x80), maroon(0x80, 0, 0),
        gray(0x80, 0x80, 0x80);
    const struct
    {
        const char *key;
        QColor color;
    } keys[] = {{"btn7", blue},           {"btnDecimal", blue},    {"btnAdd", red},
                {"btnEquals", red},       {"btnSquareRoot", navy}, {"btnPercent", navy},
                {"btnReciprocal", navy},  {"btnBack", maroon},     {"btnClear", maroon},
                {"btnClearTape", maroon}, {"btnMemoryAdd", red},   {"btnMemoryStore", red}};
    // Colours are compared in the Active group; the failure message names the key.
    for (const auto &key : keys)
        QVERIFY2(captionColor(calculator, key.key, QPalette::Active) == key.color, key.key);
    // MR is checked in the Disabled group, and the next line confirms it really is disabled, since
    // the memory starts empty.
    QCOMPARE(captionColor(calculator, "btnMemoryRecall", QPalette::Disabled), gray);
    QVERIFY(!calculator->findChild<QPushButton *>(QStringLiteral("btnMemoryRecall"))->isEnabled());
    // The percent key stands on its own; the tape is 46 pixels high.
    QCOMPARE(calculator->findChild<QPushButton *>(QStringLiteral("btnPercent"))->text(),
             QStringLiteral("%"));
    QCOMPARE(calculator->findChild<QListWidget *>(QStringLiteral("Tape"))->height(), 46);
}

// Key clicks go to the calculator widget itself, so the keyboard handling must live there, not
// only on the buttons.
void TestCalc::keyboard()
{
    ShownCalculator shown;
    // Digits, operators, Enter and Backspace typed on the keyboard reach the calculator.
    QTest::keyClicks(shown.calculator, QStringLiteral("12+39"));
    QTest::keyClick(shown.calculator, Qt::Key_Backspace);
    QTest::keyClick(shown.calculator, Qt::Key_Return);
    QCOMPARE(displayOf(shown.calculator), QStringLiteral("15.00"));
    QTest::keyClicks(shown.calculator, QStringLiteral("*2="));
    QCOMPARE(displayOf(shown.calculator), QStringLiteral("30.00"));
    // With the US locale a comma still enters a decimal mark; Enter then repeats × 2 on the new
    // number 7.5.
    QTest::keyClicks(shown.calculator, QStringLiteral("7,5"));
    QTest::keyClick(shown.calculator, Qt::Key_Enter);
    QCOMPARE(displayOf(shown.calculator), QStringLiteral("15.00")); // 7.5 × 2 again
    // Delete after the operator leaves 8 ÷ pending, so typing 4 and = gives 2.
    QTest::keyClicks(shown.calculator, QStringLiteral("8/"));
    QTest::keyClick(shown.calculator, Qt::Key_Delete);
    QTest::keyClicks(shown.calculator, QStringLiteral("4="));
    QCOMPARE(displayOf(shown.calculator), QStringLiteral("2.00"));
    QVERIFY(shown.form.isVisible());
}

// Escape is expected to hide the form even with an operation pending.
void TestCalc::escapeClosesTheWindow()
{
    ShownCalculator shown;
    press(shown.calculator, QStringLiteral("5 +"));
    QTest::keyClick(shown.calculator, Qt::Key_Escape);
    QVERIFY(!shown.form.isVisible());

    // Whatever has the focus: here the tape.
    shown.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown.form));
    auto tape = shown.calculator->findChild<QListWidget *>(QStringLiteral("Tape"));
    // The tape is made focusable first, so the key event really comes from a widget other than the
    // calculator.
    tape->setFocusPolicy(Qt::StrongFocus);
    tape->setFocus();
    QTest::keyClick(tape, Qt::Key_Escape);
    QVERIFY(!shown.form.isVisible());
}

// Checks the title, the stay-on-top flag and a minimum size that clamps any smaller request.
void TestCalc::windowSizes()
{
    ShownCalculator shown;
    QCOMPARE(shown.form.windowTitle(), QStringLiteral("Calculator"));
    QVERIFY(shown.form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // 100 × 100 is below the minimum, so the form settles at 180 × 210; QTRY_COMPARE waits for the
    // resize to arrive.
    shown.form.resize(100, 100);
    QTRY_COMPARE(shown.form.size(), QSize(180, 210));
    // At its smallest and when larger the calculator fills the window and every key stays
    // inside it, each one large enough to read.
    for (const QSize size : {QSize(180, 210), QSize(400, 500)}) {
        // The calculator must grow with the form to exactly its size.
        shown.form.resize(size);
        QTRY_COMPARE(shown.calculator->size(), size);
        const QRect inside = shown.calculator->rect();
        for (QPushButton *key : shown.calculator->findChildren<QPushButton *>()) {
            // Maps each key's origin into calculator coordinates so its rectangle can be tested
            // against the calculator's own rect.
            const QRect place(key->mapTo(shown.calculator, QPoint(0, 0)), key->size());
            QVERIFY2(inside.contains(place), qPrintable(key->objectName()));
            QVERIFY2(key->height() >= 16, qPrintable(key->objectName()));
        }
    }
}

// The locale column sets the default locale for the row; an empty exact column marks rows that end
// in Error.
void TestCalc::longNumbersFitTheDisplay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display"); // at the smallest and at the default size
    QTest::addColumn<QString>("exact");   // the true result, for the digits shown

    const QLocale german(QLocale::German, QLocale::Germany);
    // Fifteen digits fill the display, so no decimals are shown; with fourteen digits one decimal
    // is left, and with thirteen both are.
    QTest::newRow("fifteen digits: no decimals left") << us << "123456789012345 + 1 ="
                                                      << "123456789012346"
                                                      << "123456789012346";
    QTest::newRow("fourteen digits: one decimal") << us << "98765432109876 +/- - 1000000000000 ="
                                                  << "-99765432109876.0"
                                                  << "-99765432109876";
    QTest::newRow("thirteen digits: both decimals") << us << "1234567890123 + 0.25 ="
                                                    << "1234567890123.25"
                                                    << "1234567890123.25";
    // The true product has seventeen digits, more than fit, so the display switches to a mantissa
    // and E exponent.
    QTest::newRow("more digits than a double holds") << us << "123456789 * 123456789 ="
                                                     << "1.524157875019E16"
                                                     << "15241578750190521";
    QTest::newRow("decimal comma") << german << "123456789 * 123456789 ="
                                   << "1,524157875019E16"
                                   << "15241578750190521";
    QTest::newRow("negative, beyond fifteen digits") << us << "123456789012345 +/- * 1000 ="
                                                     << "-1.234567890123E17"
                                                     << "-123456789012345000";
    // Two squarings give about 9.99999999999996e59, which rounds up to 1E60 with no digits after
    // the mark.
    QTest::newRow("rounded up to a power of ten") << us << "999999999999999 * = * ="
                                                  << "1E60"
                                                  << "9.99999999999996e59";
    QTest::newRow("a fraction keeps the decimals") << us << "2 / 3 ="
                                                   << "0.67"
                                                   << "0.666666666666666667";
    QTest::newRow("beyond the display's range, in one step") << us << "999999999999999 * = * = * ="
                                                             << "Error"
                                                             << "";
    // The product stays near 6e99 and the memory reaches about 1.2e100 after the second M+; the
    // row expects Error.
    QTest::newRow("beyond the display's range, in memory")
        << us
        << "999999999999999 * = * = * 999999999999999 = * 999999999999999 = * 6000000000 = M+ M+"
        << "Error"
        << "";
}

// Each row runs twice: at the smallest window and at the default size, where the invalid QSize
// skips the resize.
void TestCalc::longNumbersFitTheDisplay()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, exact);
    QLocale::setDefault(locale);
    // The guard puts the US locale back even when a check fails and returns early.
    const auto restore = qScopeGuard([] { QLocale::setDefault(us); });
    // A new window per size, so nothing typed at the first size carries over.
    for (const QSize size : {QSize(180, 210), QSize()}) {
        ShownCalculator shown;
        if (size.isValid()) {
            shown.form.resize(size);
            QTRY_COMPARE(shown.form.size(), size);
        }
        press(shown.calculator, keys);
        auto label = shown.calculator->findChild<QLabel *>(QStringLiteral("Display"));
        const QString text = label->text();
        QCOMPARE(text, display);
        // The whole text fits its label: nothing is cut.
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(),
                 qPrintable(text));
        // Error rows only check that the text fits.
        if (exact.isEmpty())
            continue;
        // At most fifteen significant digits, and those of the true value, rounded.
        QString mantissa = text.section(u'E', 0, 0);
        mantissa.remove(u'-').remove(locale.decimalPoint());
        while (mantissa.startsWith(u'0'))
            mantissa.remove(0, 1);
        QVERIFY2(mantissa.size() <= 15, qPrintable(text));
        const double value = locale.toDouble(QString(text).replace(u'E', u'e'));
        const double truth = exact.toDouble();
        // One unit in the last shown digit: for "1.524157875019E16" the truth's exponent is 16 and
        // 13 digits are shown, so 10^(16 − 13 + 1) = 10^4; qMax keeps the digit count at least
        // one.
        const double lastDigit = std::pow(10.0, std::floor(std::log10(std::fabs(truth))) -
                                                    qMax(1, int(mantissa.size())) + 1);
        // The shown value must be within half that unit of the truth: 15241578750190521 −
        // 1.524157875019e16 = 521, well under 5000; the 1e-9 allows for double rounding.
        QVERIFY2(std::fabs(value - truth) <= lastDigit / 2 * (1 + 1e-9), qPrintable(text));
    }
}

// Types the longest entry both at the smallest size and at a larger size shrunk afterwards, so the
// display text must keep fitting when the window shrinks.
void TestCalc::fullEntryFitsTheSmallestDisplay()
{
    // Fifteen digits, a sign and a decimal mark fit the display at its smallest, and stay
    // when the window is made smaller after typing.
    for (const QSize typedAt : {QSize(180, 210), QSize(400, 300)}) {
        ShownCalculator shown;
        shown.form.resize(typedAt);
        QTRY_COMPARE(shown.form.size(), typedAt);
        // Fifteen digits, a negative sign and a trailing decimal mark, the widest entry the
        // display can hold.
        press(shown.calculator, QStringLiteral("123456789012345 +/- ."));
        // Shrinks after typing, so the second pass checks that an entry already shown still fits.
        shown.form.resize(180, 210);
        QTRY_COMPARE(shown.form.size(), QSize(180, 210));
        auto display = shown.calculator->findChild<QLabel *>(QStringLiteral("Display"));
        QCOMPARE(display->text(), QStringLiteral("-123456789012345."));
        QVERIFY(display->fontMetrics().horizontalAdvance(display->text()) <=
                display->contentsRect().width());
        press(shown.calculator, QStringLiteral("+ 1 ="));
        // The calculator keeps the full value, and the display shows all fifteen digits of it with
        // no decimals.
        QCOMPARE(shown.calculator->value(), -123456789012344.0);
        QCOMPARE(display->text(), QStringLiteral("-123456789012344"));
    }
}

// At the smallest window the tape lines must fit the viewport without cutting.
void TestCalc::tapeLinesFitTheTape()
{
    ShownCalculator shown;
    shown.form.resize(180, 210);
    QTRY_COMPARE(shown.form.size(), QSize(180, 210));
    // The product, about 1.5e22, is too long for fifteen digits, so the third tape line, the
    // result, must use exponent form.
    press(shown.calculator, QStringLiteral("123456789012345 * 123456789 ="));
    auto tape = shown.calculator->findChild<QListWidget *>(QStringLiteral("Tape"));
    const QStringList lines = tapeOf(shown.calculator);
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines) {
        QVERIFY2(tape->fontMetrics().horizontalAdvance(line) <= tape->viewport()->width(),
                 qPrintable(line));
    }
    // The third line is the result, marked with the trailing " *", and must use an E exponent.
    QVERIFY2(lines.at(2).endsWith(QLatin1String(" *")) && lines.at(2).contains(u'E'),
             qPrintable(lines.at(2)));
}

// The moc include below supplies the meta-object code for the slots, which QTEST_MAIN runs in
// declaration order.
QTEST_MAIN(TestCalc)
#include "tst_calc.moc"
