#pragma once

#include <QHBoxLayout>
#include <QString>
#include <QWidget>

// A navigation-style bar: a blue gradient band with an optional caption, holding flat
// buttons (or any other widget) laid out from the left.
class NavPanelHeader : public QWidget
{
    Q_OBJECT

public:
    explicit NavPanelHeader(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    // Where the caption is drawn: Qt::AlignLeft or Qt::AlignRight (vertically centred).
    void setCaptionAlignment(Qt::Alignment alignment);
    // The layout that holds the bar's widgets.
    QHBoxLayout *contentLayout() const { return m_layout; }
    void addWidget(QWidget *widget) { m_layout->addWidget(widget); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QHBoxLayout *m_layout = nullptr;
};
