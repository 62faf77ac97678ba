/*
 * Turns a picture into a window mask in which pixels of the cut-away colour are removed from the
 * window's region. The shaper is a child of the window, and it keeps the picture and the region
 * for the getters.
 */
#include "platform/widgets/Shaper.h"

#include <QBitmap>
#include <QWidget>

Shaper::Shaper(QWidget *window)
    : QObject(window)
    , m_window(window)
{}

void Shaper::setPicture(const QPixmap &picture, const QColor &cutAway)
{
    m_picture = picture;
    m_shape = QRegion(picture.createMaskFromColor(cutAway, Qt::MaskInColor));
    m_window->setMask(m_shape);
}
