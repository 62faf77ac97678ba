#pragma once

#include "platform/grid/GridPreviewDialog.h"
#include "tests/support/Component.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ScriptedServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// The commands that read a grid's rows, tried while a load into the grid is still reading its
// reply: the rows of such a test carry the values 1.250, 2.250 ... (one per row, in reply
// order), so what a command wrote, copied or printed tells which rows it had.
namespace HalfLoad {

// The numbers k of the values "k.250" in text, in the order they stand.
inline QList<int> markedRows(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("(?<![\\d.])(\\d+)\\.250(?!\\d)"));
    QList<int> rows;
    for (auto it = mark.globalMatch(text); it.hasNext();)
        rows << it.next().captured(1).toInt();
    return rows;
}

// 1 ... count, the marks of a whole reply.
inline QList<int> wholeReply(int count)
{
    QList<int> rows;
    for (int k = 1; k <= count; ++k)
        rows << k;
    return rows;
}

// Where a command's rows go: the clipboard, a file through the save dialog (an export), a
// printout through the print preview; or what else shows that it ran: a message box, or a
// window it opens.
enum class Output { Clipboard, File, Printout, Box, Window };

struct Command
{
    QString name; // the component pressed: a button or a menu item
    Output output;
    QString suffix; // a file's extension
};

// Copy, the six exports and Print... of the sheet `sheet` ("Result", "Work") whose popup items
// carry `number`.
inline QList<Command> gridCommands(const QString &sheet, int number)
{
    const QString n = QString::number(number);
    return {{QStringLiteral("btnCopy") + sheet, Output::Clipboard, QString()},
            {QStringLiteral("ExcelFormat") + n, Output::File, QStringLiteral("xls")},
            {QStringLiteral("CSVFormat") + n, Output::File, QStringLiteral("csv")},
            {QStringLiteral("ASCIIFormat") + n, Output::File, QStringLiteral("txt")},
            {QStringLiteral("RTFFormat") + n, Output::File, QStringLiteral("rtf")},
            {QStringLiteral("HTMLFormat") + n, Output::File, QStringLiteral("html")},
            {QStringLiteral("XMLFormat") + n, Output::File, QStringLiteral("xml")},
            {QStringLiteral("btnPrint") + sheet, Output::Printout, QString()}};
}

// Presses the command's component in window, as a user does: a menu item with its menu
// open, so that the menu enables its items first.
inline void press(QObject *window, const QString &name)
{
    auto *item = window->findChild<QAction *>(name);
    if (!item) {
        component<QAbstractButton>(window, name.toLatin1().constData())->click();
        return;
    }
    auto *menu = qobject_cast<QMenu *>(item->parent());
    if (menu)
        menu->popup(QPoint(0, 0));
    item->trigger();
    if (menu)
        menu->hide();
}

// Plays the user's part in the dialogs of the command once it runs: the save dialog gets
// path, the print preview prints (to a PDF at path, through `preview`'s printer) and closes.
inline void answer(DialogScript &dialogs,
                   const Command &command,
                   const QString &path,
                   GridPreviewDialog *preview)
{
    if (command.output == Output::File) {
        dialogs.expect<QFileDialog>([path](QFileDialog *dialog) {
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
    } else if (command.output == Output::Printout) {
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(path);
        dialogs.expectAny([](QWidget *window) {
            component<QPushButton>(window, "btnPrint")->click();
            component<QPushButton>(window, "btnClose")->click();
        });
    }
}

// The text of what the command left at path (or on the clipboard): a spreadsheet as its cells
// read by xlrd, numbers with three decimals; a printout as pdftotext reads it.
inline QString leftBehind(const Command &command, const QString &path)
{
    switch (command.output) {
    case Output::Clipboard:
        return QApplication::clipboard()->text();
    case Output::Printout:
        return QFile::exists(path) ? pdfText(path) : QString();
    case Output::Box:
    case Output::Window:
        return QString();
    case Output::File:
        break;
    }
    if (!QFile::exists(path))
        return QString();
    if (command.suffix != u"xls") {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    const ProgramOutput read = runProgram(
        debianPython(), {QStringLiteral(GRID_READBACK_SCRIPT), QStringLiteral("xls"), path});
    QStringList cells;
    for (const QJsonValue &row :
         QJsonDocument::fromJson(read.out).object().value(QLatin1String("cells")).toArray()) {
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonValue value = cell.toArray().at(1);
            cells << (value.isDouble() ? QString::number(value.toDouble(), 'f', 3)
                                       : value.toString());
        }
    }
    return cells.join(u'\t');
}

// Plays `meanwhile` once, as soon as the server holds its reply half way and `ready` says
// the rows before the hold are in, then lets the reply go on. Should that never come, the
// reply goes on after a while and played() stays false.
class WhileHeld
{
public:
    WhileHeld(ScriptedServer &server, std::function<bool()> ready, std::function<void()> meanwhile)
        : m_deadline(20000)
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &server, ready, meanwhile] {
            if (m_deadline.hasExpired()) {
                m_timer.stop();
                server.release();
                return;
            }
            if (!server.holding() || !ready())
                return;
            m_timer.stop();
            m_played = true;
            meanwhile();
            server.release();
        });
        m_timer.start();
    }

    bool played() const { return m_played; }

private:
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    bool m_played = false;
};

// The rows of a _data function: each command, once with a reply that comes whole and once
// with one that breaks off; the columns "command" and "whole".
inline void addRows(const QList<Command> &commands)
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("whole");
    for (const Command &command : commands) {
        for (bool whole : {true, false}) {
            QTest::addRow("%s, %s", qPrintable(command.name), whole ? "reply whole" : "reply cut")
                << command << whole;
        }
    }
}

// One command tried while a load into `window` holds: pressed once the load's first rows are
// in, what it left, showed and asked meanwhile kept; its dialogs answered as a user would
// once it runs, when the reply comes whole. The clipboard holds "before" until a copy.
class Trial
{
public:
    Trial(ScriptedServer &server,
          QWidget *window,
          const Command &command,
          const QString &path,
          GridPreviewDialog *preview,
          bool whole,
          const std::function<bool()> &rowsCame)
        : m_command(command)
        , m_path(path)
        , m_held(server, rowsCame, [this, window] {
            press(window, m_command.name);
            m_leftMeanwhile = left();
            m_dialogsMeanwhile = dialogs.shown();
            m_boxesMeanwhile = boxTexts();
        })
    {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        boxes.answerNext(IDYES);    // create the file
        boxes.answerNext(IDCANCEL); // no view of it
        if (whole)
            answer(dialogs, command, path, preview);
    }

    // What the command leaves while it has not run: the clipboard as it was, no file.
    QString untouched() const
    {
        return m_command.output == Output::Clipboard ? QStringLiteral("before") : QString();
    }
    // What the command left at its path or on the clipboard.
    QString left() const { return leftBehind(m_command, m_path); }
    // The texts of the boxes shown so far, joined by "|".
    QString boxTexts() const
    {
        QStringList texts;
        for (const MessageBoxCall &call : boxes.calls())
            texts << call.text;
        return texts.join(u'|');
    }

    // The command was pressed while the reply was held, and left nothing, showed no dialog
    // and no box meanwhile.
    bool waited() const
    {
        return m_held.played() && m_dialogsMeanwhile == 0 && m_boxesMeanwhile.isEmpty() &&
               m_leftMeanwhile == untouched();
    }
    // What the command did meanwhile, for a failure's message.
    QString meanwhile() const
    {
        return QStringLiteral("pressed: %1, dialogs: %2, boxes: %3, left: %4")
            .arg(m_held.played())
            .arg(m_dialogsMeanwhile)
            .arg(m_boxesMeanwhile, m_leftMeanwhile.left(200));
    }

    MessageBoxRecorder boxes;
    DialogScript dialogs;

private:
    Command m_command;
    QString m_path;
    QString m_leftMeanwhile;
    int m_dialogsMeanwhile = -1;
    QString m_boxesMeanwhile;
    WhileHeld m_held;
};

} // namespace HalfLoad
