#pragma once

#include <QToolButton>

// A flat button of a navigation bar: text beside a glyph, highlighted while the mouse is
// over it and while pressed.
class NavPanelButton : public QToolButton
{
    Q_OBJECT

public:
    explicit NavPanelButton(QWidget *parent = nullptr);
    NavPanelButton(const QString &caption, const QIcon &glyph, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};
