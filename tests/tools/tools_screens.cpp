// Saves pictures of the tool windows (converter, calculator, the pages of the bar-code
// designer) into the folder given as the first argument, for a look at them.
#include "platform/widgets/TabbedNotebook.h"
#include "tools/ExBarCU.h"
#include "tools/calc.h"
#include "tools/convert.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

void save(QWidget *window, const QString &folder, const QString &name)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("%s was not shown", qPrintable(name));
    QTest::qWait(50);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    TConvertForm convert;
    save(&convert, folder, QStringLiteral("convert"));
    convert.findChild<QTabBar *>(QStringLiteral("ConvFamilies"))->setCurrentIndex(3);
    save(&convert, folder, QStringLiteral("convert-temperature"));
    // A light-year in every distance: the long values in fifteen digits at most.
    auto tabs = convert.findChild<QTabBar *>(QStringLiteral("ConvFamilies"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("Distance"))
            tabs->setCurrentIndex(i);
    }
    auto units = convert.findChild<QListWidget *>(QStringLiteral("ConvTypes"));
    units->setCurrentItem(units->findItems(QStringLiteral("LightYears"), Qt::MatchExactly).first());
    save(&convert, folder, QStringLiteral("convert-lightyear"));

    TCalcForm calc;
    save(&calc, folder, QStringLiteral("calc"));
    for (const char *key : {"btn1", "btn2", "btn5", "btnAdd", "btn7", "btn5", "btnEquals",
                            "btnMemoryAdd", "btnMultiply", "btn2", "btnEquals"})
        calc.findChild<QPushButton *>(QLatin1String(key))->click();
    save(&calc, folder, QStringLiteral("calc-used"));
    calc.resize(180, 210);
    save(&calc, folder, QStringLiteral("calc-smallest"));
    // Long numbers: a full entry at the smallest size, then a result beyond fifteen digits
    // at the smallest and the default size.
    const auto press = [&calc](const char *keys) {
        for (const char *key = keys; *key; ++key) {
            const QString name = *key == '*'   ? QStringLiteral("btnMultiply")
                                 : *key == '+' ? QStringLiteral("btnAdd")
                                 : *key == '=' ? QStringLiteral("btnEquals")
                                 : *key == 'C' ? QStringLiteral("btnClear")
                                               : QStringLiteral("btn") + QLatin1Char(*key);
            calc.findChild<QPushButton *>(name)->click();
        }
    };
    press("C123456789012345");
    save(&calc, folder, QStringLiteral("calc-smallest-entry"));
    press("+1=");
    save(&calc, folder, QStringLiteral("calc-smallest-fifteen"));
    press("C123456789*123456789=");
    save(&calc, folder, QStringLiteral("calc-smallest-long"));
    calc.resize(240, 290);
    save(&calc, folder, QStringLiteral("calc-default-long"));
    // A result beyond the display's range: "Error", at the default and the smallest size.
    press("C999999999999999*=*=*=");
    save(&calc, folder, QStringLiteral("calc-default-error"));
    calc.resize(180, 210);
    save(&calc, folder, QStringLiteral("calc-smallest-error"));

    TForm1 barcodes;
    auto notebook = barcodes.findChild<TabbedNotebook *>(QStringLiteral("NB"));
    for (int page = 0; page < notebook->count(); ++page) {
        notebook->setCurrentIndex(page);
        save(&barcodes, folder, QStringLiteral("barcodes-page%1").arg(page));
    }
    // The first page applied: the symbol follows the page's fields.
    notebook->setCurrentIndex(0);
    barcodes.btnUpdate1Click();
    save(&barcodes, folder, QStringLiteral("barcodes-page0-applied"));
    return 0;
}
