#include "tests/tools/ToolTestSupport.h"

#include "platform/Help.h"
#include "platform/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs a tool to its end and returns its standard output; fails the test when the tool is
// missing or does not finish.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok)
{
    *ok = false;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        QTest::qFail(qPrintable(program + QStringLiteral(" is missing: run scripts/setup.sh")),
                     __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        QTest::qFail(qPrintable(program + QStringLiteral(" did not finish")), __FILE__, __LINE__);
        return {};
    }
    *ok = true;
    return process.readAllStandardOutput();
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
    bool ok = false;
    // zbarimg answers 4 when it finds no symbol; its output is what counts. UPC-A and UPC-E
    // are read as themselves, and EAN supplements are read too.
    const QByteArray output =
        runTool(QStringLiteral("zbarimg"),
                {QStringLiteral("--quiet"), QStringLiteral("--nodbus"),
                 QStringLiteral("-Supca.enable"), QStringLiteral("-Supce.enable"),
                 QStringLiteral("-Sean2.enable"), QStringLiteral("-Sean5.enable"), imageFile},
                &ok);
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

int pdfPageCount(const QString &pdfFile)
{
    bool ok = false;
    const QByteArray output = runTool(QStringLiteral("pdfinfo"), {pdfFile}, &ok);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(output));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString renderPdfPage(const QString &pdfFile, int dpi)
{
    const QFileInfo pdf(pdfFile);
    const QString stem = pdf.absolutePath() + QLatin1Char('/') + pdf.completeBaseName();
    bool ok = false;
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdfFile, stem},
            &ok);
    return stem + QStringLiteral(".png");
}

} // namespace ToolTest
