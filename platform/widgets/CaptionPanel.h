#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QToolButton;

// A panel with a caption bar on top: the caption in white on a blue band, with a maximise and
// a restore button ("capMax", "capRestore") at its right end. A layout set on the panel lies
// below the bar. The panel reports its buttons and a click on its bar or its own ground; a
// drag on the bar moves it within its parent. Aligned to its parent's client area it fills
// the parent and follows its size, and cannot be moved or sized until the alignment is
// released.
class CaptionPanel : public QWidget
{
    Q_OBJECT

public:
    enum class Button { Max, Restore };
    enum class Align { None, Client };

    explicit CaptionPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int captionHeight() const;

    Align align() const { return m_align; }
    // Client: the panel takes its parent's whole area at once and keeps it; None: it stays
    // where it is now.
    void setAlign(Align align);

    QToolButton *button(Button button) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void buttonClicked(CaptionPanel::Button button);
    // A click (press and release without a drag) on the caption bar or the panel's ground.
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Takes the parent's area again when aligned to it and elsewhere now.
    void keepAligned();
    bool onCaption(const QPoint &pos) const;

    QString m_caption;
    QToolButton *m_maxButton = nullptr;
    QToolButton *m_restoreButton = nullptr;
    Align m_align = Align::None;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_pressOnCaption = false;
    QPoint m_pressGlobal;
    QPoint m_pressPos;
};
