/*
 * Reads an experiment record row and its set-up lists. cell and text check an index against the
 * enum's Count and throw ListIndexError before touching the array. setup copies twelve cells
 * through SetupItemCell. Every typed reader of SetupList goes through text, so a missing item
 * raises the same way.
 */
#include "common/ExperimentRecord.h"

#include "common/Markers.h"
#include "common/ParseDecimal.h"
#include "common/ParseInteger.h"
#include "common/SplitDelimited.h"
#include "platform/Errors.h"

const QString &ExperimentSetup::text(int item) const
{
    // The check guards the size_t cast below, because a negative item would otherwise wrap to a
    // huge index.
    if (item < 0 || item >= SetupItem::Count)
        throw ListIndexError(item);
    return texts[size_t(item)];
}

const QString &TExperimentRecord::cell(int column) const
{
    if (column < 0 || column >= RecordCell::Count)
        throw ListIndexError(column);
    return cells[size_t(column)];
}

bool TExperimentRecord::secure() const
{
    return cell(RecordCell::Secure) == QLatin1String("1");
}

bool TExperimentRecord::hasSecondaryFilter() const
{
    return cell(RecordCell::SecondaryFilter) != QLatin1String("0");
}

ExperimentSetup TExperimentRecord::setup() const
{
    ExperimentSetup setup;
    for (int item = 0; item < SetupItem::Count; ++item)
        setup.texts[size_t(item)] = cell(SetupItemCell[size_t(item)]);
    setup.secure = secure();
    return setup;
}

bool IsNoneList(const QString &field)
{
    return field.compare(NoneMarker, Qt::CaseInsensitive) == 0;
}

bool IsNoneText(const QString &text)
{
    return text == NoneMarker;
}

SetupList::SetupList(const QString &field, QChar separator)
{
    SplitDelimited(field, separator, m_items);
}

SetupList SetupList::of(const ExperimentSetup &setup, int item)
{
    return SetupList(setup.text(item),
                     item == SetupItem::ContactInfo ? ContactSeparator : ListSeparator);
}

const QString &SetupList::text(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw ListIndexError(index);
    return m_items.at(index);
}

bool SetupList::flagText(int index) const
{
    return text(index) == QLatin1String("1");
}

bool SetupList::flagOne(int index) const
{
    // flagOne goes through integer, so "01" is yes here but no for flagText.
    return integer(index) == 1;
}

int SetupList::integer(int index) const
{
    return StrToInt(text(index));
}

double SetupList::dayNumber(int index) const
{
    return ParseDecimal(text(index));
}

double SetupList::decimal(int index) const
{
    return ParseDecimal(text(index));
}

QStringList CustomLegendPieces(const QString &legend)
{
    return legend.split(u',', Qt::SkipEmptyParts);
}

QString WellTitle(const QString &well, const QString &piece)
{
    QString title = QStringLiteral("Well ") + well;
    // A piece "0" adds nothing: well "5" with piece "0" gives "Well 5", and with piece "Ctrl" it
    // gives "Well 5 - Ctrl".
    if (piece != QLatin1String("0"))
        title += QStringLiteral(" - ") + piece;
    return title;
}

std::optional<QStringList> WellTitles(const QStringList &wells, const QString &legend)
{
    const QStringList pieces = CustomLegendPieces(legend);
    // Empty pieces are skipped before the count is compared, so 3 wells with legend "a,,b" give no
    // value, while 0 wells with an empty legend give an empty list.
    if (pieces.size() != wells.size())
        return std::nullopt;
    QStringList titles;
    titles.reserve(wells.size());
    for (qsizetype i = 0; i < wells.size(); ++i)
        titles.append(WellTitle(wells.at(i), pieces.at(i)));
    return titles;
}
