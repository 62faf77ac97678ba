/*
 * Shows a panel's mini-HTML in a frameless QTextBrowser with no scroll bars that fills the panel,
 * and turns clicks on its links into name signals. setText and setImages each store their input
 * and rebuild through showText. showText registers the pictures as document resources under idx:n,
 * sets the HTML, and sizes the panel from an unwrapped copy of the laid-out document. anchors()
 * and anchorRect() walk the same document through forEachAnchor. The hover state kept by event()
 * only picks the ground colour.
 */
#include "platform/widgets/AnchorPanel.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Picture n is registered under this scheme as idx:n, so <img src="idx:0"> finds the first picture
// of the list.
const QString ImageScheme = QStringLiteral("idx");

// Calls onFragment(fragment) for every anchor fragment of the document, in reading order,
// until it answers false.
template <typename OnFragment>
void forEachAnchor(const QTextDocument *document, OnFragment onFragment)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run in one character format, so a link whose text changes format
        // part-way is visited once per run, and anchors() then lists its name more than once.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isAnchor() &&
                !fragment.charFormat().anchorHref().isEmpty() && !onFragment(fragment))
                return;
        }
    }
}

} // namespace

AnchorPanel::AnchorPanel(QWidget *parent)
    : CollapsiblePanel(parent)
{
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("AnchorText"));
    m_browser->setFrameShape(QFrame::NoFrame);
    // With both off, a click only raises anchorClicked for onAnchor and the shown text stays as it
    // is.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    // No scroll bars: showText sizes the panel to fit the whole text instead.
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setFocusPolicy(Qt::NoFocus);
    m_browser->document()->setDocumentMargin(6);
    m_browser->document()->setDefaultStyleSheet(
        QStringLiteral("a { color: #15428B; text-decoration: none; } hr { color: #7FA7E0; }"));
    connect(m_browser, &QTextBrowser::anchorClicked, this, &AnchorPanel::onAnchor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    showText();
}

void AnchorPanel::setText(const QString &html)
{
    m_text = html;
    showText();
}

void AnchorPanel::setImages(const QList<QPixmap> &images)
{
    m_images = images;
    showText();
}

void AnchorPanel::showText()
{
    QTextDocument *document = m_browser->document();
    // The pictures are added before setHtml so each <img src="idx:n"> can find its picture when
    // the HTML is laid out.
    for (int i = 0; i < m_images.size(); ++i) {
        document->addResource(QTextDocument::ImageResource,
                              QUrl(ImageScheme + u':' + QString::number(i)),
                              QVariant(m_images.at(i)));
    }
    m_browser->setHtml(m_text);
    paintGround();
    // Expanded, the panel shows the whole text, its lines unbroken.
    std::unique_ptr<QTextDocument> unbroken(document->clone());
    // Width -1 turns wrapping off, so idealWidth is the width of the longest line and the height
    // counts each line once. The browser's own document stays wrapped.
    unbroken->setTextWidth(-1);
    const QMargins margins = contentsMargins();
    // Rounded up and padded beyond the contents margins; for example margins of 1 and 1 with an
    // ideal width of 120.3 give 2 + 121 + 4 = 127.
    setMinimumWidth(margins.left() + margins.right() + int(std::ceil(unbroken->idealWidth())) + 4);
    // Rounded the same way; for example margins of 21 and 1 with a text 40.5 high give 22 + 41 + 2
    // = 65.
    setFullHeight(margins.top() + margins.bottom() + int(std::ceil(unbroken->size().height())) + 2);
}

void AnchorPanel::paintGround()
{
    QPalette palette = m_browser->palette();
    palette.setColor(QPalette::Base, m_hovered ? QColor(255, 244, 214) : QColor(Qt::white));
    m_browser->setPalette(palette);
}

QStringList AnchorPanel::anchors() const
{
    QStringList names;
    forEachAnchor(m_browser->document(), [&names](const QTextFragment &fragment) {
        names << fragment.charFormat().anchorHref();
        return true;
    });
    return names;
}

QRect AnchorPanel::anchorRect(const QString &name) const
{
    // A hidden browser has no place on screen, so the result stays empty.
    if (!m_browser->isVisible())
        return {};
    QRect found;
    forEachAnchor(m_browser->document(), [&](const QTextFragment &fragment) {
        // Only the first fragment with this name is measured; returning false below ends the walk.
        if (fragment.charFormat().anchorHref() != name)
            return true;
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(fragment.position());
        const QRect before = m_browser->cursorRect(cursor);
        cursor.setPosition(fragment.position() + 1);
        const QRect after = m_browser->cursorRect(cursor);
        // The character's width is the distance between the cursors before and after it, at least
        // 1; for example cursors at x 40 and 47 give a rect 7 wide at x 40.
        const QRect character(before.left(), before.top(), qMax(1, after.left() - before.left()),
                              before.height());
        // cursorRect is in viewport coordinates, so the corner is mapped through the viewport into
        // the panel's.
        found = QRect(m_browser->viewport()->mapTo(this, character.topLeft()), character.size());
        return false;
    });
    return found;
}

bool AnchorPanel::event(QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const bool hovered = event->type() == QEvent::Enter;
        // The ground is repainted only on a real change, and the event still goes on to
        // CollapsiblePanel.
        if (hovered != m_hovered) {
            m_hovered = hovered;
            paintGround();
        }
    }
    return CollapsiblePanel::event(event);
}

void AnchorPanel::onAnchor(const QUrl &url)
{
    // The href exactly as written, for example "primary", is the name sent.
    Q_EMIT anchorClicked(url.toString());
}
