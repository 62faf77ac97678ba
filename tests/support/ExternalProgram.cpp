/*
 * Runs helper programs synchronously through QProcess and collects their exit code and output.
 * pdfText and pdfInfo build on runProgram to read PDFs with poppler's tools.
 */
#include "tests/support/ExternalProgram.h"

#include <QFile>
#include <QProcess>

ProgramOutput runProgram(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ProgramOutput result;
    // exitCode stays -1 when the program did not start, ran past the time-out or crashed.
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    // Output is read in every case, so a program that timed out still gives what it wrote so far.
    result.out = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

QString debianPython()
{
    // The absolute path is preferred; otherwise the name is left for PATH to resolve.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

QString pdfText(const QString &path)
{
    const ProgramOutput text = runProgram(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Covers -1 (not started, crashed, timed out) as well as a nonzero exit.
    if (text.exitCode != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(text.errors));
    return QString::fromUtf8(text.out);
}

QString pdfInfo(const QString &path, const QString &field)
{
    const ProgramOutput info = runProgram(QStringLiteral("pdfinfo"), {path});
    // For field "Pages", the line "Pages:   3" yields "3".
    const QString prefix = field + u':';
    if (info.exitCode == 0) {
        for (const QString &line : QString::fromUtf8(info.out).split(u'\n')) {
            // The first line with the prefix wins.
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        }
    }
    return QString();
}
