#include "platform/Glyphs.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// The program's pictures drawn in code: glyph icons draw their sides only when asked, and the
// main window's background is painted in parts; neither may differ from drawing all at once.
class TestGlyphs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconAnswersAsAllSidesDrawn_data();
    void iconAnswersAsAllSidesDrawn();
    void addedPixmapsJoinTheSides();
    void backgroundPaintedInPartsIsThePicture();
};

namespace {

// The icon as it would be with every side drawn up front.
QIcon allSidesDrawn(Glyph glyph)
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48})
        icon.addPixmap(glyphPixmap(glyph, side));
    return icon;
}

QImage painted(const QIcon &icon, const QSize &size, QIcon::Mode mode)
{
    QImage image(size + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(QPoint(2, 2), size), Qt::AlignCenter, mode);
    return image;
}

} // namespace

void TestGlyphs::iconAnswersAsAllSidesDrawn_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qreal>("ratio"); // the screen's device pixel ratio a view asks with
    const struct
    {
        const char *name;
        QSize size;
        QIcon::Mode mode;
        qreal ratio;
    } cases[] = {
        {"a side exactly", {24, 24}, QIcon::Normal, 1.0},
        {"between two sides", {20, 20}, QIcon::Normal, 1.0},
        {"below the smallest", {8, 8}, QIcon::Normal, 1.0},
        {"beyond the largest", {64, 64}, QIcon::Normal, 1.0},
        {"not square", {40, 18}, QIcon::Normal, 1.0},
        {"disabled", {16, 16}, QIcon::Disabled, 1.0},
        {"selected", {32, 32}, QIcon::Selected, 1.0},
        {"a screen of ratio 2", {16, 16}, QIcon::Normal, 2.0},
        {"a screen of ratio 1.5", {20, 20}, QIcon::Disabled, 1.5},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.size << int(c.mode) << c.ratio;
}

void TestGlyphs::iconAnswersAsAllSidesDrawn()
{
    QFETCH(QSize, size);
    QFETCH(int, mode);
    QFETCH(qreal, ratio);
    const auto m = QIcon::Mode(mode);
    for (const Glyph glyph : {Glyph::Connect, Glyph::Workshop, Glyph::Network}) {
        // A fresh icon for each glyph: the first question is the one that draws.
        const QIcon lazy = glyphIcon(glyph);
        const QIcon eager = allSidesDrawn(glyph);
        QCOMPARE(lazy.actualSize(size, m), eager.actualSize(size, m));
        QCOMPARE(lazy.pixmap(size, ratio, m).toImage(), eager.pixmap(size, ratio, m).toImage());
        QCOMPARE(painted(lazy, size, m), painted(eager, size, m));
        QCOMPARE(lazy.availableSizes(m), eager.availableSizes(m));
    }
}

void TestGlyphs::addedPixmapsJoinTheSides()
{
    QPixmap large(64, 64);
    large.fill(Qt::red);
    QIcon lazy = glyphIcon(Glyph::Stop);
    QIcon eager = allSidesDrawn(Glyph::Stop);
    lazy.addPixmap(large);
    eager.addPixmap(large);
    QCOMPARE(lazy.availableSizes(), eager.availableSizes());
    for (const QSize size : {QSize(64, 64), QSize(56, 56), QSize(20, 20)}) {
        QCOMPARE(lazy.actualSize(size), eager.actualSize(size));
        QCOMPARE(lazy.pixmap(size).toImage(), eager.pixmap(size).toImage());
    }
}

void TestGlyphs::backgroundPaintedInPartsIsThePicture()
{
    // The window paints the exposed parts one at a time, and again after a resize; together
    // they must make the same picture, with no seam where the plate meets the shade.
    BackgroundScene scene;
    for (const QSize size : {QSize(1600, 930), QSize(718, 400), QSize(30, 20)}) {
        const QImage picture =
            backgroundPicture(size).toImage().convertToFormat(QImage::Format_RGB32);
        QImage window(size, QImage::Format_RGB32);
        window.fill(Qt::black);
        QPainter p(&window);
        const int w = size.width(), h = size.height();
        for (const QRect part : {QRect(0, 0, w, h / 3), QRect(0, h / 3, w / 2, h),
                                 QRect(w / 2, h / 3, w, h), QRect(w / 3, h / 4, 7, 5)})
            scene.paint(p, size, part);
        p.end();
        QCOMPARE(window, picture);
    }
}

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
