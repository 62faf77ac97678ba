#pragma once

#include <QFrame>
#include <QString>

// A one-line label that shortens a text too long for it with an ellipsis, in the middle (a
// path) or at the end, and shows the whole text as its hint.
class EllipsisLabel : public QFrame
{
    Q_OBJECT

public:
    explicit EllipsisLabel(QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);

    // The whole text; it is also the label's hint.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // What the label shows at its present width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
