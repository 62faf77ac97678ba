/*
 * Renders barcodes with libzint as vector shapes and paints them with QPainter onto the widget,
 * into images for the clipboard or a file, or onto any painter. Each setter stores into a
 * BarcodeSettings held by the view and drops the cached shapes. shapesFor checks and encodes the
 * code, converts libzint's vector into BarcodeShapes, applies the subset A bars, guard-character
 * trimming and caption, then caches the result for the standard height and for one other height.
 * screenLayout picks the pixel scale that paintEvent and toImage share. A code that fails to
 * encode throws BarcodeError, which paintEvent shows as text.
 */
#include "platform/barcodes/BarcodeView.h"
#include "platform/files/SaveFile.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <zint.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Bearer bars of Interleaved 2 of 5, in modules.
constexpr int BearerWidth = 3;
// MaxiCode's printed width by its standard, in millimetres.
constexpr double MaxiCodeWidthMm = 28.14;
// Pixels kept clear on each side of the widget when fitting the symbol and when placing an error
// message.
constexpr int Margin = 4;

// Only the two stacked or matrix kinds keep a shape that does not follow from the bar height;
// every other kind takes the height the caller asks for.
bool isLinear(BarcodeKind kind)
{
    return kind != BarcodeKind::Pdf417 && kind != BarcodeKind::MaxiCode;
}

bool isUpcEan(BarcodeKind kind)
{
    return kind == BarcodeKind::UpcA || kind == BarcodeKind::UpcE || kind == BarcodeKind::Ean13 ||
           kind == BarcodeKind::Ean8;
}

QString kindName(BarcodeKind kind)
{
    switch (kind) {
    case BarcodeKind::UpcA:
        return QStringLiteral("UPC-A");
    case BarcodeKind::UpcE:
        return QStringLiteral("UPC-E");
    case BarcodeKind::Ean13:
        return QStringLiteral("EAN-13");
    case BarcodeKind::Ean8:
        return QStringLiteral("EAN-8");
    case BarcodeKind::Interleaved2of5:
        return QStringLiteral("Interleaved 2 of 5");
    case BarcodeKind::Codabar:
        return QStringLiteral("Codabar");
    case BarcodeKind::Code11:
        return QStringLiteral("Code 11");
    case BarcodeKind::Code39:
        return QStringLiteral("Code 39");
    case BarcodeKind::Code93:
        return QStringLiteral("Code 93");
    case BarcodeKind::Code128:
        return QStringLiteral("Code 128");
    case BarcodeKind::Pdf417:
        return QStringLiteral("PDF417");
    case BarcodeKind::MaxiCode:
        return QStringLiteral("MaxiCode");
    }
    return QString();
}

// An empty string counts as all digits; empty UPC/EAN codes are refused by checkCode's length
// check instead.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Code 128: the bar and space widths of each symbol value (0 to 105, then the stop).
constexpr const char *Code128Widths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
// Symbol values of the subset A start character and of the stop character, used as indices into
// the width table.
constexpr int Code128StartA = 103;
constexpr int Code128Stop = 106;

// The modules of a Code 128 symbol that stays in subset A from start to stop: the
// characters from blank to underscore, which are the same symbol values in subsets A and B.
QString code128SubsetA(const QByteArray &data)
{
    QString modules;
    // Each digit of a width string counts the modules of one element, alternating dark and light
    // and starting dark. A width string "213" would give "110111".
    auto append = [&modules](int value) {
        bool dark = true;
        for (const char *width = Code128Widths[value]; *width; ++width) {
            modules += QString(*width - '0', dark ? u'1' : u'0');
            dark = !dark;
        }
    };
    append(Code128StartA);
    int checksum = Code128StartA;
    for (int i = 0; i < data.size(); ++i) {
        // Characters from blank upwards map to symbol values by subtracting 32: 'A' (65) becomes
        // 33.
        const int value = static_cast<unsigned char>(data.at(i)) - 32;
        append(value);
        // The check sum starts from the start value and weights each data value by its position
        // from 1. For the data "A" it is 103 + 33 × 1 = 136, and 136 % 103 gives the check value
        // 33.
        checksum += value * (i + 1);
    }
    append(checksum % 103);
    append(Code128Stop);
    return modules;
}

// Lets Symbol own a zint_symbol and free it with ZBarcode_Delete on every path, including the
// throws in encode.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Reads module i from bit i % 8 of byte i / 8 of the first row: module 10 is bit 2 of byte 1.
QString firstRowOf(const zint_symbol *symbol)
{
    QString row;
    for (int i = 0; i < symbol->width; ++i)
        row += (symbol->encoded_data[0][i / 8] >> (i % 8)) & 1 ? u'1' : u'0';
    return row;
}

BarcodeShapes shapesOf(const zint_symbol *symbol)
{
    BarcodeShapes shapes;
    // Converts libzint's vector output into Qt types. Coordinates stay in libzint's units for
    // paintShapes to scale.
    const zint_vector *vector = symbol->vector;
    shapes.size = QSizeF(vector->width, vector->height);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        shapes.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_hexagon *h = vector->hexagons; h; h = h->next)
        shapes.hexagons.append({QPointF(h->x, h->y), h->diameter, h->rotation});
    for (const zint_vector_circle *c = vector->circles; c; c = c->next)
        shapes.rings.append({QPointF(c->x, c->y), c->diameter, c->width, c->colour != 0});
    for (const zint_vector_string *s = vector->strings; s; s = s->next) {
        // halign 1 and 2 map to left and right; any other value, including 0, centres the text on
        // its x.
        const Qt::Alignment alignment = s->halign == 1   ? Qt::AlignLeft
                                        : s->halign == 2 ? Qt::AlignRight
                                                         : Qt::AlignHCenter;
        shapes.texts.append(
            {QPointF(s->x, s->y), s->fsize, s->width, alignment,
             QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)});
    }
    shapes.firstRow = firstRowOf(symbol);
    return shapes;
}

} // namespace

// Holds everything the view encodes and paints, together with the shape caches built from it, so
// that changed() can drop the caches in one place.
struct BarcodeSettings
{
    BarcodeKind kind = BarcodeKind::Code128;
    QString code;
    QString supplementalCode;
    bool showCode = true;
    bool showGuardChars = false;
    bool tallGuardBars = false;
    bool bearerBars = false;
    bool addCheckChar = true;
    BarcodeView::Code128Subset subset = BarcodeView::Code128Subset::A;
    double barWidthMils = 12.0;
    QColor background = QColor(0xBC, 0xDB, 0xFF);
    QColor bars = Qt::black;
    QString caption;
    Qt::Alignment captionAlignment = Qt::AlignHCenter;
    bool truncated = false;
    // MaxiCode mode, passed as option_1; only modes 2 and 3 use postalCode, countryCode and
    // serviceClass.
    int mode = 4;
    int countryCode = 0;
    QString postalCode;
    int serviceClass = 0;
    // Screen scale used only for MaxiCode, whose on-screen width is set from its printed width in
    // millimetres.
    double pixelsPerMm = 4.0;

    // The shapes at the standard height, and the last ones made for another height.
    mutable std::optional<BarcodeShapes> standardShapes;
    // Cache for one non-standard height; a request for another height replaces it.
    mutable std::optional<BarcodeShapes> sizedShapes;
    mutable double sizedHeight = 0;
};

namespace {

// Checks what libzint would take without complaint but the kind does not allow.
void checkCode(BarcodeKind kind, const QString &code, const QString &supplement)
{
    // Every rejection goes through here so the message starts with the kind's name, as in "EAN-8:
    // invalid code length".
    auto fail = [kind](const QString &what) {
        throw BarcodeError(kindName(kind) + QStringLiteral(": ") + what);
    };
    // The symbol encodes single bytes (Latin-1); a character beyond them would become '?'.
    for (const QChar c : code + (isUpcEan(kind) ? supplement : QString())) {
        if (c.unicode() > 0xFF)
            fail(QStringLiteral("invalid character in code"));
    }
    if (kind == BarcodeKind::Code39) {
        // Code 39 has capitals only: a lower-case letter would be read back as a capital.
        static const QString characters =
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
        for (const QChar c : code) {
            if (!characters.contains(c))
                fail(QStringLiteral("'%1' is not a Code 39 character").arg(c));
        }
    }
    if (!isUpcEan(kind))
        return;
    if (!allDigits(code))
        fail(QStringLiteral("the code must be numeric"));
    const qsizetype length = code.size();
    // EAN-13 and EAN-8 each take two lengths, with or without the check digit, and symbologyOf
    // tells them apart by length; UPC-E takes exactly 6 digits.
    const bool lengthOk = (kind == BarcodeKind::UpcA && (length == 11 || length == 12)) ||
                          (kind == BarcodeKind::UpcE && length == 6) ||
                          (kind == BarcodeKind::Ean13 && (length == 12 || length == 13)) ||
                          (kind == BarcodeKind::Ean8 && (length == 7 || length == 8));
    if (!lengthOk)
        fail(QStringLiteral("invalid code length"));
    // An empty supplement means none; any other supplement must be 2 or 5 digits.
    if (!supplement.isEmpty() &&
        (!allDigits(supplement) || (supplement.size() != 2 && supplement.size() != 5)))
        fail(QStringLiteral("the supplement must be 2 or 5 digits"));
}

int symbologyOf(BarcodeKind kind, const QString &code, bool truncated)
{
    switch (kind) {
    case BarcodeKind::UpcA:
        return BARCODE_UPCA;
    case BarcodeKind::UpcE:
        return BARCODE_UPCE;
    case BarcodeKind::Ean13:
        // A code that carries its check digit (13 digits for EAN-13, 8 for EAN-8) takes
        // BARCODE_EANX_CHK; the shorter one takes plain BARCODE_EANX.
        return code.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
    case BarcodeKind::Ean8:
        return code.size() == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
    case BarcodeKind::Interleaved2of5:
        return BARCODE_C25INTER;
    case BarcodeKind::Codabar:
        return BARCODE_CODABAR;
    case BarcodeKind::Code11:
        return BARCODE_CODE11;
    case BarcodeKind::Code39:
        return BARCODE_CODE39;
    case BarcodeKind::Code93:
        return BARCODE_CODE93;
    case BarcodeKind::Code128:
        // Subset A is laid out as subset B and then gets its own bars.
        return BARCODE_CODE128B;
    case BarcodeKind::Pdf417:
        return truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
    case BarcodeKind::MaxiCode:
        return BARCODE_MAXICODE;
    }
    // Reached only if kind holds a value outside the enumeration.
    return BARCODE_CODE128;
}

// Sets the symbol's options from the settings; the data to encode is returned.
QByteArray prepare(zint_symbol *symbol, const BarcodeSettings &s)
{
    symbol->symbology = symbologyOf(s.kind, s.code, s.truncated);
    // DATA_MODE hands over the Latin-1 bytes as they are, which is why checkCode refuses
    // characters above 0xFF.
    symbol->input_mode = DATA_MODE;
    // Quiet zones become part of the vector, so shapes.size and the saved image include the
    // margins around the bars.
    symbol->output_options = BARCODE_QUIET_ZONES;
    symbol->show_hrt = s.showCode ? 1 : 0;
    QByteArray data = s.code.toLatin1();
    switch (s.kind) {
    case BarcodeKind::UpcA:
    case BarcodeKind::UpcE:
    case BarcodeKind::Ean13:
    case BarcodeKind::Ean8:
        symbol->guard_descent = s.tallGuardBars ? 5.0f : 0.0f;
        if (!s.supplementalCode.isEmpty())
            data += '+' + s.supplementalCode.toLatin1();
        break;
    case BarcodeKind::Interleaved2of5:
        symbol->option_2 = s.addCheckChar ? 1 : 0;
        if (s.bearerBars) {
            symbol->output_options |= BARCODE_BIND;
            symbol->border_width = BearerWidth;
        }
        break;
    case BarcodeKind::Codabar:
    case BarcodeKind::Code39:
        symbol->option_2 = s.addCheckChar ? 1 : 0;
        break;
    case BarcodeKind::Code11:
        // One check digit for up to ten characters, two beyond, as the symbology asks.
        symbol->option_2 = !s.addCheckChar ? 2 : s.code.size() <= 10 ? 1 : 0;
        break;
    case BarcodeKind::MaxiCode:
        symbol->option_1 = s.mode;
        if (s.mode == 2 || s.mode == 3) {
            const QByteArray primary = s.postalCode.toLatin1() +
                                       QByteArray::number(s.countryCode).rightJustified(3, '0') +
                                       QByteArray::number(s.serviceClass).rightJustified(3, '0');
            // qstrncpy needs room for the terminating zero, so a primary as long as the buffer is
            // refused. For example, postal code "12345" with country 7 and class 1 gives
            // "12345007001", 11 bytes.
            if (primary.size() >= int(sizeof symbol->primary))
                throw BarcodeError(QStringLiteral("MaxiCode: the postal code is too long"));
            qstrncpy(symbol->primary, primary.constData(), sizeof symbol->primary);
        }
        break;
    case BarcodeKind::Code93:
    case BarcodeKind::Code128:
    case BarcodeKind::Pdf417:
        break;
    }
    return data;
}

// Encodes the symbol; heightModules sets a linear symbol's bar height (0: standard).
Symbol encode(const BarcodeSettings &s, double heightModules)
{
    checkCode(s.kind, s.code, s.supplementalCode);
    // Checked here because rightJustified does not truncate: a country code of 1000 would give
    // four digits and shift the rest of the primary.
    if (s.kind == BarcodeKind::MaxiCode && (s.mode == 2 || s.mode == 3) &&
        (s.countryCode < 0 || s.countryCode > 999 || s.serviceClass < 0 || s.serviceClass > 999))
        throw BarcodeError(
            QStringLiteral("MaxiCode: country code and service class take 3 digits"));
    // code128SubsetA turns each character into the value c - 32, which stays within subset A only
    // for blank through underscore.
    if (s.kind == BarcodeKind::Code128 && s.subset == BarcodeView::Code128Subset::A) {
        for (const QChar c : s.code) {
            if (c < u' ' || c > u'_')
                throw BarcodeError(QStringLiteral("Code 128: '%1' is not in subset A").arg(c));
        }
    }
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw BarcodeError(QStringLiteral("Out of memory"));
    const QByteArray data = prepare(symbol.get(), s);
    // Zero keeps libzint's default height; shapesFor passes a positive value only for linear
    // kinds.
    if (heightModules > 0)
        symbol->height = float(heightModules);
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()),
        0);
    // Results below ZINT_ERROR are warnings, and the symbol is still used; from ZINT_ERROR up,
    // errtxt holds the reason.
    if (result >= ZINT_ERROR)
        throw BarcodeError(kindName(s.kind) + QStringLiteral(": ") +
                           QString::fromLatin1(symbol->errtxt));
    return symbol;
}

// Subset A differs from subset B only in the start character and the check character: the
// bars are redrawn from subset A's modules where libzint put subset B's.
void replaceBarsWithSubsetA(BarcodeShapes &shapes, const QByteArray &data)
{
    if (shapes.bars.isEmpty())
        return;
    const QString modules = code128SubsetA(data);
    // The start character's first module is dark, so module 0 lines up with libzint's first bar.
    // The new bars take that bar's y and height.
    const QRectF first = shapes.bars.constFirst();
    constexpr double moduleWidth = 2; // libzint's units
    QList<QRectF> bars;
    // Each run of '1' modules becomes one rectangle: "110111" gives a bar 2 modules wide at 0 and
    // one 3 wide at module 3.
    for (qsizetype i = 0; i < modules.size();) {
        if (modules.at(i) != u'1') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < modules.size() && modules.at(end) == u'1')
            ++end;
        bars.append(QRectF(first.x() + double(i) * moduleWidth, first.y(),
                           double(end - i) * moduleWidth, first.height()));
        i = end;
    }
    shapes.bars = bars;
    // firstRow is replaced too, so it describes the bars actually drawn.
    shapes.firstRow = modules;
}

// Takes the start and stop characters off the text under the bars.
void hideGuardChars(BarcodeShapes &shapes, BarcodeKind kind)
{
    for (BarcodeShapes::Text &text : shapes.texts) {
        // Code 39 text is trimmed only when it starts and ends with an asterisk. Codabar text
        // always loses its first and last character once it has at least two.
        if (kind == BarcodeKind::Code39) {
            if (text.text.startsWith(u'*') && text.text.endsWith(u'*') && text.text.size() >= 2)
                text.text = text.text.mid(1, text.text.size() - 2);
        } else if (text.text.size() >= 2) {
            text.text = text.text.mid(1, text.text.size() - 2);
        }
    }
}

void addCaption(BarcodeShapes &shapes,
                const QString &caption,
                Qt::Alignment alignment,
                double fontSize)
{
    if (caption.isEmpty())
        return;
    const double width = shapes.size.width();
    // x is the anchor paintShapes aligns against: the left edge, the right edge, or the middle
    // when AlignHCenter or no horizontal flag is set.
    const double x = alignment & Qt::AlignLeft ? 0 : alignment & Qt::AlignRight ? width : width / 2;
    // The baseline sits one font size below the symbol, and the height grows by 0.3 of the size
    // below it: a 100-unit symbol with size 14 gets its baseline at 114 and a height of 118.2.
    const double baseline = shapes.size.height() + fontSize;
    shapes.texts.append({QPointF(x, baseline), fontSize, width, alignment, caption});
    shapes.size.setHeight(baseline + fontSize * 0.3);
}

QPolygonF hexagonPolygon(const BarcodeShapes::Hexagon &hexagon, const QPointF &origin, double unit)
{
    const QPointF centre = origin + hexagon.centre * unit;
    const double radius = hexagon.diameter * unit / 2;
    // Corners up and down for 0 and 180 degrees, to the sides for 90 and 270.
    const double start = hexagon.rotation == 90 || hexagon.rotation == 270 ? 0 : 30;
    QPolygonF polygon;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = (start + 60.0 * corner) * M_PI / 180.0;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

} // namespace

BarcodeView::BarcodeView(BarcodeKind kind, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::make_unique<BarcodeSettings>())
{
    m_settings->kind = kind;
    // paintEvent fills the whole rectangle with the background before drawing, so Qt need not
    // clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BarcodeView::~BarcodeView() = default;

// Every setter that can change the encoding, the text or the size comes through here, and both
// caches go.
void BarcodeView::changed()
{
    m_settings->standardShapes.reset();
    m_settings->sizedShapes.reset();
    update();
}

void BarcodeView::setKind(BarcodeKind kind)
{
    m_settings->kind = kind;
    changed();
}

BarcodeKind BarcodeView::kind() const
{
    return m_settings->kind;
}

void BarcodeView::setCode(const QString &code)
{
    m_settings->code = code;
    changed();
}

QString BarcodeView::code() const
{
    return m_settings->code;
}

void BarcodeView::setSupplementalCode(const QString &code)
{
    m_settings->supplementalCode = code;
    changed();
}

QString BarcodeView::supplementalCode() const
{
    return m_settings->supplementalCode;
}

void BarcodeView::setShowCode(bool show)
{
    m_settings->showCode = show;
    changed();
}

bool BarcodeView::showCode() const
{
    return m_settings->showCode;
}

void BarcodeView::setShowGuardChars(bool show)
{
    m_settings->showGuardChars = show;
    changed();
}

void BarcodeView::setTallGuardBars(bool tall)
{
    m_settings->tallGuardBars = tall;
    changed();
}

void BarcodeView::setBearerBars(bool bearers)
{
    m_settings->bearerBars = bearers;
    changed();
}

void BarcodeView::setAddCheckChar(bool add)
{
    m_settings->addCheckChar = add;
    changed();
}

void BarcodeView::setCode128Subset(Code128Subset subset)
{
    m_settings->subset = subset;
    changed();
}

void BarcodeView::setBarWidth(double mils)
{
    // A zero or negative width falls back to 12 mils, which keeps paintAt's unit positive.
    m_settings->barWidthMils = mils > 0 ? mils : 12.0;
    changed();
}

void BarcodeView::setColors(const QColor &background, const QColor &bars)
{
    m_settings->background = background;
    m_settings->bars = bars;
    // Colours are applied only when painting, so the cached shapes stay valid.
    update();
}

QColor BarcodeView::backgroundColor() const
{
    return m_settings->background;
}

void BarcodeView::setCaption(const QString &caption)
{
    m_settings->caption = caption;
    changed();
}

QString BarcodeView::caption() const
{
    return m_settings->caption;
}

void BarcodeView::setCaptionAlignment(Qt::Alignment alignment)
{
    m_settings->captionAlignment = alignment;
    changed();
}

void BarcodeView::setTruncated(bool truncated)
{
    m_settings->truncated = truncated;
    changed();
}

void BarcodeView::setMode(int mode)
{
    m_settings->mode = mode;
    changed();
}

int BarcodeView::mode() const
{
    return m_settings->mode;
}

void BarcodeView::setCarrierCountryCode(int code)
{
    m_settings->countryCode = code;
    changed();
}

void BarcodeView::setCarrierPostalCode(const QString &code)
{
    m_settings->postalCode = code;
    changed();
}

void BarcodeView::setCarrierServiceClass(int serviceClass)
{
    m_settings->serviceClass = serviceClass;
    changed();
}

void BarcodeView::setPixelsPerMillimeter(double pixels)
{
    // A zero or negative scale falls back to 4 pixels per millimetre.
    m_settings->pixelsPerMm = pixels > 0 ? pixels : 4.0;
    changed();
}

BarcodeShapes BarcodeView::shapesFor(double heightUnits) const
{
    const BarcodeSettings &s = *m_settings;
    // The two caches are told apart by heightUnits: zero or less means the standard height, and a
    // sized entry counts only for exactly the same height.
    if (heightUnits <= 0 && s.standardShapes)
        return *s.standardShapes;
    if (heightUnits > 0 && s.sizedShapes && s.sizedHeight == heightUnits)
        return *s.sizedShapes;
    // The first encoding, at libzint's standard height, gives the vector height from which the
    // second one is sized.
    Symbol symbol = encode(s, 0);
    if (heightUnits > 0 && isLinear(s.kind)) {
        // The vector's height grows with the bar height, two units to a module: one more
        // encoding gives the whole symbol, text included, the height asked for.
        const double standard = symbol->height;
        // For example, a standard bar height of 50 with a vector height of 130 and 112 units asked
        // gives 50 + (112 - 130) / 2 = 41, and the second encoding uses 41, never less than 1.
        const double barHeight = standard + (heightUnits - symbol->vector->height) / 2;
        symbol = encode(s, qMax(1.0, barHeight));
    }
    BarcodeShapes shapes = shapesOf(symbol.get());
    if (s.kind == BarcodeKind::Code128 && s.subset == BarcodeView::Code128Subset::A)
        replaceBarsWithSubsetA(shapes, s.code.toLatin1());
    if (!s.showGuardChars && (s.kind == BarcodeKind::Codabar || s.kind == BarcodeKind::Code39))
        hideGuardChars(shapes, s.kind);
    // Captions are added only for PDF417 and MaxiCode, at font sizes of 14 and 7 units, below the
    // symbol.
    if (s.kind == BarcodeKind::Pdf417)
        addCaption(shapes, s.caption, s.captionAlignment, 14);
    else if (s.kind == BarcodeKind::MaxiCode)
        addCaption(shapes, s.caption, s.captionAlignment, 7);
    if (heightUnits <= 0) {
        s.standardShapes = shapes;
    } else {
        s.sizedShapes = shapes;
        s.sizedHeight = heightUnits;
    }
    return shapes;
}

// Runs the same checks and encoding as drawing, so a caller gets the BarcodeError before painting
// or saving.
void BarcodeView::validate() const
{
    encode(*m_settings, 0);
}

BarcodeShapes BarcodeView::shapes() const
{
    return shapesFor(0);
}

void BarcodeView::paintShapes(QPainter &painter,
                              const BarcodeShapes &shapes,
                              const QPointF &topLeft,
                              double unit) const
{
    const BarcodeSettings &s = *m_settings;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.bars);
    // Bars are drawn without antialiasing, so their edges stay hard when unit gives whole pixels
    // per module; hexagons and rings are antialiased.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &bar : shapes.bars) {
        painter.drawRect(QRectF(topLeft + bar.topLeft() * unit, bar.size() * unit));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const BarcodeShapes::Hexagon &hexagon : shapes.hexagons)
        painter.drawPolygon(hexagonPolygon(hexagon, topLeft, unit));
    for (const BarcodeShapes::Ring &ring : shapes.rings) {
        const QColor color = ring.background ? s.background : s.bars;
        const QPointF centre = topLeft + ring.centre * unit;
        if (ring.width > 0) {
            // The pen is centred on the path: radius (d + w) / 2 with pen width w covers d / 2 to
            // d / 2 + w, so d is the inner diameter.
            const double radius = (ring.diameter + ring.width) * unit / 2;
            painter.setPen(QPen(color, ring.width * unit));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, radius, radius);
        } else {
            const double radius = ring.diameter * unit / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(centre, radius, radius);
        }
    }
    painter.setPen(s.bars);
    for (const BarcodeShapes::Text &text : shapes.texts) {
        QFont font(QStringLiteral("Helvetica"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(qMax(1, qRound(text.fontSize * unit)));
        const double room = text.width * unit;
        const double natural = QFontMetricsF(font, painter.device()).horizontalAdvance(text.text);
        // A text wider than its room is narrowed with font stretch, never below 50%: a room of 80
        // and a natural width of 100 give a stretch of 80.
        if (room > 0 && natural > room)
            font.setStretch(qMax(50, int(100 * room / natural)));
        painter.setFont(font);
        // Measured again after the stretch, so the alignment uses the width actually drawn.
        const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text.text);
        QPointF at = topLeft + text.position * unit;
        if (text.alignment & Qt::AlignHCenter)
            at.rx() -= width / 2;
        else if (text.alignment & Qt::AlignRight)
            at.rx() -= width;
        painter.drawText(at, text.text);
    }
    painter.restore();
}

void BarcodeView::paintAt(QPainter &painter, const QPointF &topLeft, double height) const
{
    const BarcodeShapes standard = shapesFor(0);
    if (!isLinear(m_settings->kind)) {
        // Non-linear kinds scale as a whole, so their standard height fills the requested height.
        paintShapes(painter, standard, topLeft, height / standard.size.height());
        return;
    }
    const QPaintDevice *device = painter.device();
    const double dpi = device ? device->logicalDpiX() : 96.0;
    // unit is pixels per libzint unit, half a module: 12 mils at 96 dpi gives 0.012 × 96 / 2 =
    // 0.576.
    const double unit = m_settings->barWidthMils / 1000.0 * dpi / 2;
    // height / unit turns the requested pixel height into libzint units for shapesFor.
    paintShapes(painter, shapesFor(height / unit), topLeft, unit);
}

void BarcodeView::paintFitted(QPainter &painter, const QPointF &topLeft, double size) const
{
    if (isLinear(m_settings->kind)) {
        paintAt(painter, topLeft, size);
        return;
    }
    const BarcodeShapes shapes = shapesFor(0);
    // The symbol's larger side is fitted into size, keeping its proportions.
    const double unit = size / qMax(shapes.size.width(), shapes.size.height());
    paintShapes(painter, shapes, topLeft, unit);
}

BarcodeView::ScreenLayout BarcodeView::screenLayout() const
{
    ScreenLayout layout;
    const BarcodeShapes standard = shapesFor(0);
    const double roomWidth = qMax(1, width() - 2 * Margin);
    const double roomHeight = qMax(1, height() - 2 * Margin);
    if (m_settings->kind == BarcodeKind::MaxiCode) {
        // MaxiCode ignores the widget's size: its width is the printed width times pixelsPerMm,
        // 28.14 × 4 = 112.56 pixels at the default scale.
        const double symbolWidth = MaxiCodeWidthMm * m_settings->pixelsPerMm;
        layout.unit = symbolWidth / standard.size.width();
        return layout;
    }
    // Whole pixels per module keep every bar and space sharp.
    const double modules = standard.size.width() / 2;
    // A 252-pixel room and a 200-unit (100-module) symbol give 2 pixels per module. The count
    // stays between 1 and 4, and at 1 the symbol can be wider than the room.
    int pixels = qBound(1, int(roomWidth / modules), 4);
    if (m_settings->kind == BarcodeKind::Pdf417) {
        // PDF417 is stacked, so its module size also shrinks until its height fits, stopping at 1.
        while (pixels > 1 && standard.size.height() * pixels / 2 > roomHeight)
            --pixels;
    }
    layout.unit = pixels / 2.0;
    if (isLinear(m_settings->kind))
        layout.heightUnits = std::floor(roomHeight) / layout.unit;
    return layout;
}

int BarcodeView::modulePixels() const
{
    // unit is half a module, so doubling it gives pixels per module; MaxiCode's fractional unit is
    // rounded.
    return qMax(1, int(std::lround(screenLayout().unit * 2)));
}

QImage BarcodeView::toImage() const
{
    const ScreenLayout layout = screenLayout();
    const BarcodeShapes shapes = shapesFor(layout.heightUnits);
    // Rounded up so the symbol's last partial pixel falls inside the image; the next line keeps
    // the image at least 1 × 1 pixel.
    const QSize size(int(std::ceil(shapes.size.width() * layout.unit)),
                     int(std::ceil(shapes.size.height() * layout.unit)));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(m_settings->background);
    QPainter painter(&image);
    paintShapes(painter, shapes, QPointF(0, 0), layout.unit);
    return image;
}

void BarcodeView::copyToClipboard() const
{
    QApplication::clipboard()->setImage(toImage());
}

void BarcodeView::saveToFile(const QString &fileName) const
{
    // Drawn first: a code that cannot be encoded raises its own error before any file is
    // made.
    SaveFile::saveImage(fileName, toImage(), "bmp");
}

QSize BarcodeView::sizeHint() const
{
    return {260, 120};
}

QSize BarcodeView::minimumSizeHint() const
{
    return {80, 40};
}

void BarcodeView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Emits clicked only when the release falls inside the widget, so dragging off before
    // releasing gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void BarcodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_settings->background);
    // Painting must not raise: a code that cannot be encoded shows its error in the
    // control's place instead of a symbol.
    try {
        const ScreenLayout layout = screenLayout();
        const BarcodeShapes shapes = shapesFor(layout.heightUnits);
        const QSizeF size = shapes.size * layout.unit;
        // Floored to whole pixels so the bars start on pixel edges.
        const QPointF topLeft(std::floor((width() - size.width()) / 2),
                              std::floor((height() - size.height()) / 2));
        paintShapes(painter, shapes, topLeft, layout.unit);
    } catch (const std::exception &error) {
        // Messages from the program's Exception type are shown as they are; other exceptions fall
        // back to what().
        const auto *exception = dynamic_cast<const Exception *>(&error);
        painter.setPen(QColor(0xC0, 0, 0));
        painter.drawText(rect().adjusted(Margin, Margin, -Margin, -Margin),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         exception ? exception->message() : QString::fromLocal8Bit(error.what()));
    }
}
