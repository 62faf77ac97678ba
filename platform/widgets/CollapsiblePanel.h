#pragma once

#include <QWidget>
#include <QString>

class QToolButton;

// A panel with a caption bar holding minimise and maximise buttons: expanded it is its full
// height and shows its children, collapsed only the caption bar is left. Children go into
// the panel below the caption bar (its contents margins keep layouts clear of the bar). It
// draws its own border: a frame would reset those margins whenever it is shown or restyled
// while collapsed, its contents then having no room.
class CollapsiblePanel : public QWidget
{
    Q_OBJECT
public:
    explicit CollapsiblePanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // The height when expanded; collapsed the panel is captionHeight() high.
    int fullHeight() const { return m_fullHeight; }
    void setFullHeight(int height);
    int captionHeight() const;

    QToolButton *minimizeButton() const { return m_minimizeButton; }
    QToolButton *maximizeButton() const { return m_maximizeButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void collapse() { setCollapsed(true); }
    void expand() { setCollapsed(false); }

Q_SIGNALS:
    void collapsedChanged(bool collapsed);
    // The panel's own height changed (so its window can grow or shrink).
    void heightChanged(int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyState();
    // Hides a child of the contents, unless it is hidden on purpose, to show it on expanding.
    void hideForCollapse(QObject *child);
    bool isCaptionPart(const QObject *child) const;
    static bool isHiddenOnPurpose(const QWidget *child);

    QString m_caption;
    QToolButton *m_minimizeButton = nullptr;
    QToolButton *m_maximizeButton = nullptr;
    QList<QWidget *> m_hiddenByCollapse;
    int m_fullHeight = 169;
    bool m_collapsed = false;
};
