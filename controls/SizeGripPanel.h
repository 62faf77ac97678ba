#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>

// A window's bottom bar that paints a size grip in its bottom-right cell and lets the user
// size the window from there. Keep the cell free of buttons (a right margin of gripExtent()):
// a child control over the cell keeps the mouse to itself.
class TSizeGripPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TSizeGripPanel(QWidget *parent = nullptr);

    // Window-system hit-test codes that the panel answers.
    enum HitTest { HTCLIENT = 1, HTBOTTOMRIGHT = 17 };

    // The grip cell of a panel with the given client rectangle: the square of the style's
    // scroll-bar extent in its bottom-right corner, reaching past the left edge of a
    // narrow panel.
    static QRect gripCell(const QRect &clientRect, int gripExtent);
    // The answer for point (client coordinates): an inherited answer other than HTCLIENT
    // passes through unchanged; within the cell, both edges included, HTBOTTOMRIGHT.
    static int hitTest(const QRect &clientRect, int gripExtent, const QPoint &point, int inherited);

    // The grip extent of this panel's style, read afresh at every call.
    int gripExtent() const;
    // The answer for a point in the panel's own coordinates.
    int hitTestAt(const QPoint &point) const;

    // What the grip sizes: its window unless another widget is given (a panel inside a
    // window, which the grip then sizes within its parent).
    QWidget *sizedWidget() const;
    void setSizedWidget(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateCursor(const QPoint &point);

    QPointer<QWidget> m_sized;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QSize m_pressWindowSize;
};
