#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QRegion>

class QWidget;

// Gives a borderless window the shape of a picture: the pixels of the picture's cut-away
// colour are no part of the window, so clicks there reach what lies below.
class Shaper : public QObject
{
    Q_OBJECT

public:
    explicit Shaper(QWidget *window);

    // Shapes the window after picture; cutAway is fuchsia unless told otherwise.
    void setPicture(const QPixmap &picture, const QColor &cutAway = QColor(0xFF, 0x00, 0xFF));
    QPixmap picture() const { return m_picture; }
    // The part of the window that remains, in its own coordinates.
    QRegion shape() const { return m_shape; }

private:
    QWidget *m_window = nullptr;
    QPixmap m_picture;
    QRegion m_shape;
};
