#pragma once

#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Wire.h"
#include "tests/workshop/WorkshopLook.h"
#include "workshop/openworkshop.h"

#include <QByteArray>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

// The experiment picker's requests and reply rows as a scripted server expects and sends them,
// and ways to use the picker as the user does and to read what it showed.
namespace PickerScript {

inline const QByteArray ListLine = "GET DBAPI=EXPERIMENTS_DONE_RECORDS ID= PW= XTRA1= XTRA2= ";

inline QByteArray summaryLine(const QByteArray &id)
{
    return "GET DBAPI=SUMMARY_FIELD ID=" + id + " PW= XTRA1= XTRA2= ";
}

// A finished experiment's record row: 21 cells, those the picker does not show holding "-".
inline QList<QByteArray> experimentRow(const QByteArray &id,
                                       const QByteArray &device,
                                       const QByteArray &secure = "0",
                                       const QByteArray &status = "finished",
                                       const QByteArray &date = "40197.5",
                                       const QByteArray &name = "Growth")
{
    QList<QByteArray> cells(21, QByteArray("-"));
    cells[1] = id;
    cells[2] = device;
    cells[3] = status;
    cells[4] = "12:30:00";
    cells[5] = date;
    cells[8] = name;
    cells[20] = secure;
    return cells;
}

// The picker's list and buttons.
inline QTreeWidget *list(const TOpenWorkshopForm *picker)
{
    return component<QTreeWidget>(picker, "OpenEditView1");
}
inline QPushButton *button(const TOpenWorkshopForm *picker, const char *name)
{
    return component<QPushButton>(picker, name);
}

// Selects the row of an experiment.
inline void selectExperiment(TOpenWorkshopForm *picker, const QString &id)
{
    const auto found =
        list(picker)->findItems(id, Qt::MatchExactly, TOpenWorkshopForm::ExperimentIdColumn);
    QVERIFY(found.size() == 1);
    list(picker)->setCurrentItem(found.first());
}

// Each box as expected, where an expected text ending in ": " stands for a text that starts so.
inline void verifyBoxes(const MessageBoxRecorder &boxes, const QStringList &expected)
{
    const QStringList shown = WorkshopLook::boxes(boxes);
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (expected.at(i).endsWith(QStringLiteral(": ")))
            QVERIFY2(shown.at(i).startsWith(expected.at(i)), qPrintable(shown.at(i)));
        else
            QCOMPARE(shown.at(i), expected.at(i));
    }
}

inline const QString DatabaseError = QStringLiteral("Error|48|Error during database operation!");

} // namespace PickerScript
