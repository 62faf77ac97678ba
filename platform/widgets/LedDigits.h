#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A seven-segment style display of a short caption (digits, '.', '-', ' ') in a lit colour on
// a dark face, with the unlit segments faintly visible.
class LedDigits : public QWidget
{
    Q_OBJECT
public:
    explicit LedDigits(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QColor litColor() const { return m_litColor; }
    void setLitColor(const QColor &color);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // Number of character places; the caption is right-aligned in them. A longer caption
    // shows its last characters.
    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The segment pattern the display draws for one character (bits a..g = 0..6, bit 7 the
    // decimal point). Characters without a pattern show blank.
    static quint8 segmentsFor(QChar c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cell
    {
        quint8 segments = 0;
    };
    QList<Cell> cells() const;

    QString m_caption;
    QColor m_litColor = QColor(255, 255, 0);
    QColor m_background = QColor(16, 16, 16);
    int m_columns = 4;
};
