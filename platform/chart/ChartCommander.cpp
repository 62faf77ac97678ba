/*
 * Builds the tool bar above a chart from a list of button kinds and keeps its pressed buttons and
 * label in step with that chart. rebuild() throws away the old widgets and makes one per kind. It
 * wires the mode buttons to setMouseMode, the 3-D switch to setView3D and the command buttons to
 * printPreview, copy and save, then calls setChart again so the new widgets match the chart.
 * setChart links the chart's hover, mode and 3-D signals back to showChartState and updateLabel.
 * Widgets are found again only by the object names that lookOf gives.
 */
#include "platform/chart/ChartCommander.h"
#include "platform/MessageBox.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartIcons.h"
#include "platform/files/SaveFile.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>

namespace {

// A button kind's object name, icon and tool tip; the name also lets button() find the widget
// again with findChild.
struct ButtonLook
{
    const char *name;
    ChartIcon icon;
    const char *tip;
};

// Separator, Label and any other kind fall to the default with an empty name, which button() reads
// as "no such button".
ButtonLook lookOf(ChartCommander::Button kind)
{
    switch (kind) {
    case ChartCommander::Button::Normal:
        return {"btnNormal", ChartIcon::Normal, "Normal: drag to move the chart, wheel to zoom"};
    case ChartCommander::Button::Rotate:
        return {"btnRotate", ChartIcon::Rotate, "Rotate: drag to turn the 3-D view"};
    case ChartCommander::Button::Zoom:
        return {"btnZoom", ChartIcon::Zoom, "Zoom: drag a rectangle to zoom in"};
    case ChartCommander::Button::View3D:
        return {"btn3D", ChartIcon::View3D, "3D: show the chart in three dimensions"};
    case ChartCommander::Button::PrintPreview:
        return {"btnPrintPreview", ChartIcon::PrintPreview, "Print Preview..."};
    case ChartCommander::Button::Copy:
        return {"btnCopy", ChartIcon::Copy, "Copy the chart as a picture"};
    case ChartCommander::Button::Save:
        return {"btnSave", ChartIcon::Save, "Save the chart as a picture or PDF..."};
    default:
        return {"", ChartIcon::Normal, ""};
    }
}

// The button of a mouse mode.
ChartCommander::Button buttonOf(Chart::MouseMode mode)
{
    switch (mode) {
    case Chart::MouseMode::Rotate:
        return ChartCommander::Button::Rotate;
    case Chart::MouseMode::Zoom:
        return ChartCommander::Button::Zoom;
    case Chart::MouseMode::Normal:
        break;
    }
    return ChartCommander::Button::Normal;
}

// The file types the chart can be saved as: filter text and suffix.
const QList<std::pair<QString, QString>> &saveTypes()
{
    // Built once. The second of each pair is the suffix that save() appends when the typed name
    // has none it knows; "jpeg" is accepted there besides the listed "jpg".
    static const QList<std::pair<QString, QString>> types = {
        {QStringLiteral("PNG picture (*.png)"), QStringLiteral("png")},
        {QStringLiteral("JPEG picture (*.jpg *.jpeg)"), QStringLiteral("jpg")},
        {QStringLiteral("Bitmap picture (*.bmp)"), QStringLiteral("bmp")},
        {QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf")},
    };
    return types;
}

// The bar's label: its text whole or nothing at all, since a cut "Drag" only puzzles. The
// whole text is always its tool tip.
class WholeTextLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setWholeText(const QString &text)
    {
        // The full text is kept so that fit() can decide again at every resize.
        m_text = text;
        setToolTip(text);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        // The room is the contents width less the margin on both sides: a 200-pixel contents rect
        // with margin 2 leaves 196, so a text 197 pixels wide shows nothing at all.
        const int room = contentsRect().width() - 2 * margin();
        setText(fontMetrics().horizontalAdvance(m_text) <= room ? m_text : QString());
    }

    QString m_text;
};

} // namespace

QList<ChartCommander::Button> ChartCommander::fullButtons()
{
    // The label comes last, so it takes the spare width to the right of the buttons.
    return {Button::Normal, Button::Separator, Button::Rotate,       Button::Zoom,
            Button::View3D, Button::Separator, Button::PrintPreview, Button::Copy,
            Button::Save,   Button::Separator, Button::Label};
}

QList<ChartCommander::Button> ChartCommander::compactButtons()
{
    return {Button::Normal, Button::Separator, Button::PrintPreview, Button::Copy,
            Button::Save,   Button::Separator, Button::Label};
}

ChartCommander::ChartCommander(QWidget *parent)
    : QFrame(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    // The print preview opens in landscape. The printer is kept for the bar's whole life, so later
    // previews start from the same printer.
    m_printer->setPageOrientation(QPageLayout::Landscape);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(3, 2, 6, 2);
    m_layout->setSpacing(1);
    m_modes = new QButtonGroup(this);
    // Exclusive, so pressing one mode button releases the other two.
    m_modes->setExclusive(true);
    setButtons(fullButtons());
}

ChartCommander::~ChartCommander() = default;

void ChartCommander::setButtons(const QList<Button> &buttons)
{
    m_buttons = buttons;
    // rebuild deletes the old widgets, so pointers taken earlier from button() or label() no
    // longer refer to live widgets.
    rebuild();
}

void ChartCommander::setChart(Chart *chart)
{
    // Drops every connection from the old chart to this bar. This matters because rebuild calls
    // setChart again with the same chart, and without it each signal would be handled twice.
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (chart) {
        connect(chart, &Chart::hoverTextChanged, this, [this](const QString &text) {
            m_hover = text;
            updateLabel();
        });
        connect(chart, &Chart::mouseModeChanged, this, [this] { showChartState(); });
        connect(chart, &Chart::view3DChanged, this, [this] { showChartState(); });
        // A bar without a button for the chart's mode, or without the 3-D switch, leaves no
        // way back: the chart pans, and flat.
        if (!button(buttonOf(chart->mouseMode())))
            chart->setMouseMode(Chart::MouseMode::Normal);
        if (!button(Button::View3D))
            chart->setView3D(false);
    }
    // Runs after the resets above, so the buttons show the chart's state as it now is.
    showChartState();
}

void ChartCommander::showChartState()
{
    if (m_chart) {
        // Checking one button of the exclusive group unchecks the others; with no button for the
        // mode, nothing is checked.
        if (QAbstractButton *b = button(buttonOf(m_chart->mouseMode())))
            b->setChecked(true);
        if (QAbstractButton *b = button(Button::View3D))
            b->setChecked(m_chart->isView3D());
    }
    updateLabel();
}

QAbstractButton *ChartCommander::button(Button kind) const
{
    const ButtonLook look = lookOf(kind);
    // A kind without a name has no widget. The label is not found this way either; label() returns
    // it.
    if (!*look.name)
        return nullptr;
    return findChild<QAbstractButton *>(QLatin1String(look.name));
}

void ChartCommander::rebuild()
{
    // Empties the layout, deleting each item's widget (buttons, separator lines, the label);
    // spacing and stretch items have no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Reset so that the stretch check and updateLabel see whether the new list has a label.
    m_label = nullptr;
    for (const Button kind : std::as_const(m_buttons)) {
        if (kind == Button::Separator) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            m_layout->addSpacing(3);
            m_layout->addWidget(line);
            m_layout->addSpacing(3);
            continue;
        }
        if (kind == Button::Label) {
            m_label = new WholeTextLabel(this);
            m_label->setObjectName(QStringLiteral("lblCommander"));
            // The Ignored horizontal policy lets the label shrink below its text, and stretch 1
            // hands it the spare width; WholeTextLabel then blanks a text that doesn't fit.
            m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_label->setMinimumWidth(20);
            m_layout->addWidget(m_label, 1);
            continue;
        }
        const ButtonLook look = lookOf(kind);
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(look.name));
        b->setIcon(chartIcon(look.icon));
        b->setToolTip(QLatin1String(look.tip));
        b->setAutoRaise(true);
        // Clicking a bar button does not take the keyboard focus.
        b->setFocusPolicy(Qt::NoFocus);
        m_layout->addWidget(b);
        switch (kind) {
        case Button::Normal:
        case Button::Rotate:
        case Button::Zoom:
            b->setCheckable(true);
            m_modes->addButton(b);
            // kind is captured by value, so each mode button sets its own mode.
            connect(b, &QToolButton::clicked, this, [this, kind] {
                if (m_chart)
                    m_chart->setMouseMode(kind == Button::Zoom     ? Chart::MouseMode::Zoom
                                          : kind == Button::Rotate ? Chart::MouseMode::Rotate
                                                                   : Chart::MouseMode::Normal);
            });
            break;
        case Button::View3D:
            b->setCheckable(true);
            // clicked passes the button's new checked state, which becomes the chart's 3-D switch.
            connect(b, &QToolButton::clicked, this, [this](bool checked) {
                if (m_chart)
                    m_chart->setView3D(checked);
            });
            break;
        case Button::PrintPreview:
            connect(b, &QToolButton::clicked, this, &ChartCommander::printPreview);
            break;
        case Button::Copy:
            connect(b, &QToolButton::clicked, this, &ChartCommander::copy);
            break;
        case Button::Save:
            connect(b, &QToolButton::clicked, this, &ChartCommander::save);
            break;
        default:
            break;
        }
    }
    // With no label, the stretch keeps the buttons packed at the left.
    if (!m_label)
        m_layout->addStretch(1);
    // Reconnects the chart and checks the new buttons. A list without the chart's mode button, or
    // without the 3-D switch, also resets the chart.
    setChart(m_chart);
}

void ChartCommander::updateLabel()
{
    if (!m_label)
        return;
    // The hover text wins; over nothing, the label says what a drag does in the current mode.
    QString text = m_hover;
    if (text.isEmpty() && m_chart) {
        switch (m_chart->mouseMode()) {
        case Chart::MouseMode::Zoom:
            text = QStringLiteral("Drag a rectangle to zoom in, to the left to zoom out");
            break;
        case Chart::MouseMode::Rotate:
            text = QStringLiteral("Drag to turn the 3-D view");
            break;
        case Chart::MouseMode::Normal:
            text = QStringLiteral("Drag to move the chart, turn the wheel to zoom");
            break;
        }
    }
    // The cast holds because rebuild only ever creates the label as a WholeTextLabel.
    static_cast<WholeTextLabel *>(m_label)->setWholeText(text);
}

void ChartCommander::printPreview()
{
    if (!m_chart)
        return;
    // The modal preview asks for pages through paintRequested, and the chart draws itself on the
    // printer it is given, both for the preview and for real printing.
    QPrintPreviewDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { m_chart->print(printer); });
    dialog.exec();
}

void ChartCommander::copy()
{
    if (m_chart)
        m_chart->copyToClipboard();
}

void ChartCommander::save()
{
    if (!m_chart)
        return;
    QFileDialog dialog(this, QStringLiteral("Save Chart"));
    dialog.setObjectName(QStringLiteral("SaveChartDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const auto &type : saveTypes())
        filters << type.first;
    dialog.setNameFilters(filters);
    dialog.selectFile(QStringLiteral("Chart.png"));
    // A cancelled dialog, or one with no file, saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString fileName = dialog.selectedFiles().constFirst();
    // A name without one of the known suffixes gets the suffix of the type chosen in the
    // dialog; the dialog asked about replacing only the name as typed.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // For example "Run.JPEG" lowers to "jpeg" and is known as it stands, while "Run" with the PDF
    // filter becomes "Run.pdf".
    bool known = suffix == QLatin1String("jpeg");
    for (const auto &type : saveTypes())
        known = known || type.second == suffix;
    if (!known) {
        for (const auto &type : saveTypes()) {
            // Exact match of the filter text; if none matches, the name stays without a suffix and
            // saveAs rejects it.
            if (type.first == dialog.selectedNameFilter())
                fileName += u'.' + type.second;
        }
        // Only a name that got a suffix here is asked about, since the dialog never saw that name.
        if (QFileInfo::exists(fileName) &&
            MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                           .arg(QFileInfo(fileName).fileName()),
                       QStringLiteral("Save Chart"), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    // The write runs through runSave, with saveAs choosing the format by the final suffix.
    runSave([this, &fileName] { m_chart->saveAs(fileName); });
}
