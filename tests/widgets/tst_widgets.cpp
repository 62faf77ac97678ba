/*
 * Exercises the platform's display widgets: lamp, seven-segment digits, dot font, scrolling dot
 * matrix, scope trace, and the collapsible and caption panels. Each test sets a widget up through
 * its setters and then checks either its state, the pixels that render() paints and pixelsNear()
 * counts, or the text rows that dots() makes. Timed behaviour is checked two ways: by calling the
 * step methods by hand for exact counts, and by letting the widget's own timer run under the QTRY_
 * macros. The panels are shown in real windows so that layouts, visibility and mouse events take
 * effect.
 */
#include "platform/widgets/CaptionPanel.h"
#include "platform/widgets/CollapsiblePanel.h"
#include "platform/widgets/DotFont.h"
#include "platform/widgets/LedDigits.h"
#include "platform/widgets/LedLamp.h"
#include "platform/widgets/LedMatrix.h"
#include "platform/widgets/SimScope.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Paints the widget into an image at its size hint, as the screen would.
QImage render(QWidget *widget, QSize size = QSize())
{
    // An invalid size means the size hint; tests pass sizes such as 3x3 to force a widget below
    // what it asks for.
    widget->resize(size.isValid() ? size : widget->sizeHint());
    QImage image(widget->size(), QImage::Format_ARGB32);
    // Magenta marks pixels the widget left unpainted; everyWidgetPaints counts them at tolerance
    // zero to prove something was drawn.
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

// How many pixels of the image are close to the colour.
int pixelsNear(const QImage &image, const QColor &color, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel is compared on its own, a box in RGB, and alpha is ignored: at
            // tolerance 40, (30, 230, 10) counts as near green (0, 255, 0) because its differences
            // are 30, 25 and 10.
            if (qAbs(c.red() - color.red()) <= tolerance &&
                qAbs(c.green() - color.green()) <= tolerance &&
                qAbs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The ticker's display as text rows ('#' lit), for comparing two moments.
QStringList dots(const LedMatrix &matrix)
{
    QStringList rows;
    // One string per dot row, so two moments compare with QCOMPARE and a mismatch prints readably.
    for (int r = 0; r < matrix.displayRows(); ++r) {
        QString row;
        for (int c = 0; c < matrix.displayColumns(); ++c)
            row += matrix.isDotLit(c, r) ? u'#' : u'.';
        rows << row;
    }
    return rows;
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lampLitAndOff();
    void lampBlinksOnItsTimer();
    void lampStopsBlinkingInItsSwitchedState();
    // QtTest feeds each row added here to digitsSegments, matched by name with the _data suffix.
    void digitsSegments_data();
    void digitsSegments();
    void digitsPaintLitColour();
    void dotFontCoversPrintableAscii();
    void matrixScrollsOneColumnPerTick();
    void matrixWrapsRound();
    void matrixScrollsByItself();
    void matrixKeepsOffsetForSameText();
    void scopeStepsAndScrolls();
    void scopeKeepsValuesInRange();
    void scopeRendersLinesAndBaseLine();
    void panelCollapsesAndExpands();
    void panelButtonsAndNewChildren();
    void panelShownCollapsedKeepsItsContentsBelowTheCaption();
    void everyWidgetPaints();
    void captionPanelMovesClicksAndAligns();
};

void TestWidgets::lampLitAndOff()
{
    LedLamp lamp;
    lamp.setLitColor(Qt::green);
    QVERIFY(!lamp.isLit());
    QVERIFY(!lamp.isShowingLight());
    // The dark count is taken first because an unlit lamp may still paint dim green; once lit, it
    // must add more than 50 of the 400 pixels.
    const int darkGreen = pixelsNear(render(&lamp, QSize(20, 20)), Qt::green, 60);
    lamp.setLit(true);
    QVERIFY(lamp.isLit() && lamp.isShowingLight());
    QVERIFY(pixelsNear(render(&lamp, QSize(20, 20)), Qt::green, 60) > darkGreen + 50);
}

void TestWidgets::lampBlinksOnItsTimer()
{
    LedLamp lamp;
    QCOMPARE(lamp.interval(), 500);
    // The default half second is shortened so the QTRY_ waits below see toggles quickly.
    lamp.setInterval(20);
    lamp.setBlinking(true);
    QVERIFY(lamp.isBlinking());
    QVERIFY(!lamp.isLit());
    QVERIFY(!lamp.isShowingLight());
    // Waiting for light and then for dark proves the timer keeps toggling rather than firing once.
    QTRY_VERIFY(lamp.isShowingLight());
    QTRY_VERIFY(!lamp.isShowingLight());
    // The blink alternates what is shown, not the switched state.
    QVERIFY(!lamp.isLit());
    // A manual step after the dark phase shows light again, with no timer involved.
    lamp.blinkStep();
    QVERIFY(lamp.isShowingLight());
}

void TestWidgets::lampStopsBlinkingInItsSwitchedState()
{
    LedLamp lamp;
    lamp.setLit(true);
    lamp.setBlinking(true);
    // Lit and blinking, one step shows dark; stopping the blink must bring the shown state back to
    // the switched state, lit.
    lamp.blinkStep();
    QVERIFY(!lamp.isShowingLight());
    lamp.setBlinking(false);
    QVERIFY(!lamp.isBlinking());
    QVERIFY(lamp.isShowingLight());
    lamp.setLit(false);
    QVERIFY(!lamp.isShowingLight());
}

void TestWidgets::digitsSegments_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("segments");
    // Bits a..g = 0..6: a top, b/c right, d bottom, e/f left, g middle; bit 7 the point.
    QTest::newRow("0") << QChar(u'0') << 0x3F;
    QTest::newRow("1") << QChar(u'1') << 0x06;
    QTest::newRow("4") << QChar(u'4') << 0x66;
    QTest::newRow("7") << QChar(u'7') << 0x07;
    QTest::newRow("8") << QChar(u'8') << 0x7F;
    QTest::newRow("minus") << QChar(u'-') << 0x40;
    QTest::newRow("point") << QChar(u'.') << 0x80;
    QTest::newRow("blank") << QChar(u' ') << 0x00;
    // A character with no segment pattern, such as a letter, lights nothing.
    QTest::newRow("letter") << QChar(u'x') << 0x00;
}

void TestWidgets::digitsSegments()
{
    QFETCH(QChar, c);
    QFETCH(int, segments);
    // segmentsFor is static, so no widget is needed.
    QCOMPARE(int(LedDigits::segmentsFor(c)), segments);
}

void TestWidgets::digitsPaintLitColour()
{
    LedDigits digits;
    digits.setLitColor(Qt::yellow);
    digits.setCaption(QStringLiteral("37"));
    QCOMPARE(digits.caption(), QStringLiteral("37"));
    // "37" lights five segments for the 3 and three for the 7, eight in all, the reference count
    // for the brighter caption below.
    const int litFor37 = pixelsNear(render(&digits), Qt::yellow);
    QVERIFY(litFor37 > 30);
    // "88.8" lights more segments than "37"; a blank caption lights none.
    digits.setCaption(QStringLiteral("88.8"));
    // "88.8" lights seven, seven, the point and seven, 22 segments, so more yellow pixels than
    // "37".
    QVERIFY(pixelsNear(render(&digits), Qt::yellow) > litFor37);
    digits.setCaption(QStringLiteral("--.-"));
    QCOMPARE(digits.caption(), QStringLiteral("--.-"));
    digits.setCaption(QString());
    // Exactly zero: a blank caption must leave no pixel within 40 of yellow.
    QCOMPARE(pixelsNear(render(&digits), Qt::yellow), 0);
}

void TestWidgets::dotFontCoversPrintableAscii()
{
    // Both forms: every printable character but the blank has dots, and no two look the same
    // (the 5x7 form) or no two letters or digits (the 9x13 form, drawn from a screen font).
    using DotFunction = bool (*)(QChar, int, int);
    // Taking a function pointer lets both static forms share the checks; columns and rows give the
    // cell size walked for each character.
    const auto checkForm = [](DotFunction dot, int columns, int rows, bool lettersOnly) {
        QSet<QByteArray> shapes;
        // Codes 32 to 126 are printable ASCII; code 32, the blank, must be entirely dark.
        for (ushort code = 32; code <= 126; ++code) {
            QByteArray shape;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    shape += dot(QChar(code), c, r) ? '#' : '.';
            const QString name = QString(QChar(ushort(code)));
            QVERIFY2(shape.contains('#') == (code != 32), qPrintable(name));
            // Each shape becomes a string of '#' and '.', and a second insert of the same string
            // is a duplicate.
            if (code != 32 && (!lettersOnly || QChar(code).isLetterOrNumber())) {
                QVERIFY2(!shapes.contains(shape), qPrintable(name));
                shapes.insert(shape);
            }
        }
    };
    checkForm(&DotFont::dot, DotFont::Columns, DotFont::Rows, false);
    checkForm(&DotFont::fineDot, DotFont::FineColumns, DotFont::FineRows, true);
    // The fine '-' is one level stroke in the middle of the cell.
    QList<int> strokeRows;
    // Every row of the fine '-' with any lit dot must have at least three; there may be one or two
    // such rows, within rows 4 to 9 of the 13.
    for (int r = 0; r < DotFont::FineRows; ++r) {
        int lit = 0;
        for (int c = 0; c < DotFont::FineColumns; ++c)
            lit += DotFont::fineDot(u'-', c, r);
        if (lit) {
            QVERIFY(lit >= 3);
            strokeRows << r;
        }
    }
    QVERIFY(!strokeRows.isEmpty() && strokeRows.size() <= 2);
    QVERIFY(strokeRows.first() >= 4 && strokeRows.last() <= 9);
    // An accented letter shows as its base letter.
    QVERIFY(DotFont::dot(QChar(0xE9), 0, 4) == DotFont::dot(u'e', 0, 4));
}

void TestWidgets::matrixScrollsOneColumnPerTick()
{
    LedMatrix matrix;
    // 39 cells of 9 by 13 dots make a display of 351 columns by 13 rows.
    matrix.setCharCount(39);
    matrix.setCellDots(QSize(9, 13));
    matrix.setText(QStringLiteral("Waiting for Service"));
    QCOMPARE(matrix.text(), QStringLiteral("Waiting for Service"));
    QCOMPARE(matrix.displayColumns(), 39 * 9);
    QCOMPARE(matrix.displayRows(), 13);
    const QStringList before = dots(matrix);
    QVERIFY(before.join(QString()).contains(u'#'));
    matrix.scrollStep();
    QCOMPARE(matrix.scrollOffset(), 1);
    const QStringList after = dots(matrix);
    // One step moves the picture left one column: each row without its last column, where new dots
    // enter, equals the old row without its first.
    for (int r = 0; r < before.size(); ++r)
        QCOMPARE(after.at(r).left(after.at(r).size() - 1), before.at(r).mid(1));
}

void TestWidgets::matrixWrapsRound()
{
    // A text longer than the display still comes round, after one blank cell.
    LedMatrix matrix;
    matrix.setCharCount(4);
    matrix.setCellDots(QSize(9, 13));
    matrix.setText(QStringLiteral("ABCDEF"));
    // Six characters plus the blank gap make seven cells of 9 dots, 63 strip columns, longer than
    // the 36 the display shows.
    QCOMPARE(matrix.stripColumns(), 7 * 9);
    const QStringList start = dots(matrix);
    // 62 steps keep the offset above zero; the 63rd wraps it to zero and the picture matches the
    // start.
    for (int i = 0; i < matrix.stripColumns() - 1; ++i) {
        matrix.scrollStep();
        QVERIFY(matrix.scrollOffset() > 0);
    }
    matrix.scrollStep();
    QCOMPARE(matrix.scrollOffset(), 0);
    QCOMPARE(dots(matrix), start);
    // Part way, the display holds the end of the text, the gap and the start again.
    for (int i = 0; i < 5 * 9; ++i)
        matrix.scrollStep();
    // After 45 steps, five cells, the window starts at 'F', so it must equal a still matrix
    // showing "F AB"; that matrix keeps its default cell size, and the lists compare equal only if
    // its dot grid has the same size.
    LedMatrix expected;
    expected.setCharCount(4);
    expected.setText(QStringLiteral("F AB"));
    QCOMPARE(dots(matrix), dots(expected));
}

void TestWidgets::matrixScrollsByItself()
{
    LedMatrix matrix;
    // The default 200 ms is shortened to 10 ms so three steps arrive quickly.
    QCOMPARE(matrix.scrollInterval(), 200);
    matrix.setScrollInterval(10);
    matrix.setText(QStringLiteral("Go"));
    QVERIFY(!matrix.isScrolling());
    matrix.setScrolling(true);
    // At least three steps made by the widget's own timer.
    QTRY_VERIFY(matrix.scrollOffset() >= 3);
    matrix.setScrolling(false);
    const int stopped = matrix.scrollOffset();
    // Three scroll intervals, counted by a timer of the same interval: a scroll timer still
    // running would have stepped meanwhile.
    QTimer intervals;
    int passed = 0;
    QObject::connect(&intervals, &QTimer::timeout, [&] { ++passed; });
    intervals.start(matrix.scrollInterval());
    QTRY_VERIFY(passed >= 3);
    QCOMPARE(matrix.scrollOffset(), stopped);
}

void TestWidgets::matrixKeepsOffsetForSameText()
{
    LedMatrix matrix;
    matrix.setText(QStringLiteral("Measuring"));
    matrix.scrollStep();
    matrix.scrollStep();
    // The same text keeps the offset of 2; a different text restarts at zero.
    matrix.setText(QStringLiteral("Measuring"));
    QCOMPARE(matrix.scrollOffset(), 2);
    matrix.setText(QStringLiteral("Measurement cycle"));
    QCOMPARE(matrix.scrollOffset(), 0);
}

void TestWidgets::scopeStepsAndScrolls()
{
    SimScope scope;
    scope.setRange(0, 65);
    scope.setTimeSteps(169);
    scope.setBaseLine(37);
    scope.addLine(QStringLiteral("Cover"), Qt::green, 10);
    scope.addLine(QStringLiteral("Cassette"), Qt::yellow, 30);
    QCOMPARE(scope.lineCount(), 2);
    QCOMPARE(scope.lineIndex(QStringLiteral("Cassette")), 1);
    QCOMPARE(scope.linePosition(QStringLiteral("Cover")), 10);
    QList<int> cover = scope.lineValues(QStringLiteral("Cover"));
    QCOMPARE(cover.size(), 170);
    QVERIFY(std::all_of(cover.begin(), cover.end(), [](int v) { return v == 10; }));

    scope.setLinePosition(QStringLiteral("Cover"), 38);
    // Setting a position draws nothing new until the next step.
    QCOMPARE(scope.lineValues(QStringLiteral("Cover")).last(), 10);
    scope.step();
    scope.setLinePosition(QStringLiteral("Cover"), 40);
    // Each step appends the current position and drops the oldest, so the last three values read
    // 10, 38, 40.
    scope.step();
    cover = scope.lineValues(QStringLiteral("Cover"));
    QCOMPARE(cover.size(), 170);
    QCOMPARE(cover.mid(167), (QList<int>{10, 38, 40}));
    // Cassette never moved, so its steps repeat 30.
    QCOMPARE(scope.lineValues(QStringLiteral("Cassette")).mid(168), (QList<int>{30, 30}));

    // After a full width of steps the old values have scrolled out.
    for (int i = 0; i < 169; ++i)
        scope.step();
    // 169 further steps replace all but the last stored value, which was already 40, so all 170
    // are 40.
    cover = scope.lineValues(QStringLiteral("Cover"));
    QVERIFY(std::all_of(cover.begin(), cover.end(), [](int v) { return v == 40; }));
}

void TestWidgets::scopeKeepsValuesInRange()
{
    SimScope scope;
    scope.setRange(0, 65);
    scope.addLine(QStringLiteral("Cover"), Qt::green, 99);
    // A start of 99 is clamped to the top of the range, 65; below, -5 clamps to 0 and 104 to 65.
    QCOMPARE(scope.linePosition(QStringLiteral("Cover")), 65);
    scope.setLinePosition(QStringLiteral("Cover"), -5);
    scope.step();
    QCOMPARE(scope.lineValues(QStringLiteral("Cover")).last(), 0);
    scope.setLinePosition(QStringLiteral("Cover"), 104);
    scope.step();
    QCOMPARE(scope.lineValues(QStringLiteral("Cover")).last(), 65);
    // An unknown line is ignored.
    scope.setLinePosition(QStringLiteral("Lid"), 20);
    QVERIFY(scope.lineValues(QStringLiteral("Lid")).isEmpty());
    // Narrowing the range pulls the stored values in.
    scope.setRange(10, 50);
    const QList<int> values = scope.lineValues(QStringLiteral("Cover"));
    QVERIFY(std::all_of(values.begin(), values.end(), [](int v) { return v >= 10 && v <= 50; }));

    scope.setInterval(10);
    // Active, the scope steps on its own 10 ms timer; QTRY waits for the new position to arrive as
    // the last value.
    scope.setActive(true);
    QVERIFY(scope.isActive());
    scope.setLinePosition(QStringLiteral("Cover"), 20);
    QTRY_COMPARE(scope.lineValues(QStringLiteral("Cover")).last(), 20);
}

void TestWidgets::scopeRendersLinesAndBaseLine()
{
    SimScope scope;
    scope.setRange(0, 65);
    scope.setBaseLine(37);
    scope.setBaseLineColor(Qt::red);
    scope.addLine(QStringLiteral("Cover"), Qt::green, 10);
    const QImage image = render(&scope, QSize(338, 131));
    // Red across the width at the base line's height (37 of 65 from the bottom).
    const int y = qRound(1 + 129 - 37 * 129.0 / 65);
    int red = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = image.pixelColor(x, y + dy);
            // Loose thresholds let antialiased red count; the break counts each column once, and
            // over 90% of the 338 columns must hit.
            if (c.red() > 150 && c.green() < 80) {
                ++red;
                break;
            }
        }
    }
    QVERIFY2(red > image.width() * 0.9, qPrintable(QString::number(red)));
    // The green line at 10 must cover more than half the width.
    QVERIFY(pixelsNear(image, Qt::green, 80) > image.width() / 2);
}

void TestWidgets::panelCollapsesAndExpands()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new CollapsiblePanel;
    panel->setCaption(QStringLiteral("Measurement Details"));
    // 169 is the expanded height, which the panel takes in the layout once shown.
    panel->setFullHeight(169);
    auto *inner = new QVBoxLayout(panel);
    auto *interval = new QLabel(QStringLiteral("Measurement Interval:"));
    auto *hidden = new QLabel(QStringLiteral("kept hidden"));
    inner->addWidget(interval);
    inner->addWidget(hidden);
    // Hidden before collapsing; expanding must leave it hidden, checked further down.
    hidden->hide();
    layout->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The spies start after showing, so only changes made by setCollapsed are counted.
    QSignalSpy collapsed(panel, &CollapsiblePanel::collapsedChanged);
    QSignalSpy heights(panel, &CollapsiblePanel::heightChanged);
    QCOMPARE(panel->height(), 169);
    QVERIFY(interval->isVisible());

    panel->setCollapsed(true);
    QVERIFY(panel->isCollapsed());
    QVERIFY(!interval->isVisible());
    // Collapsed, the maximum height clamps to the caption bar, under 40 pixels.
    QCOMPARE(panel->maximumHeight(), panel->captionHeight());
    QVERIFY(panel->captionHeight() < 40);
    QCOMPARE(collapsed.size(), 1);
    QCOMPARE(collapsed.at(0).at(0).toBool(), true);
    QCOMPARE(heights.last().at(0).toInt(), panel->captionHeight());
    // adjustSize lets the layout shrink the panel to that maximum.
    window.adjustSize();
    QCOMPARE(panel->height(), panel->captionHeight());
    // The caption bar stays usable while collapsed.
    QVERIFY(panel->maximizeButton()->isVisible());

    // Collapsing again is a duplicate and must emit nothing.
    panel->setCollapsed(true);
    QCOMPARE(collapsed.size(), 1);

    panel->setCollapsed(false);
    QVERIFY(interval->isVisible());
    QVERIFY(!hidden->isVisible());
    QCOMPARE(heights.last().at(0).toInt(), 169);
    QCOMPARE(panel->maximumHeight(), 169);
}

void TestWidgets::panelButtonsAndNewChildren()
{
    CollapsiblePanel panel;
    // Minimize is enabled only while expanded, maximize only while collapsed.
    QVERIFY(panel.minimizeButton()->isEnabled());
    QVERIFY(!panel.maximizeButton()->isEnabled());
    QTest::mouseClick(panel.minimizeButton(), Qt::LeftButton);
    QVERIFY(panel.isCollapsed());
    QVERIFY(!panel.minimizeButton()->isEnabled());
    QVERIFY(panel.maximizeButton()->isEnabled());

    // A child created while the panel is collapsed, before its window shows (as a form
    // builds itself), waits for the panel to open.
    auto *late = new QLabel(QStringLiteral("late"), &panel);
    // Delivering the queued child notice before showing lets the panel see the new child while
    // still collapsed.
    QCoreApplication::sendPostedEvents(&panel, QEvent::ChildPolished);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(!late->isVisible());
    QTest::mouseClick(panel.maximizeButton(), Qt::LeftButton);
    QVERIFY(!panel.isCollapsed());
    QVERIFY(late->isVisible());
}

void TestWidgets::panelShownCollapsedKeepsItsContentsBelowTheCaption()
{
    // Collapsed, the contents have no room; once shown and expanded they still start below
    // the caption bar.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new CollapsiblePanel(&window);
    auto *inner = new QVBoxLayout(panel);
    // Zero inner margins make the label's y equal the panel's own top contents margin exactly.
    inner->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("Measurement Interval:"), panel);
    inner->addWidget(label);
    const QMargins margins = panel->contentsMargins();
    // A top margin taller than the caption bar reserves room for the bar above the contents.
    QVERIFY(margins.top() > panel->captionHeight());
    panel->setCollapsed(true);
    layout->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A style sheet applied while collapsed re-polishes the widgets; after expanding, the margins
    // must still equal those taken first.
    window.setStyleSheet(QStringLiteral("QLabel { color: black; }"));
    panel->setCollapsed(false);
    window.adjustSize();
    QCOMPARE(panel->contentsMargins(), margins);
    QVERIFY(label->isVisible());
    QCOMPARE(label->y(), margins.top());
}

void TestWidgets::everyWidgetPaints()
{
    LedLamp lamp;
    lamp.setLit(true);
    LedDigits digits;
    digits.setCaption(QStringLiteral("--.-"));
    LedMatrix matrix;
    matrix.setCharCount(39);
    matrix.setText(QStringLiteral("Waiting for Service"));
    SimScope scope;
    scope.addLine(QStringLiteral("Cover"), Qt::green, 10);
    CollapsiblePanel panel;
    panel.setCaption(QStringLiteral("Measurement Details"));
    // Each at its size hint and at sizes too small for it: nothing crashes, something shows.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{&lamp, &digits, &matrix, &scope, &panel}) {
        // QSize() means the size hint; 3x3 and 1x40 are too small, and at tolerance zero at least
        // one pixel must differ from magenta.
        for (const QSize size : {QSize(), QSize(3, 3), QSize(1, 40)}) {
            const QImage image = render(widget, size);
            QVERIFY2(!image.isNull(), widget->metaObject()->className());
            QVERIFY2(pixelsNear(image, Qt::magenta, 0) < image.width() * image.height(),
                     widget->metaObject()->className());
        }
    }
}

void TestWidgets::captionPanelMovesClicksAndAligns()
{
    QWidget window;
    window.resize(500, 400);
    auto *panel = new CaptionPanel(&window);
    panel->setCaption(QStringLiteral("Wells 1-20"));
    panel->setGeometry(20, 30, 200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(panel, &CaptionPanel::clicked);
    QSignalSpy buttons(panel, &CaptionPanel::buttonClicked);

    // A press and release in place is a click; a drag on the caption bar moves the panel,
    // a drag below it does not.
    const QPoint onCaption(40, panel->captionHeight() / 2);
    // A press and release at one point counts as one click.
    QTest::mouseClick(panel, Qt::LeftButton, {}, onCaption);
    QCOMPARE(clicks.count(), 1);
    QTest::mousePress(panel, Qt::LeftButton, {}, onCaption);
    QTest::mouseMove(panel, onCaption + QPoint(30, 20));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, onCaption + QPoint(30, 20));
    // The drag of (30, 20) moves the panel from (20, 30) to (50, 50), and emits no click.
    QCOMPARE(panel->pos(), QPoint(50, 50));
    QCOMPARE(clicks.count(), 1);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(40, 100));
    QTest::mouseMove(panel, QPoint(90, 130));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(90, 130));
    QCOMPARE(panel->pos(), QPoint(50, 50));
    // Dragged far away, enough of the caption bar stays inside the parent to take it back.
    QTest::mousePress(panel, Qt::LeftButton, {}, onCaption);
    QTest::mouseMove(panel, onCaption + QPoint(2000, 2000));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, onCaption + QPoint(2000, 2000));
    // However far the drag, the caption strip must still meet the window's rectangle.
    QVERIFY(window.rect().intersects(
        QRect(panel->pos(), QSize(panel->width(), panel->captionHeight()))));

    panel->button(CaptionPanel::Button::Max)->click();
    panel->button(CaptionPanel::Button::Restore)->click();
    // Each caption button emits buttonClicked with its own identity, in click order.
    QCOMPARE(buttons.count(), 2);
    QCOMPARE(buttons.at(0).at(0).value<CaptionPanel::Button>(), CaptionPanel::Button::Max);

    // Aligned to the parent it fills it, follows its size and keeps its place.
    panel->setAlign(CaptionPanel::Align::Client);
    // Client alignment fills the parent; the resize is followed through QTRY, and setGeometry is
    // overridden while aligned.
    QCOMPARE(panel->geometry(), window.rect());
    window.resize(600, 450);
    QTRY_COMPARE(panel->geometry(), QRect(0, 0, 600, 450));
    panel->setGeometry(10, 10, 100, 100);
    QCOMPARE(panel->geometry(), QRect(0, 0, 600, 450));
    // Released, it stays as it is and can be placed again.
    panel->setAlign(CaptionPanel::Align::None);
    window.resize(500, 400);
    QTRY_COMPARE(window.size(), QSize(500, 400));
    // Released, the panel keeps its last geometry even when the parent shrinks, and accepts a new
    // one.
    QCOMPARE(panel->geometry(), QRect(0, 0, 600, 450));
    panel->setGeometry(10, 10, 100, 100);
    QCOMPARE(panel->geometry(), QRect(10, 10, 100, 100));
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
