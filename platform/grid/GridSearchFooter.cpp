/*
 * A search bar for a GridView. The constructor builds a close button, the text field, "Find next",
 * "Find previous" and a Highlight box, then wires them up. Typing, Enter and the buttons all go
 * through find, which asks the GridModel for a matching cell starting at the focused one, moves
 * the focus there, and tints the field through showFound. updateHighlight hands the text to the
 * view only while the bar is visible and Highlight is checked; close clears it. Button icons wait
 * in a property until the first showEvent loads them.
 */
#include "platform/grid/GridSearchFooter.h"

#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The property that keeps a button's standard icon until the bar is first shown.
constexpr char IconProperty[] = "standardIcon";

// The icon is stored only as a number here, and showEvent turns it into a real icon. An empty
// caption gives an icon-only button.
QToolButton *makeButton(QWidget *parent,
                        const QString &name,
                        const QString &caption,
                        const QString &hint,
                        QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setProperty(IconProperty, int(icon));
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Clicking a button must not take the keyboard away from the search field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

GridSearchFooter::GridSearchFooter(GridView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("SearchFooter"));
    setAutoFillBackground(true);

    QToolButton *closeButton = makeButton(this, QStringLiteral("SearchClose"), QString(),
                                          QStringLiteral("Close"), QStyle::SP_DialogCloseButton);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("SearchEdit"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(160);
    // Lets eventFilter catch Esc while the field has the keyboard.
    m_edit->installEventFilter(this);
    QToolButton *nextButton =
        makeButton(this, QStringLiteral("SearchNext"), QStringLiteral("Find next"),
                   QStringLiteral("Find next occurence"), QStyle::SP_ArrowDown);
    QToolButton *previousButton =
        makeButton(this, QStringLiteral("SearchPrevious"), QStringLiteral("Find previous"),
                   QStringLiteral("Find previous occurence"), QStyle::SP_ArrowUp);
    m_highlight = new QCheckBox(QStringLiteral("Highlight"), this);
    m_highlight->setObjectName(QStringLiteral("SearchHighlight"));
    m_highlight->setToolTip(QStringLiteral("Highlight occurences"));
    m_highlight->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    layout->addWidget(closeButton);
    layout->addWidget(m_edit, 1);
    layout->addWidget(nextButton);
    layout->addWidget(previousButton);
    layout->addWidget(m_highlight);
    layout->addStretch(1);

    connect(closeButton, &QToolButton::clicked, this, &GridSearchFooter::close);
    connect(nextButton, &QToolButton::clicked, this, &GridSearchFooter::findNext);
    connect(previousButton, &QToolButton::clicked, this, &GridSearchFooter::findPrevious);
    connect(m_highlight, &QCheckBox::toggled, this, &GridSearchFooter::updateHighlight);
    // textEdited fires for the user's own edits only, not for setText, so changing the text from
    // code does not start a search.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        // Typing finds the first occurrence from the focused cell on, that cell included.
        find(0, false);
        updateHighlight();
    });
    // Enter searches from the cell after the focused one, so pressing it again steps on to the
    // next occurrence.
    connect(m_edit, &QLineEdit::returnPressed, this, &GridSearchFooter::findNext);
    hide();
}

void GridSearchFooter::showEvent(QShowEvent *event)
{
    // The icons are read when the bar is first shown: most grids never show it, and their
    // windows need not wait for its pictures as they open.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        // The property is cleared once it has been used, so later shows skip buttons whose icon is
        // set already.
        const QVariant icon = button->property(IconProperty);
        if (icon.isValid()) {
            button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon.toInt())));
            button->setProperty(IconProperty, QVariant());
        }
    }
    QWidget::showEvent(event);
}

void GridSearchFooter::open()
{
    // The bar must be visible before updateHighlight runs, because updateHighlight sends an empty
    // text to the view while the bar is hidden.
    show();
    m_edit->setFocus();
    // Selecting the old text means the first key typed replaces it.
    m_edit->selectAll();
    updateHighlight();
}

void GridSearchFooter::close()
{
    hide();
    // An empty text turns the view's highlight off.
    m_view->setHighlightText(QString());
    // Gives the keyboard back to the grid.
    m_view->setFocus();
}

bool GridSearchFooter::findNext()
{
    // Offset 1 starts one column past the focused cell. For a focus at row 4, column 2, the search
    // begins at (4, 3), while typing begins at (4, 2) itself.
    return find(1, false);
}

bool GridSearchFooter::findPrevious()
{
    // Offset -1 with backward set starts one column before the focused cell and walks towards the
    // top.
    return find(-1, true);
}

bool GridSearchFooter::eventFilter(QObject *watched, QEvent *event)
{
    // Only an Esc press in the field is taken, and returning true keeps it from reaching anything
    // else. Every other event goes on as usual.
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool GridSearchFooter::find(int offset, bool backward)
{
    const GridModel *model = m_view->gridModel();
    const QString text = m_edit->text();
    // An empty text resets the field to its normal colour. A non-empty text with no model turns it
    // pink. Both cases report nothing found.
    if (!model || text.isEmpty()) {
        showFound(text.isEmpty());
        return false;
    }
    // Without a focused cell, the search starts at the first cell (or, backward, at the one
    // before it: the last).
    const QModelIndex current = m_view->currentIndex();
    const QModelIndex found =
        current.isValid() ? model->find(text, current.row(), current.column() + offset, backward)
                          : model->find(text, 0, backward ? -1 : 0, backward);
    if (found.isValid()) {
        // The focus moves first, then the view scrolls so the found cell is on screen.
        m_view->setCurrentIndex(found);
        m_view->scrollTo(found);
    }
    showFound(found.isValid());
    return found.isValid();
}

void GridSearchFooter::showFound(bool found)
{
    // A text no cell holds turns the field pink until it is found again.
    QPalette colours = m_edit->palette();
    // A found text takes the bar's own base colour rather than the field's, so a field that turned
    // pink earlier is put back.
    colours.setColor(QPalette::Base,
                     found ? palette().color(QPalette::Base) : QColor(255, 200, 200));
    m_edit->setPalette(colours);
}

void GridSearchFooter::updateHighlight()
{
    // Hidden, or with Highlight unchecked, the view gets an empty text, which draws no highlight.
    m_view->setHighlightText(m_highlight->isChecked() && isVisible() ? m_edit->text() : QString());
}
