#pragma once

#include <QIcon>
#include <QProxyStyle>

// The visual style of the program's controls: the platform's own style, except that the
// overflow arrows of menu bars and tool bars are drawn in code. The style would read them from
// picture files, and the first picture file a program reads makes Qt load every image-format
// plugin it finds: the main window's menu bar would pay for that before the window is first
// painted.
class VisualStyle : public QProxyStyle
{
public:
    VisualStyle() = default;

    QIcon standardIcon(StandardPixmap standardIcon,
                       const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable QIcon m_arrows[3]; // horizontal, horizontal right to left, vertical
};
