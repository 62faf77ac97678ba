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

// What poppler's pdftotext reads from a PDF, laid out as printed, each page ending in a form
// feed; when the reader fails, its complaint, which no page holds.
QString pdfText(const QString &path);
// One field of what poppler's pdfinfo tells of a PDF ("Pages", "Title", "Page size"); empty
// when the field is missing or the reader fails.
QString pdfInfo(const QString &path, const QString &field);
