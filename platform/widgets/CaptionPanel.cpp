/*
 * Draws the caption bar and frame itself, places two tool buttons at the bar's right end, and
 * turns mouse input into clicks and drags. captionHeight sets the top contents margin, the button
 * positions and the painted band, so the caption font and the button side decide all three. A
 * press records the global and widget positions. Movement past the start-drag distance becomes a
 * drag, which moves the panel only when the press was on the bar and the panel is not aligned. A
 * release without a drag emits clicked. Client alignment watches the parent's resizes through an
 * event filter and takes the parent's rect again after each move or resize of the panel.
 */
#include "platform/widgets/CaptionPanel.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

// Side of each square caption button; the bar is always at least 4 pixels higher than this.
constexpr int ButtonSide = 16;
// What stays of a panel inside its parent when it is dragged away: enough of its caption bar
// to take it back.
constexpr int KeepVisible = 40;

// The caption's font: Tahoma where it is installed, else the desktop's sans-serif, at 8 pt.
QFont captionFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

// The two button symbols, white on the blue band as in a window's own caption.
QIcon symbol(CaptionPanel::Button button)
{
    QIcon icon;
    // One pixmap per state, white when enabled and pale blue when disabled, so the icon draws the
    // right one when a button is disabled.
    for (const bool enabled : {true, false}) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const QColor ink = enabled ? QColor(Qt::white) : QColor(150, 170, 210);
        p.setPen(QPen(ink, 1));
        // Max draws one window with a thick top edge. Restore draws two overlapping windows, the
        // front one filled in the band's blue so the back one's lines do not show through it.
        if (button == CaptionPanel::Button::Max) {
            p.drawRect(1, 1, 9, 9);
            p.fillRect(1, 1, 10, 3, ink);
        } else {
            p.drawRect(4, 1, 6, 6);
            p.fillRect(4, 1, 7, 2, ink);
            p.fillRect(1, 4, 7, 7, QColor(40, 80, 160));
            p.drawRect(1, 4, 6, 6);
            p.fillRect(1, 4, 7, 2, ink);
        }
        p.end();
        icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

} // namespace

CaptionPanel::CaptionPanel(QWidget *parent)
    : QWidget(parent)
{
    setFont(QApplication::font());
    const auto makeButton = [this](Button kind, const char *name, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setIcon(symbol(kind));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(ButtonSide, ButtonSide);
        b->setIconSize(QSize(12, 12));
        // kind is captured by value, so each button reports its own kind through the one
        // buttonClicked signal.
        connect(b, &QToolButton::clicked, this, [this, kind] { Q_EMIT buttonClicked(kind); });
        return b;
    };
    m_maxButton = makeButton(Button::Max, "capMax", QStringLiteral("Maximize"));
    m_restoreButton = makeButton(Button::Restore, "capRestore", QStringLiteral("Restore"));
    // The top margin keeps a layout set on the panel below the bar; the 1-pixel margins elsewhere
    // clear the painted frame.
    setContentsMargins(1, captionHeight() + 1, 1, 1);
    setAutoFillBackground(false);
}

void CaptionPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

int CaptionPanel::captionHeight() const
{
    // For example, a caption font 13 pixels high gives max(20, 19) = 20.
    return std::max(ButtonSide + 4, QFontMetrics(captionFont()).height() + 6);
}

QToolButton *CaptionPanel::button(Button button) const
{
    return button == Button::Max ? m_maxButton : m_restoreButton;
}

QSize CaptionPanel::minimumSizeHint() const
{
    const int text = QFontMetrics(captionFont()).horizontalAdvance(m_caption);
    // The caption counts for at most 60 pixels because the painted caption is elided; for example
    // a 100-pixel caption gives 60 + 32 + 16 = 108 wide.
    return {std::min(text, 60) + 2 * ButtonSide + 16, captionHeight() + 2};
}

QSize CaptionPanel::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(minimumSizeHint());
}

void CaptionPanel::setAlign(Align align)
{
    if (QWidget *parent = parentWidget()) {
        // The filter is installed or removed only when the alignment changes into or out of
        // Client. Without a parent no filter is installed, and keepAligned does nothing.
        if (align == Align::Client && m_align != Align::Client)
            parent->installEventFilter(this);
        else if (align != Align::Client && m_align == Align::Client)
            parent->removeEventFilter(this);
    }
    m_align = align;
    keepAligned();
}

void CaptionPanel::keepAligned()
{
    QWidget *parent = parentWidget();
    // The equality test ends the chain of calls: setGeometry causes resize and move events that
    // call back here, and they then find the rect already equal and return.
    if (m_align != Align::Client || !parent || geometry() == parent->rect())
        return;
    setGeometry(parent->rect());
}

bool CaptionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        keepAligned();
    // The event is passed on, not filtered, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void CaptionPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are centred in the bar; for example a 20-pixel bar gives top 2. Restore sits 3
    // pixels from the right edge and Max 1 pixel to its left.
    const int top = (captionHeight() - ButtonSide) / 2;
    m_maxButton->move(width() - 2 * ButtonSide - 4, top);
    m_restoreButton->move(width() - ButtonSide - 3, top);
    // An aligned panel keeps its parent's area, whoever sized it.
    keepAligned();
}

void CaptionPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    keepAligned();
}

bool CaptionPanel::onCaption(const QPoint &pos) const
{
    // Only y is tested; presses on the buttons go to the buttons, which are child widgets, and do
    // not reach this handler.
    return pos.y() >= 0 && pos.y() < captionHeight();
}

void CaptionPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Every left press is taken, on the bar or not, so its release can end as a click. The panel's
    // position at press time is the base for the drag.
    event->accept();
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressPos = pos();
    m_pressOnCaption = onCaption(event->position().toPoint());
}

void CaptionPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    // Movement below the start-drag distance still counts as a click. Past it, dragging stays set
    // for the rest of the press even if the mouse comes back.
    if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // Only the caption bar moves the panel, and an aligned panel stays where it is.
    QWidget *parent = parentWidget();
    // A drag that started off the bar, or on an aligned panel, moves nothing but still suppresses
    // the click on release.
    if (!parent || m_align == Align::Client || !m_pressOnCaption)
        return;
    QPoint to = m_pressPos + delta;
    // At least KeepVisible pixels stay inside the parent on either side; with width 200 in a
    // parent 500 wide, x stays in -160..460. y runs from 0 to the parent's height less the bar; a
    // 20-pixel bar in a 300-high parent gives 0..280.
    to.setX(std::clamp(to.x(), KeepVisible - width(), parent->width() - KeepVisible));
    to.setY(std::clamp(to.y(), 0, std::max(0, parent->height() - captionHeight())));
    move(to);
}

void CaptionPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of another button, or one without a recorded press, goes to QWidget.
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_pressed = false;
    if (!m_dragging)
        Q_EMIT clicked();
    m_dragging = false;
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted in order: the ground, then the band over the bar, then the frame over both.
    p.fillRect(rect(), QColor(0xBC, 0xDB, 0xFF));

    const QRect bar(0, 0, width(), captionHeight());
    QLinearGradient band(bar.topLeft(), bar.bottomLeft());
    band.setColorAt(0.0, QColor(89, 135, 214));
    band.setColorAt(1.0, QColor(3, 56, 147));
    p.fillRect(bar, band);

    p.setPen(QColor(0, 45, 120));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setFont(captionFont());
    p.setPen(Qt::white);
    // The caption leaves 6 pixels on the left, and on the right the width of both buttons plus 10.
    // It is elided so it does not run under the buttons.
    const QRect text = bar.adjusted(6, 0, -(2 * ButtonSide + 10), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(m_caption, Qt::ElideRight, text.width()));
}
