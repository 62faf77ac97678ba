#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

#include <memory>

class Chart;
class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPrinter;

// The tool bar above a chart. Its buttons, in the order given:
//   Normal        the mouse moves the chart (drag) and zooms it (wheel)      "btnNormal"
//   Rotate        a drag turns the 3-D view (switching it on)                 "btnRotate"
//   Zoom          a dragged rectangle zooms in, dragged to the left it zooms
//                 out again; the wheel zooms                                   "btnZoom"
//   View3D        switches the 3-D view on and off (pressed while it is on)   "btn3D"
//   PrintPreview  the print preview of the chart, which prints it             "btnPrintPreview"
//   Copy          the chart to the clipboard as a picture                     "btnCopy"
//   Save          the chart to a PNG, JPEG, BMP or PDF file                   "btnSave"
//   Label         what the mouse is over (or what a drag does now)            "lblCommander"
//   Separator     a gap
// Normal, Rotate and Zoom are the mouse modes: one of them is pressed.
class ChartCommander : public QFrame
{
    Q_OBJECT

public:
    enum class Button { Normal, Separator, Rotate, Zoom, View3D, PrintPreview, Copy, Save, Label };
    // Normal, rotate, zoom and 3-D, print preview, copy and save, and the label, with
    // separators between the groups.
    static QList<Button> fullButtons();
    // Normal, print preview, copy, save and the label: no rotation, zoom rectangle or 3-D.
    static QList<Button> compactButtons();

    explicit ChartCommander(QWidget *parent = nullptr);
    ~ChartCommander() override;

    void setButtons(const QList<Button> &buttons);
    QList<Button> buttons() const { return m_buttons; }
    Chart *chart() const { return m_chart; }
    void setChart(Chart *chart);

    // The button of that kind, or null when the bar does not show one.
    QAbstractButton *button(Button kind) const;
    QLabel *label() const { return m_label; }
    // The printer that the print preview prints on.
    QPrinter *printer() const { return m_printer.get(); }

    // The commands of the buttons.
    void printPreview();
    void copy();
    void save();

private:
    void rebuild();
    // Presses the button of the chart's mouse mode and the 3-D switch as the chart stands.
    void showChartState();
    void updateLabel();

    QPointer<Chart> m_chart;
    QList<Button> m_buttons;
    QHBoxLayout *m_layout = nullptr;
    QButtonGroup *m_modes = nullptr;
    QLabel *m_label = nullptr;
    QString m_hover;
    std::unique_ptr<QPrinter> m_printer;
};
