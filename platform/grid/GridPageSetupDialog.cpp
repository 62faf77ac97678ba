/*
 * Edits a grid's print settings in a dialog of nine pages. GridPageSetupDialog::execute builds a
 * PageSetupWindow from a copy of the grid's settings and, only when the window is accepted,
 * assigns the copy back to the grid. Each page builder creates its widgets through a
 * GridSettingsForm, seeds them from the copy and hands onAccept a callback that writes the
 * widgets' values back. The font buttons instead write into the copy as soon as a font is chosen;
 * since it is a copy, cancelling still leaves the grid's settings unchanged.
 */
#include "platform/grid/GridPageSetupDialog.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString fontText(const QFont &font)
{
    // The face that prints, which is a fallback where the chosen one is not installed.
    QString text = QStringLiteral("%1, %2 pt").arg(QFontInfo(font).family()).arg(font.pointSize());
    if (font.bold())
        text += QStringLiteral(", bold");
    if (font.italic())
        text += QStringLiteral(", italic");
    return text;
}

void fillPositions(QComboBox *box, GridPrintPosition position)
{
    // Each position is stored as its int value in the item data and read back by positionOf.
    const QList<std::pair<GridPrintPosition, QString>> positions = {
        {GridPrintPosition::None, QStringLiteral("None")},
        {GridPrintPosition::TopLeft, QStringLiteral("Top left")},
        {GridPrintPosition::TopCenter, QStringLiteral("Top center")},
        {GridPrintPosition::TopRight, QStringLiteral("Top right")},
        {GridPrintPosition::BottomLeft, QStringLiteral("Bottom left")},
        {GridPrintPosition::BottomCenter, QStringLiteral("Bottom center")},
        {GridPrintPosition::BottomRight, QStringLiteral("Bottom right")},
    };
    for (const auto &[value, text] : positions)
        box->addItem(text, int(value));
    // A position not in the list makes findData return -1, which leaves no item selected.
    box->setCurrentIndex(box->findData(int(position)));
}

GridPrintPosition positionOf(const QComboBox *box)
{
    return GridPrintPosition(box->currentData().toInt());
}

// The dialog: each page edits a part of a copy of the settings, which OK hands back.
class PageSetupWindow : public GridSettingsWindow
{
public:
    PageSetupWindow(const QString &caption, const GridPrintSettings &settings, QWidget *parent)
        : GridSettingsWindow(QStringLiteral("PageSetupWindow"), caption, parent)
        , m_settings(settings)
    {
        // The pages are added in this order.
        addPage(bordersPage(), QStringLiteral("Borders"));
        addPage(generalPage(), QStringLiteral("General"));
        addPage(fontsPage(), QStringLiteral("Fonts"));
        addPage(dateTimePage(), QStringLiteral("Date and Time"));
        addPage(titlePage(), QStringLiteral("Title"));
        addPage(pagesPage(), QStringLiteral("Pages"));
        addPage(marginsPage(), QStringLiteral("Margins"));
        addPage(spacingPage(), QStringLiteral("Spacing"));
        addPage(orientationPage(), QStringLiteral("Orientation"));
    }

    const GridPrintSettings &settings() const { return m_settings; }

private:
    QWidget *bordersPage()
    {
        GridSettingsForm form(this);
        auto *lines = form.combo("BorderLines", QStringLiteral("Lines"));
        lines->addItem(QStringLiteral("Around and between all cells"), int(Lines::All));
        lines->addItem(QStringLiteral("Between rows"), int(Lines::Horizontal));
        lines->addItem(QStringLiteral("Between columns"), int(Lines::Vertical));
        lines->addItem(QStringLiteral("Around the table only"), int(Lines::Outline));
        lines->addItem(QStringLiteral("None"), int(Lines::None));
        // The lines style is matched by its int value, as fillPositions does for positions.
        lines->setCurrentIndex(lines->findData(int(m_settings.lines)));
        // The line width is bounded to 0.0–2.0.
        auto *width = form.millimetres("BorderWidth", QStringLiteral("Line width"),
                                       m_settings.lineWidth, 0.0, 2.0);
        // The widgets are children of the form's page, so the pointers captured here stay valid
        // for the window's lifetime.
        onAccept([this, lines, width] {
            m_settings.lines = Lines(lines->currentData().toInt());
            m_settings.lineWidth = width->value();
        });
        return form.page();
    }

    QWidget *generalPage()
    {
        GridSettingsForm form(this);
        auto *repeat =
            form.check("RepeatHeader", QStringLiteral("Print the header row on every page"),
                       m_settings.repeatHeader);
        auto *colours = form.check("UseGridColors",
                                   QStringLiteral("Print the header and row colours of the grid"),
                                   m_settings.useGridColors);
        auto *fit = form.check("FitToPageWidth",
                               QStringLiteral("Shrink to fit all columns across the page"),
                               m_settings.fitToPageWidth);
        auto *centre = form.check("CenterOnPage", QStringLiteral("Center the table on the page"),
                                  m_settings.centerOnPage);
        onAccept([this, repeat, colours, fit, centre] {
            m_settings.repeatHeader = repeat->isChecked();
            m_settings.useGridColors = colours->isChecked();
            m_settings.fitToPageWidth = fit->isChecked();
            m_settings.centerOnPage = centre->isChecked();
        });
        return form.page();
    }

    // This page needs no onAccept: each button writes its font straight into the copy.
    QWidget *fontsPage()
    {
        GridSettingsForm form(this);
        fontButton(form, "CellFont", QStringLiteral("Cells"), &GridPrintSettings::font);
        fontButton(form, "HeaderFont", QStringLiteral("Header row"),
                   &GridPrintSettings::headerFont);
        fontButton(form, "TitleFont", QStringLiteral("Title"), &GridPrintSettings::titleFont);
        fontButton(form, "MarginFont", QStringLiteral("Date, time and page number"),
                   &GridPrintSettings::marginFont);
        return form.page();
    }

    // The pointer to member lets this one helper serve all four fonts of the settings.
    void fontButton(GridSettingsForm &form,
                    const char *name,
                    const QString &label,
                    QFont GridPrintSettings::*member)
    {
        auto *button = new QPushButton(fontText(m_settings.*member), form.page());
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setMinimumWidth(220);
        form.addRow(label, button);
        // The font dialog opens on the copy's current font; cancelling it leaves both the copy and
        // the button text as they were.
        connect(button, &QPushButton::clicked, this, [this, button, member] {
            bool ok = false;
            const QFont font = QFontDialog::getFont(&ok, m_settings.*member, this, QString());
            if (ok) {
                m_settings.*member = font;
                button->setText(fontText(font));
            }
        });
    }

    QWidget *dateTimePage()
    {
        GridSettingsForm form(this);
        auto *datePosition = form.combo("DatePosition", QStringLiteral("Date"));
        fillPositions(datePosition, m_settings.datePosition);
        // The format texts are taken as typed, without checking; the note lists the codes they may
        // use.
        auto *dateFormat =
            form.line("DateFormat", QStringLiteral("Date format"), m_settings.dateFormat);
        auto *timePosition = form.combo("TimePosition", QStringLiteral("Time"));
        fillPositions(timePosition, m_settings.timePosition);
        auto *timeFormat =
            form.line("TimeFormat", QStringLiteral("Time format"), m_settings.timeFormat);
        form.note(QStringLiteral("dd day, MM month, yyyy year, hh hours, mm minutes, ss seconds"));
        onAccept([this, datePosition, dateFormat, timePosition, timeFormat] {
            m_settings.datePosition = positionOf(datePosition);
            m_settings.dateFormat = dateFormat->text();
            m_settings.timePosition = positionOf(timePosition);
            m_settings.timeFormat = timeFormat->text();
        });
        return form.page();
    }

    QWidget *titlePage()
    {
        GridSettingsForm form(this);
        // A plain text edit allows a title of several lines; with setTabChangesFocus, Tab moves to
        // the next field instead of inserting a tab.
        auto *title = new QPlainTextEdit(m_settings.title, form.page());
        title->setObjectName(QStringLiteral("TitleText"));
        title->setTabChangesFocus(true);
        form.addRow(QStringLiteral("Title"), title);
        auto *position = form.combo("TitlePosition", QStringLiteral("Position"));
        fillPositions(position, m_settings.titlePosition);
        onAccept([this, title, position] {
            m_settings.title = title->toPlainText();
            m_settings.titlePosition = positionOf(position);
        });
        return form.page();
    }

    QWidget *pagesPage()
    {
        GridSettingsForm form(this);
        auto *position = form.combo("PageNumberPosition", QStringLiteral("Page number"));
        fillPositions(position, m_settings.pageNumberPosition);
        auto *prefix =
            form.line("PagePrefix", QStringLiteral("Text before it"), m_settings.pagePrefix);
        auto *separator =
            form.line("PageSeparator", QStringLiteral("Separator"), m_settings.pageSeparator);
        auto *count = form.check("ShowPageCount", QStringLiteral("Show the number of pages"),
                                 m_settings.showPageCount);
        onAccept([this, position, prefix, separator, count] {
            m_settings.pageNumberPosition = positionOf(position);
            m_settings.pagePrefix = prefix->text();
            m_settings.pageSeparator = separator->text();
            m_settings.showPageCount = count->isChecked();
        });
        return form.page();
    }

    QWidget *marginsPage()
    {
        GridSettingsForm form(this);
        // Unlike the other pages, the margins take no range here and use what the form's
        // millimetres helper defaults to.
        auto *left = form.millimetres("LeftMargin", QStringLiteral("Left"), m_settings.leftMargin);
        auto *top = form.millimetres("TopMargin", QStringLiteral("Top"), m_settings.topMargin);
        auto *right =
            form.millimetres("RightMargin", QStringLiteral("Right"), m_settings.rightMargin);
        auto *bottom =
            form.millimetres("BottomMargin", QStringLiteral("Bottom"), m_settings.bottomMargin);
        onAccept([this, left, top, right, bottom] {
            m_settings.leftMargin = left->value();
            m_settings.topMargin = top->value();
            m_settings.rightMargin = right->value();
            m_settings.bottomMargin = bottom->value();
        });
        return form.page();
    }

    QWidget *spacingPage()
    {
        GridSettingsForm form(this);
        // Row and column spacing are bounded to 0–20, title spacing to 0–50.
        auto *rows = form.millimetres("RowSpacing", QStringLiteral("Added to each row"),
                                      m_settings.rowSpacing, 0.0, 20.0);
        auto *columns = form.millimetres("ColumnSpacing", QStringLiteral("Beside each cell's text"),
                                         m_settings.columnSpacing, 0.0, 20.0);
        auto *title = form.millimetres("TitleSpacing", QStringLiteral("Between title and table"),
                                       m_settings.titleSpacing, 0.0, 50.0);
        onAccept([this, rows, columns, title] {
            m_settings.rowSpacing = rows->value();
            m_settings.columnSpacing = columns->value();
            m_settings.titleSpacing = title->value();
        });
        return form.page();
    }

    QWidget *orientationPage()
    {
        GridSettingsForm form(this);
        // Both radio buttons share a parent, so Qt's auto-exclusivity keeps exactly one checked.
        auto *portrait = new QRadioButton(QStringLiteral("Portrait"), form.page());
        portrait->setObjectName(QStringLiteral("Portrait"));
        auto *landscape = new QRadioButton(QStringLiteral("Landscape"), form.page());
        landscape->setObjectName(QStringLiteral("Landscape"));
        (m_settings.orientation == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
        form.addRow(QString(), portrait);
        form.addRow(QString(), landscape);
        // Only the landscape button is read: anything else means portrait.
        onAccept([this, landscape] {
            m_settings.orientation =
                landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
        });
        return form.page();
    }

    using Lines = GridPrintSettings::Lines;
    // The copy every page edits; the grid sees it only through settings() after acceptance.
    GridPrintSettings m_settings;
};

} // namespace

GridPageSetupDialog::GridPageSetupDialog(Grid *grid, QObject *parent)
    : QObject(parent ? parent : grid)
    , m_grid(grid)
{}

bool GridPageSetupDialog::execute()
{
    // The window is parented to the grid's top-level window and lives only for this call.
    PageSetupWindow window(caption, m_grid->printSettings(), m_grid->window());
    if (window.exec() != QDialog::Accepted)
        return false;
    // The whole struct is assigned, so changes from every page, the fonts included, take effect
    // together.
    m_grid->printSettings() = window.settings();
    return true;
}
