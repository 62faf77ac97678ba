#pragma once

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QStackedWidget;

// A notebook of pages whose tabs stand in rows of a fixed number above the pages. The row
// that holds the chosen tab moves next to the pages, as multi-row tabs do.
class TabbedNotebook : public QWidget
{
    Q_OBJECT

public:
    explicit TabbedNotebook(QWidget *parent = nullptr);

    void setTabsPerRow(int tabs);
    // Adds a page with its tab caption and returns its index.
    int addPage(QWidget *page, const QString &caption);
    int count() const { return int(m_captions.size()); }
    QWidget *page(int index) const;
    QString tabText(int index) const { return m_captions.value(index); }
    int currentIndex() const;
    void setCurrentIndex(int index);
    // Where a tab is drawn, in the notebook's coordinates.
    QRect tabRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowCount() const;
    int tabHeight() const;
    // The notebook's size around pages of the given size: tab rows above, frame around.
    QSize aroundPages(const QSize &pages) const;
    // Shows the page delta steps from the chosen one, round the end.
    void step(int delta);
    void layoutTabs();

    QStackedWidget *m_pages = nullptr;
    QStringList m_captions;
    QList<QRect> m_tabRects;
    int m_tabsPerRow = 4;
};
