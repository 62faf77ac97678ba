#pragma once

#include <QWidget>

// A grid of the characters of the codes 33 to 255 (Windows-1252), one of them selected, with a zoom
// panel that shows the selected character enlarged over its cell. A left press selects the cell
// under the mouse; the arrow keys, Home and End move the selection.
class CharMap : public QWidget
{
    Q_OBJECT

public:
    explicit CharMap(QWidget *parent = nullptr);

    static constexpr int FirstCode = 33;
    static constexpr int LastCode = 255;
    static constexpr int Columns = 20;

    // The character of a code in the Western ANSI code page (Windows-1252): Latin-1, but for
    // the codes 128 to 159, which hold the euro sign, dashes, quotes and a few letters. The
    // five codes that the code page leaves unassigned (129, 141, 143, 144, 157) have none:
    // a null QChar.
    static QChar character(int code);
    static bool hasCharacter(int code) { return !character(code).isNull(); }

    int selectedCode() const { return m_selected; }
    QChar selectedChar() const { return character(m_selected); }
    // Selects a code of the map; a code outside it is brought to the nearest end.
    void setSelectedCode(int code);

    void setShowZoomPanel(bool show);
    bool showZoomPanel() const { return m_showZoom; }
    // The panel with the enlarged character; visible while showZoomPanel() is on.
    QWidget *zoomPanel() const { return m_zoom; }

    // The cell of a code in the map's own coordinates.
    QRect cellRect(int code) const;
    // The code of the cell at point, or -1 where there is none.
    int codeAt(const QPoint &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectedCodeChanged(int code);
    // A mouse press on the map, after the map has handled it.
    void mousePressed(Qt::MouseButton button, const QPoint &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The side of a cell: what the font asks for, less where the map is smaller.
    int preferredSide() const;
    int cellSide() const;
    static constexpr int MinimumSide = 16;
    int rows() const;
    void placeZoomPanel();

    int m_selected = FirstCode;
    bool m_showZoom = false;
    QWidget *m_zoom = nullptr;
};
