#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A round indicator lamp: lit, off or blinking in its lit colour at a set interval.
class LedLamp : public QWidget
{
    Q_OBJECT
public:
    explicit LedLamp(QWidget *parent = nullptr);

    // Whether the lamp is switched on. While blinking it alternates from this state.
    bool isLit() const { return m_lit; }
    void setLit(bool lit);

    bool isBlinking() const { return m_blinkTimer.isActive(); }
    void setBlinking(bool blinking);

    // Milliseconds between two changes of a blinking lamp.
    int interval() const { return m_blinkTimer.interval(); }
    void setInterval(int ms);

    QColor litColor() const { return m_litColor; }
    void setLitColor(const QColor &color);

    // What the lamp shows right now: lit or dark (a blinking lamp alternates).
    bool isShowingLight() const { return m_showingLight; }

    // One blink step: the handler of the blink timer.
    void blinkStep();

    QSize sizeHint() const override { return {17, 17}; }
    QSize minimumSizeHint() const override { return {9, 9}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showLight(bool light);

    QTimer m_blinkTimer;
    QColor m_litColor = QColor(0, 230, 0);
    bool m_lit = false;
    bool m_showingLight = false;
};
