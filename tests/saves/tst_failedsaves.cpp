#include "observer/graphdata.h"
#include "observer/labsummary.h"
#include "observer/results.h"
#include "platform/ExceptionLog.h"
#include "platform/files/ShellOpen.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "tests/support/ColumnDrag.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"
#include "tests/workshop/WorkshopFixture.h"
#include "tools/ExBarCU.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// What makes a save fail after the user has chosen the file.
enum class Cause { NoFolder, NoPermission, FileSizeLimit, TooManyRows };

// The save and export commands, each pressed in its own window.
enum class Command {
    TableCsv,
    TableXml,
    TableXls,
    DataSheetXls,
    WorkSheetRtf,
    ChartPng,
    ChartPdf,
    GraphDataSheet,
    Summary,
    BarCode,
};

// What stood under the chosen name before: bytes that no writer of ours would write.
QByteArray oldBytes()
{
    QByteArray bytes = "yesterday's file, which a failed save must leave alone\n";
    for (int i = 0; i < 4096; ++i)
        bytes += char(i * 7 % 256);
    return bytes;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The cause, put in place between the save dialog and the writing (when the dialog has
// been answered) and taken away when the command is over.
class Failure
{
public:
    Failure(Cause cause, const QString &folder)
        : m_cause(cause)
        , m_folder(QFile::encodeName(folder))
    {}
    ~Failure() { disarm(); }

    void arm()
    {
        switch (m_cause) {
        case Cause::NoFolder:
            // Gone, as a network folder goes, while the user pressed Save.
            QDir(QString::fromLocal8Bit(m_folder)).removeRecursively();
            break;
        case Cause::NoPermission:
            ::chmod(m_folder.constData(), 0555);
            m_user = std::make_unique<Unprivileged>();
            break;
        case Cause::FileSizeLimit:
            // A full file system as `ulimit -f` makes one: the first bytes fit, the rest
            // fail. The program's application object lets such a write fail instead of
            // ending the process.
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            {
                rlimit small = m_limit;
                small.rlim_cur = 16;
                m_limited = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
            }
            break;
        case Cause::TooManyRows:
            break;
        }
    }

    void disarm()
    {
        m_user.reset();
        if (m_limited && ::setrlimit(RLIMIT_FSIZE, &m_limit) == 0)
            m_limited = false;
        if (m_cause == Cause::NoPermission)
            ::chmod(m_folder.constData(), 0755);
    }

private:
    Cause m_cause;
    QByteArray m_folder;
    std::unique_ptr<Unprivileged> m_user;
    bool m_limited = false;
    rlimit m_limit = {};
};

// A window with the command, on a scripted server where it needs one.
struct Scene
{
    WorkshopFixture fixture;
    std::unique_ptr<TWorkshopForm> workshop;
    std::unique_ptr<QWidget> window;
    std::function<void()> press;
};

const QByteArray TableLine = "GET DBAPI=MEASUREMENT_RECORDS ID=17 PW= XTRA1=3 XTRA2=Primary";

// Measurement rows of the wells 101 to 103, one a minute from 10:30: two, or one more than
// an Excel 97-2003 sheet holds below its header.
QByteArray tableRows(bool tooMany)
{
    QList<QList<QByteArray>> rows;
    const int count = tooMany ? 65536 : 2;
    for (int i = 0; i < count; ++i) {
        const QByteArray time = QTime(10, 30).addSecs(60 * (i % 600)).toString().toLatin1();
        rows.append({"71", "17", "3", "3", "Primary", "40197.5", time, "5,2", "37", "",
                     "101;102;103", "0.1;0.2;0.3"});
    }
    return Wire::rowSet(rows);
}

QByteArray workshopRows(bool tooMany)
{
    QList<QList<QByteArray>> rows;
    const int count = tooMany ? 65536 : 3;
    for (int i = 0; i < count; ++i)
        rows.append(WorkshopScript::measurement("0.1;0.2;0.3"));
    return WorkshopScript::rows(rows);
}

template <typename T> T *child(QObject *parent, const char *name)
{
    auto *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

void openWorkshop(Scene &scene, bool tooMany, bool withWorkSheet)
{
    scene.workshop = scene.fixture.openShown({}, workshopRows(tooMany));
    if (withWorkSheet) {
        // A well on the Work Sheet, which the chart then draws.
        ColumnDrag drag;
        if (drag.dragColumn(child<Grid>(scene.workshop.get(), "ResultGrid1"), 1,
                            child<Grid>(scene.workshop.get(), "WorkGrid1"), 1) != Qt::MoveAction)
            qWarning("the well was not dragged to the Work Sheet");
    }
}

void pressAction(Scene &scene, QWidget *window, const char *name)
{
    scene.press = [window, name] { child<QAction>(window, name)->trigger(); };
}

void open(Scene &scene, Command command, bool tooMany)
{
    switch (command) {
    case Command::TableCsv:
    case Command::TableXml:
    case Command::TableXls: {
        scene.fixture.server.expectLine(TableLine).send(tableRows(tooMany));
        scene.fixture.connect();
        scene.window = std::make_unique<TResultForm>(
            scene.fixture.owner.get(),
            MeasurementQuery::forChannel(QStringLiteral("17"), QStringLiteral("3"), 0, false,
                                         QString()));
        const char *item = command == Command::TableCsv   ? "CSVFormat1"
                           : command == Command::TableXml ? "XMLFormat1"
                                                          : "ExcelFormat1";
        pressAction(scene, scene.window.get(), item);
        break;
    }
    case Command::DataSheetXls:
        openWorkshop(scene, tooMany, false);
        pressAction(scene, scene.workshop.get(), "ExcelFormat1");
        break;
    case Command::WorkSheetRtf:
        openWorkshop(scene, tooMany, true);
        pressAction(scene, scene.workshop.get(), "RTFFormat2");
        break;
    case Command::ChartPng:
    case Command::ChartPdf: {
        openWorkshop(scene, tooMany, true);
        QAbstractButton *save = child<ChartCommander>(scene.workshop.get(), "TC1")
                                    ->button(ChartCommander::Button::Save);
        scene.press = [save] { save->click(); };
        break;
    }
    case Command::GraphDataSheet: {
        openWorkshop(scene, tooMany, true);
        scene.window = std::make_unique<TGraphDataForm>(
            scene.workshop.get(), child<Chart>(scene.workshop.get(), "Chart1"));
        QPushButton *exportButton = child<QPushButton>(scene.window.get(), "btnExport");
        scene.press = [exportButton] { exportButton->click(); };
        break;
    }
    case Command::Summary: {
        auto summary = std::make_unique<TSummaryForm>(nullptr, QStringLiteral("Summary of VX-7"));
        QPushButton *save = child<QPushButton>(summary.get(), "btnSave");
        scene.window = std::move(summary);
        scene.press = [save] { save->click(); };
        break;
    }
    case Command::BarCode: {
        auto designer = std::make_unique<TForm1>();
        QPushButton *save = child<QPushButton>(designer.get(), "btnSave");
        scene.window = std::move(designer);
        scene.press = [save] { save->click(); };
        break;
    }
    }
    if (scene.window)
        scene.window->show();
}

} // namespace

Q_DECLARE_METATYPE(Cause)
Q_DECLARE_METATYPE(Command)

// Each save and export command of the program's windows, pressed and answered as a user
// does, against the ways a save fails once the file is chosen: one box with the file's name
// and the system's reason, the file that stood under the name kept byte for byte, nothing
// left beside it, and no question to view a file that was not saved.
class TestFailedSaves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void cleanup()
    {
        setShellOpenHook({});
        ExceptionLog::instance()->setActive(false);
        ExceptionLog::instance()->setLogFile(QString());
    }

    void failedSaveIsShownAndKeepsTheFile_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reason");
        const struct
        {
            Command command;
            const char *name;
            const char *fileName;
        } commands[] = {
            {Command::TableCsv, "table csv", "table.csv"},
            {Command::TableXml, "table xml", "table.xml"},
            {Command::TableXls, "table xls", "table.xls"},
            {Command::DataSheetXls, "workshop data sheet xls", "data.xls"},
            {Command::WorkSheetRtf, "workshop work sheet rtf", "work.rtf"},
            {Command::ChartPng, "chart png", "chart.png"},
            {Command::ChartPdf, "chart pdf", "chart.pdf"},
            {Command::GraphDataSheet, "graph data sheet", "DataSheet.csv"},
            {Command::Summary, "summary", "summary.doc"},
            {Command::BarCode, "bar code", "symbol.bmp"},
        };
        const struct
        {
            Cause cause;
            const char *name;
            int error;
        } causes[] = {
            {Cause::NoFolder, "no folder", ENOENT},
            {Cause::NoPermission, "no permission", EACCES},
            {Cause::FileSizeLimit, "full file system", EFBIG},
        };
        for (const auto &command : commands) {
            for (const auto &cause : causes) {
                QTest::addRow("%s, %s", command.name, cause.name)
                    << command.command << cause.cause << QString::fromLatin1(command.fileName)
                    << systemReason(cause.error);
            }
        }
        // The reason names the table's size and what a sheet holds.
        const QString tooMany = QStringLiteral("sheet holds at most 65535 rows below the header");
        QTest::newRow("table xls, too many rows")
            << Command::TableXls << Cause::TooManyRows << "table.xls" << tooMany;
        QTest::newRow("workshop data sheet xls, too many rows")
            << Command::DataSheetXls << Cause::TooManyRows << "data.xls" << tooMany;
    }

    void failedSaveIsShownAndKeepsTheFile()
    {
        QFETCH(Command, command);
        QFETCH(Cause, cause);
        QFETCH(QString, fileName);
        QFETCH(QString, reason);
        if (cause == Cause::NoPermission && !Unprivileged::possible())
            QSKIP("Running as root without the right to act as another user: root may write "
                  "into any folder, so a folder without permission cannot be made.");

        QTemporaryDir base;
        QVERIFY(base.isValid());
        // Open to the user the command may run as.
        QVERIFY(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther));
        const QString folder = base.filePath(QStringLiteral("out"));
        const QString file = QDir(folder).filePath(fileName);
        QVERIFY(QDir().mkpath(folder));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(oldBytes()), oldBytes().size());
        }
        QStringList viewed;
        setShellOpenHook([&viewed](const QString &path) {
            viewed << path;
            return true;
        });

        Scene scene;
        open(scene, command, cause == Cause::TooManyRows);
        // After the main window, which sets its own log in the program's folder.
        const QString log = base.filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        ExceptionLog::instance()->setActive(true);
        MessageBoxRecorder boxes;
        Failure failure(cause, folder);
        QObject armed;
        DialogScript dialogs;
        dialogs.expect<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(folder);
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
            QObject::connect(dialog, &QDialog::accepted, &armed, [&failure] { failure.arm(); });
            static_cast<QDialog *>(dialog)->accept();
        });
        // The file dialog's own question before it replaces a file.
        dialogs.expect<QMessageBox>(
            [](QMessageBox *question) { question->button(QMessageBox::Yes)->click(); });
        scene.press();
        failure.disarm();
        VERIFY_DIALOGS(dialogs);

        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error"));
        QCOMPARE(boxes.last().flags, unsigned(MB_ICONHAND));
        const QString named =
            QStringLiteral("Cannot save \"%1\".\n").arg(QDir::toNativeSeparators(file));
        QVERIFY2(boxes.last().text.startsWith(named), qPrintable(boxes.last().text));
        const QString shownReason = boxes.last().text.mid(named.size());
        if (cause == Cause::TooManyRows)
            QVERIFY2(shownReason.contains(reason), qPrintable(shownReason));
        else
            QCOMPARE(shownReason, reason);
        QVERIFY(viewed.isEmpty());
        QVERIFY2(!QFile::exists(log), readFile(log).constData());
        if (cause == Cause::NoFolder) {
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        QCOMPARE(readFile(file), oldBytes());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(fileName));
    }
};

OBSERVER_TEST_MAIN(TestFailedSaves)
#include "tst_failedsaves.moc"
