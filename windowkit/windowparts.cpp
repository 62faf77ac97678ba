/*
 * Builds the small widgets and layouts that many windows share: row buttons that Enter presses
 * only when made the default, blue value labels and two-column value rows, a background picture
 * that follows its window's size through an event filter, a body-over-buttons layout, centring on
 * the screen's working area, Esc swallowing and the menu bar style sheet. The labels and layouts
 * made here are created with the widget passed in as their parent or owner, so they go when it
 * goes.
 */
#include "windowkit/windowparts.h"

#include "platform/Glyphs.h"
#include "platform/widgets/NamedButton.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The blue office look of the program's menu bars and their menus.
const char *const MenuStyle = R"(
QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E3EFFF, stop:1 #C4DAFA);
           border-bottom: 1px solid #7FA7E0; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: #FFE7A2; border: 1px solid #C28A30; }
QMenu { background: #FAFAFA; border: 1px solid #3B619C; }
QMenu::item { padding: 4px 28px 4px 30px; }
QMenu::item:selected { background: #FFE7A2; color: black; }
QMenu::item:disabled { color: #8D8D8D; }
QMenu::icon { padding-left: 6px; }
QMenu::separator { height: 1px; background: #C5C5C5; margin: 3px 6px 3px 30px; }
)";

// Follows its window's size: the picture is drawn for the whole window, below the rest.
class BackgroundImage : public QLabel
{
public:
    explicit BackgroundImage(QWidget *window)
        : QLabel(window)
    {
        // Mouse events pass through the picture to the window behind it, so clicks on the
        // background still reach the window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label is a child of window, so the filter sees the window's resizes and
        // parentWidget() in the filter is that same window.
        window->installEventFilter(this);
        // Fitted once now as well: a window that already has its final size may send no Resize
        // event afterwards.
        fit(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the parent's resizes refit the picture; returning false lets the window handle
        // every event as usual.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            fit(parentWidget());
        return false;
    }

private:
    void fit(QWidget *window)
    {
        setGeometry(window->rect());
        // At an empty size (such as 0 x 0 before a layout runs) no picture is asked for, and the
        // label keeps its last pixmap.
        if (!window->size().isEmpty())
            setPixmap(panelPicture(window->size()));
        // Lowered at each fit, so children added to the window after the picture still stay above
        // it.
        lower();
    }
};

} // namespace

QLabel *AddBackgroundImage(QWidget *window, const char *name)
{
    auto image = new BackgroundImage(window);
    image->setObjectName(QLatin1String(name));
    return image;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = namedButton(parent, name, caption);
    // With auto-default off, focusing the button does not make it the dialog's default, so Enter
    // goes only to a button given setDefault(true).
    button->setAutoDefault(false);
    return button;
}

void SetTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel *MakeValueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Pure blue at about three quarters strength, the colour of every value field made here.
    SetTextColor(label, QColor(0, 0, 0xc0));
    return label;
}

QLabel *AddValueRow(QWidget *parent,
                    QGridLayout *grid,
                    int row,
                    const QString &caption,
                    const char *name,
                    const QString &text)
{
    grid->addWidget(new QLabel(caption, parent), row, 0);
    QLabel *value = MakeValueLabel(parent, name, text);
    grid->addWidget(value, row, 1);
    return value;
}

void LayOutBodyAndButtons(QWidget *window,
                          QWidget *body,
                          const QList<QWidget *> &left,
                          const QList<QWidget *> &right)
{
    auto buttons = new QHBoxLayout;
    for (QWidget *button : left)
        buttons->addWidget(button);
    // The stretch takes the spare width between the two groups, so left stays at the row's left
    // end and right at its right end, even when one list is empty.
    buttons->addStretch(1);
    for (QWidget *button : right)
        buttons->addWidget(button);
    auto layout = new QVBoxLayout(window);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    // Stretch factor 1 gives the body all the extra height; the button row keeps its natural
    // height.
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
}

void CentreOnScreen(QWidget *window)
{
    // Falls back to the primary screen for a window not yet on a screen; with neither, the window
    // is not moved.
    if (const QScreen *area =
            window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        window->move(area->availableGeometry().center() - window->rect().center());
}

bool SwallowEscape(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Accepting marks the key as handled; the caller must return on true rather than pass the
    // event on to its base class.
    event->accept();
    return true;
}

void ApplyMenuBarStyle(QMenuBar *bar)
{
    bar->setStyleSheet(QString::fromLatin1(MenuStyle));
}
