/*
 * Helpers from which windows build their common parts: a background picture that keeps filling its
 * window, push buttons that Enter does not press unless they are made default, blue value labels
 * and caption/value grid rows, a body-over-button-row layout, and an Esc swallower for key
 * handlers. The widgets these helpers create are parented to the widget passed in, so that
 * widget's ownership frees them. SetTextColor is also used directly by other windows to colour
 * their labels.
 */
#include "controls/windowparts.h"

#include "platform/Glyphs.h"
#include "platform/widgets/NamedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Follows its window's size: the picture is drawn for the whole window, below the rest.
class BackgroundImage : public QLabel
{
public:
    explicit BackgroundImage(QWidget *window)
        : QLabel(window)
    {
        // The picture covers the whole window, so it must let clicks through to the window and its
        // controls.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Watches the window for resizes; eventFilter returns false, so the window still gets them
        // too.
        window->installEventFilter(this);
        fit(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            fit(parentWidget());
        return false;
    }

private:
    void fit(QWidget *window)
    {
        setGeometry(window->rect());
        // An empty size, such as 0x0 before the first layout, skips building the picture; the
        // geometry is still set.
        if (!window->size().isEmpty())
            setPixmap(panelPicture(window->size()));
        // Run on every fit, so siblings added after construction also end up above the picture
        // once a resize happens.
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
    // With autoDefault off, focus on this button does not make Enter press it.
    button->setAutoDefault(false);
    return button;
}

void SetTextColor(QWidget *widget, const QColor &color)
{
    // Works on a copy of the widget's own palette, so only WindowText changes and every other role
    // keeps its value.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel *MakeValueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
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
    // Left buttons, then a stretch, then right buttons: spare width goes between the groups,
    // pushing the right group to the right edge.
    auto buttons = new QHBoxLayout;
    for (QWidget *button : left)
        buttons->addWidget(button);
    buttons->addStretch(1);
    for (QWidget *button : right)
        buttons->addWidget(button);
    auto layout = new QVBoxLayout(window);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    // Stretch 1 gives the body all spare height; the button row keeps its natural height.
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
}

bool SwallowEscape(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // The caller returns on true, so QDialog::keyPressEvent never sees this Esc, which would
    // otherwise reject the dialog.
    event->accept();
    return true;
}
