/*
 * Draws the program's pictures with QPainter: glyph tiles for icons, and a shaded microplate scene
 * for window backgrounds, the splash and panels. A glyph is a rounded tile shaded from its group's
 * colour, with a white symbol drawn on a 16-unit grid over it. glyphIcon wraps that drawing in an
 * icon engine that draws each standard side only when a view first needs it. The scene is laid out
 * from the window size, filled with a vertical shade in bands of one colour, and topped with
 * stamped wells and a name. BackgroundScene keeps only the plate and the name as a picture and
 * refills the shade where the window is exposed.
 */
#include "platform/Glyphs.h"

#include <QGuiApplication>
#include <QFontMetrics>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Glyphs that share a case share a tile colour; any glyph not listed here, such as FindFiles or
// Settings, gets the default colour.
QColor tileColor(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Connect:
    case Glyph::Network:
        return QColor(0x2E, 0x8B, 0x57);
    case Glyph::Disconnect:
    case Glyph::Exit:
    case Glyph::Stop:
        return QColor(0xC0, 0x39, 0x2B);
    case Glyph::Pause:
    case Glyph::Alert:
        return QColor(0xE6, 0x8A, 0x00);
    case Glyph::Lock:
        return QColor(0x7D, 0x4E, 0xA8);
    case Glyph::Workshop:
    case Glyph::View:
        return QColor(0x1F, 0x6F, 0xC4);
    case Glyph::Table:
    case Glyph::Chart:
        return QColor(0x2E, 0x7D, 0x32);
    case Glyph::Notes:
    case Glyph::Summary:
    case Glyph::Tree:
        return QColor(0x8A, 0x5A, 0x19);
    default:
        return QColor(0x3B, 0x61, 0x9C);
    }
}

// Draws the white symbol of glyph over a tile s pixels wide. The scale maps the 16-unit grid onto
// s: at s = 32 each unit is two pixels, and the pen of 1.6 units draws 3.2 pixels wide. The scale
// is not undone here, so nothing should be drawn on p after this call without restoring it.
void drawSymbol(QPainter &p, Glyph glyph, qreal s)
{
    // Symbols are drawn on a 16-unit grid.
    p.scale(s / 16.0, s / 16.0);
    // Round caps and joins keep short strokes, such as the ticks of Settings and the arrow heads,
    // from ending in square corners.
    QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Shapes are outlines by default; a case that wants a filled part sets a white brush itself,
    // after the outlines it wants left hollow, as View does for its pupil.
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Connect:
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(9, 5), QPointF(12, 8));
        p.drawLine(QPointF(9, 11), QPointF(12, 8));
        p.drawLine(QPointF(4, 5), QPointF(4, 11));
        break;
    case Glyph::Disconnect:
        p.drawLine(QPointF(4, 8), QPointF(7, 8));
        p.drawLine(QPointF(9, 8), QPointF(12, 8));
        p.drawLine(QPointF(7, 5), QPointF(7, 11));
        p.drawLine(QPointF(9, 5), QPointF(9, 11));
        break;
    case Glyph::Exit:
        p.drawRect(QRectF(4, 3.5, 6, 9));
        p.drawLine(QPointF(8, 8), QPointF(13, 8));
        p.drawLine(QPointF(11, 6), QPointF(13, 8));
        p.drawLine(QPointF(11, 10), QPointF(13, 8));
        break;
    case Glyph::Workshop:
        p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(3.5, 3.5), QPointF(3.5, 12.5));
        p.drawPolyline(QPolygonF({QPointF(4, 11), QPointF(7, 7), QPointF(9, 9), QPointF(12.5, 4)}));
        break;
    case Glyph::View:
        p.drawEllipse(QPointF(8, 8), 5, 3.2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 1.4, 1.4);
        break;
    case Glyph::Pause:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 4.5, 1.8, 7));
        p.drawRect(QRectF(9.2, 4.5, 1.8, 7));
        break;
    case Glyph::Stop:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 5, 6, 6));
        break;
    case Glyph::FindFiles:
        p.drawEllipse(QPointF(7, 7), 3.2, 3.2);
        p.drawLine(QPointF(9.5, 9.5), QPointF(12.5, 12.5));
        break;
    case Glyph::BarCode:
        for (qreal x : {4.0, 5.5, 7.8, 9.0, 11.0, 12.2})
            p.drawLine(QPointF(x, 4), QPointF(x, 12));
        break;
    case Glyph::CharMap:
    case Glyph::About:
    case Glyph::Contents:
    // These four glyphs are one character in a bold font, centred in the whole 16-unit square; the
    // pixel size of 11 is in grid units, so the letter scales with the tile like the strokes do.
    case Glyph::Alert: {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        // Contents is the one case of the four not tested, so it takes the last answer.
        const QString text = glyph == Glyph::CharMap ? QStringLiteral("A")
                             : glyph == Glyph::About ? QStringLiteral("i")
                             : glyph == Glyph::Alert ? QStringLiteral("!")
                                                     : QStringLiteral("?");
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
        break;
    }
    case Glyph::Calculator:
        p.drawRect(QRectF(4.5, 3, 7, 10));
        p.drawLine(QPointF(6, 5.5), QPointF(10, 5.5));
        p.setBrush(Qt::white);
        for (qreal y : {8.0, 10.5})
            for (qreal x : {6.3, 9.7})
                p.drawEllipse(QPointF(x, y), 0.5, 0.5);
        break;
    case Glyph::Convert:
        p.drawLine(QPointF(4, 6), QPointF(12, 6));
        p.drawLine(QPointF(10, 4), QPointF(12, 6));
        p.drawLine(QPointF(4, 10), QPointF(12, 10));
        p.drawLine(QPointF(4, 10), QPointF(6, 12));
        break;
    case Glyph::Settings:
        p.drawEllipse(QPointF(8, 8), 2, 2);
        // One tick line from radius 3.5 to 5 serves all eight: each pass moves the origin to the
        // hub and turns by 45 degrees, and save and restore keep each turn from adding to the
        // last.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, 3.5), QPointF(0, 5));
            p.restore();
        }
        break;
    case Glyph::Index:
        for (qreal y : {5.0, 8.0, 11.0}) {
            p.drawPoint(QPointF(4.5, y));
            p.drawLine(QPointF(7, y), QPointF(12, y));
        }
        break;
    case Glyph::Update:
        p.drawLine(QPointF(8, 3.5), QPointF(8, 10));
        p.drawLine(QPointF(5, 7.5), QPointF(8, 10.5));
        p.drawLine(QPointF(11, 7.5), QPointF(8, 10.5));
        p.drawLine(QPointF(4, 12.5), QPointF(12, 12.5));
        break;
    case Glyph::Lock:
        // Qt measures arc angles in sixteenths of a degree, so 0 to 180 * 16 is the upper half of
        // the ellipse; that half spans y 3.5 to 6.5, above the body drawn next.
        p.drawArc(QRectF(5.5, 3.5, 5, 6), 0, 180 * 16);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 7.5, 7, 5));
        break;
    case Glyph::Network:
        p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        p.drawEllipse(QPointF(8, 8), 2, 4.5);
        p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        break;
    case Glyph::Print:
        p.drawRect(QRectF(5.5, 3, 5, 3.5));
        p.drawRect(QRectF(3, 6.5, 10, 4.5));
        p.drawRect(QRectF(5.5, 9.5, 5, 3.5));
        break;
    case Glyph::Cut:
        p.drawEllipse(QPointF(5.5, 11), 1.8, 1.8);
        p.drawEllipse(QPointF(10.5, 11), 1.8, 1.8);
        p.drawLine(QPointF(6.5, 9.5), QPointF(11, 3));
        p.drawLine(QPointF(9.5, 9.5), QPointF(5, 3));
        break;
    case Glyph::Paste:
        p.drawRect(QRectF(4, 4, 8, 9.5));
        p.setBrush(Qt::white);
        // The clip is filled white so that it covers the board's top edge where the two meet.
        p.drawRect(QRectF(6, 2.8, 4, 2.2));
        p.drawLine(QPointF(6, 8), QPointF(10, 8));
        p.drawLine(QPointF(6, 10.5), QPointF(10, 10.5));
        break;
    case Glyph::Table:
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.drawLine(QPointF(3.5, 6.5), QPointF(12.5, 6.5));
        p.drawLine(QPointF(3.5, 9.5), QPointF(12.5, 9.5));
        p.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 12.5));
        break;
    case Glyph::Chart:
        p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(3.5, 3.5), QPointF(3.5, 12.5));
        p.drawPolyline(QPolygonF({QPointF(4.5, 10), QPointF(7, 8), QPointF(9, 9), QPointF(12, 5)}));
        p.drawPolyline(QPolygonF({QPointF(4.5, 7), QPointF(7, 5), QPointF(12, 4)}));
        break;
    case Glyph::Notes:
        p.drawRect(QRectF(3.5, 3, 7, 10));
        p.drawLine(QPointF(5, 6), QPointF(9, 6));
        p.drawLine(QPointF(5, 8.5), QPointF(8, 8.5));
        p.drawLine(QPointF(13, 6), QPointF(9, 12.5));
        break;
    case Glyph::Summary:
        p.drawRect(QRectF(4, 3, 8, 10));
        for (qreal y : {5.5, 7.5, 9.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case Glyph::Tree:
        p.drawLine(QPointF(5, 4), QPointF(5, 12));
        for (qreal y : {4.0, 8.0, 12.0})
            p.drawLine(QPointF(5, y), QPointF(7.5, y));
        p.setBrush(Qt::white);
        for (qreal y : {4.0, 8.0, 12.0})
            p.drawRect(QRectF(8.5, y - 1, 4, 2));
        break;
    }
}

// The colour of row y of a vertical shade `height` rows tall, taken at the middle of the row
// as a gradient brush does.
QRgb shadeRow(int y, int height, const QColor &top, const QColor &bottom)
{
    // t is the middle of the row as a fraction of the height: with height 100, row 0 gives t =
    // 0.005 and row 99 gives 0.995, so no row takes exactly the top or bottom colour. Each channel
    // is mixed and rounded on its own.
    const qreal t = (y + 0.5) / height;
    const auto mix = [t](int from, int to) { return qRound(from + (to - from) * t); };
    return qRgb(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                mix(top.blue(), bottom.blue()));
}

// Fills `area` of a vertical shade from top to bottom of a ground `height` rows tall, in bands
// of rows of one colour: a gradient brush over a whole window costs several times as much.
void fillShade(QPainter &p, const QRect &area, int height, const QColor &top, const QColor &bottom)
{
    // Each band starts at a row, grows while the next row rounds to the same colour, and is
    // painted with one fillRect. With the background's colours over 600 rows the channels change
    // at most 44 + 31 + 14 times, so at most 90 fills stand in for 600 rows. An empty area runs no
    // pass at all.
    for (int bandTop = area.top(); bandTop <= area.bottom();) {
        const QRgb colour = shadeRow(bandTop, height, top, bottom);
        int bandEnd = bandTop + 1;
        // The band stops at the bottom of area even where the colour runs on, so nothing outside
        // area is painted.
        while (bandEnd <= area.bottom() && shadeRow(bandEnd, height, top, bottom) == colour)
            ++bandEnd;
        p.fillRect(QRect(area.left(), bandTop, area.width(), bandEnd - bandTop), QColor(colour));
        bandTop = bandEnd;
    }
}

// A picture of size filled with a vertical shade from top to bottom, ready to paint on.
QPixmap shadedPicture(const QSize &size, const QColor &top, const QColor &bottom)
{
    // The new pixmap is not cleared first: fillShade over pm.rect() paints every one of its rows.
    QPixmap pm(size);
    QPainter p(&pm);
    fillShade(p, pm.rect(), size.height(), top, bottom);
    return pm;
}

const QColor BackgroundTop(0xF2, 0xF6, 0xFC);
const QColor BackgroundBottom(0xC6, 0xD7, 0xEE);

// Where the background scene of a window of `size` has its plate, and its name below it.
struct SceneLayout
{
    // The plate is the smaller of 45% of the width and 90% of the height, two-thirds as tall,
    // centred at 52% across and half way down. For 1000 by 600: plateW = min(450, 540) = 450,
    // plateH = 297, and the plate spans x 295 to 745 and y 151.5 to 448.5, so the name box starts
    // at y 458.5 across the whole width.
    explicit SceneLayout(const QSize &size)
        : plateW(qMin(size.width() * 0.45, size.height() * 0.9))
        , plateH(plateW * 0.66)
        , plate(size.width() * 0.52 - plateW / 2, size.height() * 0.5 - plateH / 2, plateW, plateH)
        , nameBox(0, plate.bottom() + 10, size.width(), 0)
    {
        // The name's pixel size follows the height but never falls below 14: at height 600 it is
        // int(21.0) = 21.
        nameFont.setPixelSize(qMax(14, int(size.height() * 0.035)));
        nameFont.setBold(true);
        // The name box starts with no height and gets it here, once the font's size is known: two
        // lines of it, 42 pixels at size 21.
        nameBox.setHeight(nameFont.pixelSize() * 2.0);
    }

    // The part of the scene that is more than the shade.
    QRect drawn() const
    {
        // The name is measured with the same box, alignment, font and text that drawPlateAndName
        // uses, so the cached part covers the letters as drawn.
        const QRect name = QFontMetrics(nameFont).boundingRect(
            nameBox.toAlignedRect(), Qt::AlignHCenter | Qt::AlignTop, Name);
        // The rim's pen and the edges of smoothed shapes and letters reach a little beyond.
        return plate.toAlignedRect().united(name).adjusted(-3, -3, 3, 3);
    }

    // One text shared by drawn and drawPlateAndName, so what is measured is what is painted.
    static inline const QString Name = QStringLiteral("Vastel Lab Network");
    qreal plateW;
    qreal plateH;
    QRectF plate;
    QRectF nameBox;
    QFont nameFont{QStringLiteral("DejaVu Sans")};
};

// The plate and the name of the scene, onto a painter that already holds the shade.
void drawPlateAndName(QPainter &p, const SceneLayout &layout)
{
    // Without smoothing, the round corners and the well circles would show stepped edges.
    p.setRenderHint(QPainter::Antialiasing);
    // A 96-well plate, slightly to the right of centre.
    const QRectF &plate = layout.plate;
    p.setPen(QPen(QColor(0x9F, 0xB6, 0xD6), 2));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(plate, layout.plateW * 0.03, layout.plateW * 0.03);
    // The wells come in seven shades, each drawn once and stamped where its wells stand.
    const qreal pitch = layout.plateW / 13.0;
    const qreal radius = pitch * 0.38;
    // Each shade raises red by 6 and green by 4 over the one before; well number (row * 12 + col)
    // % 7 picks its stamp, so the shades run diagonally, e.g. row 1, column 0 is well 12 and takes
    // shade 5.
    std::array<QImage, 7> stamps;
    for (int shade = 0; shade < int(stamps.size()); ++shade) {
        stamps[size_t(shade)] = wellStamp(radius, QColor(0xFF, 0xFF, 0xFF, 150),
                                          QColor(0x5B + shade * 6, 0x8D + shade * 4, 0xD0, 110),
                                          QColor(0x88, 0xA4, 0xCC, 140));
    }
    // Subtracting the stamp's middle puts it on the well's centre; toPoint rounds to whole pixels,
    // so each stamp is copied unscaled and stays sharp.
    const QPointF stampCentre = QRectF(stamps[0].rect()).center();
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 12; ++col) {
            // Eight rows span seven pitches between the first and last centre, and (plateH - 7 *
            // pitch) / 2 centres them up and down: with plateH 297 and pitch 34.6 the first row is
            // 27.3 below the plate's top.
            const QPointF c(plate.left() + pitch * (col + 1),
                            plate.top() + (layout.plateH - 7 * pitch) / 2 + pitch * row);
            p.drawImage((c - stampCentre).toPoint(), stamps[size_t((row * 12 + col) % 7)]);
        }
    }
    p.setFont(layout.nameFont);
    // The name is drawn half transparent, so the shade shows through it.
    p.setPen(QColor(0x3B, 0x61, 0x9C, 120));
    p.drawText(layout.nameBox, Qt::AlignHCenter | Qt::AlignTop, SceneLayout::Name);
}

} // namespace

// Draws one glyph as a tile side pixels square. The pixmap starts transparent so the corners
// outside the rounded tile stay clear; the tile is shaded from a lighter to a darker form of its
// colour, top to bottom.
QPixmap glyphPixmap(Glyph glyph, int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = tileColor(glyph);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(110));
    p.setBrush(g);
    p.setPen(QPen(base.darker(140), 1));
    // The 0.5 inset puts the 1-pixel rim on pixel centres inside the pixmap; the corner radius is
    // a fifth of the side, 6.4 at side 32.
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side / 5.0, side / 5.0);
    // The symbol comes last: drawSymbol leaves the painter scaled, and it must draw over the tile.
    drawSymbol(p, glyph, side);
    return pm;
}

namespace {

// A glyph icon holds the glyph drawn at these sides; a view takes the one nearest its size.
constexpr std::array<int, 4> GlyphSides = {16, 24, 32, 48};

// A glyph icon that draws each of its sides only when a view first asks for it: a window sets
// dozens of icons (menus, tool bars) of which few are ever shown. It answers as an icon holding
// every side does: a view gets the smallest side that covers the size it asks for (else the
// largest), scaled down to fit. Pixmaps added to it join the sides, all of them drawn then.
class GlyphIconEngine : public QIconEngine
{
public:
    explicit GlyphIconEngine(Glyph glyph)
        : m_glyph(glyph)
    {}

    // A clone carries the sides drawn so far and both flags, so it does not draw them again.
    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }
    QString key() const override { return QStringLiteral("VastelGlyph"); }
    // The icon counts as present before any side is drawn, since every side can be drawn on
    // demand.
    bool isNull() override { return false; }

    // Until something is added, the four sides are reported for Normal and Off only, drawn or not;
    // after that m_icon answers, and it holds every side and all that was added.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (m_added)
            return m_icon.availableSizes(mode, state);
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : GlyphSides)
                sizes.append(QSize(side, side));
        }
        return sizes;
    }
    // Modes and states with no sizes of their own fall back to Normal and Off. Asking for 20 by 20
    // picks 24 by 24, which is scaled down to 20 by 20; asking for 64 by 64 finds no side that
    // covers it and answers 48 by 48.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes = availableSizes(mode, state);
        if (sizes.isEmpty())
            sizes = availableSizes(QIcon::Normal, QIcon::Off);
        QSize actual = bestSize(sizes, size);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    // Before anything is added, only the side that bestSize chooses is drawn: 20 by 20 draws 24.
    // After an addition every side is already drawn, and m_icon chooses among all it holds.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!m_added)
            draw(bestSize(availableSizes(QIcon::Normal, QIcon::Off), size).width());
        // Device pixels in, device pixels out: no second scaling by the screen's ratio.
        return m_icon.pixmap(size, 1.0, mode, state);
    }
    // The rectangle is in logical pixels; multiplying by the device's ratio asks for device
    // pixels, so a 16 by 16 rectangle at ratio 2 draws the 32 side.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio =
            painter->device() ? painter->device()->devicePixelRatio() : qGuiApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    // Every side is drawn before the pixmap joins, because once m_added is set m_icon answers on
    // its own and any side not yet drawn would never appear.
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        drawAll();
        m_icon.addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName,
                 const QSize &size,
                 QIcon::Mode mode,
                 QIcon::State state) override
    {
        drawAll();
        m_icon.addFile(fileName, size, mode, state);
    }

private:
    // Of sizes, the smallest that covers size, else the largest.
    static QSize bestSize(const QList<QSize> &sizes, const QSize &size)
    {
        const auto area = [](const QSize &s) { return qint64(s.width()) * s.height(); };
        QSize best;
        for (const QSize &candidate : sizes) {
            const bool covers = area(candidate) >= area(size);
            const bool bestCovers = best.isValid() && area(best) >= area(size);
            if (!best.isValid() || (covers && (!bestCovers || area(candidate) < area(best))) ||
                (!covers && !bestCovers && area(candidate) > area(best)))
                best = candidate;
        }
        return best;
    }
    void draw(int side)
    {
        // A side not in GlyphSides draws nothing; the bit of a side that is in it keeps that side
        // from being drawn twice.
        const auto at = std::find(GlyphSides.begin(), GlyphSides.end(), side);
        const unsigned bit = 1u << (at - GlyphSides.begin());
        if (at != GlyphSides.end() && !(m_drawn & bit)) {
            m_drawn |= bit;
            // Added without a mode or state, so the side joins Normal and Off.
            m_icon.addPixmap(glyphPixmap(m_glyph, side));
        }
    }
    void drawAll()
    {
        for (const int side : GlyphSides)
            draw(side);
        // Set after the drawing, so each draw call above still finds the engine unchanged.
        m_added = true;
    }

    Glyph m_glyph;
    QIcon m_icon; // the sides drawn so far, and what was added
    // Bit i is set once GlyphSides[i] has been drawn into m_icon.
    unsigned m_drawn = 0;
    // True once any pixmap or file has been added; from then on m_icon answers every question
    // about sizes.
    bool m_added = false;
};

} // namespace

QIcon glyphIcon(Glyph glyph)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(glyph));
}

QImage wellStamp(qreal radius, const QColor &centre, const QColor &edge, const QColor &rim)
{
    // Twice the radius plus two pixels, rounded up, gives the rim and its smoothed edge room on
    // each side: radius 13.2 makes a square of 29, whose middle is at 14.5.
    const int side = int(std::ceil(2 * radius + 2)); // the rim included
    const QPointF middle(side / 2.0, side / 2.0);
    QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are undefined, so it is cleared to transparent before the well is
    // drawn.
    stamp.fill(Qt::transparent);
    QPainter p(&stamp);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(middle, radius);
    shade.setColorAt(0, centre);
    shade.setColorAt(1, edge);
    p.setBrush(shade);
    p.setPen(QPen(rim, 1));
    p.drawEllipse(middle, radius, radius);
    return stamp;
}

// The whole scene in one pixmap of size, shade included, for uses that need a single picture.
QPixmap backgroundPicture(const QSize &size)
{
    QPixmap pm = shadedPicture(size, BackgroundTop, BackgroundBottom);
    QPainter p(&pm);
    drawPlateAndName(p, SceneLayout(size));
    return pm;
}

void BackgroundScene::paint(QPainter &painter, const QSize &size, const QRect &exposed)
{
    // A default QSize is invalid, so the first paint always builds the cached part; later paints
    // rebuild it only when the size changes.
    if (size != m_size) {
        m_size = size;
        const SceneLayout layout(size);
        // The cached part is clipped to the window, so a plate or name that reaches past its edge
        // is not kept.
        m_drawnAt = layout.drawn() & QRect(QPoint(), size);
        // The drawn part carries the shade behind it, row for row as the window has it.
        m_drawn = QPixmap(m_drawnAt.size().expandedTo(QSize(1, 1)));
        QPainter p(&m_drawn);
        // The translation lets drawPlateAndName work in window coordinates while painting into the
        // small pixmap; the shade behind is filled with the window's full height, so its rows
        // match the shade painted around it.
        p.translate(-m_drawnAt.topLeft());
        fillShade(p, m_drawnAt, size.height(), BackgroundTop, BackgroundBottom);
        drawPlateAndName(p, layout);
    }

    // Only the exposed part inside the window gets the shade; the cached picture is drawn whole
    // over it whenever the two meet.
    const QRect area = exposed & QRect(QPoint(), size);
    fillShade(painter, area, size.height(), BackgroundTop, BackgroundBottom);
    if (m_drawnAt.intersects(area))
        painter.drawPixmap(m_drawnAt.topLeft(), m_drawn);
}

// Nine faint wells form a triangle in the bottom left corner: 4, then 3, then 2 per row upward, 14
// pixels apart, the first centred 12 pixels from the left and bottom edges.
QPixmap panelPicture(const QSize &size)
{
    QPixmap pm = shadedPicture(size, QColor(0xF4, 0xF8, 0xFD), QColor(0xD5, 0xE2, 0xF3));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A few wells of a plate's corner, bottom left, barely there.
    const qreal pitch = 14;
    p.setPen(QPen(QColor(0x88, 0xA4, 0xCC, 45), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 40));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4 - row; ++col)
            p.drawEllipse(QPointF(12 + col * pitch, size.height() - 12 - row * pitch), 4.5, 4.5);
    }
    return pm;
}
