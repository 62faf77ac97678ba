// The "Convert" tool window: a value in one unit converted into every unit of its family.
#include "tools/convert.h"

#include "common/RegionalFormat.h"
#include "controls/SizeGripPanel.h"
#include "platform/Errors.h"
#include "platform/Glyphs.h"
#include "platform/help/Help.h"
#include "platform/widgets/UpDown.h"
#include "platform/widgets/WizardHeader.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One tint is shared by the background of both lists and the header's gradient.
const QColor ListColor(0xBC, 0xDB, 0xFF);

// The value as typed, with the locale's decimal mark: a text that is no number (an empty
// one too) reads as 0. A number too large for a double raises ConvertError.
double readValue(const QString &text, const QLocale &locale)
{
    QLocale reader(locale);
    // Group separators are refused, so in an English locale "1,000" fails to parse and reads as 0
    // rather than 1000.
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(value))
        return value;
    // A failed parse that still yields infinity is the overflow case. A text that parsed to
    // infinity (ok, but not finite) falls through to 0, like any text that is no number.
    if (!ok && std::isinf(value))
        throw ConvertError(QStringLiteral("Floating point overflow"));
    return 0;
}

// The pairs (description, identifier) in the case-insensitive order of their descriptions.
template <typename Describe>
QList<QPair<QString, int>> sortedByDescription(const QList<int> &ids, Describe describe)
{
    QList<QPair<QString, int>> entries;
    for (int id : ids)
        entries.append({describe(id), id});
    // A stable sort keeps descriptions that compare equal ignoring case, such as "Meter" and
    // "meter", in the order the ids came.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = list->palette();
    // Setting the tint in all three palette groups keeps the list the same color when the window
    // is inactive or the list is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, ListColor);
    list->setPalette(palette);
    return list;
}

} // namespace

// Returns one line per unit, each the converted value formatted for the locale, a space, and the
// unit's description. If a std::exception is thrown, "Cannot parse value" is appended after
// whatever lines were already made. A read that fails leaves it as the only line, while a
// conversion failing partway keeps the earlier units' lines.
QStringList ConversionLines(const QString &valueText,
                            Conversions::TypeId base,
                            const QList<Conversions::TypeId> &units,
                            const QLocale &locale)
{
    QStringList lines;
    try {
        const double value = readValue(valueText, locale);
        for (Conversions::TypeId unit : units) {
            lines.append(formatNumber(Conversions::convert(value, base, unit), locale) +
                         QLatin1Char(' ') + Conversions::typeDescription(unit));
        }
    } catch (const std::exception &) {
        lines.append(QStringLiteral("Cannot parse value"));
    }
    return lines;
}

TConvertForm::TConvertForm(QWidget *owner)
    : ToolWindow(owner, Border::Sizeable)
{
    setObjectName(QStringLiteral("ConvertForm"));
    setWindowTitle(QStringLiteral("Convert"));
    setMinimumSize(487, 483);
    resize(487, 483);

    JvgWizardHeader1 = new WizardHeader(this);
    JvgWizardHeader1->setObjectName(QStringLiteral("JvgWizardHeader1"));
    JvgWizardHeader1->setCaption(QStringLiteral("Conversion Tool"));
    JvgWizardHeader1->setComment(
        QStringLiteral("This tool helps you convert values in most categories "));
    JvgWizardHeader1->setGradientColor(ListColor);
    JvgWizardHeader1->setGlyph(glyphIcon(Glyph::Convert));

    SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    btnOk = MakeButton(SizeGripPanel1, "btnOk", QStringLiteral("Close"));
    btnOk->setDefault(true);
    btnHelp = MakeButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));
    auto bar = new QHBoxLayout(SizeGripPanel1);
    // The right margin is widened by the grip's extent so the Close and Help buttons do not sit
    // under the size grip.
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addStretch();
    bar->addWidget(btnOk);
    bar->addWidget(btnHelp);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvgWizardHeader1);
    layout->addWidget(buildFamilyPane(), 1);
    layout->addWidget(SizeGripPanel1);

    // Every handler runs through Commands::bind with the Local scope. The value field has two
    // textChanged handlers: one converts, and one moves the arrows.
    Commands::bind(this, ConvFamilies, &QTabBar::currentChanged, Commands::Local,
                   [this] { ConvFamiliesChange(); });
    Commands::bind(this, ConvTypes, &QListWidget::currentRowChanged, Commands::Local,
                   [this] { ConvTypesClick(); });
    Commands::bind(this, ConvValue, &QLineEdit::textChanged, Commands::Local,
                   [this] { ConvValueChange(); });
    // Each step of the arrows writes the new position into the value field, which then
    // converts it; a whole number typed into the field is where the arrows step from.
    Commands::bind(this, ConvValueIncDec, &UpDown::positionChanged, Commands::Local,
                   [this] { ConvValue->setText(QString::number(ConvValueIncDec->position())); });
    // Text that is not a whole number, such as "1.5", leaves the arrows at their last position, so
    // the next step starts from there.
    Commands::bind(this, ConvValue, &QLineEdit::textChanged, Commands::Local, [this] {
        bool ok = false;
        const int position = ConvValue->text().trimmed().toInt(&ok);
        if (ok)
            ConvValueIncDec->setPosition(position);
    });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
}

// Builds the tab bar over a single framed pane whose controls serve whichever family is chosen.
// The "Main" tab stays only until FormShow removes every tab.
QWidget *TConvertForm::buildFamilyPane()
{
    auto area = new QWidget(this);
    ConvFamilies = new QTabBar(area);
    ConvFamilies->setObjectName(QStringLiteral("ConvFamilies"));
    ConvFamilies->setDrawBase(false);
    ConvFamilies->setExpanding(false);
    ConvFamilies->addTab(QStringLiteral("Main"));

    // The page under the tabs: the same controls serve every family.
    auto pane = new QFrame(area);
    pane->setObjectName(QStringLiteral("ConvFamiliesPane"));
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setAutoFillBackground(true);

    ConvValue = new QLineEdit(QStringLiteral("1"), pane);
    ConvValue->setObjectName(QStringLiteral("ConvValue"));
    ConvValueIncDec = new UpDown(pane);
    ConvValueIncDec->setObjectName(QStringLiteral("ConvValueIncDec"));
    // The arrows step through whole numbers from -32000 to 32000 and stop at either end instead of
    // wrapping round.
    ConvValueIncDec->setRange(-32000, 32000);
    ConvValueIncDec->setPosition(1);
    ConvValueIncDec->setWrap(false);
    ConvTypes = makeList(pane, "ConvTypes");
    ConvResults = makeList(pane, "ConvResults");
    // The results list is display only: it takes no focus and allows no selection.
    ConvResults->setFocusPolicy(Qt::NoFocus);
    ConvResults->setSelectionMode(QAbstractItemView::NoSelection);

    auto valueRow = new QHBoxLayout;
    valueRow->setSpacing(1);
    valueRow->addWidget(ConvValue, 1);
    valueRow->addWidget(ConvValueIncDec);

    auto grid = new QGridLayout(pane);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    auto caption = [pane](const QString &text, QWidget *buddy) {
        auto label = new QLabel(text, pane);
        label->setBuddy(buddy);
        return label;
    };
    grid->addWidget(caption(QStringLiteral("&Value:"), ConvValue), 0, 0);
    grid->addLayout(valueRow, 1, 0);
    grid->addWidget(caption(QStringLiteral("&From:"), ConvTypes), 2, 0);
    grid->addWidget(ConvTypes, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Equals:"), pane), 0, 1);
    // The results span rows 1 to 3 beside the value, the caption and the types list. Column
    // stretch 2:3 makes the results column the wider one, and row 3 takes the spare height.
    grid->addWidget(ConvResults, 1, 1, 3, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(3, 1);

    auto layout = new QVBoxLayout(area);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addWidget(ConvFamilies);
    layout->addWidget(pane, 1);
    return area;
}

void TConvertForm::showEvent(QShowEvent *event)
{
    ToolWindow::showEvent(event);
    // Spontaneous shows, which come from the window system, are skipped. Only a show made by the
    // program refills the tabs, which then resets the window to its first family.
    if (event->spontaneous())
        return;
    Commands::run(this, Commands::Local, nullptr, [this] { FormShow(); });
}

void TConvertForm::FormShow()
{
    {
        // Signals are blocked while tabs are removed and added so that ConvFamiliesChange does not
        // run for each change. It runs once, explicitly, after the blocker goes out of scope.
        const QSignalBlocker blocker(ConvFamilies);
        while (ConvFamilies->count() > 0)
            ConvFamilies->removeTab(0);
        const auto families =
            sortedByDescription(Conversions::families(), Conversions::familyDescription);
        for (const auto &[description, family] : families) {
            const int index = ConvFamilies->addTab(description);
            // Each tab keeps its family identifier as data, since the tabs are ordered by
            // description and not by identifier.
            ConvFamilies->setTabData(index, family);
        }
        ConvFamilies->setCurrentIndex(0);
    }
    ConvFamiliesChange();
}

void TConvertForm::ConvFamiliesChange()
{
    // With no tab, or a tab without data, the variant is invalid and the types list is left empty.
    const QVariant family = ConvFamilies->tabData(ConvFamilies->currentIndex());
    {
        const QSignalBlocker blocker(ConvTypes);
        ConvTypes->clear();
        if (family.isValid()) {
            const auto types = sortedByDescription(Conversions::types(family.toInt()),
                                                   Conversions::typeDescription);
            for (const auto &[description, type] : types) {
                auto item = new QListWidgetItem(description, ConvTypes);
                item->setData(Qt::UserRole, type);
            }
        }
        // On an empty list this leaves no current item, and ConvValueChange then shows "No base
        // type". The blocker stops this row change from calling ConvTypesClick, which is called
        // once after it instead.
        ConvTypes->setCurrentRow(0);
    }
    ConvTypesClick();
}

// Choosing a unit keeps the value as typed and only converts it again from the new base.
void TConvertForm::ConvTypesClick()
{
    ConvValueChange();
}

void TConvertForm::ConvValueChange()
{
    QStringList lines;
    // The units are every row of the list, the base among them, so the results include the value
    // in its own unit. For example, with base "meter" and value "2", the meter line reads 2
    // converted to meters and the other lines give the same length in their units.
    if (const QListWidgetItem *base = ConvTypes->currentItem()) {
        QList<Conversions::TypeId> units;
        for (int row = 0; row < ConvTypes->count(); ++row)
            units.append(ConvTypes->item(row)->data(Qt::UserRole).toInt());
        lines = ConversionLines(ConvValue->text(), base->data(Qt::UserRole).toInt(), units);
    } else {
        lines.append(QStringLiteral("No base type"));
    }
    // The results are rebuilt from scratch on every change of value, unit or family.
    ConvResults->clear();
    ConvResults->addItems(lines);
}

void TConvertForm::btnOkClick()
{
    close();
}

void TConvertForm::btnHelpClick()
{
    Help::showContext(12, true);
}
