#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

// The demo's whole plate in the stand-in server's database: experiment VX-2026-0137 on device
// 5, 200 wells measured 10,000 times. Benchmarks that size a window by its rows change the
// number of its measurements before they open it (the program linking sqlite3).
inline constexpr int DemoPlateRows = 10000;

// Gives the plate `rows` measurements: its first rows, or its rows again, a week later each
// time, after its own. Says on standard error what went wrong.
inline bool resizeDemoPlate(const QString &databasePath, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(databasePath).constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(databasePath));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 10000);
    const QByteArray plate = "experimentid = 'VX-2026-0137'";
    const QByteArray sql =
        rows <= DemoPlateRows
            ? "DELETE FROM xpmeasure_tbl WHERE " + plate +
                  " AND measureid NOT IN (SELECT measureid FROM xpmeasure_tbl WHERE " + plate +
                  " ORDER BY measureid LIMIT " + QByteArray::number(rows) + ")"
            : "WITH RECURSIVE copies(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM copies WHERE "
              "k < " +
                  QByteArray::number(rows / DemoPlateRows) +
                  ") INSERT INTO xpmeasure_tbl(experimentid, deviceid, filter, channel, mdate, "
                  "mtime, cassettetemp, covertemp, blank, wells, absorbance) SELECT "
                  "experimentid, deviceid, filter, channel, mdate + 7 * k, mtime, "
                  "cassettetemp, covertemp, blank, wells, absorbance FROM copies, (SELECT * "
                  "FROM xpmeasure_tbl WHERE " +
                  plate + ") ORDER BY k, measureid LIMIT " +
                  QByteArray::number(rows - DemoPlateRows);
    char *error = nullptr;
    const bool done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!done)
        std::fprintf(stderr, "cannot resize the plate: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return done;
}
