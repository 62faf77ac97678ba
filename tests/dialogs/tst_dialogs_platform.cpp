/*
 * Checks the platform parts beneath the windows without building any window: the parsers for
 * processor and memory text, free-disk and file-version queries, the eliding label and the
 * character map widget. The parsers are fed literal texts, so each field's fallback to zero is
 * tried. Version reading runs on this test's own executable and on damaged copies of it. The
 * character map is checked for cell geometry, code-page mapping, drawn ink, mouse and key
 * handling, and its zoom panel.
 */
#include "platform/Errors.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/VersionInfo.h"
#include "platform/widgets/CharMap.h"
#include "platform/widgets/EllipsisLabel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dark pixels of a picture inside a rectangle: the ink a character left there.
int darkPixels(const QImage &image, const QRect &area)
{
    // QRect's right and bottom are inclusive, so the loops use <=; QRect(4, 4, 3, 3) counts 9
    // pixels. A pixel is dark when its gray value is below 128.
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

} // namespace

class TestDialogsPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cpuInfo_data();
    void cpuInfo();
    void memTotal_data();
    void memTotal();
    void freeDiskOfThisMachine();
    void versionOfProgramFiles();
    void versionOfUnreadableFiles();
    void ellipsisLabel_data();
    void ellipsisLabel();
    void charMapCells();
    void charMapWesternCodePage();
    void charMapMouseAndKeys();
    void charMapZoomPanel();
};

void TestDialogsPlatform::cpuInfo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("processors");
    QTest::addColumn<quint32>("mhz");
    // The processor count is the number of "processor" lines. The speed 2096.509 rounds to 2097,
    // and the second processor's 1800 does not lower it.
    QTest::newRow("x86, two processors") << QByteArray("processor\t: 0\n"
                                                       "model name\t: AMD EPYC\n"
                                                       "cpu MHz\t\t: 2096.509\n"
                                                       "\n"
                                                       "processor\t: 1\n"
                                                       "model name\t: AMD EPYC\n"
                                                       "cpu MHz\t\t: 1800.000\n")
                                         << 2 << quint32(2097);
    // Without any "cpu MHz" line the speed is 0; bare "processor" lines still count, giving 4.
    QTest::newRow("arm, no speed") << QByteArray("processor\t: 0\nBogoMIPS\t: 48.00\n\n"
                                                 "processor\t: 1\nBogoMIPS\t: 48.00\n\n"
                                                 "processor\t: 2\n\nprocessor\t: 3\n")
                                   << 4 << quint32(0);
    // Empty text gives zero for both fields.
    QTest::newRow("empty") << QByteArray() << 0 << quint32(0);
}

void TestDialogsPlatform::cpuInfo()
{
    QFETCH(QByteArray, text);
    const SystemInfoText::CpuInfo info = SystemInfoText::parseCpuInfo(text);
    QTEST(info.processors, "processors");
    QTEST(info.mhz, "mhz");
}

void TestDialogsPlatform::memTotal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint64>("bytes");
    // kB values are multiplied by 1024: 24682156 kB becomes 25274527744 bytes.
    QTest::newRow("kB") << QByteArray("MemTotal:       24682156 kB\nMemFree:  100 kB\n")
                        << quint64(24682156) * 1024;
    // MemTotal is found even when it is not the first line.
    QTest::newRow("not first") << QByteArray("MemFree: 5 kB\nMemTotal: 512000 kB\n")
                               << quint64(512000) * 1024;
    // A missing line or a non-numeric value gives 0.
    QTest::newRow("missing") << QByteArray("MemFree: 5 kB\n") << quint64(0);
    QTest::newRow("garbled") << QByteArray("MemTotal: lots\n") << quint64(0);
}

void TestDialogsPlatform::memTotal()
{
    QFETCH(QByteArray, text);
    QTEST(SystemInfoText::parseMemTotal(text), "bytes");
}

void TestDialogsPlatform::freeDiskOfThisMachine()
{
    const SystemInfo &machine = SystemInfo::system();
    QTemporaryDir dir;
    // An existing folder reports zero or more free bytes; a missing path and an empty path both
    // report -1.
    QVERIFY(machine.freeDiskBytes(dir.path()) >= 0);
    QCOMPARE(machine.freeDiskBytes(dir.filePath(QStringLiteral("no/such/folder"))), qint64(-1));
    QCOMPARE(machine.freeDiskBytes(QString()), qint64(-1));
}

void TestDialogsPlatform::versionOfProgramFiles()
{
    // The build writes the project's version into every program that links the reader,
    // this test among them.
    QCOMPARE(VersionInfo::builtIn(), QStringLiteral(VASTEL_EXPECTED_VERSION));
    // This executable must carry the same version the reader's built-in value reports.
    QCOMPARE(VersionInfo::fileVersion(QCoreApplication::applicationFilePath()),
             VersionInfo::builtIn());

    QTemporaryDir dir;
    const QByteArray self = [] {
        QFile file(QCoreApplication::applicationFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The copy must be longer than 4096 bytes, or "cut" would be the whole file.
    QVERIFY(self.size() > 4096);
    // Files that record no version: a text, a program cut short before its section table,
    // and one whose section names no longer match.
    const QList<std::pair<const char *, QByteArray>> files = {
        {"text", "Ombrantic is not here"},
        {"cut", self.left(4096)},
        {"renamed", QByteArray(self).replace(".vastel_version", ".vastel_renamed")},
        {"empty", QByteArray()},
    };
    // Each file must read as an empty version, not throw. The renamed copy swaps a 15-character
    // section name for another of 15 characters, so every offset in the file stays put and only
    // the name fails to match.
    for (const auto &[name, bytes] : files) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before reading, so the bytes are on disk when fileVersion opens the file.
        file.close();
        QCOMPARE(VersionInfo::fileVersion(file.fileName()), QString());
    }
}

void TestDialogsPlatform::versionOfUnreadableFiles()
{
    QTemporaryDir dir;
    // Unlike a file without a version, a missing path or a folder throws Exception.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             VersionInfo::fileVersion(dir.filePath(QStringLiteral("missing"))));
    QVERIFY_THROWS_EXCEPTION(Exception, VersionInfo::fileVersion(dir.path()));
}

void TestDialogsPlatform::ellipsisLabel_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("keepsStart");
    QTest::addColumn<bool>("keepsEnd");
    QTest::newRow("middle") << int(Qt::ElideMiddle) << true << true;
    QTest::newRow("end") << int(Qt::ElideRight) << true << false;
}

void TestDialogsPlatform::ellipsisLabel()
{
    QFETCH(int, mode);
    QFETCH(bool, keepsStart);
    QFETCH(bool, keepsEnd);
    const QString path =
        QStringLiteral("/opt/vastel/laboratory/installations/2026/client/program/files/bin/");
    EllipsisLabel label(nullptr, Qt::TextElideMode(mode));
    label.setText(path);
    QCOMPARE(label.text(), path);
    // setText keeps the full path both as text and as tooltip; only the displayed text is
    // shortened.
    QCOMPARE(label.toolTip(), path);

    // Half the path's pixel width forces the label to shorten it.
    label.resize(label.fontMetrics().horizontalAdvance(path) / 2, 20);
    const QString shown = label.displayedText();
    // U+2026 is the ellipsis character the shortened text must contain.
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.size() < path.size());
    QCOMPARE(shown.startsWith(QStringLiteral("/opt/")), keepsStart);
    QCOMPARE(shown.endsWith(QStringLiteral("bin/")), keepsEnd);

    // Wide enough, the whole text shows.
    label.resize(label.sizeHint().width() + 10, 20);
    QCOMPARE(label.displayedText(), path);
}

void TestDialogsPlatform::charMapCells()
{
    CharMap map;
    // At its size hint the map holds every cell.
    map.resize(map.sizeHint());
    // A new map starts with the first code selected.
    QCOMPARE(map.selectedCode(), CharMap::FirstCode);
    // Every code has a cell of its own, found again at its centre.
    for (int code = CharMap::FirstCode; code <= CharMap::LastCode; ++code) {
        const QRect cell = map.cellRect(code);
        // The cell is trimmed by one pixel at its right and bottom before the check, so a cell may
        // reach one pixel past the map's edge.
        QVERIFY(map.rect().contains(cell.adjusted(0, 0, -1, -1)));
        QCOMPARE(map.codeAt(cell.center()), code);
    }
    // The cells after the last code and outside the grid have none.
    QCOMPARE(map.codeAt(map.cellRect(CharMap::LastCode).center() +
                        QPoint(map.cellRect(CharMap::LastCode).width(), 0)),
             -1);
    QCOMPARE(map.codeAt(QPoint(-1, 5)), -1);
    QCOMPARE(map.codeAt(QPoint(map.width() + 5, 5)), -1);

    QCOMPARE(CharMap::character(65), QLatin1Char('A'));
    QCOMPARE(CharMap::character(169), QChar(0xA9));
    QCOMPARE(CharMap::character(255), QChar(0xFF));
}

void TestDialogsPlatform::charMapWesternCodePage()
{
    // Codes 128 to 159 as the Western ANSI code page (Windows-1252) has them; 0 where it
    // assigns no character.
    const char16_t western[32] = {
        u'\u20ac', 0,         u'\u201a', u'\u0192', u'\u201e', u'\u2026', u'\u2020', u'\u2021',
        u'\u02c6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017d', 0,
        0,         u'\u2018', u'\u2019', u'\u201c', u'\u201d', u'\u2022', u'\u2013', u'\u2014',
        u'\u02dc', u'\u2122', u'\u0161', u'\u203a', u'\u0153', 0,         u'\u017e', u'\u0178'};
    // For each code from 128 to 159 the character must match the table, and hasCharacter is false
    // exactly where the table holds 0; 129 gives QChar(0) and false.
    for (int code = 128; code < 160; ++code) {
        QCOMPARE(CharMap::character(code), QChar(western[code - 128]));
        QCOMPARE(CharMap::hasCharacter(code), western[code - 128] != 0);
    }
    // The codes on either side of that range map to themselves.
    QCOMPARE(CharMap::character(127), QChar(0x7F)); // around them, Latin-1
    QCOMPARE(CharMap::character(160), QChar(0xA0));

    // The cells show their characters; an unassigned code's cell stays blank.
    CharMap map;
    map.resize(map.sizeHint());
    const QImage shown = map.grab().toImage();
    // A 3-pixel inset keeps the grid lines out of the count, so only the character's ink is
    // measured.
    const auto inkIn = [&](int code) {
        return darkPixels(shown, map.cellRect(code).adjusted(3, 3, -3, -3));
    };
    // Assigned codes, including 0x8A and 0x9F, must leave more than 3 dark pixels.
    for (const int code : {128, 150, 153, 0x8A, 0x9F})
        QVERIFY2(inkIn(code) > 3, qPrintable(QString::number(code)));
    // These five are the table's zero entries; their cells must hold no ink at all.
    for (const int code : {129, 141, 143, 144, 157})
        QVERIFY2(inkIn(code) == 0, qPrintable(QString::number(code)));

    // So does the zoom panel, above the code it names.
    map.setShowZoomPanel(true);
    // Selects the code, then counts dark pixels in the panel's upper two thirds inset by 4 pixels,
    // leaving out the lower part where the panel names the code, which has ink even for an
    // unassigned one.
    const auto zoomInk = [&](int code) {
        map.setSelectedCode(code);
        const QImage zoom = map.zoomPanel()->grab().toImage();
        return darkPixels(zoom,
                          QRect(QPoint(4, 4), QPoint(zoom.width() - 5, zoom.height() * 2 / 3 - 1)));
    };
    QVERIFY(zoomInk(128) > 10);
    QCOMPARE(zoomInk(157), 0);
}

void TestDialogsPlatform::charMapMouseAndKeys()
{
    CharMap map;
    map.resize(map.sizeHint());
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QSignalSpy selected(&map, &CharMap::selectedCodeChanged);
    QSignalSpy pressed(&map, &CharMap::mousePressed);

    // A left click on 'A' selects it, emitting one selection change and one press that carries the
    // button.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.cellRect('A').center());
    QCOMPARE(map.selectedCode(), int('A'));
    QCOMPARE(map.selectedChar(), QLatin1Char('A'));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.last().at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    // Other buttons leave the selection; the press is still reported.
    QTest::mouseClick(&map, Qt::RightButton, {}, map.cellRect('z').center());
    QCOMPARE(map.selectedCode(), int('A'));
    QCOMPARE(pressed.count(), 2);

    // Down and Up move by one row of CharMap::Columns codes, Home and End jump to the ends, and
    // moving past an end leaves the selection where it is instead of wrapping.
    const QList<std::pair<Qt::Key, int>> keys = {
        {Qt::Key_Right, 'B'},
        {Qt::Key_Down, 'B' + CharMap::Columns},
        {Qt::Key_Up, 'B'},
        {Qt::Key_Left, 'A'},
        {Qt::Key_End, CharMap::LastCode},
        {Qt::Key_Right, CharMap::LastCode},
        {Qt::Key_Down, CharMap::LastCode},
        {Qt::Key_Home, CharMap::FirstCode},
        {Qt::Key_Left, CharMap::FirstCode},
        {Qt::Key_Up, CharMap::FirstCode},
    };
    for (const auto &[key, code] : keys) {
        QTest::keyClick(&map, key);
        QCOMPARE(map.selectedCode(), code);
    }
}

void TestDialogsPlatform::charMapZoomPanel()
{
    CharMap map;
    map.resize(map.sizeHint());
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // The panel stays hidden until it is switched on.
    QVERIFY(!map.zoomPanel()->isVisible());
    map.setShowZoomPanel(true);
    // Over the selected cell, bigger than it, and within the map: in a corner as in the
    // middle.
    for (const int code : {CharMap::FirstCode, int('k'), CharMap::LastCode}) {
        map.setSelectedCode(code);
        const QRect panel = map.zoomPanel()->geometry();
        QVERIFY(map.zoomPanel()->isVisible());
        QVERIFY(panel.contains(map.cellRect(code).center()));
        QVERIFY(panel.width() > map.cellRect(code).width());
        QVERIFY(map.rect().contains(panel));
    }
    // The panel lets clicks through to the cells below it.
    const int below = map.selectedCode() - 1;
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.cellRect(below).center());
    QCOMPARE(map.selectedCode(), below);
    // Switching the panel off hides it again.
    map.setShowZoomPanel(false);
    QVERIFY(!map.zoomPanel()->isVisible());
}

QTEST_MAIN(TestDialogsPlatform)
#include "tst_dialogs_platform.moc"
