#pragma once

#include <QWidget>

class GridView;
class QCheckBox;
class QLineEdit;

// The bar under a grid that finds texts in its cells: a close button, the text to find,
// "Find next", "Find previous" and "Highlight" (every occurrence drawn on a highlight). The
// search ignores letter case; typing moves to the first occurrence from the focused cell on,
// Enter finds the next one, Esc closes the bar. Hidden until the grid's window shows it.
class GridSearchFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridSearchFooter(GridView *view, QWidget *parent = nullptr);

    // Shows the bar and puts the keyboard in its text.
    void open();
    // Hides the bar and drops the highlight.
    void close();
    // Moves the focused cell to the next (or previous) cell holding the text, from the cell
    // after (before) the focused one, around the end of the grid. False when none holds it.
    bool findNext();
    bool findPrevious();

    QLineEdit *searchEdit() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool find(int offset, bool backward);
    void showFound(bool found);
    void updateHighlight();

    GridView *m_view;
    QLineEdit *m_edit = nullptr;
    QCheckBox *m_highlight = nullptr;
};
