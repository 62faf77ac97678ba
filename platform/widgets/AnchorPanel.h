#pragma once

#include "platform/widgets/CollapsiblePanel.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QTextBrowser;
class QUrl;

// A captioned panel (CollapsiblePanel) whose contents are a short rich text of links: the
// panel's mini-HTML, for instance
//
//   <b>Open Results...</b><hr><img src="idx:0"> <a href="primary">Results</a><br><br>
//
// <img src="idx:n"> shows picture n of the panel's image list; <a href="name"> is an anchor,
// drawn as a link with the pointing hand over it, and a click on it announces its name. The
// panel lights up while the mouse is over it. It is as wide as the text's longest line and,
// expanded, as high as the whole text.
class AnchorPanel : public CollapsiblePanel
{
    Q_OBJECT

public:
    explicit AnchorPanel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &html);
    // The pictures that <img src="idx:n"> shows, by n.
    void setImages(const QList<QPixmap> &images);

    // The anchors of the text, in reading order.
    QStringList anchors() const;
    // Where the anchor's first character is drawn, in the panel's coordinates; empty when the
    // text has no such anchor or the panel does not show it (collapsed).
    QRect anchorRect(const QString &name) const;
    // Whether the mouse is over the panel.
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void anchorClicked(const QString &name);

protected:
    bool event(QEvent *event) override;

private:
    void showText();
    // White, or a light amber while the mouse is over the panel.
    void paintGround();
    void onAnchor(const QUrl &url);

    QTextBrowser *m_browser = nullptr;
    QString m_text;
    QList<QPixmap> m_images;
    bool m_hovered = false;
};
