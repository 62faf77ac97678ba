#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The readers and tools that tests check the program's files with (xlrd through Python,
// xmllint, pdftotext ...), run as separate programs.

struct ProgramOutput
{
    int exitCode = -1; // -1 when the program did not start, crashed or timed out
    QByteArray out;
    QByteArray errors;
};

ProgramOutput
runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 60000);

// The Debian interpreter, whose packages hold xlrd (another python3 may come first in PATH).
QString debianPython();
