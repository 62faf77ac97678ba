/*
 * Builds the grid kit's settings dialogs. GridSettingsWindow holds the pages on tabs, plus a list
 * of store callbacks that it runs when OK is pressed. GridSettingsForm builds one page as a form
 * layout. Each helper creates a widget on the page, gives it its object name and first value, and
 * adds it as a row.
 */
#include "platform/grid/GridSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

GridSettingsWindow::GridSettingsWindow(const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    m_tabs->setObjectName(QStringLiteral("Pages"));
    m_tabs->setUsesScrollButtons(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    // The OK button calls accept, which emits accepted and so runs the stores below; Cancel only
    // rejects.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    // The callbacks run in the order onAccept received them, and only on OK. Edits made before
    // Cancel change nothing.
    connect(this, &QDialog::accepted, this, [this] {
        for (const auto &store : m_stores)
            store();
    });
}

void GridSettingsWindow::addPage(QWidget *page, const QString &title)
{
    // Each new page resizes the dialog again, and the height is always reset to 340. A tab bar 500
    // wide gives 540 × 340; a narrow one still gives 420.
    m_tabs->addTab(page, title);
    // Wide enough to show every page's tab.
    resize(qMax(420, m_tabs->tabBar()->sizeHint().width() + 40), 340);
}

void GridSettingsWindow::onAccept(std::function<void()> store)
{
    m_stores.append(std::move(store));
}

// The page starts out as a child of the dialog, so the dialog owns it even before addPage puts it
// on a tab.
GridSettingsForm::GridSettingsForm(QWidget *dialog)
    : m_page(new QWidget(dialog))
    , m_form(new QFormLayout(m_page))
{
    m_form->setContentsMargins(12, 12, 12, 12);
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignLeft);
}

void GridSettingsForm::addRow(const QString &label, QWidget *field)
{
    // A field without a label spans both columns of the form. Other labels get a colon: "Title"
    // becomes "Title:".
    if (label.isEmpty())
        m_form->addRow(field);
    else
        m_form->addRow(label + u':', field);
}

QComboBox *GridSettingsForm::combo(const char *name, const QString &label)
{
    auto *box = new QComboBox(m_page);
    box->setObjectName(QLatin1String(name));
    addRow(label, box);
    return box;
}

QCheckBox *GridSettingsForm::check(const char *name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, m_page);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    addRow(QString(), box);
    return box;
}

QLineEdit *GridSettingsForm::line(const char *name, const QString &label, const QString &text)
{
    auto *edit = new QLineEdit(text, m_page);
    edit->setObjectName(QLatin1String(name));
    addRow(label, edit);
    return edit;
}

QSpinBox *GridSettingsForm::number(const char *name,
                                   const QString &label,
                                   int value,
                                   int minimum,
                                   int maximum,
                                   const QString &suffix)
{
    auto *box = new QSpinBox(m_page);
    box->setObjectName(QLatin1String(name));
    // The range is set before the value, so a value outside the spin box's default range is not
    // clamped. With the default range, 200 would become 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(suffix);
    addRow(label, box);
    return box;
}

QDoubleSpinBox *GridSettingsForm::millimetres(
    const char *name, const QString &label, double value, double minimum, double maximum)
{
    auto *box = new QDoubleSpinBox(m_page);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // The decimals and range are set before the value, so 12.34 is kept as 12.3 and a value over
    // the default limit is not cut down.
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    addRow(label, box);
    return box;
}

void GridSettingsForm::note(const QString &text)
{
    auto *label = new QLabel(text, m_page);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    // Grey text sets the note apart from the fields' labels.
    colours.setColor(QPalette::WindowText, QColor(96, 96, 96));
    label->setPalette(colours);
    addRow(QString(), label);
}
