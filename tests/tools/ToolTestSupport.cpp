#include "tests/tools/ToolTestSupport.h"

#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "tests/support/ExternalProgram.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

namespace {

// Runs a tool to its end and returns its standard output; fails the test when the tool does
// not run to its end.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    const ProgramOutput output = runProgram(program, arguments, 30000);
    if (output.exitCode < 0) {
        QTest::qFail(qPrintable(program + QStringLiteral(" did not run to its end (is it "
                                                         "installed? run scripts/setup.sh)")),
                     __FILE__, __LINE__);
    }
    return output.out;
}

} // namespace

namespace ToolTest {

void verifyHelpShowsContext(int context)
{
    HelpWindow *help = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HelpWindow *>(w))
            help = window;
    }
    QVERIFY(help && help->isVisible());
    QVERIFY(!Help::topicForContext(context).isEmpty());
    QVERIFY2(help->browser()->source().path().endsWith(Help::topicForContext(context)),
             qPrintable(help->browser()->source().toString()));
    QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Help::closeAll();
}

QStringList decodeImage(const QString &imageFile)
{
    // zbarimg answers 4 when it finds no symbol; its output is what counts. UPC-A and UPC-E
    // are read as themselves, and EAN supplements are read too.
    const QByteArray output =
        runTool(QStringLiteral("zbarimg"),
                {QStringLiteral("--quiet"), QStringLiteral("--nodbus"),
                 QStringLiteral("-Supca.enable"), QStringLiteral("-Supce.enable"),
                 QStringLiteral("-Sean2.enable"), QStringLiteral("-Sean5.enable"), imageFile});
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

int pdfPageCount(const QString &pdfFile)
{
    return pdfInfo(pdfFile, QStringLiteral("Pages")).toInt();
}

QString renderPdfPage(const QString &pdfFile, int dpi)
{
    const QFileInfo pdf(pdfFile);
    const QString stem = pdf.absolutePath() + QLatin1Char('/') + pdf.completeBaseName();
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdfFile, stem});
    return stem + QStringLiteral(".png");
}

} // namespace ToolTest
