#pragma once

#include "tests/support/ExternalProgram.h"

#include <QJsonDocument>
#include <QString>
#include <QtGlobal>

// Reading back what the measurement table wrote, with readers that are not the program's.
namespace ResultsReadBack {

// What xlrd ("xls", "xls-summary") or Python's csv module ("csv") read from a file, as JSON;
// an empty document when the reader complained.
inline QJsonDocument readBack(const char *kind, const QString &path)
{
    const ProgramOutput result = runProgram(
        debianPython(), {QStringLiteral(GRID_READBACK_SCRIPT), QLatin1String(kind), path});
    if (result.exitCode != 0 || !result.errors.isEmpty()) {
        qWarning("the reader complained: %s", result.errors.constData());
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(result.out);
}

using ::pdfText;

} // namespace ResultsReadBack
