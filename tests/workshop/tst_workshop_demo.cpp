#include "app/zel.h"
#include "net/securebf.h"
#include "observer/labsummary.h"
#include "platform/DesktopAlert.h"
#include "platform/ExceptionLog.h"
#include "platform/TcpClient.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NetserverProcess.h"
#include "workshop/openworkshop.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

namespace {

// What the server's database holds for each experiment the picker should list, as the picker
// shows it: device, status, secure; and each one's summary.
struct Stored
{
    QMap<QString, QStringList> rows;
    QMap<QString, QString> summaries;
};

Stored storedExperiments(const QString &databasePath)
{
    Stored stored;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT experimentid, deviceid, state, secure, summary "
                               "FROM experiment_tbl WHERE state IN ('finished', 'stopped')",
                               -1, &statement, nullptr) == SQLITE_OK) {
            // The server keeps its texts in the wire's single-byte form.
            const auto text = [&](int column) {
                return QString::fromLatin1(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
            };
            while (sqlite3_step(statement) == SQLITE_ROW) {
                stored.rows.insert(text(0), {text(1), text(2),
                                             text(3) == QLatin1String("1") ? QStringLiteral("Yes")
                                                                           : QStringLiteral("No")});
                stored.summaries.insert(text(0), text(4));
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return stored;
}

QMap<QString, QStringList> listedExperiments(const TOpenWorkshopForm *picker)
{
    QMap<QString, QStringList> rows;
    for (int r = 0; r < picker->OpenEditView1->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = picker->OpenEditView1->topLevelItem(r);
        rows.insert(item->text(TOpenWorkshopForm::ExperimentIdColumn),
                    {item->text(TOpenWorkshopForm::DeviceColumn),
                     item->text(TOpenWorkshopForm::StatusColumn),
                     item->text(TOpenWorkshopForm::SecureColumn)});
    }
    return rows;
}

void select(TOpenWorkshopForm *picker, const char *id)
{
    const auto found = picker->OpenEditView1->findItems(QString::fromLatin1(id), Qt::MatchExactly,
                                                        TOpenWorkshopForm::ExperimentIdColumn);
    QCOMPARE(found.size(), 1);
    picker->OpenEditView1->setCurrentItem(found.first());
}

void typePhrase(TSecureForm *dialog, const QByteArray &phrase)
{
    dialog->PWEdit1->setText(QString::fromLatin1(phrase));
    dialog->btnOk->click();
}

} // namespace

// From the Workshop command through the picker, against the real stand-in server's demo.
class TestWorkshopDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DesktopAlert::setTimeScale(0.01);
        QVERIFY2(m_server.start(), m_server.errorOutput().constData());
    }

    void cleanupTestCase() { m_server.stop(); }

    void pickASecureExperimentAfterReadingASummary()
    {
        MessageBoxRecorder boxes;
        TZelForm zel;
        QVERIFY(m_server.connectAndLogOn(*zel.tcpClient));
        const Stored stored = storedExperiments(m_server.databasePath());
        QVERIFY(stored.rows.contains(QStringLiteral("VX-2026-0103")));

        QString shownSummary;
        DialogScript dialogs;
        dialogs
            .expect<TOpenWorkshopForm>([&](TOpenWorkshopForm *picker) {
                // Every finished or stopped experiment, with its device, final state and flag.
                QCOMPARE(listedExperiments(picker), stored.rows);
                QCOMPARE(listedExperiments(picker).value(QStringLiteral("VX-2026-0103")),
                         (QStringList{QStringLiteral("8"), QStringLiteral("finished"),
                                      QStringLiteral("Yes")}));
                QHeaderView *header = picker->OpenEditView1->header();
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(TOpenWorkshopForm::NameColumn) + 10,
                           header->height() / 2));
                QStringList devices;
                for (int r = 0; r < picker->OpenEditView1->topLevelItemCount(); ++r)
                    devices << picker->OpenEditView1->topLevelItem(r)->text(0);
                QStringList sorted = devices;
                std::sort(sorted.begin(), sorted.end());
                QCOMPARE(devices, sorted);

                select(picker, "VX-2026-0110");
                picker->btnSummary->click();
                select(picker, "VX-2026-0103");
                picker->btnOk->click();
            })
            .expect<TSummaryForm>([&](TSummaryForm *viewer) {
                shownSummary = viewer->SummaryText;
                viewer->close();
            })
            .expect<TSecureForm>([](TSecureForm *dialog) {
                typePhrase(dialog, "not the pass phrase of this demo, at all");
            })
            .expect<TSecureForm>(
                [](TSecureForm *dialog) { typePhrase(dialog, NetserverProcess::passPhrase()); });
        zel.findChild<QAbstractButton *>(QStringLiteral("WorkshopPanelButton1"))->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownSummary, stored.summaries.value(QStringLiteral("VX-2026-0110")));
        QVERIFY(!shownSummary.isEmpty());
        QCOMPARE(zel.findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
                 QStringLiteral("Experiment ID: VX-2026-0103"));
        QCOMPARE(boxes.count(), 0);
    }

private:
    NetserverProcess m_server;
};

OBSERVER_TEST_MAIN(TestWorkshopDemo)
#include "tst_workshop_demo.moc"
