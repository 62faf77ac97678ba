// The About window.
#include "dialogs/about.h"

#include "common/LoadFailed.h"
#include "dialogs/eula.h"
#include "dialogs/more.h"
#include "platform/files/ShellOpen.h"
#include "platform/widgets/NamedButton.h"
#include "platform/widgets/Shaper.h"
#include "platform/widgets/UrlLabel.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>

// Converted with fromLatin1 for the link label.
const char *const TAboutForm::MakerUrl = "https://www.vastel-lab.example/";

namespace {

// The shape picture, the fixed window size and the painted face all use these two, so they must
// stay in step.
constexpr int ClientWidth = 461;
constexpr int ClientHeight = 401;
// Also the ground that the picture is filled with before the face is drawn, so the fill and the
// key handed to Shaper are the same value.
const QColor Fuchsia(0xFF, 0x00, 0xFF);
const QColor Frame(0x3B, 0x61, 0x9C);

// The window's outline: a rounded card with a round emblem standing out at its top left.
QPainterPath outline()
{
    QPainterPath card;
    // The card starts 34 pixels down, so the emblem circle (centre y 82, radius 78, top at y 4)
    // stands out above it; its corners have radius 26.
    card.addRoundedRect(QRectF(0, 34, ClientWidth, ClientHeight - 34), 26, 26);
    QPainterPath emblem;
    // Radius 78 against the disc of 70 painted in paintEmblem leaves an 8-pixel rim of face around
    // the disc.
    emblem.addEllipse(QPointF(86, 82), 78, 78);
    return card.united(emblem);
}

// The emblem: a plate of wells in the program's blues.
void paintEmblem(QPainter &p)
{
    const QPointF centre(86, 82);
    // The gradient centre is shifted up and left by (20, 24) from the disc centre, so the disc is
    // lightest toward its top left.
    QRadialGradient disc(centre - QPointF(20, 24), 110);
    disc.setColorAt(0, QColor(0x6F, 0x9E, 0xE0));
    disc.setColorAt(1, QColor(0x1F, 0x4F, 0x96));
    p.setPen(QPen(Frame.darker(120), 2));
    p.setBrush(disc);
    p.drawEllipse(centre, 70, 70);
    // An 88 by 60 plate centred on the disc centre.
    const QRectF plate(centre.x() - 44, centre.y() - 30, 88, 60);
    p.setPen(QPen(QColor(255, 255, 255, 210), 1.5));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(plate, 6, 6);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Six columns 12.8 apart from 12 in give x offsets 12 to 76 of the plate's 88; four
            // rows 12.6 apart from 11 give y offsets 11 to 48.8 of its 60.
            const QPointF well(plate.left() + 12 + col * 12.8, plate.top() + 11 + row * 12.6);
            p.setPen(Qt::NoPen);
            // Picks wells on diagonals: in row 0 columns 0 and 3, in row 1 columns 2 and 5, in row
            // 2 columns 1 and 4.
            p.setBrush((row + col) % 3 == 0 ? QColor(0xFF, 0xE7, 0xA2)
                                            : QColor(255, 255, 255, 200));
            p.drawEllipse(well, 4, 4);
        }
    }
}

// The mask picture: the window's face on a fuchsia ground that is cut away. The face is
// filled without smoothing so that no blended pixel of the ground stays at its edge.
QPixmap shapePicture()
{
    QPixmap picture(ClientWidth, ClientHeight);
    picture.fill(Fuchsia);
    QPainter p(&picture);
    const QPainterPath shape = outline();
    QLinearGradient face(0, 0, 0, ClientHeight);
    face.setColorAt(0, QColor(0xF7, 0xFA, 0xFE));
    face.setColorAt(0.55, QColor(0xE1, 0xEB, 0xF8));
    face.setColorAt(1, QColor(0xB9, 0xCE, 0xEC));
    // Filled before antialiasing is switched on, which keeps the edge hard.
    p.fillPath(shape, face);
    // From here on smoothing is on, but the clip path keeps any blended pixel inside the outline:
    // of the 4-pixel frame pen only the inner half shows.
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(shape);
    // A band behind the name down to a rule, and the frame drawn inside the outline.
    QLinearGradient band(0, 0, ClientWidth, 0);
    band.setColorAt(0, QColor(0x3B, 0x61, 0x9C, 0));
    band.setColorAt(1, QColor(0x3B, 0x61, 0x9C, 40));
    // The band runs from the card top at y 34 down to y 176, where the 2-pixel rule lies.
    p.fillRect(QRectF(0, 34, ClientWidth, 142), band);
    p.fillRect(QRectF(0, 176, ClientWidth, 2), Frame);
    p.setPen(QPen(Frame, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setClipping(false);
    // Drawn last and unclipped, above the band and frame; the disc of radius 70 lies inside the
    // emblem circle of 78, so it stays on the face.
    paintEmblem(p);
    return picture;
}

QLabel *makeLabel(QWidget *parent,
                  const char *name,
                  const QString &text,
                  int pointSize,
                  bool bold,
                  const QColor &color)
{
    auto label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Lets the painted face show through behind the text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    SetTextColor(label, color);
    return label;
}

} // namespace

TAboutForm::TAboutForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    // Matches the picture exactly, so the picture covers the whole client area and the window
    // can't be resized.
    setFixedSize(ClientWidth, ClientHeight);

    btnOk = namedButton(this, "btnOk", QStringLiteral("Close"));
    btnOk->setDefault(true);
    btnMore = namedButton(this, "btnMore", QStringLiteral("Versions..."));
    btnLegal = namedButton(this, "btnLegal", QStringLiteral("Legal..."));

    AdvShaper1 = new Shaper(this);
    AdvShaper1->setObjectName(QStringLiteral("AdvShaper1"));
    // Shaper gets the picture and its key colour; paintEvent paints the same picture back from
    // AdvShaper1->picture().
    AdvShaper1->setPicture(shapePicture(), Fuchsia);

    const QColor ink(0x1F, 0x3A, 0x66);
    Label11 = makeLabel(this, "Label11", QStringLiteral("Vastel Lab"), 26, true, ink);
    Label12 = makeLabel(this, "Label12", QStringLiteral("Network"), 18, false, Frame);
    Label8 = makeLabel(this, "Label8", QStringLiteral("Release 1.00  Build 0.05"), 10, true, ink);
    const QColor small(0x33, 0x33, 0x33);
    Label5 = makeLabel(this, "Label5",
                       QStringLiteral("Vessalyte C Edition - client for up to eight analysers"), 8,
                       false, small);
    Label6 = makeLabel(this, "Label6",
                       QStringLiteral("Network Server Edition - the laboratory's plate-reader "
                                      "server"),
                       8, false, small);
    Label7 = makeLabel(this, "Label7",
                       QStringLiteral("Lab Tools Edition - converter, calculator and bar codes"), 8,
                       false, small);
    OvcURL1 = new UrlLabel(QString::fromLatin1(MakerUrl), this);
    OvcURL1->setObjectName(QStringLiteral("OvcURL1"));
    OvcURL1->setAttribute(Qt::WA_TranslucentBackground);

    // Placed on the face, as the picture leaves room for them.
    Label11->setGeometry(180, 62, 270, 46);
    Label12->setGeometry(184, 108, 260, 32);
    Label8->setGeometry(186, 144, 260, 22);
    Label5->setGeometry(32, 198, 400, 20);
    Label6->setGeometry(32, 220, 400, 20);
    Label7->setGeometry(32, 242, 400, 20);
    OvcURL1->setGeometry(32, 282, 400, 22);
    // Keeps the position set above but shrinks the link to its text, so the clickable area is only
    // as wide as the address.
    OvcURL1->adjustSize();
    const int buttonWidth = 96;
    // 401 - 30 - 24 = 347, leaving 24 pixels below the 30-pixel-high buttons.
    const int buttonTop = ClientHeight - 30 - 24;
    // Buttons 96 wide with 8-pixel gaps, counted back from the right: Close's left is 461 - 104 -
    // 20 = 337, Legal's 233, Versions' 129; Close's right edge is 28 pixels from the window edge.
    btnMore->setGeometry(ClientWidth - 3 * (buttonWidth + 8) - 20, buttonTop, buttonWidth, 30);
    btnLegal->setGeometry(ClientWidth - 2 * (buttonWidth + 8) - 20, buttonTop, buttonWidth, 30);
    btnOk->setGeometry(ClientWidth - (buttonWidth + 8) - 20, buttonTop, buttonWidth, 30);

    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
    Commands::bind(this, btnMore, &QPushButton::clicked, Commands::Local,
                   [this] { btnMoreClick(); });
    Commands::bind(this, btnLegal, &QPushButton::clicked, Commands::Local,
                   [this] { btnLegalClick(); });
    Commands::bind(this, OvcURL1, &UrlLabel::clicked, Commands::Local, [this] { OvcURL1Click(); });
}

void TAboutForm::btnOkClick()
{
    accept();
}

void TAboutForm::btnMoreClick()
{
    // Shown also when a row could not be read: the window keeps the rows read before.
    TMoreForm more(this);
    // Modal: returns when the Versions window closes, and the stack object is destroyed then.
    more.exec();
}

void TAboutForm::btnLegalClick()
{
    ExecIfLoaded(new TEULAForm(this));
}

void TAboutForm::OvcURL1Click()
{
    ShellOpen(OvcURL1->url());
}

void TAboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handler and on every show, so the window is centred each time it
    // appears.
    CentreOnScreen(this);
}

void TAboutForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted at the origin; with the window fixed at the picture's size, this repaints the whole
    // face.
    p.drawPixmap(0, 0, AdvShaper1->picture());
}

// Without a title bar the window is moved by dragging its face.
void TAboutForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TAboutForm::mouseMoveEvent(QMouseEvent *event)
{
    // Tests the buttons held during the move, not the one that caused the event, so the drag lasts
    // as long as the left button is held.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
