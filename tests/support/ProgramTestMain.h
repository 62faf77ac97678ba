#pragma once

#include "platform/ExceptionLog.h"

#include <QTest>

// Runs a suite under the program's own application object, which the windows need. It logs
// what a command or tick lets out, as it does once the main window is up, in the file a test
// names.
#define PROGRAM_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        ExceptionLog app(argc, argv);                                                              \
        app.setActive(true);                                                                       \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
