#pragma once

#include "platform/ExceptionLog.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs a suite under the program's own application object, so that an exception leaving a
// handler is logged as in the program, with WIN.INI and the single-instance name kept in a
// temporary folder of the suite's own.
#define SHELL_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QTemporaryDir home;                                                                        \
        qputenv("VASTEL_WININI",                                                                   \
                QDir(home.path()).filePath(QStringLiteral("WIN.INI")).toLocal8Bit());              \
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());                                     \
        ExceptionLog app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
