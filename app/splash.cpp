// The unit of TSplashForm, the splash window.
#include "app/splash.h"

#include "platform/Glyphs.h"
#include "windowkit/commandrunner.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <array>

// Cleared by the destructor; with WA_DeleteOnClose set, closing the splash frees it and leaves
// this null rather than dangling.
TSplashForm *SplashForm = nullptr;

namespace {

// Builds a child label owned by parent; adjustSize runs before move so the label is sized to its
// text, with its top-left corner at the given point.
QLabel *splashLabel(QWidget *parent,
                    const char *name,
                    const QString &text,
                    int pixelSize,
                    bool bold,
                    const QColor &color,
                    const QPoint &at)
{
    auto label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->adjustSize();
    label->move(at);
    return label;
}

} // namespace

TSplashForm::TSplashForm(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    // Timer1Timer's close() therefore frees the form, and the destructor then clears SplashForm.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the rounded shape is filled in paintEvent, so the corners outside it stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.97);
    setFixedSize(520, 300);

    const QColor white(Qt::white);
    const QColor pale(0xD6, 0xE6, 0xFB);
    splashLabel(this, "Label1", QStringLiteral("Vastel Lab"), 40, true, white, {36, 40});
    splashLabel(this, "Label2", QStringLiteral("Network"), 28, false, pale, {40, 92});
    splashLabel(this, "Label3", QStringLiteral("Vastel Lab Professional"), 13, false, pale,
                {40, 168});
    splashLabel(this, "Label4", QStringLiteral("Vastel Lab Network"), 13, true, white, {40, 190});
    splashLabel(this, "Label5", QStringLiteral("Vastel Lab Web"), 13, false, pale, {40, 212});
    splashLabel(this, "Label6", QStringLiteral("Release 1.00  Build 0.05"), 11, false, pale,
                {40, 256});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    // The tick arrives only through the message loop, so even when the interval is over before
    // main calls exec, the splash stays up until the loop runs.
    Commands::bindTick(this, Timer1, [this] { Timer1Timer(); });
    Timer1->start();

    // E.g. a 1920x1080 screen has centre (959,539) and the form's rect centre is (259,149), so the
    // form moves to (700,390).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TSplashForm::~TSplashForm()
{
    // Cleared only when it still points at this form, so it never wipes out a different splash.
    if (SplashForm == this)
        SplashForm = nullptr;
}

void TSplashForm::Timer1Timer()
{
    // Stopped first so no later tick calls close() on a form being freed.
    Timer1->stop();
    close();
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by one pixel so the 2-pixel border is not cut off at the widget edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    g.setColorAt(1, QColor(0x0E, 0x2A, 0x52));
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(0x7F, 0xA7, 0xE0), 2));
    p.drawPath(shape);

    // A corner of a microplate on the right, clear of the emblem below it.
    p.setClipPath(shape);
    // The wells come in four shades, each drawn once and stamped where its wells stand: the
    // splash is painted while the program starts, and every millisecond of it shows.
    std::array<QImage, 4> stamps;
    for (int shade = 0; shade < int(stamps.size()); ++shade) {
        // Well alpha rises 60, 90, 120, 150 across the four shades.
        stamps[size_t(shade)] =
            wellStamp(14, QColor(255, 255, 255, 90), QColor(0x5B, 0x8D, 0xD0, 60 + shade * 30),
                      QColor(0x9F, 0xB6, 0xD6, 120));
    }
    // Subtracted from each well centre so every stamp is drawn centred on it.
    const QPointF stampCentre = QRectF(stamps[0].rect()).center();
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Centres run from (330,40) to (482,192), above the emblem that starts at y 224.
            const QPointF c(330 + col * 38, 40 + row * 38);
            // Shade cycles along the rows; e.g. row 1, col 0 gives (5)%4 = 1.
            p.drawImage((c - stampCentre).toPoint(), stamps[size_t((row * 5 + col) % 4)]);
        }
    }
    // A 48-pixel emblem 28 pixels from the right and bottom edges: 520-76 = 444, and 444+48 = 492.
    p.drawPixmap(width() - 76, height() - 76, glyphPixmap(Glyph::Network, 48));
}
