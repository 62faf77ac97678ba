// Opens the measurement table of the demo's whole plate and saves pictures of it:
//   results_screens OUTPUT_FOLDER   (under Xvfb or a desktop; netserver beside it)
#include "observer/results.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridSearchFooter.h"
#include "platform/grid/GridView.h"
#include "tests/support/NetserverProcess.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

int main(int argc, char **argv)
{
    ExceptionLog app(argc, argv);
    // The output folder is taken from the first argument, so the program must be started with one;
    // each picture is saved under it by name.
    const QString out = QString::fromLocal8Bit(argv[1]);
    NetserverProcess server;
    // If the demo server cannot be started or the logon fails, the program exits with 1 before any
    // window is made or picture saved.
    if (!server.start({QStringLiteral("--demo"), QStringLiteral("--tick"), QStringLiteral("0")},
                      30000))
        return 1;
    TestSession session;
    if (!server.connectAndLogOn(session.client))
        return 1;
    // The form has no parent, so it is deleted by hand at the end; filter 0 and no pass phrase
    // make it the primary, unsecured query, as in the tests.
    auto form = new TResultForm(
        nullptr, MeasurementQuery::forChannel(QStringLiteral("VX-2026-0137"), QStringLiteral("5"),
                                              0, false, QString()));
    form->show();
    // Each wait lets the event loop run the load and the painting before the window is grabbed.
    QTest::qWait(800);
    form->grab().save(out + QStringLiteral("/results.png"));

    // Scrolled to the last wells, a cell focused, the search bar open with its highlight.
    auto grid = form->findChild<Grid *>(QStringLiteral("ResultGrid1"));
    // Scrolling to the horizontal maximum brings the last well columns into view; index(4, 203)
    // needs the demo plate to have at least five rows and 204 columns.
    grid->view()->horizontalScrollBar()->setValue(grid->view()->horizontalScrollBar()->maximum());
    grid->view()->setCurrentIndex(grid->model()->index(4, 203));
    grid->view()->setFocus();
    form->findChild<QAbstractButton *>(QStringLiteral("btnSearchResult"))->click();
    grid->searchFooter()->searchEdit()->setText(QStringLiteral("0.2"));
    // The highlight box is taken as the first check box in the footer; without one the picture is
    // taken unhighlighted.
    if (auto highlight = grid->searchFooter()->findChild<QCheckBox *>())
        highlight->setChecked(true);
    QTest::qWait(500);
    form->grab().save(out + QStringLiteral("/results_search.png"));

    form->findChild<QMenu *>(QStringLiteral("ResultExportPopup1"))
        ->popup(form->mapToGlobal(QPoint(300, form->height() - 200)));
    QTest::qWait(500);
    // The popup is a window of its own that form->grab() would not include, so the whole primary
    // screen is grabbed instead.
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/results_menu.png"));
    delete form;
    return 0;
}
