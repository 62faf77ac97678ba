#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// A desk calculator with a paper tape. It works as a common desk calculator does:
// - operators act left to right as they are pressed (2 + 3 × 4 = 20); a second operator
//   pressed in a row replaces the first;
// - = completes the pending operation; pressed again it repeats the last operation with the
//   same second operand (2 + 3 = = gives 8); = straight after an operator takes the first
//   operand again (5 × = gives 25);
// - % after + or − takes that percentage of the first operand (200 + 10 % = gives 220), after
//   × or ÷ it is the entry divided by 100 (200 × 10 % = gives 20), on its own it divides the
//   entry by 100;
// - values keep their full precision; the display and the tape show them rounded (half away
//   from zero) to the display's decimals, never with more than fifteen significant digits:
//   a value that does not fit the display's width at its current size (or has more digits)
//   drops decimals, then takes the exponent form ("1.52415787501905E16"); a narrow display
//   takes a smaller font, so that a full entry of fifteen digits still fits;
// - division by zero, the root of a negative number and a result of 1E100 or more in size
//   (beyond the exponent's two digits) show "Error", which only C or CE clears;
// - the memory keys act on the displayed value; MC and MR are disabled while the memory holds
//   0, as a desk calculator's memory indicator goes out;
// - the tape records each value entered with the key that took it ("2.00 +", "3.00 =") and
//   each result of = marked with '*' ("5.00 *"), memory operations with their key
//   ("5.00 M+"); the item count is the number of values entered in the current calculation,
//   which a new number typed after = or C starts afresh.
// Keyboard: digits, '.' or ',', + - * /, = or Enter, %, Backspace (back) and Delete (clear
// entry).
class Calculator : public QWidget
{
    Q_OBJECT

public:
    enum class Key {
        Digit0,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        Decimal,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equals,
        Percent,
        SquareRoot,
        ChangeSign,
        Reciprocal,
        Back,
        ClearEntry,
        Clear,
        MemoryClear,
        MemoryRecall,
        MemoryAdd,
        MemorySubtract,
        MemoryStore,
        ClearTape,
    };
    // The groups of keys that share a colour.
    enum class KeyGroup { Number, Operator, Function, Edit, Memory };

    explicit Calculator(QWidget *parent = nullptr);

    // Acts as a click on the key.
    void press(Key key);
    // The button of a key (objectName "btn" + its name: "btn7", "btnAdd", "btnMemoryClear").
    QPushButton *button(Key key) const;

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    void setTapeHeight(int pixels);
    // The caption colour of a group's keys; disabledMemory for memory keys that are disabled.
    void setKeyColor(KeyGroup group, const QColor &color);
    void setDisabledMemoryColor(const QColor &color);
    void setDisplayColors(const QColor &background, const QColor &text);

    QString displayText() const;
    double value() const;
    double memory() const { return m_memory; }
    bool hasError() const { return m_error; }
    // The tape's lines, oldest first.
    QStringList tape() const;
    int itemCount() const { return m_itemCount; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Operation { None, Add, Subtract, Multiply, Divide };

    void buildKeys();
    void enterDigit(const QString &digit);
    void takeOperator(Operation operation);
    void equals();
    void percent();
    void applyFunction(Key key);
    void changeSign();
    void back();
    void clearAll();
    void memoryKey(Key key);
    // The displayed value becomes the entry that the next key takes; a value the user typed
    // or recalled counts as an item once taken.
    void takeEntry();
    void startNewCalculationIfDone();
    void showValue(double value);
    void setError();
    // Shows "Error" for a value beyond the display's range; true when the value is in it.
    bool checkRange(double value);
    double apply(double left, Operation operation, double right);
    void record(double value, const QString &mark);
    // Rewrites a tape line from the value and mark it keeps, to fit the tape's width.
    void renderTapeLine(int row);
    static QString markOf(Operation operation);
    // The typed entry with the locale's decimal mark.
    QString entryText(const QString &entry) const;
    // The display's font, made smaller where the display is too narrow for a full entry.
    void fitDisplayFont();
    // Whether a text fits the display's width; any text does while it is not shown.
    bool fitsDisplay(const QString &text) const;
    void refresh();
    void updateMemoryKeys();

    QList<QPushButton *> m_buttons;
    QListWidget *m_tapeView = nullptr;
    QLabel *m_itemCountLabel = nullptr;
    QLabel *m_display = nullptr;
    QFont m_displayFont; // at a display wide enough
    QLabel *m_memoryIndicator = nullptr;

    int m_decimals = 2;
    QString m_entryText;      // the digits being typed, while m_typing
    bool m_typing = false;    // a number is being typed
    bool m_entered = false;   // the shown value was typed or recalled and not yet taken
    bool m_awaiting = false;  // an operator was the last key: its second operand is due
    bool m_done = false;      // = was the last key: a new number starts a new calculation
    double m_value = 0;       // the shown value, when not typing
    double m_accumulator = 0; // the first operand of the pending operation
    Operation m_pending = Operation::None;
    Operation m_lastOperation = Operation::None;
    double m_lastOperand = 0;
    bool m_error = false;
    double m_memory = 0;
    int m_itemCount = 0;
};
