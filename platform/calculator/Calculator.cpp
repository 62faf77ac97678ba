/*
 * A desk-calculator widget with a paper tape, a one-line display, a memory register and a key pad
 * built from a key table. Button clicks and keyboard keys both go through press(), which sends
 * each key to a handler and then calls refresh() to redraw the display, memory indicator, item
 * count and memory keys. The handlers share state. It covers the typed text, the shown value, the
 * accumulator, the pending and last operations, the memory and the flags that order typing,
 * operators, = and errors. Operations chain left to right with no precedence, and = repeats the
 * last operation. Each tape line keeps its value and mark as item data, so its text can be
 * refitted when the tape's width changes.
 */
#include "platform/calculator/Calculator.h"

#include "platform/text/NumberText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

namespace {

using Key = Calculator::Key;
using KeyGroup = Calculator::KeyGroup;

// One key of the table. `name` becomes the button's object name after "btn", and `caption` is its
// UTF-16 face text. `row` and `column` place it in the pad grid, and the spans let Equals take two
// rows and Digit0 two columns.
struct KeyInfo
{
    Key key;
    const char *name;
    const char16_t *caption;
    KeyGroup group;
    int row;
    int column;
    int rowSpan = 1;
    int columnSpan = 1;
};

// Every key with its place on the key pad (row -1: outside the pad).
constexpr KeyInfo Keys[] = {
    {Key::MemoryClear, "MemoryClear", u"MC", KeyGroup::Memory, 0, 0},
    {Key::Back, "Back", u"\u2190", KeyGroup::Edit, 0, 1},
    {Key::ClearEntry, "ClearEntry", u"CE", KeyGroup::Edit, 0, 2},
    {Key::Clear, "Clear", u"C", KeyGroup::Edit, 0, 3},
    {Key::ChangeSign, "ChangeSign", u"\u00B1", KeyGroup::Function, 0, 4},
    {Key::SquareRoot, "SquareRoot", u"\u221A", KeyGroup::Function, 0, 5},
    {Key::MemoryRecall, "MemoryRecall", u"MR", KeyGroup::Memory, 1, 0},
    {Key::Digit7, "7", u"7", KeyGroup::Number, 1, 1},
    {Key::Digit8, "8", u"8", KeyGroup::Number, 1, 2},
    {Key::Digit9, "9", u"9", KeyGroup::Number, 1, 3},
    {Key::Divide, "Divide", u"\u00F7", KeyGroup::Operator, 1, 4},
    {Key::Percent, "Percent", u"%", KeyGroup::Function, 1, 5},
    {Key::MemoryAdd, "MemoryAdd", u"M+", KeyGroup::Memory, 2, 0},
    {Key::Digit4, "4", u"4", KeyGroup::Number, 2, 1},
    {Key::Digit5, "5", u"5", KeyGroup::Number, 2, 2},
    {Key::Digit6, "6", u"6", KeyGroup::Number, 2, 3},
    {Key::Multiply, "Multiply", u"\u00D7", KeyGroup::Operator, 2, 4},
    {Key::Reciprocal, "Reciprocal", u"1/x", KeyGroup::Function, 2, 5},
    {Key::MemorySubtract, "MemorySubtract", u"M\u2212", KeyGroup::Memory, 3, 0},
    {Key::Digit1, "1", u"1", KeyGroup::Number, 3, 1},
    {Key::Digit2, "2", u"2", KeyGroup::Number, 3, 2},
    {Key::Digit3, "3", u"3", KeyGroup::Number, 3, 3},
    {Key::Subtract, "Subtract", u"\u2212", KeyGroup::Operator, 3, 4},
    {Key::Equals, "Equals", u"=", KeyGroup::Operator, 3, 5, 2, 1},
    {Key::MemoryStore, "MemoryStore", u"MS", KeyGroup::Memory, 4, 0},
    {Key::Digit0, "0", u"0", KeyGroup::Number, 4, 1, 1, 2},
    {Key::Decimal, "Decimal", u".", KeyGroup::Number, 4, 3},
    {Key::Add, "Add", u"+", KeyGroup::Operator, 4, 4},
    {Key::ClearTape, "ClearTape", u"Clear Tape", KeyGroup::Edit, -1, 0},
};

// Linear search of the table. A key not in it yields the first entry (MemoryClear), so button()
// then returns that key's button rather than null.
const KeyInfo &infoOf(Key key)
{
    for (const KeyInfo &info : Keys) {
        if (info.key == key)
            return info;
    }
    return Keys[0];
}

constexpr int MaxDigits = NumberText::MaxSignificantDigits;
// The display shows exponents of two digits at most: from this size on a result is an error.
constexpr double DisplayRange = 1e100;
// The smallest font of a narrow display.
constexpr double MinimumDisplayPoints = 7;
// What a tape line keeps besides its text: the value and the key's mark.
constexpr int TapeValueRole = Qt::UserRole;
constexpr int TapeMarkRole = Qt::UserRole + 1;

// Edits a copy of the button's palette for one colour group only, so the other groups keep their
// colours, then sets it back.
void setCaptionColor(QPushButton *button, QPalette::ColorGroup group, const QColor &color)
{
    QPalette palette = button->palette();
    palette.setColor(group, QPalette::ButtonText, color);
    button->setPalette(palette);
}

} // namespace

// The order matters: buildKeys() must fill m_buttons before button() is used for the count row and
// the pad, since button() looks buttons up by table index.
Calculator::Calculator(QWidget *parent)
    : QWidget(parent)
{
    // The widget takes focus, and its buttons and tape never do, so typed keys always reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    m_tapeView = new QListWidget(this);
    m_tapeView->setObjectName(QStringLiteral("Tape"));
    m_tapeView->setFocusPolicy(Qt::NoFocus);
    m_tapeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tapeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tapeView->setFixedHeight(46);
    QFont tapeFont = m_tapeView->font();
    tapeFont.setStyleHint(QFont::Monospace);
    // The Monospace hint is the fallback when this family is missing, so the digits of tape lines
    // still line up in columns.
    tapeFont.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_tapeView->setFont(tapeFont);
    // The viewport narrows when the scroll bar comes.
    m_tapeView->viewport()->installEventFilter(this);

    m_itemCountLabel = new QLabel(this);
    m_itemCountLabel->setObjectName(QStringLiteral("ItemCount"));

    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_displayFont = m_display->font();
    // m_displayFont stays at this largest size; fitDisplayFont() always shrinks from it, never
    // from the display's current font.
    m_displayFont.setPointSizeF(m_displayFont.pointSizeF() * 1.4);
    m_displayFont.setBold(true);
    m_display->setFont(m_displayFont);
    // A smaller font for a narrow display leaves the display's height as it is.
    m_display->setMinimumHeight(QFontMetrics(m_displayFont).height());
    // The number is fitted to the display, never the display to the number.
    m_display->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Resize and Show on the display refit its font and text in eventFilter().
    m_display->installEventFilter(this);
    m_memoryIndicator = new QLabel(QStringLiteral("M"), this);
    m_memoryIndicator->setObjectName(QStringLiteral("MemoryIndicator"));
    // As wide with the M as without it, so that the display keeps its width.
    m_memoryIndicator->setFixedWidth(m_memoryIndicator->sizeHint().width());
    // This panel is the display's parent once the row layout adds it, and setDisplayColors()
    // relies on that to colour the panel.
    auto displayPanel = new QFrame(this);
    displayPanel->setObjectName(QStringLiteral("DisplayPanel"));
    displayPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto-fill the panel's Window colour would not be painted behind the display.
    displayPanel->setAutoFillBackground(true);
    auto displayRow = new QHBoxLayout(displayPanel);
    displayRow->setContentsMargins(4, 1, 4, 1);
    displayRow->addWidget(m_memoryIndicator);
    displayRow->addWidget(m_display, 1);

    buildKeys();

    auto countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addWidget(m_itemCountLabel, 1);
    countRow->addWidget(button(Key::ClearTape));

    auto pad = new QGridLayout;
    pad->setSpacing(3);
    // Keys at row -1 (Clear Tape) stay out of the grid; Clear Tape sits in the count row instead.
    for (const KeyInfo &info : Keys) {
        if (info.row >= 0)
            pad->addWidget(button(info.key), info.row, info.column, info.rowSpan, info.columnSpan);
    }
    // Equal stretch on the 5 rows and 6 columns keeps every key cell the same size as the widget
    // grows.
    for (int row = 0; row < 5; ++row)
        pad->setRowStretch(row, 1);
    for (int column = 0; column < 6; ++column)
        pad->setColumnStretch(column, 1);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(m_tapeView);
    layout->addLayout(countRow);
    layout->addWidget(displayPanel);
    // The pad's stretch of 1 gives it all extra height; the tape and display keep their heights.
    layout->addLayout(pad, 1);

    // The display starts in the widget's Base and Text colours, like an entry field.
    setDisplayColors(palette().color(QPalette::Base), palette().color(QPalette::Text));
    refresh();
}

// Buttons are appended in table order, so a key's index in m_buttons equals its index in Keys;
// button() depends on this.
void Calculator::buildKeys()
{
    for (const KeyInfo &info : Keys) {
        auto key = new QPushButton(QString::fromUtf16(info.caption), this);
        key->setObjectName(QStringLiteral("btn") + QLatin1String(info.name));
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        key->setMinimumSize(22, 17);
        if (info.key == Key::ClearTape)
            key->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Only the face shows the locale's decimal mark; the entry itself always keeps '.'.
        if (info.key == Key::Decimal)
            key->setText(QLocale().decimalPoint());
        const Key which = info.key;
        connect(key, &QPushButton::clicked, this, [this, which] { press(which); });
        m_buttons.append(key);
    }
    QPushButton *clearTape = button(Key::ClearTape);
    // Clear Tape gets a fixed, text-sized shape instead of the pad's expanding keys: as wide as
    // its caption and the font height plus 6 pixels high.
    clearTape->setMinimumSize(clearTape->sizeHint().width(), 0);
    clearTape->setFixedHeight(clearTape->fontMetrics().height() + 6);
}

// The key's index comes from the pointer distance of its table entry. QList::value gives null for
// an index outside the list.
QPushButton *Calculator::button(Key key) const
{
    const auto index = std::distance(std::begin(Keys), &infoOf(key));
    return m_buttons.value(int(index));
}

// Decimals are clamped to 0 to 10, so 12 becomes 10 and -1 becomes 0.
void Calculator::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 10);
    refresh();
}

void Calculator::setTapeHeight(int pixels)
{
    m_tapeView->setFixedHeight(pixels);
}

// Only the Active and Inactive groups change. Disabled memory keys keep the colour set by
// setDisabledMemoryColor().
void Calculator::setKeyColor(KeyGroup group, const QColor &color)
{
    for (const KeyInfo &info : Keys) {
        if (info.group != group)
            continue;
        QPushButton *key = button(info.key);
        setCaptionColor(key, QPalette::Active, color);
        setCaptionColor(key, QPalette::Inactive, color);
    }
}

void Calculator::setDisabledMemoryColor(const QColor &color)
{
    for (const KeyInfo &info : Keys) {
        if (info.group == KeyGroup::Memory)
            setCaptionColor(button(info.key), QPalette::Disabled, color);
    }
}

// The colours go on the display's parent panel; the display label takes its text colour from the
// panel's WindowText.
void Calculator::setDisplayColors(const QColor &background, const QColor &text)
{
    QWidget *panel = m_display->parentWidget();
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    panel->setPalette(palette);
}

// While an error shows, only Clear, CE, Clear Tape and MC act; any other key returns at once,
// without even a refresh.
void Calculator::press(Key key)
{
    if (m_error && key != Key::Clear && key != Key::ClearEntry && key != Key::ClearTape &&
        key != Key::MemoryClear)
        return;
    switch (key) {
    case Key::Digit0:
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
    case Key::Digit5:
    case Key::Digit6:
    case Key::Digit7:
    case Key::Digit8:
    case Key::Digit9:
        // Key::Digit0 to Digit9 must be consecutive enum values in order for this subtraction to
        // give the digit, e.g. Digit7 gives "7".
        enterDigit(QString::number(int(key) - int(Key::Digit0)));
        break;
    case Key::Decimal:
        enterDigit(QStringLiteral("."));
        break;
    case Key::Add:
        takeOperator(Operation::Add);
        break;
    case Key::Subtract:
        takeOperator(Operation::Subtract);
        break;
    case Key::Multiply:
        takeOperator(Operation::Multiply);
        break;
    case Key::Divide:
        takeOperator(Operation::Divide);
        break;
    case Key::Equals:
        equals();
        break;
    case Key::Percent:
        percent();
        break;
    case Key::SquareRoot:
    case Key::Reciprocal:
        applyFunction(key);
        break;
    case Key::ChangeSign:
        changeSign();
        break;
    case Key::Back:
        back();
        break;
    // CE after an error clears everything. Otherwise it only clears the entry to 0, keeping the
    // accumulator and pending operation, so 5 + 3 CE 4 = gives 9.
    case Key::ClearEntry:
        if (m_error) {
            clearAll();
            break;
        }
        m_typing = false;
        m_entered = false;
        m_awaiting = false;
        m_value = 0;
        break;
    case Key::Clear:
        clearAll();
        break;
    case Key::MemoryClear:
    case Key::MemoryRecall:
    case Key::MemoryAdd:
    case Key::MemorySubtract:
    case Key::MemoryStore:
        memoryKey(key);
        break;
    case Key::ClearTape:
        // Only the tape lines go; the calculation and memory are untouched.
        m_tapeView->clear();
        break;
    }
    refresh();
}

// Turns the internal '.' into the locale's mark, e.g. "3.5" becomes "3,5" where the mark is a
// comma.
QString Calculator::entryText(const QString &entry) const
{
    QString text = entry;
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// First scales the point size by room/needed, then steps it down by 0.25 pt until the full entry
// fits or the size reaches 7 pt. For example, 14 pt needing 250 pixels in 200 gives 11.2 pt before
// the stepping.
void Calculator::fitDisplayFont()
{
    // A narrow display takes a smaller font, so that a full entry (sign, fifteen digits and
    // the decimal mark) still fits; larger numbers take the exponent form.
    const QString fullEntry =
        QLatin1Char('-') + QString(MaxDigits, u'8') + QLocale().decimalPoint();
    const int room = m_display->contentsRect().width();
    QFont font = m_displayFont;
    // Before layout the display has no width; the font is then left as it is.
    if (room > 0 && font.pointSizeF() > 0) {
        const int needed = QFontMetrics(font).horizontalAdvance(fullEntry);
        if (needed > room)
            font.setPointSizeF(qMax(MinimumDisplayPoints, font.pointSizeF() * room / needed));
        while (font.pointSizeF() > MinimumDisplayPoints &&
               QFontMetrics(font).horizontalAdvance(fullEntry) > room)
            font.setPointSizeF(qMax(MinimumDisplayPoints, font.pointSizeF() - 0.25));
    }
    // Setting the font only when it differs avoids a needless relayout on every resize.
    if (font != m_display->font())
        m_display->setFont(font);
}

// A hidden display has no real width yet, so any text counts as fitting.
bool Calculator::fitsDisplay(const QString &text) const
{
    if (!m_display->isVisible())
        return true;
    return m_display->fontMetrics().horizontalAdvance(text) <= m_display->contentsRect().width();
}

QString Calculator::displayText() const
{
    if (m_error)
        return QStringLiteral("Error");
    const auto fits = [this](const QString &text) { return fitsDisplay(text); };
    if (m_typing) {
        const QString typed = entryText(m_entryText);
        if (fits(typed))
            return typed;
        // Only a display too narrow even for its smallest font gets here: the entry as a
        // number that fits.
        const qsizetype point = m_entryText.indexOf(QLatin1Char('.'));
        // The typed count of decimals is kept, e.g. "12.340": point at 2, size 6, so 6 - 2 - 1 =
        // 3.
        const int typedDecimals = point < 0 ? 0 : int(m_entryText.size() - point - 1);
        return NumberText::fitted(m_entryText.toDouble(), typedDecimals, QLocale(), fits);
    }
    // A computed value uses the set decimals, shortened by NumberText::fitted() to fit the
    // display.
    return NumberText::fitted(m_value, m_decimals, QLocale(), fits);
}

QStringList Calculator::tape() const
{
    QStringList lines;
    for (int row = 0; row < m_tapeView->count(); ++row)
        lines.append(m_tapeView->item(row)->text());
    return lines;
}

// While typing, the value is the entry text, not yet the stored value.
double Calculator::value() const
{
    return m_typing ? m_entryText.toDouble() : m_value;
}

// Return and Enter act as =, Backspace as Back and Delete as CE. Both '.' and ',' give the decimal
// key, whatever the locale.
void Calculator::keyPressEvent(QKeyEvent *event)
{
    static const QHash<QChar, Key> byCharacter = {
        {u'0', Key::Digit0}, {u'1', Key::Digit1},   {u'2', Key::Digit2},   {u'3', Key::Digit3},
        {u'4', Key::Digit4}, {u'5', Key::Digit5},   {u'6', Key::Digit6},   {u'7', Key::Digit7},
        {u'8', Key::Digit8}, {u'9', Key::Digit9},   {u'.', Key::Decimal},  {u',', Key::Decimal},
        {u'+', Key::Add},    {u'-', Key::Subtract}, {u'*', Key::Multiply}, {u'/', Key::Divide},
        {u'=', Key::Equals}, {u'%', Key::Percent},
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(Key::Equals);
        return;
    case Qt::Key_Backspace:
        press(Key::Back);
        return;
    case Qt::Key_Delete:
        press(Key::ClearEntry);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Keys with Ctrl or Alt are passed on, so shortcuts built on these characters are not taken by
    // the calculator.
    if (text.size() == 1 && byCharacter.contains(text.at(0)) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        press(byCharacter.value(text.at(0)));
        return;
    }
    QWidget::keyPressEvent(event);
}

// The event is always passed on, so the watched widgets still handle their own resizes.
bool Calculator::eventFilter(QObject *watched, QEvent *event)
{
    // What fits depends on the width of the display and the tape.
    const bool resized = event->type() == QEvent::Resize || event->type() == QEvent::Show;
    if (resized && watched == m_display) {
        fitDisplayFont();
        // Only the display's font and text depend on its width, so the text is set directly
        // instead of a full refresh().
        m_display->setText(displayText());
    } else if (resized && watched == m_tapeView->viewport()) {
        for (int row = 0; row < m_tapeView->count(); ++row)
            renderTapeLine(row);
    }
    return QWidget::eventFilter(watched, event);
}

void Calculator::startNewCalculationIfDone()
{
    if (!m_done)
        return;
    // A number typed after = begins a new calculation; the last operation stays for = to
    // repeat on the new number.
    m_done = false;
    m_pending = Operation::None;
    m_itemCount = 0;
}

// An entry starts from "0", so the first digit replaces it ("0" then 5 gives "5", "-0" then 5
// gives "-5") while '.' extends it to "0.". Only one '.' is taken. The digit limit counts digits
// only, leaving out the sign and the point.
void Calculator::enterDigit(const QString &digit)
{
    startNewCalculationIfDone();
    if (!m_typing) {
        m_entryText = QStringLiteral("0");
        m_typing = true;
        // m_entered marks a new operand, so takeEntry() counts it once as an item.
        m_entered = true;
        m_awaiting = false;
    }
    QString entry = m_entryText;
    if (digit == QLatin1String(".")) {
        if (!entry.contains(QLatin1Char('.')))
            entry += digit;
    } else {
        int digits = 0;
        for (const QChar c : entry)
            digits += c.isDigit() ? 1 : 0;
        if (digits >= MaxDigits)
            return;
        if (entry == QLatin1String("0"))
            entry = digit;
        else if (entry == QLatin1String("-0"))
            entry = QLatin1Char('-') + digit;
        else
            entry += digit;
    }
    // A display full even at its smallest font takes no more digits, as on a desk calculator.
    if (fitsDisplay(entryText(entry)))
        m_entryText = entry;
}

// Ends an entry: the typed text becomes m_value. A typed or recalled operand is counted once in
// the item count, however many keys then read it.
void Calculator::takeEntry()
{
    if (m_typing) {
        m_value = m_entryText.toDouble();
        m_typing = false;
    }
    if (m_entered) {
        ++m_itemCount;
        m_entered = false;
    }
}

// The tape mark of an operation; None has no mark.
QString Calculator::markOf(Operation operation)
{
    switch (operation) {
    case Operation::Add:
        return QStringLiteral("+");
    case Operation::Subtract:
        return QStringLiteral("-");
    case Operation::Multiply:
        return QString(QChar(0x00D7));
    case Operation::Divide:
        return QString(QChar(0x00F7));
    case Operation::None:
        break;
    }
    return QString();
}

void Calculator::takeOperator(Operation operation)
{
    // m_awaiting means the last key was an operator, so there is no new operand yet.
    if (m_awaiting && m_pending != Operation::None) {
        // A second operator in a row replaces the first.
        m_pending = operation;
        // The last tape line is rewritten to hold the accumulator and the new mark instead of
        // getting a new line.
        if (m_tapeView->count() > 0) {
            QListWidgetItem *last = m_tapeView->item(m_tapeView->count() - 1);
            last->setData(TapeValueRole, m_accumulator);
            last->setData(TapeMarkRole, markOf(operation));
            renderTapeLine(m_tapeView->count() - 1);
        }
        return;
    }
    // The operand is recorded with this key's mark before the pending operation runs, e.g. 2 + 3
    // ×: the tape gets "3 ×", the accumulator becomes 5 and 5 is shown.
    takeEntry();
    const double operand = m_value;
    record(operand, markOf(operation));
    if (m_pending != Operation::None) {
        const double result = apply(m_accumulator, m_pending, operand);
        // setError() has already cleared the pending operation; the accumulator keeps its last
        // good value.
        if (m_error)
            return;
        m_accumulator = result;
        showValue(result);
    } else {
        m_accumulator = operand;
    }
    m_pending = operation;
    m_awaiting = true;
    m_done = false;
}

// There are three cases. With a pending operation, = applies it and saves it for repeats; "4 × ="
// has no new operand, so it squares the accumulator to 16. Without one, = repeats the last
// operation on the shown value: a second = gives 16 × 4 = 64. Otherwise the shown value is simply
// totalled.
void Calculator::equals()
{
    double result = 0;
    if (m_pending != Operation::None) {
        double operand = m_accumulator;
        if (!m_awaiting) {
            takeEntry();
            operand = m_value;
        }
        record(operand, QStringLiteral("="));
        result = apply(m_accumulator, m_pending, operand);
        m_lastOperation = m_pending;
        m_lastOperand = operand;
        m_pending = Operation::None;
    } else if (m_lastOperation != Operation::None) {
        takeEntry();
        record(m_value, markOf(m_lastOperation));
        record(m_lastOperand, QStringLiteral("="));
        result = apply(m_value, m_lastOperation, m_lastOperand);
    } else {
        takeEntry();
        result = m_value;
        record(result, QStringLiteral("="));
    }
    if (m_error)
        return;
    // The result goes on the tape as a total line marked "*", and m_done makes the next digit
    // start a new calculation.
    record(result, QStringLiteral("*"));
    showValue(result);
    m_accumulator = result;
    m_awaiting = false;
    m_done = true;
}

// After + or -, the entry is a percentage of the accumulator: 200 + 10 % shows 20 and = gives 220.
// Otherwise it is the entry over 100: 200 × 10 % shows 0.1 and = gives 20.
void Calculator::percent()
{
    takeEntry();
    const double entry = m_value;
    record(entry, QStringLiteral("%"));
    const bool ofFirstOperand = m_pending == Operation::Add || m_pending == Operation::Subtract;
    const double result = ofFirstOperand ? m_accumulator * entry / 100 : entry / 100;
    if (!checkRange(result))
        return;
    showValue(result);
    // Clearing m_awaiting lets the next operator take the shown result as its operand instead of
    // replacing the previous operator.
    m_awaiting = false;
}

void Calculator::applyFunction(Key key)
{
    takeEntry();
    const double x = m_value;
    const bool root = key == Key::SquareRoot;
    record(x, root ? QString(QChar(0x221A)) : QStringLiteral("1/x"));
    // A negative square root or the reciprocal of 0 is an error, after the operand has been
    // recorded; e.g. 9 √ shows 3 and 4 1/x shows 0.25.
    if ((root && x < 0) || (!root && x == 0)) {
        setError();
        return;
    }
    const double result = root ? std::sqrt(x) : 1 / x;
    if (!checkRange(result))
        return;
    showValue(result);
    m_awaiting = false;
}

// While typing, this toggles a leading '-' on the text; "0" becomes "-0", which enterDigit() turns
// into "-5" on the next 5.
void Calculator::changeSign()
{
    if (m_typing) {
        if (m_entryText.startsWith(QLatin1Char('-')))
            m_entryText.remove(0, 1);
        else
            m_entryText.prepend(QLatin1Char('-'));
        return;
    }
    // The shown value, negated, is the operand the next key takes.
    m_value = -m_value;
    m_awaiting = false;
}

// Acts only while typing. Removing the last character of "7" or "-5" leaves "" or "-", which fall
// back to "0".
void Calculator::back()
{
    if (!m_typing)
        return;
    m_entryText.chop(1);
    if (m_entryText.isEmpty() || m_entryText == QLatin1String("-"))
        m_entryText = QStringLiteral("0");
}

// The memory and the tape survive a full clear.
void Calculator::clearAll()
{
    m_entryText.clear();
    m_typing = false;
    m_entered = false;
    m_awaiting = false;
    m_done = false;
    m_value = 0;
    m_accumulator = 0;
    m_pending = Operation::None;
    m_lastOperation = Operation::None;
    m_lastOperand = 0;
    m_error = false;
    m_itemCount = 0;
}

// MC and MR change only the memory or the shown value. MS, M+ and M- record the shown or typed
// value on the tape with their mark and then update the memory.
void Calculator::memoryKey(Key key)
{
    if (key == Key::MemoryClear) {
        m_memory = 0;
        return;
    }
    if (key == Key::MemoryRecall) {
        // A recalled value counts as a new entry, just like a typed one.
        startNewCalculationIfDone();
        m_typing = false;
        m_value = m_memory;
        m_entered = true;
        m_awaiting = false;
        return;
    }
    // The entry being typed ends here; it is still the operand that the next key takes.
    if (m_typing) {
        m_value = m_entryText.toDouble();
        m_typing = false;
    }
    double memory = m_value;
    QString mark = QStringLiteral("MS");
    if (key == Key::MemoryAdd) {
        memory = m_memory + m_value;
        mark = QStringLiteral("M+");
    } else if (key == Key::MemorySubtract) {
        memory = m_memory - m_value;
        mark = QStringLiteral("M-");
    }
    record(m_value, mark);
    // A memory out of range raises an error and leaves the old memory in place.
    if (!checkRange(memory))
        return;
    m_memory = memory;
}

void Calculator::showValue(double value)
{
    m_value = value;
    m_typing = false;
}

// The values stay as they were, but the display shows "Error" and the keys are locked until Clear
// or CE.
void Calculator::setError()
{
    m_error = true;
    m_typing = false;
    m_pending = Operation::None;
}

// A value passes only if it is finite and below 1e100 in size, so 1e99 × 10 = 1e100 already fails.
bool Calculator::checkRange(double value)
{
    if (std::isfinite(value) && std::fabs(value) < DisplayRange)
        return true;
    setError();
    return false;
}

// Division by zero raises an error and returns 0. A result out of range raises an error but is
// still returned, so callers must check m_error rather than the value.
double Calculator::apply(double left, Operation operation, double right)
{
    double result = 0;
    switch (operation) {
    case Operation::Add:
        result = left + right;
        break;
    case Operation::Subtract:
        result = left - right;
        break;
    case Operation::Multiply:
        result = left * right;
        break;
    case Operation::Divide:
        if (right == 0) {
            setError();
            return 0;
        }
        result = left / right;
        break;
    case Operation::None:
        result = right;
        break;
    }
    checkRange(result);
    return result;
}

// The value and mark are kept as item data, so the line's text can be rebuilt later at another
// width or number of decimals.
void Calculator::record(double value, const QString &mark)
{
    auto item = new QListWidgetItem(m_tapeView);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setData(TapeValueRole, value);
    item->setData(TapeMarkRole, mark);
    renderTapeLine(m_tapeView->count() - 1);
    m_tapeView->scrollToBottom();
}

// The number is shortened by NumberText::fitted() so that it, plus a space and the mark, fits the
// viewport less the list's text margins. A hidden tape takes the full number.
void Calculator::renderTapeLine(int row)
{
    QListWidgetItem *item = m_tapeView->item(row);
    const QString mark = QLatin1Char(' ') + item->data(TapeMarkRole).toString();
    // The room inside the tape, less the margins that the list keeps around a line's text.
    const int margin =
        2 *
        (m_tapeView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tapeView) + 1);
    const int room = m_tapeView->viewport()->width() - margin;
    const QFontMetrics metrics(m_tapeView->font());
    const auto fits = [&](const QString &text) {
        return !m_tapeView->isVisible() || metrics.horizontalAdvance(text + mark) <= room;
    };
    item->setText(
        NumberText::fitted(item->data(TapeValueRole).toDouble(), m_decimals, QLocale(), fits) +
        mark);
}

// The "M" shows and the memory keys are enabled only while the memory is not zero.
void Calculator::refresh()
{
    m_display->setText(displayText());
    m_memoryIndicator->setText(m_memory != 0 ? QStringLiteral("M") : QString());
    m_itemCountLabel->setText(QStringLiteral("Items: %1").arg(m_itemCount));
    updateMemoryKeys();
}

// Only MC and MR depend on the memory; M+, M- and MS always stay enabled.
void Calculator::updateMemoryKeys()
{
    const bool inUse = m_memory != 0;
    button(Key::MemoryClear)->setEnabled(inUse);
    button(Key::MemoryRecall)->setEnabled(inUse);
}
