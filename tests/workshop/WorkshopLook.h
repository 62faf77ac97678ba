#pragma once

#include "platform/chart/LineSeries.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/widgets/AnchorPanel.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TextList.h"
#include "workshop/exptree.h"
#include "workshop/worksheet.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

// Ways to look at the workshop and its sheets as the user sees them.
namespace WorkshopLook {

// The parts of the workshop, found by their names.
inline Grid *dataSheet(const QObject *form)
{
    return component<Grid>(form, "ResultGrid1");
}
inline Grid *workGrid(const QObject *form)
{
    return component<Grid>(form, "WorkGrid1");
}
inline WorkSheet *workSheet(const QObject *form)
{
    return component<WorkSheet>(form, "Panel1");
}
inline QPushButton *button(const QObject *form, const char *name)
{
    return component<QPushButton>(form, name);
}
inline AnchorPanel *anchorPanel(const QObject *form, const char *name)
{
    return component<AnchorPanel>(form, name);
}

inline QStringList headers(const Grid *grid)
{
    return grid->model()->headers();
}

// The texts of a column, row by row.
inline QStringList columnTexts(const Grid *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->text(row, column);
    return texts;
}

inline QStringList rowTexts(const Grid *grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        texts << grid->model()->text(row, column);
    return texts;
}

// The points of a series as "y" texts, "-" for a gap.
inline QStringList points(const LineSeries *series)
{
    QStringList texts;
    for (int i = 0; i < series->count(); ++i)
        texts << (series->isNull(i) ? QStringLiteral("-") : QString::number(series->y(i), 'f', 3));
    return texts;
}

// Each box as "title|flags|text".
inline QStringList boxes(const MessageBoxRecorder &recorder)
{
    QStringList list;
    for (const MessageBoxCall &call : recorder.calls())
        list << QStringLiteral("%1|%2|%3").arg(call.title).arg(call.flags).arg(call.text);
    return list;
}

inline QString box(const char *title, unsigned flags, const char *text)
{
    return QStringLiteral("%1|%2|%3").arg(QLatin1String(title)).arg(flags).arg(QLatin1String(text));
}

// The tree as an outline: two blanks per level before each text; expanded nodes listed apart.
inline void outline(const SetupTreeLine &line, int depth, QStringList &lines, QStringList &expanded)
{
    lines << QString(depth * 2, QLatin1Char(' ')) + line.text;
    if (line.expanded)
        expanded << line.text;
    for (const SetupTreeLine &child : line.lines)
        outline(child, depth + 1, lines, expanded);
}

inline void
outline(const QTreeWidgetItem *item, int depth, QStringList &lines, QStringList &expanded)
{
    lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    if (item->isExpanded())
        expanded << item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        outline(item->child(i), depth + 1, lines, expanded);
}

// Clicks an anchor of a side panel as the user would.
inline void clickAnchor(AnchorPanel *panel, const QString &anchor)
{
    const QRect at = panel->anchorRect(anchor);
    QVERIFY2(at.isValid(), qPrintable(QStringLiteral("no anchor ") + anchor));
    auto *text = panel->findChild<QTextBrowser *>(QStringLiteral("AnchorText"));
    QWidget *viewport = text->viewport();
    const QPoint point = viewport->mapFrom(panel, at.center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
}

} // namespace WorkshopLook
