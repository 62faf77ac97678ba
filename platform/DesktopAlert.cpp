/*
 * Builds a frameless, always-on-top notice and drives its whole life with one timer through a
 * chain of phases. Execute places and shows it, enterPhase starts the timer with the phase's
 * interval, and each timeout in tick either moves the opacity one step or passes to the next
 * phase. Both endings, by timer or by the close button, go through finish, which stops the timer
 * and closes the widget, deleting it. One shared scale shortens every interval at once.
 */
#include "platform/DesktopAlert.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

double &timeScale()
{
    static double scale = 1.0;
    return scale;
}

int scaled(int ms)
{
    // At least 1 ms, so a small scale never yields a zero interval: 80 ms at scale 0.001 gives 0,
    // which is raised to 1.
    return qMax(1, int(ms * timeScale()));
}

} // namespace

void DesktopAlert::setTimeScale(double scale)
{
    timeScale() = scale;
}

DesktopAlert::DesktopAlert(QWidget *owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                  Qt::WindowDoesNotAcceptFocus)
    , m_image(new QLabel(this))
    , m_header(new QLabel(this))
    , m_message(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("DesktopAlert"));
    // The close() in finish then frees the notice, so no owner has to delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_header->setObjectName(QStringLiteral("HeaderText"));
    m_message->setObjectName(QStringLiteral("MessageText"));
    m_message->setWordWrap(true);
    m_message->setCursor(Qt::PointingHandCursor);
    // Clicks on the message label are caught in eventFilter and turned into messageClicked.
    m_message->installEventFilter(this);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);

    auto close = new QToolButton(this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &DesktopAlert::finish);

    auto top = new QHBoxLayout;
    top->addWidget(m_header, 1);
    top->addWidget(close);
    auto body = new QHBoxLayout;
    body->addWidget(m_image, 0, Qt::AlignTop);
    body->addWidget(m_message, 1);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 10);
    layout->addLayout(top);
    layout->addLayout(body);
    setFixedSize(330, 110);

    connect(m_timer, &QTimer::timeout, this, &DesktopAlert::tick);
}

void DesktopAlert::setHeaderText(const QString &text)
{
    m_header->setText(text);
}

void DesktopAlert::setMessageText(const QString &text)
{
    m_message->setText(text);
}

void DesktopAlert::setImage(const QPixmap &image)
{
    m_image->setPixmap(image);
    m_image->setVisible(!image.isNull());
}

void DesktopAlert::setFadeIn(int intervalMs, int steps)
{
    m_fadeInMs = intervalMs;
    m_fadeInSteps = qMax(1, steps);
}

void DesktopAlert::setFadeOut(int intervalMs, int steps)
{
    m_fadeOutMs = intervalMs;
    m_fadeOutSteps = qMax(1, steps);
}

void DesktopAlert::execute()
{
    QScreen *screen = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                 : QGuiApplication::primaryScreen();
    if (screen) {
        // Notices that are still up keep their places: a new one takes the lowest free place
        // in the column above the bottom right corner.
        const QRect area = screen->availableGeometry();
        const int x = area.right() - width() - 8;
        // The fixed size set in the constructor gives the step between places: with height 110 and
        // an available bottom of 1000, the first place is 882 and the next is 764.
        int y = area.bottom() - height() - 8;
        const auto taken = [this, x](int top) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto other = qobject_cast<DesktopAlert *>(w);
                if (other && other != this && other->isVisible() && other->x() == x &&
                    other->y() == top)
                    return true;
            }
            return false;
        };
        // Moves up while the place is held and the next place still fits; when the column is full,
        // the notice stays on the topmost place even if another notice holds it.
        while (taken(y) && y - height() - 8 >= area.top())
            y -= height() + 8;
        move(x, y);
    }
    // Starts transparent, so showing it does not flash the notice before the fade-in's first step.
    setWindowOpacity(0.0);
    show();
    enterPhase(Phase::FadingIn);
}

void DesktopAlert::enterPhase(Phase phase)
{
    m_phase = phase;
    m_step = 0;
    switch (phase) {
    case Phase::FadingIn:
        m_timer->start(scaled(m_fadeInMs));
        break;
    case Phase::Showing:
        setWindowOpacity(1.0);
        m_timer->start(scaled(m_displayMs));
        break;
    case Phase::FadingOut:
        m_timer->start(scaled(m_fadeOutMs));
        break;
    // Idle and Done stop the timer, so no further tick arrives.
    default:
        m_timer->stop();
        break;
    }
}

void DesktopAlert::tick()
{
    switch (m_phase) {
    case Phase::FadingIn:
        ++m_step;
        // With 10 steps, the third timeout gives 0.3; the tenth reaches 1.0 and switches to
        // Showing.
        setWindowOpacity(double(m_step) / m_fadeInSteps);
        if (m_step >= m_fadeInSteps)
            enterPhase(Phase::Showing);
        break;
    case Phase::Showing:
        // Showing waits for a single timeout of the display duration.
        enterPhase(Phase::FadingOut);
        break;
    case Phase::FadingOut:
        ++m_step;
        // Mirrors the fade-in: with 15 steps, the opacity falls by 1/15 each timeout and reaches 0
        // at the fifteenth.
        setWindowOpacity(1.0 - double(m_step) / m_fadeOutSteps);
        if (m_step >= m_fadeOutSteps)
            finish();
        break;
    default:
        break;
    }
}

void DesktopAlert::finish()
{
    enterPhase(Phase::Done);
    close();
}

bool DesktopAlert::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_message && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT messageClicked();
        // The release is consumed, so the label does nothing else with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopAlert::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xF4, 0xF8, 0xFF));
    g.setColorAt(1, QColor(0xC9, 0xDB, 0xF6));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x3B, 0x61, 0x9C));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
