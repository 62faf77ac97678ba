#pragma once

#include <QLabel>
#include <QString>

// A web address shown as a link: underlined, with the pointing hand, in the hot-track colour
// while the mouse is over it. A click emits clicked(); the window decides what opens.
class UrlLabel : public QLabel
{
    Q_OBJECT

public:
    explicit UrlLabel(const QString &url, QWidget *parent = nullptr);

    QString url() const { return m_url; }

    // The link's colours: at rest, and while the mouse is over it.
    static QColor restColor();
    static QColor hotColor();

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColor(const QColor &color);

    QString m_url;
};
