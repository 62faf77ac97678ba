#pragma once

#include "platform/Errors.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;
struct BarcodeSettings;

enum class BarcodeKind {
    UpcA,
    UpcE,
    Ean13,
    Ean8,
    Interleaved2of5,
    Codabar,
    Code11,
    Code39,
    Code93,
    Code128,
    Pdf417,
    MaxiCode,
};

// The error of a code that the symbol's kind cannot encode as the symbol is set.
class BarcodeError : public Exception
{
public:
    explicit BarcodeError(const QString &message)
        : Exception(message)
    {}
    QString kind() const override { return QStringLiteral("BarcodeError"); }
};

// The shapes of one symbol as libzint's vector output lays it out, in its units (two to a
// module, the origin at the top left): dark bars, hexagons and rings, and texts placed at
// their baselines.
struct BarcodeShapes
{
    struct Hexagon
    {
        QPointF centre;
        double diameter = 0; // from corner to corner
        int rotation = 0;    // 0 and 180: corners up and down; 90 and 270: to the sides
    };
    struct Ring
    {
        QPointF centre;
        double diameter = 0; // inside the ring's stroke
        double width = 0;    // 0: a filled disc
        bool background = false;
    };
    struct Text
    {
        QPointF position;
        double fontSize = 0;
        double width = 0; // the room it may take; 0 for any
        Qt::Alignment alignment = Qt::AlignHCenter;
        QString text;
    };

    QSizeF size;
    QList<QRectF> bars;
    QList<Hexagon> hexagons;
    QList<Ring> rings;
    QList<Text> texts;
    // The dark (1) and light (0) modules of the symbol's first row, quiet zones left out.
    QString firstRow;
};

// A bar-code symbol control: holds one symbol's kind, code and options, shows the symbol
// sharply at whole pixels per module, and paints it on any device (screen, picture, printer)
// at a given place and height. Encoding is libzint's; a code that cannot be encoded raises
// BarcodeError from every operation that needs the symbol.
class BarcodeView : public QWidget
{
    Q_OBJECT

public:
    enum class Code128Subset { A, B };

    explicit BarcodeView(BarcodeKind kind, QWidget *parent = nullptr);
    ~BarcodeView() override;

    void setKind(BarcodeKind kind);
    BarcodeKind kind() const;
    void setCode(const QString &code);
    QString code() const;
    // UPC and EAN: the 2- or 5-digit supplement; empty for none.
    void setSupplementalCode(const QString &code);
    QString supplementalCode() const;
    void setShowCode(bool show);
    bool showCode() const;
    // Codabar and Code 39: the start and stop characters in the text under the bars.
    void setShowGuardChars(bool show);
    void setTallGuardBars(bool tall);
    void setBearerBars(bool bearers);
    void setAddCheckChar(bool add);
    void setCode128Subset(Code128Subset subset);
    // The width of a narrow bar in thousandths of an inch, on a printer. Wide elements keep
    // libzint's standard ratio to narrow ones for each kind.
    void setBarWidth(double mils);
    void setColors(const QColor &background, const QColor &bars);
    QColor backgroundColor() const;

    // PDF417 and MaxiCode: the text under the symbol and its alignment.
    void setCaption(const QString &caption);
    QString caption() const;
    void setCaptionAlignment(Qt::Alignment alignment);
    void setTruncated(bool truncated);
    // MaxiCode: the mode (2 to 6) and the carrier fields that modes 2 and 3 encode.
    void setMode(int mode);
    int mode() const;
    void setCarrierCountryCode(int code);
    void setCarrierPostalCode(const QString &code);
    void setCarrierServiceClass(int serviceClass);
    // MaxiCode on the screen and in its picture.
    void setPixelsPerMillimeter(double pixels);

    // Raises BarcodeError when the code cannot be encoded as the control is set.
    void validate() const;
    // The shapes of the symbol at its standard height (raises BarcodeError).
    BarcodeShapes shapes() const;

    // Paints the symbol with its top left corner at topLeft, `height` high, in the painter's
    // device units: a linear symbol's bars take the bar width at the device's resolution, a
    // 2-D symbol keeps its proportions. Raises BarcodeError.
    void paintAt(QPainter &painter, const QPointF &topLeft, double height) const;
    // The same, but a 2-D symbol fits a square of side `size`.
    void paintFitted(QPainter &painter, const QPointF &topLeft, double size) const;

    // The symbol as the control shows it, as a picture of its own size.
    QImage toImage() const;
    // Pixels per module in the control and in its picture.
    int modulePixels() const;
    void copyToClipboard() const;
    // Saves the picture as a bitmap (BMP) file, replacing the file only once it is complete;
    // raises SaveError when it cannot be written.
    void saveToFile(const QString &fileName) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A click on the symbol.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct ScreenLayout
    {
        double unit = 1;        // pixels per libzint unit
        double heightUnits = 0; // a linear symbol's height; 0 for its standard height
    };

    void changed();
    ScreenLayout screenLayout() const;
    BarcodeShapes shapesFor(double heightUnits) const;
    void paintShapes(QPainter &painter,
                     const BarcodeShapes &shapes,
                     const QPointF &topLeft,
                     double unit) const;

    std::unique_ptr<BarcodeSettings> m_settings;
};
