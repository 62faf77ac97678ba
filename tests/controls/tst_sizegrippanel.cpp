#include "controls/SizeGripPanel.h"

#include <QImage>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int Client = TSizeGripPanel::HTCLIENT;
constexpr int Corner = TSizeGripPanel::HTBOTTOMRIGHT;

// A style whose scroll bars are wider than the default, as a user's setting would make them.
class WideScrollBarStyle : public QProxyStyle
{
public:
    explicit WideScrollBarStyle(int extent)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , m_extent(extent)
    {}
    int pixelMetric(PixelMetric metric,
                    const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return m_extent;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_extent;
};

// Records the area of every paint, so a test sees what a resize repaints. Static contents
// make the window system repaint only the newly uncovered strip, so only the panel's own
// invalidation can clear the old corner.
class RecordingPanel : public TSizeGripPanel
{
public:
    explicit RecordingPanel(QWidget *parent)
        : TSizeGripPanel(parent)
    {
        setAttribute(Qt::WA_StaticContents);
    }
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        TSizeGripPanel::paintEvent(event);
    }
};

const QColor Background(200, 220, 255);

void fillBackground(QWidget *panel)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Background);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

// How many pixels of rect in image differ from the panel's background.
int markedPixels(const QImage &image, const QRect &rect)
{
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != Background)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestSizeGripPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hitTest_data();
    void hitTest();
    void gripFollowsTheStyle();
    void paintsTheGripInTheCorner();
    void resizeRepaintsEverything();
    void cursorOverTheCell();
    void pressInTheCellSizesTheWindow();
    void aGripInAPanelSizesThePanel();
};

void TestSizeGripPanel::hitTest_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("inherited");
    QTest::addColumn<int>("expected");
    // A 200 x 30 panel with a 16-pixel grip: the cell spans x 184..200, y 14..30.
    const QRect panel(0, 0, 200, 30);
    QTest::newRow("last pixel column and row") << panel << QPoint(199, 29) << Client << Corner;
    QTest::newRow("cell's top-left pixel") << panel << QPoint(184, 14) << Client << Corner;
    QTest::newRow("one pixel left of the cell") << panel << QPoint(183, 29) << Client << Client;
    QTest::newRow("one pixel above the cell") << panel << QPoint(199, 13) << Client << Client;
    QTest::newRow("right and bottom edges included")
        << panel << QPoint(200, 30) << Client << Corner;
    QTest::newRow("past the right edge") << panel << QPoint(201, 29) << Client << Client;
    QTest::newRow("middle of the panel") << panel << QPoint(100, 15) << Client << Client;
    QTest::newRow("left end of the panel") << panel << QPoint(0, 29) << Client << Client;
    // A panel narrower than the cell: its whole width answers within the cell's height.
    const QRect narrow(0, 0, 10, 30);
    QTest::newRow("narrow: left column") << narrow << QPoint(0, 29) << Client << Corner;
    QTest::newRow("narrow: right column at cell top")
        << narrow << QPoint(9, 14) << Client << Corner;
    QTest::newRow("narrow: above the cell") << narrow << QPoint(5, 13) << Client << Client;
    // A panel lower than the cell: the cell reaches above it.
    QTest::newRow("low panel: top row")
        << QRect(0, 0, 200, 8) << QPoint(199, 0) << Client << Corner;
    // Answers other than the client area pass through unchanged, also inside the cell.
    QTest::newRow("caption passes") << panel << QPoint(199, 29) << 2 << 2;
    QTest::newRow("nowhere passes") << panel << QPoint(199, 29) << 0 << 0;
    QTest::newRow("border passes") << panel << QPoint(100, 15) << 18 << 18;
    QTest::newRow("transparent passes") << panel << QPoint(199, 29) << -1 << -1;
}

void TestSizeGripPanel::hitTest()
{
    QFETCH(QRect, client);
    QFETCH(QPoint, point);
    QFETCH(int, inherited);
    QFETCH(int, expected);
    QCOMPARE(TSizeGripPanel::hitTest(client, 16, point, inherited), expected);
}

void TestSizeGripPanel::gripFollowsTheStyle()
{
    TSizeGripPanel panel;
    panel.resize(200, 40);
    QCOMPARE(panel.gripExtent(),
             panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &panel));
    // A new metric counts at once, with nothing cached.
    WideScrollBarStyle wide(30);
    panel.setStyle(&wide);
    QCOMPARE(panel.gripExtent(), 30);
    QCOMPARE(panel.hitTestAt(QPoint(170, 39)), Corner);
    QCOMPARE(panel.hitTestAt(QPoint(169, 39)), Client);
    QCOMPARE(panel.hitTestAt(QPoint(199, 10)), Corner);
    QCOMPARE(panel.hitTestAt(QPoint(199, 9)), Client);
    panel.setStyle(nullptr);
}

void TestSizeGripPanel::paintsTheGripInTheCorner()
{
    WideScrollBarStyle style(16);
    TSizeGripPanel panel;
    panel.setStyle(&style);
    fillBackground(&panel);
    panel.resize(200, 40);
    QImage image = panel.grab().toImage();
    const QRect cell = TSizeGripPanel::gripCell(panel.rect(), 16);
    QCOMPARE(cell, QRect(184, 24, 16, 16));
    QVERIFY(markedPixels(image, cell) > 0);
    QCOMPARE(markedPixels(image, QRect(0, 0, 180, 40)), 0);

    // A panel narrower than the cell still shows the grip, clipped at its left edge.
    panel.resize(8, 40);
    image = panel.grab().toImage();
    QVERIFY(markedPixels(image, QRect(0, 24, 8, 16)) > 0);
    panel.setStyle(nullptr);
}

void TestSizeGripPanel::resizeRepaintsEverything()
{
    WideScrollBarStyle style(16);
    QWidget window;
    auto *panel = new RecordingPanel(&window);
    panel->setStyle(&style);
    fillBackground(panel);
    panel->setGeometry(0, 0, 200, 40);
    window.resize(400, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    panel->painted = QRegion();
    panel->resize(300, 60);
    QTRY_VERIFY(!panel->painted.isEmpty());
    // Everything is repainted, the old corner included, so no trace of the grip stays there.
    QCOMPARE(panel->painted, QRegion(panel->rect()));
    const QImage image = panel->grab().toImage();
    QCOMPARE(markedPixels(image, QRect(184, 24, 16, 16)), 0);
    QVERIFY(markedPixels(image, QRect(284, 44, 16, 16)) > 0);
    panel->setStyle(nullptr);
}

void TestSizeGripPanel::cursorOverTheCell()
{
    QWidget window;
    auto *panel = new TSizeGripPanel(&window);
    panel->setGeometry(0, 60, 300, 40);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int extent = panel->gripExtent();
    QTest::mouseMove(panel, QPoint(299, 39));
    QCOMPARE(panel->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(panel, QPoint(300 - extent - 1, 39));
    QCOMPARE(panel->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(panel, QPoint(300 - extent, 40 - extent));
    QCOMPARE(panel->cursor().shape(), Qt::SizeFDiagCursor);
}

void TestSizeGripPanel::pressInTheCellSizesTheWindow()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *panel = new TSizeGripPanel(&window);
    panel->setFixedHeight(40);
    auto *button = new QPushButton(QStringLiteral("Close"), panel);
    button->setGeometry(10, 8, 75, 25);
    layout->addWidget(panel);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Outside the cell a press is an ordinary press.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(panel, QPoint(260, 60));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(260, 60));
    QCOMPARE(window.size(), QSize(400, 300));

    // In the cell it sizes the window by its bottom-right corner (the offscreen window
    // system cannot, so the panel follows the mouse itself).
    const QPoint corner(399, 39);
    QTest::mousePress(panel, Qt::LeftButton, {}, corner);
    QTest::mouseMove(panel, corner + QPoint(50, 30));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, corner + QPoint(50, 30));
    QCOMPARE(window.size(), QSize(450, 330));

    // A child control keeps its own behaviour.
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(clicked);
    QCOMPARE(window.size(), QSize(450, 330));
}

void TestSizeGripPanel::aGripInAPanelSizesThePanel()
{
    QWidget window;
    window.resize(600, 400);
    auto *inner = new QWidget(&window);
    inner->setGeometry(10, 10, 200, 150);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *panel = new TSizeGripPanel(inner);
    panel->setFixedHeight(26);
    panel->setSizedWidget(inner);
    layout->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(panel->sizedWidget(), inner);

    const QPoint corner(199, 25);
    QTest::mousePress(panel, Qt::LeftButton, {}, corner);
    QTest::mouseMove(panel, corner + QPoint(50, 30));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, corner + QPoint(50, 30));
    QCOMPARE(inner->geometry(), QRect(10, 10, 250, 180));
    QCOMPARE(window.size(), QSize(600, 400));
}

QTEST_MAIN(TestSizeGripPanel)
#include "tst_sizegrippanel.moc"
