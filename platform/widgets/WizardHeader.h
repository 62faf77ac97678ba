#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

// The header band of a wizard-style dialog: a bold caption, a comment line below it and a
// glyph on the right, over a vertical gradient that ends in white.
class WizardHeader : public QWidget
{
    Q_OBJECT

public:
    explicit WizardHeader(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setComment(const QString &comment);
    QString comment() const { return m_comment; }
    void setGlyph(const QIcon &glyph);
    void setGradientColor(const QColor &top)
    {
        m_top = top;
        update();
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QString m_comment;
    QIcon m_glyph;
    QColor m_top{0xC9, 0xDB, 0xF6};
};
