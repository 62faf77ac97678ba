#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

// A dot-matrix ticker: a row of character cells of dots that shows a text and scrolls it
// to the left by itself, one dot column per tick, wrapping round.
class LedMatrix : public QWidget
{
    Q_OBJECT
public:
    explicit LedMatrix(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Number of character cells shown.
    int charCount() const { return m_charCount; }
    void setCharCount(int count);

    // Dots per character cell, across and down (the glyphs are 5x7 dots, scaled to fit).
    QSize cellDots() const { return m_cellDots; }
    void setCellDots(const QSize &dots);

    // Pixels per dot.
    int dotSize() const { return m_dotSize; }
    void setDotSize(int pixels);

    QColor litColor() const { return m_litColor; }
    void setLitColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    bool isScrolling() const { return m_scrollTimer.isActive(); }
    void setScrolling(bool scrolling);
    int scrollInterval() const { return m_scrollTimer.interval(); }
    void setScrollInterval(int ms);

    // The dot column of the text strip shown at the left edge. The strip is the text and at
    // least one blank cell, padded to charCount cells; the offset runs 0 .. stripColumns() - 1
    // and a new text starts at 0.
    int scrollOffset() const { return m_offset; }
    int stripColumns() const;
    // One scroll step: the handler of the scroll timer.
    void scrollStep();

    // Whether the dot at (column, row) of the display is lit now; for tests and painting.
    bool isDotLit(int column, int row) const;
    // Display size in dots.
    int displayColumns() const { return m_charCount * m_cellDots.width(); }
    int displayRows() const { return m_cellDots.height(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool stripDot(int stripColumn, int row) const;

    QString m_text;
    QTimer m_scrollTimer;
    QSize m_cellDots = QSize(9, 13);
    QColor m_litColor = QColor(0, 255, 0);
    QColor m_background = Qt::black;
    int m_charCount = 20;
    int m_dotSize = 2;
    int m_offset = 0;
};
