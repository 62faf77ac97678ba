// The unit of TPauseInformForm, the pause notice.
#include "observer/pauseinfo.h"

#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a centred, word-wrapping label with an object name; the two "Warning!" labels turn
// wrapping off again afterwards, so each stays on one line.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The program's main window when it is shown, else the owner's window.
QWidget *centreWindow(QWidget *owner)
{
    // Takes the first visible QMainWindow in the top-level list, or else the owner's top-level
    // window; it returns nullptr only when there is neither, and showEvent then centres on the
    // screen.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(top) && top->isVisible())
            return top;
    }
    return owner ? owner->window() : nullptr;
}

} // namespace

TPauseInformForm::TPauseInformForm(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PauseInformForm"));
    setWindowTitle(QStringLiteral("Pause Information"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setAutoFillBackground(true);
    QPalette framePalette = frame->palette();
    // An alpha of 200 lets some of the dialog's painted gradient show through the frame's white
    // fill.
    framePalette.setColor(QPalette::Window, QColor(255, 255, 255, 200));
    frame->setPalette(framePalette);

    QLabel *pause = makeLabel(frame, "Label1", QStringLiteral("Machine will pause"));
    QFont underlined = pause->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    // The heading is 1.2 times the label's default point size, bold and underlined.
    underlined.setPointSizeF(underlined.pointSizeF() * 1.2);
    pause->setFont(underlined);
    QLabel *wait =
        makeLabel(frame, "Label2",
                  QStringLiteral(
                      "Please wait for all activity to complete before working with the machine!"));

    const QColor blue(0, 0, 0xFF);
    QLabel *warning1 = makeLabel(this, "Label3", QStringLiteral("Warning!"));
    QLabel *heating =
        makeLabel(this, "Label4",
                  QStringLiteral("Heating will remain active during pause at experiment defined "
                                 "temperature levels!"));
    QLabel *warning2 = makeLabel(this, "Label5", QStringLiteral("Warning!"));
    QFont bold = warning1->font();
    bold.setBold(true);
    // The two warnings flank the heating text; without wrapping they keep their natural width,
    // while the heating label, added with stretch 1, takes the rest of the row and wraps.
    for (QLabel *label : {warning1, warning2}) {
        label->setFont(bold);
        label->setWordWrap(false);
    }
    for (QLabel *label : {warning1, heating, warning2})
        SetTextColor(label, blue);

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(16, 14, 16, 14);
    frameLayout->setSpacing(10);
    frameLayout->addWidget(pause);
    frameLayout->addWidget(wait);

    auto *warningRow = new QHBoxLayout;
    warningRow->setSpacing(12);
    warningRow->addWidget(warning1);
    warningRow->addWidget(heating, 1);
    warningRow->addWidget(warning2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 18);
    layout->setSpacing(14);
    layout->addWidget(frame);
    layout->addLayout(warningRow);
    // The size is fixed, so longer texts cannot grow the dialog; they must still fit in 440 x 190.
    setFixedSize(440, 190);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The countdown starts at construction, not when the notice is shown: 15000 ms is 15 s.
    Timer1->setInterval(15000);
    Commands::bindTick(this, Timer1, [this] { Timer1Timer(); });
    Timer1->start();
}

void TPauseInformForm::Timer1Timer()
{
    // A QTimer repeats by default, so it is stopped before closing to keep it from firing again.
    Timer1->stop();
    close();
}

void TPauseInformForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs after the base showEvent, so rect() already has the fixed size; e.g. an area
    // centred at (960, 540) and the rect's centre (219, 94) put the top-left at (741, 446).
    const QWidget *centre = centreWindow(parentWidget());
    const QRect area = centre ? centre->frameGeometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
}

void TPauseInformForm::keyPressEvent(QKeyEvent *event)
{
    // The notice has no buttons: Esc does not take it away before its time.
    if (!SwallowEscape(event))
        QDialog::keyPressEvent(event);
}

void TPauseInformForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gradient runs from top to bottom over the whole height, light blue to a darker blue.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0.0, QColor(236, 243, 252));
    shade.setColorAt(1.0, QColor(196, 214, 238));
    p.fillRect(rect(), shade);
}
