// The second connection that reads every other part of a long reply: it takes part only when
// it reads what the session's connection reads, and a part it cannot read falls back to the
// session. Against a real database file.
#include "netserver/Database.h"
#include "netserver/SplitReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <string>

class TestNetserverSplit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sharesOnlyAReadNothingWasCommittedSince_data();
    void sharesOnlyAReadNothingWasCommittedSince();
    void partsItCannotReadAreLeftToTheSession();
    void stopsWhenTheSessionGivesUp();

private:
    std::string path() const
    {
        return m_dir.filePath(QStringLiteral("lab%1.db").arg(m_file)).toStdString();
    }
    static void addRow(Database &db)
    {
        db.execute("INSERT INTO experiment_tbl(experimentid, deviceid, state)"
                   " VALUES(hex(randomblob(8)), 1, 'running')");
    }
    // The rows the reader's own connection sees.
    static long long rowsSeen(SplitReader &reader)
    {
        Statement count(reader.db(), "SELECT COUNT(*) FROM experiment_tbl");
        return count.step() ? count.integer(0) : -1;
    }

    QTemporaryDir m_dir;
    int m_file = 0; // a new file for each test
};

void TestNetserverSplit::init()
{
    ++m_file;
    Database db(path());
    db.createSchema();
    addRow(db);
}

void TestNetserverSplit::sharesOnlyAReadNothingWasCommittedSince_data()
{
    QTest::addColumn<bool>("commitBeforeMark");
    QTest::addColumn<bool>("commitAfterMark");
    QTest::addColumn<bool>("shared");
    QTest::newRow("nothing committed") << false << false << true;
    QTest::newRow("a commit before the mark") << true << false << true;
    QTest::newRow("a commit after the mark") << false << true << false;
}

void TestNetserverSplit::sharesOnlyAReadNothingWasCommittedSince()
{
    QFETCH(bool, commitBeforeMark);
    QFETCH(bool, commitAfterMark);
    QFETCH(bool, shared);
    Database session(path());
    Database writer(path());
    SplitReader reader(path());
    reader.mark(); // an earlier reply
    if (commitBeforeMark)
        addRow(writer);
    reader.mark();
    // The session's read begins after the mark, as a reply's does.
    session.execute("BEGIN");
    Statement seen(session, "SELECT COUNT(*) FROM experiment_tbl");
    QVERIFY(seen.step());
    if (commitAfterMark)
        addRow(writer);
    QCOMPARE(reader.beginSameRead(), shared);
    if (shared) {
        // Rows committed now stay out of both reads.
        addRow(writer);
        QCOMPARE(rowsSeen(reader), seen.integer(0));
    }
    reader.endRead();
    QCOMPARE(rowsSeen(reader), seen.integer(0) + (commitAfterMark || shared ? 1 : 0));
    session.execute("COMMIT");
}

void TestNetserverSplit::partsItCannotReadAreLeftToTheSession()
{
    SplitReader reader(path());
    reader.mark();
    QVERIFY(reader.beginSameRead());
    SharedParts parts(reader, 9, [](Database &, size_t index, ReplyBuffer &out) -> long long {
        if (index == 5)
            throw DatabaseError("disk I/O error");
        out.writeText("part " + std::to_string(index));
        return (long long)index * 10;
    });
    for (size_t index = 1; index < 9; index += 2) {
        ReplyBuffer part;
        long long rows = -1;
        const bool taken = parts.take(index, part, rows);
        QCOMPARE(taken, index < 5);
        if (taken) {
            QCOMPARE(rows, (long long)index * 10);
            QCOMPARE(part.view().substr(4), "part " + std::to_string(index));
        }
        parts.sentUpTo(index + 1);
    }
}

void TestNetserverSplit::stopsWhenTheSessionGivesUp()
{
    SplitReader reader(path());
    for (int reply = 0; reply < 3; ++reply) {
        reader.mark();
        QVERIFY(reader.beginSameRead());
        {
            // Far more parts than the thread may read ahead of the session, none of them taken.
            SharedParts parts(reader, 1000, [](Database &, size_t, ReplyBuffer &out) -> long long {
                out.writeText("cells");
                return 1;
            });
            ReplyBuffer part;
            long long rows = 0;
            QVERIFY(parts.take(1, part, rows));
        } // the session gave up: the thread stops, the read ends
        // The same reader serves the next reply.
    }
}

QTEST_GUILESS_MAIN(TestNetserverSplit)
#include "tst_netserver_split.moc"
