/*
 * Edits a grid's HTML settings in a tabbed window. HtmlSettingsWindow holds a copy of the
 * settings; each page builds its fields from that copy and passes onAccept a closure that writes
 * the fields back into it. execute() runs the window modally over the grid's window and copies the
 * edited settings into the grid only when the user accepts. A cancel leaves the grid's settings as
 * they were.
 */
#include "platform/grid/GridHtmlSettingsDialog.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridSettingsForm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The dialog: each page edits a part of a copy of the settings, which OK hands back.
class HtmlSettingsWindow : public GridSettingsWindow
{
public:
    // The settings are copied, so the pages edit m_settings and nothing reaches the grid until
    // execute() reads settings() after OK.
    HtmlSettingsWindow(const QString &caption, const GridHtmlSettings &settings, QWidget *parent)
        : GridSettingsWindow(QStringLiteral("HtmlSettingsWindow"), caption, parent)
        , m_settings(settings)
    {
        addPage(generalPage(), QStringLiteral("General"));
        addPage(cellsPage(), QStringLiteral("Cells"));
        addPage(tagsPage(), QStringLiteral("Tags"));
        addPage(filesPage(), QStringLiteral("Files"));
    }

    const GridHtmlSettings &settings() const { return m_settings; }

private:
    QWidget *generalPage()
    {
        GridSettingsForm form(this);
        auto *title = form.line("PageTitle", QStringLiteral("Page title"), m_settings.title);
        auto *border = form.number("BorderWidth", QStringLiteral("Border"), m_settings.borderWidth,
                                   0, 20, QStringLiteral(" px"));
        auto *spacing = form.number("CellSpacing", QStringLiteral("Cell spacing"),
                                    m_settings.cellSpacing, 0, 20, QStringLiteral(" px"));
        auto *padding = form.number("CellPadding", QStringLiteral("Cell padding"),
                                    m_settings.cellPadding, 0, 20, QStringLiteral(" px"));
        auto *width = form.number("TableWidth", QStringLiteral("Table width"),
                                  m_settings.tableWidth, 0, 100, QStringLiteral(" %"));
        // The special text shows at the minimum, 0, which writeTable treats as no width attribute.
        width->setSpecialValueText(QStringLiteral("As the cells need"));
        // The closure captures the field widgets and reads them only on accept, so values that
        // were typed and then cancelled are dropped.
        onAccept([this, title, border, spacing, padding, width] {
            m_settings.title = title->text();
            m_settings.borderWidth = border->value();
            m_settings.cellSpacing = spacing->value();
            m_settings.cellPadding = padding->value();
            m_settings.tableWidth = width->value();
        });
        return form.page();
    }

    QWidget *cellsPage()
    {
        GridSettingsForm form(this);
        auto *colours =
            form.check("UseGridColors", QStringLiteral("Header and row colours of the grid"),
                       m_settings.useGridColors);
        auto *noWrap =
            form.check("NoWrap", QStringLiteral("Keep each cell on one line"), m_settings.noWrap);
        auto *align = form.check("AlignNumbers", QStringLiteral("Align numbers to the right"),
                                 m_settings.alignNumbers);
        auto *face = form.line("FontFace", QStringLiteral("Font"), m_settings.fontFace);
        auto *size = form.number("FontSize", QStringLiteral("Font size"), m_settings.fontSize, 0,
                                 72, QStringLiteral(" pt"));
        // At 0 the field reads "The browser's", which matches writeStyle, since writeStyle then
        // writes no font-size.
        size->setSpecialValueText(QStringLiteral("The browser's"));
        onAccept([this, colours, noWrap, align, face, size] {
            m_settings.useGridColors = colours->isChecked();
            m_settings.noWrap = noWrap->isChecked();
            m_settings.alignNumbers = align->isChecked();
            m_settings.fontFace = face->text();
            m_settings.fontSize = size->value();
        });
        return form.page();
    }

    QWidget *tagsPage()
    {
        GridSettingsForm form(this);
        auto *prefix = new QPlainTextEdit(m_settings.prefix, form.page());
        prefix->setObjectName(QStringLiteral("PrefixTags"));
        // Tab moves to the next field instead of typing a tab character into the HTML.
        prefix->setTabChangesFocus(true);
        form.addRow(QStringLiteral("Before the table"), prefix);
        auto *suffix = new QPlainTextEdit(m_settings.suffix, form.page());
        suffix->setObjectName(QStringLiteral("SuffixTags"));
        suffix->setTabChangesFocus(true);
        form.addRow(QStringLiteral("After the table"), suffix);
        form.note(QStringLiteral("HTML written into the page as it stands."));
        onAccept([this, prefix, suffix] {
            m_settings.prefix = prefix->toPlainText();
            m_settings.suffix = suffix->toPlainText();
        });
        return form.page();
    }

    QWidget *filesPage()
    {
        GridSettingsForm form(this);
        QLineEdit *header =
            fileField(form, "HeaderFile", QStringLiteral("Header file"), m_settings.headerFile);
        QLineEdit *footer =
            fileField(form, "FooterFile", QStringLiteral("Footer file"), m_settings.footerFile);
        form.note(QStringLiteral("The contents of these HTML files go above and below the table."));
        onAccept([this, header, footer] {
            m_settings.headerFile = header->text();
            m_settings.footerFile = footer->text();
        });
        return form.page();
    }

    // Builds a line edit and a "..." button in one row; the returned edit is what the page's
    // onAccept closure reads. The path is not checked here: a file that cannot be read fails the
    // export later, when the page is written.
    QLineEdit *
    fileField(GridSettingsForm &form, const char *name, const QString &label, const QString &path)
    {
        auto *row = new QWidget(form.page());
        auto *edit = new QLineEdit(path, row);
        edit->setObjectName(QLatin1String(name));
        auto *browse = new QToolButton(row);
        browse->setText(QStringLiteral("..."));
        browse->setToolTip(QStringLiteral("Choose the file"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit, 1);
        layout->addWidget(browse);
        form.addRow(label, row);
        connect(browse, &QToolButton::clicked, this, [this, edit, label] {
            const QString chosen = QFileDialog::getOpenFileName(
                this, label, edit->text(), QStringLiteral("HTML files (*.html *.htm)"));
            // An empty answer means the file dialog was cancelled, so the typed path is kept.
            if (!chosen.isEmpty())
                edit->setText(chosen);
        });
        return edit;
    }

    GridHtmlSettings m_settings;
};

} // namespace

// With no parent given, the grid owns this object, so it is deleted with the grid.
GridHtmlSettingsDialog::GridHtmlSettingsDialog(Grid *grid, QObject *parent)
    : QObject(parent ? parent : grid)
    , m_grid(grid)
{}

bool GridHtmlSettingsDialog::execute()
{
    // The window lives on the stack for this call only, so each call builds fresh fields from the
    // grid's current settings.
    HtmlSettingsWindow window(caption, m_grid->htmlSettings(), m_grid->window());
    if (window.exec() != QDialog::Accepted)
        return false;
    // The whole struct is replaced, including the Tags and Files values the user left untouched.
    m_grid->htmlSettings() = window.settings();
    return true;
}
