/*
 * Builds a panel whose caption bar carries two tool buttons that collapse and expand it, with its
 * height fixed to either the caption height or the stored full height. setCollapsed is the path
 * for every change: it hides or re-shows the content children, then applyState sets the buttons'
 * enabled states and the fixed height and signals the new height. m_hiddenByCollapse lists exactly
 * the children the panel hid itself, and childEvent keeps that list current. The caption bar,
 * border and elided bold caption are painted by hand.
 */
#include "platform/widgets/CollapsiblePanel.h"

#include <QChildEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int buttonSide = 16;

// The two caption-bar symbols, drawn here so they look the same in every style.
QIcon captionIcon(bool maximize)
{
    QIcon icon;
    // Two pixmaps, dark for Normal and grey for Disabled, so the button that applyState disables
    // shows a greyed symbol.
    for (const bool enabled : {true, false}) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const QColor ink = enabled ? QColor(20, 40, 80) : QColor(130, 140, 160);
        if (maximize) {
            p.setPen(QPen(ink, 1));
            p.drawRect(1, 1, 9, 9);
            p.fillRect(1, 1, 10, 3, ink);
        } else {
            p.fillRect(2, 8, 8, 2, ink);
        }
        p.end();
        icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

} // namespace

CollapsiblePanel::CollapsiblePanel(QWidget *parent)
    : QWidget(parent)
{
    m_minimizeButton = new QToolButton(this);
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_minimizeButton->setToolTip(tr("Minimize"));
    m_minimizeButton->setIcon(captionIcon(false));
    m_maximizeButton = new QToolButton(this);
    m_maximizeButton->setObjectName(QStringLiteral("maximizeButton"));
    m_maximizeButton->setToolTip(tr("Maximize"));
    m_maximizeButton->setIcon(captionIcon(true));
    for (QToolButton *button : {m_minimizeButton, m_maximizeButton}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(buttonSide, buttonSide);
        button->setIconSize(QSize(12, 12));
    }
    connect(m_minimizeButton, &QToolButton::clicked, this, &CollapsiblePanel::collapse);
    connect(m_maximizeButton, &QToolButton::clicked, this, &CollapsiblePanel::expand);
    // The top margin keeps a layout set on the panel below the caption bar.
    setContentsMargins(4, captionHeight() + 4, 4, 4);
    applyState();
}

void CollapsiblePanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

int CollapsiblePanel::captionHeight() const
{
    // Example: the buttons need 16 + 4 = 20; a font 15 pixels high needs 23, so the bar is 23
    // high.
    return qMax(buttonSide + 4, fontMetrics().height() + 8);
}

QSize CollapsiblePanel::minimumSizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    const int captionWidth = QFontMetrics(bold).horizontalAdvance(m_caption) + 2 * buttonSide + 16;
    const QSize contents = QWidget::minimumSizeHint();
    // The height follows the state, not the contents, since the panel's height is fixed.
    return {qMax(captionWidth, contents.width()), m_collapsed ? captionHeight() : m_fullHeight};
}

QSize CollapsiblePanel::sizeHint() const
{
    const QSize contents = QWidget::sizeHint();
    return {qMax(minimumSizeHint().width(), contents.width()), minimumSizeHint().height()};
}

void CollapsiblePanel::setFullHeight(int height)
{
    // Never below the caption height; while collapsed the value is only stored for the next
    // expand, as applyState then finds the height unchanged.
    m_fullHeight = qMax(height, captionHeight());
    applyState();
}

void CollapsiblePanel::setCollapsed(bool collapsed)
{
    // An unchanged state returns at once, so collapsedChanged fires only on a real change.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    if (collapsed) {
        for (QObject *child : children())
            hideForCollapse(child);
    } else {
        // Only what the panel hid comes back; a child hidden on purpose stays hidden.
        for (QWidget *widget : std::as_const(m_hiddenByCollapse))
            widget->show();
        m_hiddenByCollapse.clear();
    }
    applyState();
    Q_EMIT collapsedChanged(collapsed);
}

void CollapsiblePanel::applyState()
{
    m_minimizeButton->setEnabled(!m_collapsed);
    m_maximizeButton->setEnabled(m_collapsed);
    const int height = m_collapsed ? captionHeight() : m_fullHeight;
    // An unchanged height, as with setFullHeight while collapsed, emits no heightChanged.
    if (minimumHeight() == height && maximumHeight() == height)
        return;
    setFixedHeight(height);
    Q_EMIT heightChanged(height);
}

void CollapsiblePanel::hideForCollapse(QObject *child)
{
    auto *widget = qobject_cast<QWidget *>(child);
    // Non-widgets, the caption buttons, explicitly hidden children and ones already listed are
    // skipped, so each child is listed at most once.
    if (!widget || isCaptionPart(widget) || isHiddenOnPurpose(widget) ||
        m_hiddenByCollapse.contains(widget))
        return;
    widget->hide();
    m_hiddenByCollapse.append(widget);
}

bool CollapsiblePanel::isCaptionPart(const QObject *child) const
{
    return child == m_minimizeButton || child == m_maximizeButton;
}

bool CollapsiblePanel::isHiddenOnPurpose(const QWidget *child)
{
    // A child not shown yet (its window not shown) would appear with the panel; only one
    // hidden by a call stays hidden.
    return child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void CollapsiblePanel::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildRemoved) {
        // Dropped so a later expand never shows a widget that has left the panel; the pointer is
        // only compared here.
        m_hiddenByCollapse.removeAll(static_cast<QWidget *>(event->child()));
    } else if (event->type() == QEvent::ChildPolished && m_collapsed) {
        // A child added while collapsed waits, hidden, for the panel to open.
        hideForCollapse(event->child());
    }
}

void CollapsiblePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With a 23-pixel bar the buttons sit (23 - 16) / 2 = 3 from the top, the right one 4 pixels
    // from the edge and the two 2 pixels apart.
    const int top = (captionHeight() - buttonSide) / 2;
    m_maximizeButton->move(width() - buttonSide - 4, top);
    m_minimizeButton->move(width() - 2 * buttonSide - 6, top);
}

void CollapsiblePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->position().y() < captionHeight())
        setCollapsed(!m_collapsed);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void CollapsiblePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // One pixel in, so the outline's right and bottom edges fall inside the widget.
    const QRect body = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), QColor(246, 249, 253));

    const QRect bar(0, 0, width(), captionHeight());
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0.0, QColor(227, 239, 255));
    shade.setColorAt(0.5, QColor(196, 218, 250));
    shade.setColorAt(1.0, QColor(173, 201, 242));
    p.fillRect(bar, shade);

    p.setPen(QColor(101, 147, 207));
    p.drawLine(bar.bottomLeft(), bar.bottomRight());
    p.drawRect(body);

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor(21, 66, 139));
    // The text stops 2 * 16 + 10 = 42 pixels from the right, clear of both buttons, and is elided
    // to fit.
    const QRect textArea = bar.adjusted(6, 0, -(2 * buttonSide + 10), 0);
    p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(m_caption, Qt::ElideRight, textArea.width()));
}
