#include "controls/windowparts.h"

#include "platform/widgets/NamedButton.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = namedButton(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

QLabel *MakeValueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0xc0));
    label->setPalette(palette);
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

bool SwallowEscape(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    event->accept();
    return true;
}
