/*
 * Tests the bar code designer window end to end with QTest. Each test builds a ShownDesigner,
 * which shows the form and clicks, types and answers dialogs as a user would. The test then checks
 * the BarcodeView symbols, the exception log, saved bitmaps, the clipboard and printed PDFs. init
 * gives every test a fresh temporary folder and points the exception log into it, so log() sees
 * only that test's errors. Symbols are compared with libzint's own encoding, with
 * ToolTest::decodeImage readings and with rendered PDF pages. Many checks rely on when the form
 * applies a page: leaving a code field, clicking an option, Update Symbol, printing and the sample
 * sheet each rewrite a symbol's settings.
 */
#include "platform/barcodes/BarcodeView.h"
#include "platform/ExceptionLog.h"
#include "platform/widgets/TabbedNotebook.h"
#include "platform/widgets/WizardHeader.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/ExBarCU.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <zint.h>

#include <memory>

namespace {


// Module patterns compared against the start of a symbol's firstRow to tell whether the Code 128
// symbol was encoded in subset A or subset B; only the prefix is checked, so the rest of the row
// may hold anything.
constexpr const char *StartA = "11010000100";
constexpr const char *StartB = "11010010000";

// Splits a pixel into dark or light at the middle of the 0..255 gray range, so anti-aliased or
// scaled edges still count on one side: gray 127 is dark, 128 is light.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The dark modules of libzint's first row for a code, asked of libzint directly.
QString libzintRow(int symbology, const QByteArray &data)
{
    // The unique_ptr frees the symbol through ZBarcode_Delete on every return, including the early
    // one taken when encoding fails.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(),
                                                                 ZBarcode_Delete);
    symbol->symbology = symbology;
    // Results at or above ZINT_ERROR are failures and give an empty row, which callers treat as a
    // failed check; warnings below that threshold still produce a row.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        int(data.size())) >= ZINT_ERROR)
        return QString();
    QString row;
    for (int i = 0; i < symbol->width; ++i)
        row += (symbol->encoded_data[0][i / 8] >> (i % 8)) & 1 ? u'1' : u'0';
    return row;
}

// A shown designer, as the Tools menu shows it.
struct ShownDesigner
{
    // Waits until the window is exposed so the later mouse clicks land on painted widgets with
    // real geometry; the notebook named "NB" is looked up once and reused by openPage and the tab
    // checks.
    ShownDesigner()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        notebook = form.findChild<TabbedNotebook *>(QStringLiteral("NB"));
        QVERIFY(notebook);
    }
    // Fails hard with qFatal instead of QVERIFY because it has to return a pointer; a missing
    // child therefore stops the whole run instead of handing back null.
    template <typename T = QWidget> T *child(const char *name) const
    {
        auto found = form.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    BarcodeView *symbol(const char *name) const { return child<BarcodeView>(name); }
    void openPage(int page)
    {
        // Clicks the middle of the tab's rectangle, as a user would, instead of setting the index
        // directly, so the form's own tab-change handling runs; the comparison confirms the click
        // reached the intended tab.
        QTest::mouseClick(notebook, Qt::LeftButton, {}, notebook->tabRect(page).center());
        QCOMPARE(notebook->currentIndex(), page);
    }
    // Clicks a button near its left end, where a check box or radio button has its box.
    void click(const char *name)
    {
        auto button = child<QAbstractButton>(name);
        // Clicks at x = min(10, width / 2), so a button narrower than 20 pixels is still hit
        // inside its bounds: width 12 gives x = 6.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(qMin(10, button->width() / 2), button->height() / 2));
    }
    // Types a code into a page's field and leaves the field, which applies the page.
    void typeCode(const char *field, const QString &code)
    {
        auto edit = child<QLineEdit>(field);
        // Focus is set first so the later Tab is a real focus change out of the field. selectAll
        // makes the typed code replace the old text instead of being inserted into it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, code);
        // Tab moves the focus on, and the field's focus-out is what applies the page to its
        // symbol; without it the symbol keeps its previous code.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Presses Save and answers the save dialog with a name in a folder, or cancels it.
    void save(const QString &folder, const QString &name, bool ok = true)
    {
        DialogScript dialogs;
        // DialogScript answers the next QFileDialog when it opens; the name check shows it is the
        // form's own save dialog, not a new one.
        dialogs.expect<QFileDialog>([&](QFileDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialog1"));
            dialog->setDirectory(folder);
            // Writes the name into the dialog's file name edit, so the dialog applies its default
            // suffix itself; "symbol" is saved as symbol.bmp.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
            // ok picks between accepting, which writes the file, and rejecting, which
            // cancelledSaveWritesNothing expects to leave the folder empty.
            ok ? static_cast<QDialog *>(dialog)->accept() : dialog->reject();
        });
        click("btnSave");
        // Checks that the expected dialog really appeared and was answered while the button's
        // handler ran.
        VERIFY_DIALOGS(dialogs);
    }
    void printToPdf(const QString &pdf)
    {
        // Sends the form's own printer to a PDF file, so an accepted print dialog produces a file
        // the tests can count pages in and render.
        form.printer()->setOutputFormat(QPrinter::PdfFormat);
        form.printer()->setOutputFileName(pdf);
    }
    // Presses a print button and answers the print dialog.
    void print(const char *button, bool accept)
    {
        DialogScript dialogs;
        dialogs.expect<QPrintDialog>([&](QPrintDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("PrintDialog1"));
            // Accepting lets the form print to the PDF set by printToPdf; rejecting must leave no
            // file, as cancelledPrintPrintsNothing checks.
            accept ? dialog->accept() : dialog->reject();
        });
        click(button);
        // The print dialog may open after the click returns, so this waits until the script has
        // handled it before checking.
        QTRY_VERIFY(dialogs.done());
        VERIFY_DIALOGS(dialogs);
    }

    // The designer form under test; destroyed with this helper at the end of each test function,
    // so each test starts from the window's designed state.
    TForm1 form;
    TabbedNotebook *notebook = nullptr;
};

} // namespace

class TestBarcodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void design();
    void pages_data();
    void pages();
    void validateFollowsThePage();
    void kindsEncode_data();
    void kindsEncode();
    void invalidCodesRaise_data();
    void invalidCodesRaise();
    void validateReportsToTheLog();
    void upcEanTypes_data();
    void upcEanTypes();
    void upcETakesTheFirstSixDigits();
    void supplement();
    void carrierFields();
    void pagesFollowTheirOptions();
    void leavingACodeFieldAppliesItsPage();
    void savedBitmapHasLibzintModules_data();
    void savedBitmapHasLibzintModules();
    void savedSymbolsDecode_data();
    void savedSymbolsDecode();
    void cancelledSaveWritesNothing();
    void copyPutsThePictureOnTheClipboard();
    void printsTheCurrentPage_data();
    void printsTheCurrentPage();
    void cancelledPrintPrintsNothing();
    void unprintableSymbolAbortsTheDocument();
    void printsTheSampleSheet();
    void helpAndClose();

private:
    // Every file a test writes or reads lives in the per-test temporary folder created by init.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Reads the exception log file that init pointed into the temporary folder; tests check it to
    // see whether a BarcodeError or conversion error was reported.
    QByteArray log() const { return readFile(ExceptionLog::instance()->logFile()); }

    // Recreated in init and dropped in cleanup, so each test function gets its own empty folder
    // and log file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBarcodes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Points the exception log at a file in the new folder before enabling it, so nothing a test
    // logs ends up outside its own folder.
    ExceptionLog::instance()->setLogFile(path(QStringLiteral("ZelException.txt")));
    ExceptionLog::instance()->setActive(true);
}

void TestBarcodes::cleanup()
{
    // The log is switched off and its file name cleared before the folder is removed, so nothing
    // is written into a folder that no longer exists.
    ExceptionLog::instance()->setActive(false);
    ExceptionLog::instance()->setLogFile(QString());
    m_dir.reset();
}

void TestBarcodes::design()
{
    ShownDesigner shown;
    QCOMPARE(shown.form.windowTitle(), QStringLiteral("Bar Codes"));
    QCOMPARE(shown.form.size(), QSize(561, 397));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(shown.form.minimumSize(), shown.form.maximumSize());
    QVERIFY(shown.form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto header = shown.child<WizardHeader>("JvgWizardHeader1");
    QCOMPARE(header->caption(), QStringLiteral("Bar Code Designer"));
    QCOMPARE(header->comment(), QStringLiteral("Design, print and save your own bar codes"));

    QStringList tabs;
    for (int i = 0; i < shown.notebook->count(); ++i)
        tabs.append(shown.notebook->tabText(i));
    QCOMPARE(tabs,
             textList({"  UPC/EAN  ", "  Interleaved 2 of 5  ", "  Codabar  ", "  Code 11  ",
                      "  Code 39  ", "  Code 93  ", "  Code 128  ", "  PDF417  ", "  MaxiCode  "}));
    // Four tabs to a row; the window opens on the MaxiCode page.
    QCOMPARE(shown.notebook->tabRect(0).top(), shown.notebook->tabRect(3).top());
    // Tabs 0 and 3 share a row and tab 4 does not, so the notebook lays out four tabs to a row.
    QVERIFY(shown.notebook->tabRect(4).top() != shown.notebook->tabRect(0).top());
    // Index 8 is the MaxiCode page; Validate starts disabled because validateFollowsThePage shows
    // it is enabled only on pages 0 to 6.
    QCOMPARE(shown.notebook->currentIndex(), 8);
    QVERIFY(!shown.child<QPushButton>("btnValidate")->isEnabled());

    const struct
    {
        const char *name;
        const char *caption;
        const char *hint;
    } buttons[] = {
        {"btnPrint", "Print...", ""},
        {"btnValidate", "Validate", ""},
        {"btnSave", "Save...", "Save the bar code as a bmp file"},
        {"btnCopy", "Copy", "Copy bar code to the clipboard"},
        {"btnPrintSample", "Print Samples...", "Print a sample of all available bar code formats"},
        {"btnClose", "Close", ""},
        {"btnHelp", "Help", ""}};
    for (const auto &button : buttons) {
        auto widget = shown.child<QPushButton>(button.name);
        QCOMPARE(widget->text(), QString::fromLatin1(button.caption));
        QCOMPARE(widget->toolTip(), QString::fromLatin1(button.hint));
        // Every caption fits its button.
        QVERIFY(widget->fontMetrics().horizontalAdvance(widget->text()) < widget->width());
    }
    // The save dialog is a child object of the form, created with the window; save() later checks
    // the same name on the dialog it answers.
    auto save = shown.child<QFileDialog>("SaveDialog1");
    QCOMPARE(save->defaultSuffix(), QStringLiteral("bmp"));
    QCOMPARE(save->nameFilters(), textList({"Bitmap files (*.bmp)"}));

    // The symbols before any page is applied; the MaxiCode page is applied by the
    // constructor, in mode 4 without a caption.
    BarcodeView *upc = shown.symbol("BarCode1");
    QCOMPARE(upc->kind(), BarcodeKind::UpcA);
    QCOMPARE(upc->code(), QStringLiteral("12345678902"));
    QVERIFY(upc->showCode());
    QCOMPARE(upc->backgroundColor(), QColor(0xBC, 0xDB, 0xFF));
    // Before any sample sheet run, the Code 128 symbol's first row starts with the subset B
    // pattern; printsTheSampleSheet checks that the sheet changes this to subset A.
    QVERIFY(shown.symbol("BarCode7")->shapes().firstRow.startsWith(QLatin1String(StartB)));
    BarcodeView *maxiCode = shown.symbol("StMaxiCodeBarcode1");
    QCOMPARE(maxiCode->mode(), 4);
    QCOMPARE(maxiCode->code(), QStringLiteral("123456789"));
    // The MaxiCode symbol has no caption even though its code is set, while the PDF417 symbol
    // below still carries its code as a caption.
    QCOMPARE(maxiCode->caption(), QString());
    QCOMPARE(shown.symbol("StPDF417Barcode1")->caption(), QStringLiteral("123456789"));
}

void TestBarcodes::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("label");
    // Each option names a check box on the page; a leading '-' marks a box expected to start
    // checked, and the '-' is stripped before the lookup.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("upc/ean") << 0 << "edCode1"
                             << "012345678820"
                             << "BarCode1"
                             << "Code: 11 or 12 Numeric "
                             << textList({"cbSupp", "cbShowCode", "-cbTallGuardBars"});
    QTest::newRow("interleaved") << 1 << "edCode2"
                                 << "0123456789"
                                 << "BarCode2"
                                 << "Code: Numeric " << textList({"cbShowCode2", "-cbBearerBars"});
    QTest::newRow("codabar") << 2 << "edCode3"
                             << "c123456d"
                             << "BarCode3"
                             << "Code: Numeric and -$:/.+"
                             << textList({"cbShowCode3", "cbShowGuardChars3"});
    QTest::newRow("code 11") << 3 << "edCode4"
                             << "1234567890"
                             << "BarCode4"
                             << "Code: Numeric and -" << textList({"cbShowCode4"});
    QTest::newRow("code 39") << 4 << "edCode5"
                             << "123456789"
                             << "BarCode5"
                             << "Code: Alpha-Numeric and -. $/+%*" << textList({"cbShowCode5"});
    QTest::newRow("code 93") << 5 << "edCode6"
                             << "CODE 93"
                             << "BarCode6"
                             << "Code: Alpha-Numeric and -. $/+%*" << textList({"cbShowCode6"});
    QTest::newRow("code 128") << 6 << "edCode7"
                              << "123456789ABCD"
                              << "BarCode7"
                              << "Code: Fill Alpha-Numeric" << textList({"cbShowCode7"});
    QTest::newRow("pdf417") << 7 << "edCodePDF417"
                            << "123456789"
                            << "StPDF417Barcode1"
                            << "Code: Fill Alpha-Numeric"
                            << textList({"cbShowCodePDF417", "cbPDF417Truncated"});
    QTest::newRow("maxicode") << 8 << "edCodeMaxiCode"
                              << "123456789"
                              << "StMaxiCodeBarcode1"
                              << "Code: Fill Alpha-Numeric" << textList({"cbShowCodeMaxiCode"});
}

void TestBarcodes::pages()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(QString, symbol);
    QFETCH(QString, label);
    QFETCH(QStringList, options);
    ShownDesigner shown;
    shown.openPage(page);
    // Widgets are searched within the page widget, not the whole form, so a field or symbol of the
    // same name on another page cannot satisfy the check.
    QWidget *pageWidget = shown.notebook->page(page);
    auto edit = pageWidget->findChild<QLineEdit *>(field);
    QVERIFY(edit && edit->isVisible());
    QCOMPARE(edit->text(), code);
    QVERIFY(pageWidget->findChild<BarcodeView *>(symbol));
    // Labels are numbered from 1, so page 0 uses Label1 and page 8 uses Label9.
    QCOMPARE(pageWidget->findChild<QLabel *>(QStringLiteral("Label%1").arg(page + 1))->text(),
             label);
    // The options start unchecked but for the ones marked '-'.
    for (const QString &option : options) {
        // For example "-cbTallGuardBars" looks up cbTallGuardBars and expects it checked, while
        // "cbSupp" is looked up as written and expected unchecked.
        const bool checked = option.startsWith(u'-');
        auto box = pageWidget->findChild<QCheckBox *>(checked ? option.mid(1) : option);
        QVERIFY2(box, qPrintable(option));
        QCOMPARE(box->isChecked(), checked);
    }
    // The Update Symbol button is found by its text because its object name is not part of this
    // data.
    auto update = pageWidget->findChildren<QPushButton *>();
    QVERIFY(std::any_of(update.begin(), update.end(), [](QPushButton *b) {
        return b->text() == QLatin1String("Update Symbol");
    }));
}

void TestBarcodes::validateFollowsThePage()
{
    ShownDesigner shown;
    // Pages are visited out of order and page 7 twice, so both enabling and disabling of Validate
    // are checked from different previous pages.
    for (int page : {0, 7, 3, 8, 6, 1, 7}) {
        shown.openPage(page);
        // Validate is enabled on pages 0 to 6 and disabled on the PDF417 (7) and MaxiCode (8)
        // pages.
        QCOMPARE(shown.child<QPushButton>("btnValidate")->isEnabled(), page < 7);
        // The row of the chosen tab moves next to the pages.
        for (int tab = 0; tab < shown.notebook->count(); ++tab)
            QVERIFY(shown.notebook->tabRect(tab).top() <= shown.notebook->tabRect(page).top());
        QVERIFY(shown.notebook->page(page)->isVisible());
    }
}

void TestBarcodes::kindsEncode_data()
{
    QTest::addColumn<BarcodeKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("supplement");
    // For Code 128 rows, 1 selects subset B and any other value subset A; for MaxiCode rows the
    // same value is the mode, e.g. 5 for the sample row.
    QTest::addColumn<int>("option"); // Code 128 subset (0 A, 1 B) or MaxiCode mode
    using K = BarcodeKind;
    // The codes each page starts with, and the sample sheet's.
    QTest::newRow("upc-a design") << K::UpcA << "12345678902"
                                  << "" << 0;
    QTest::newRow("upc-a field") << K::UpcA << "012345678820"
                                 << "" << 0;
    QTest::newRow("upc-a sample") << K::UpcA << "52100014015"
                                  << "12345" << 0;
    QTest::newRow("upc-e sample") << K::UpcE << "173559"
                                  << "12" << 0;
    QTest::newRow("ean-13 sample") << K::Ean13 << "737622135746"
                                   << "12" << 0;
    QTest::newRow("ean-8 sample") << K::Ean8 << "1234567"
                                  << "12345" << 0;
    QTest::newRow("interleaved") << K::Interleaved2of5 << "0123456789"
                                 << "" << 0;
    QTest::newRow("codabar field") << K::Codabar << "c123456d"
                                   << "" << 0;
    QTest::newRow("codabar sample") << K::Codabar << "c1234567890d"
                                    << "" << 0;
    QTest::newRow("code 11 field") << K::Code11 << "1234567890"
                                   << "" << 0;
    QTest::newRow("code 11 sample") << K::Code11 << "0123456-12"
                                    << "" << 0;
    QTest::newRow("code 39 field") << K::Code39 << "123456789"
                                   << "" << 0;
    QTest::newRow("code 39 sample") << K::Code39 << "1234567890ABCDEFG"
                                    << "" << 0;
    QTest::newRow("code 39 address") << K::Code39 << "45 OAK-TREE RD"
                                     << "" << 0;
    QTest::newRow("code 93") << K::Code93 << "CODE 93"
                             << "" << 0;
    QTest::newRow("code 128 field") << K::Code128 << "123456789ABCD"
                                    << "" << 1;
    QTest::newRow("code 128 sample") << K::Code128 << "CODE 128"
                                     << "" << 0;
    QTest::newRow("pdf417 field") << K::Pdf417 << "123456789"
                                  << "" << 0;
    QTest::newRow("pdf417 sample") << K::Pdf417 << "PDF417"
                                   << "" << 0;
    QTest::newRow("maxicode field") << K::MaxiCode << "123456789"
                                    << "" << 4;
    QTest::newRow("maxicode sample") << K::MaxiCode << "MaxiCode"
                                     << "" << 5;
}

void TestBarcodes::kindsEncode()
{
    QFETCH(BarcodeKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, supplement);
    QFETCH(int, option);
    BarcodeView view(kind);
    view.setCode(code);
    view.setSupplementalCode(supplement);
    // Every row sets a subset, including non-Code 128 kinds, where this column value is 0 and
    // selects A.
    view.setCode128Subset(option == 1 ? BarcodeView::Code128Subset::B
                                      : BarcodeView::Code128Subset::A);
    if (kind == BarcodeKind::MaxiCode)
        view.setMode(option);
    // validate throws BarcodeError for codes the kind cannot encode; a throw here fails the row,
    // so every listed code must encode.
    view.validate();
    const BarcodeShapes shapes = view.shapes();
    // A symbol must have drawn something: bars for the rows that use them, hexagons for the rows
    // that use those.
    QVERIFY(!shapes.bars.isEmpty() || !shapes.hexagons.isEmpty());
    QVERIFY(shapes.size.width() > 0 && shapes.size.height() > 0);
    const QImage image = view.toImage();
    QVERIFY(!image.isNull());
}

void TestBarcodes::invalidCodesRaise_data()
{
    QTest::addColumn<BarcodeKind>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("supplement");
    using K = BarcodeKind;
    QTest::newRow("upc-a too short") << K::UpcA << "1234567890"
                                     << "";
    QTest::newRow("upc-a letters") << K::UpcA << "1234567890A"
                                   << "";
    // Twelve digits for UPC-A include a check digit, and this one does not match the other eleven.
    QTest::newRow("upc-a wrong check digit") << K::UpcA << "123456789021"
                                             << "";
    // A supplement must have 2 or 5 digits, as the sample rows use; 3 digits is rejected.
    QTest::newRow("upc-a supplement of 3") << K::UpcA << "12345678902"
                                           << "123";
    QTest::newRow("upc-e of 5") << K::UpcE << "12345"
                                << "";
    QTest::newRow("upc-e letters") << K::UpcE << "12345A"
                                   << "";
    QTest::newRow("ean-13 too long") << K::Ean13 << "12345678901234"
                                     << "";
    QTest::newRow("ean-13 wrong check digit") << K::Ean13 << "7376221357460"
                                              << "";
    QTest::newRow("ean-13 letters") << K::Ean13 << "73762213574X"
                                    << "";
    QTest::newRow("ean-8 letters") << K::Ean8 << "123A567"
                                   << "";
    QTest::newRow("interleaved letters") << K::Interleaved2of5 << "12A4"
                                         << "";
    QTest::newRow("codabar without start and stop") << K::Codabar << "123456"
                                                    << "";
    QTest::newRow("codabar hash") << K::Codabar << "c12#4d"
                                  << "";
    // The start letter is allowed only at the ends of a Codabar code, not inside it.
    QTest::newRow("codabar start letter inside") << K::Codabar << "c12a4d"
                                                 << "";
    QTest::newRow("code 11 letters") << K::Code11 << "12AB"
                                     << "";
    QTest::newRow("code 39 hash") << K::Code39 << "12#4"
                                  << "";
    // Code 39 has no lower case: "abc" would be read back as "ABC".
    QTest::newRow("code 39 lower case") << K::Code39 << "abc"
                                        << "";
    QTest::newRow("code 39 one lower-case letter") << K::Code39 << "LAB 7b"
                                                   << "";
    QTest::newRow("code 39 start character") << K::Code39 << "*AB*"
                                             << "";
    QTest::newRow("code 93 beyond ascii") << K::Code93 << QString::fromUtf8("CODE\xc3\xa9") << "";
    // The view is given no subset here, and the row relies on its default rejecting lower case for
    // this code.
    QTest::newRow("code 128 lower case in subset a") << K::Code128 << "Code 128"
                                                     << "";
    QTest::newRow("code 128 beyond latin-1")
        << K::Code128 << QString::fromUtf8("\xe2\x82\xac") << "";
    QTest::newRow("interleaved blank") << K::Interleaved2of5 << "12 4"
                                       << "";
    QTest::newRow("code 11 point") << K::Code11 << "12.4"
                                   << "";
    // An empty code is also an error, not an empty symbol.
    QTest::newRow("empty code") << K::Code39 << ""
                                << "";
}

void TestBarcodes::invalidCodesRaise()
{
    QFETCH(BarcodeKind, kind);
    QFETCH(QString, code);
    QFETCH(QString, supplement);
    BarcodeView view(kind);
    view.setCode(code);
    view.setSupplementalCode(supplement);
    QVERIFY_THROWS_EXCEPTION(BarcodeError, view.validate());
    // Exporting a picture validates too, so a bad code cannot be saved or copied as an image.
    QVERIFY_THROWS_EXCEPTION(BarcodeError, view.toImage());
    // On the screen the control shows why instead of a symbol, and raises nothing.
    view.resize(300, 120);
    const QImage shown = view.grab().toImage();
    bool red = false;
    // The loops stop at the first strongly red pixel (red above 150, green below 80), which stands
    // for the error text drawn in place of bars.
    for (int y = 0; y < shown.height() && !red; ++y) {
        for (int x = 0; x < shown.width() && !red; ++x)
            red = qRed(shown.pixel(x, y)) > 150 && qGreen(shown.pixel(x, y)) < 80;
    }
    QVERIFY(red);
}

void TestBarcodes::validateReportsToTheLog()
{
    // Records any message boxes, so the test can show that validation errors go only to the log
    // and never to a box.
    MessageBoxRecorder boxes;
    ShownDesigner shown;
    shown.openPage(4);
    shown.click("btnValidate");
    // Page 4 (Code 39) with its default code validates cleanly, so the log stays empty.
    QVERIFY(log().isEmpty());
    // A character outside Code 39, and lower case, which it would silently make capitals.
    for (const QString &code : {QStringLiteral("12#4"), QStringLiteral("lab 7")}) {
        // The log is deleted before each code, so the check below sees only what this round wrote.
        QFile::remove(ExceptionLog::instance()->logFile());
        shown.typeCode("edCode5", code);
        // Leaving the field copies the text into the symbol without rejecting it; the error
        // appears only when Validate is pressed.
        QCOMPARE(shown.symbol("BarCode5")->code(), code);
        shown.click("btnValidate");
        const QByteArray written = log();
        QVERIFY2(written.contains("BarcodeError") && written.contains("Code 39"),
                 written.constData());
    }
    QCOMPARE(boxes.count(), 0);
}

void TestBarcodes::upcEanTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("label");
    QTest::addColumn<BarcodeKind>("kind");
    QTest::newRow("upc-a") << "UPC_A" << 12 << "Code: 11 or 12 Numeric " << BarcodeKind::UpcA;
    QTest::newRow("upc-e") << "UPC_E" << 6 << "Code: 6 Numeric " << BarcodeKind::UpcE;
    QTest::newRow("ean-13") << "EAN_13" << 13 << "Code: 12 or 13 Numeric " << BarcodeKind::Ean13;
    QTest::newRow("ean-8") << "EAN_8" << 8 << "Code: 7 or 8 Numeric " << BarcodeKind::Ean8;
}

void TestBarcodes::upcEanTypes()
{
    QFETCH(QString, type);
    QFETCH(int, maxLength);
    QFETCH(QString, label);
    QFETCH(BarcodeKind, kind);
    ShownDesigner shown;
    shown.openPage(0);
    auto group = shown.child<QGroupBox>("rgType");
    QCOMPARE(group->title(), QStringLiteral("Type"));
    // The radio buttons are named after the types, e.g. UPC_E, and clicking one applies the new
    // kind and field length at once.
    shown.click(type.toLatin1().constData());
    auto field = shown.child<QLineEdit>("edCode1");
    QCOMPARE(field->maxLength(), maxLength);
    QCOMPARE(shown.child<QLabel>("Label1")->text(), label);
    QCOMPARE(shown.symbol("BarCode1")->kind(), kind);
    // The symbol takes the default field text cut to the new length: left(6) gives "012345" for
    // UPC-E, while left(13) keeps all 12 digits for EAN-13.
    QCOMPARE(shown.symbol("BarCode1")->code(), QStringLiteral("012345678820").left(maxLength));
}

void TestBarcodes::upcETakesTheFirstSixDigits()
{
    ShownDesigner shown;
    shown.openPage(0);
    shown.click("UPC_E");
    auto field = shown.child<QLineEdit>("edCode1");
    QCOMPARE(field->text(), QStringLiteral("012345"));
    // Typing is limited to six characters.
    field->setFocus();
    // end(false) puts the cursor at the end without selecting, so the keys append instead of
    // replacing; with maxLength 6 both are rejected.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("78"));
    QCOMPARE(field->text(), QStringLiteral("012345"));
    shown.symbol("BarCode1")->validate();
    // Back to a longer type, the field takes more again.
    shown.click("EAN_13");
    field->setFocus();
    field->end(false);
    // EAN-13 allows 13 characters, so "678901" appended to "012345" gives the 12 digits checked
    // below once Tab applies the page.
    QTest::keyClicks(field, QStringLiteral("678901"));
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(shown.symbol("BarCode1")->code(), QStringLiteral("012345678901"));
    shown.symbol("BarCode1")->validate();
}

void TestBarcodes::supplement()
{
    ShownDesigner shown;
    shown.openPage(0);
    auto edSupp = shown.child<QLineEdit>("edSupp");
    QVERIFY(!edSupp->isEnabled());
    QCOMPARE(edSupp->maxLength(), 5);
    // Checking the box enables the field and puts its default "12345" into the symbol at once.
    shown.click("cbSupp");
    QVERIFY(edSupp->isEnabled());
    QCOMPARE(shown.symbol("BarCode1")->supplementalCode(), QStringLiteral("12345"));
    shown.typeCode("edSupp", QStringLiteral("42"));
    QCOMPARE(shown.symbol("BarCode1")->supplementalCode(), QStringLiteral("42"));
    shown.symbol("BarCode1")->validate();
    // Unchecked, the supplement goes but its text stays for next time.
    shown.click("cbSupp");
    QVERIFY(!edSupp->isEnabled());
    QCOMPARE(shown.symbol("BarCode1")->supplementalCode(), QString());
    QCOMPARE(edSupp->text(), QStringLiteral("42"));
}

void TestBarcodes::carrierFields()
{
    ShownDesigner shown;
    const char *fields[] = {"edMCCountryCode", "edMCPostalCode", "edMCServiceClass"};
    for (const char *field : fields)
        QVERIFY(!shown.child<QLineEdit>(field)->isEnabled());
    BarcodeView *symbol = shown.symbol("StMaxiCodeBarcode1");

    // Modes 2 and 3 share one radio button, which sets mode 2 and enables the three carrier
    // fields.
    shown.click("radMCMode23");
    QCOMPARE(symbol->mode(), 2);
    for (const char *field : fields)
        QVERIFY(shown.child<QLineEdit>(field)->isEnabled());
    shown.typeCode("edMCCountryCode", QStringLiteral("840"));
    shown.typeCode("edMCPostalCode", QStringLiteral("152382802"));
    shown.typeCode("edMCServiceClass", QStringLiteral("001"));
    // Country 840, postal code 152382802 and class 001 are applied together by the MaxiCode page's
    // update button, and they validate without any log entry.
    shown.click("btnUpdateMaxiCode");
    symbol->validate();
    QVERIFY(log().isEmpty());

    shown.click("radMCMode5");
    QCOMPARE(symbol->mode(), 5);
    for (const char *field : fields)
        QVERIFY(!shown.child<QLineEdit>(field)->isEnabled());
    // Disabled fields are still read when the page is applied: a country code that is no
    // number fails it.
    shown.child<QLineEdit>("edMCCountryCode")->setText(QStringLiteral("US"));
    shown.click("btnUpdateMaxiCode");
    // The failed conversion of the country code is logged with the offending text quoted.
    QVERIFY2(log().contains("'US' is not a valid integer value"), log().constData());
    shown.click("radMCMode4");
    QCOMPARE(symbol->mode(), 4);
}

void TestBarcodes::pagesFollowTheirOptions()
{
    ShownDesigner shown;
    // Show code and the page's options are applied by their clicks.
    shown.openPage(2);
    BarcodeView *codabar = shown.symbol("BarCode3");
    shown.click("cbShowCode3");
    QVERIFY(codabar->showCode());
    const auto texts = [](const BarcodeView *view) {
        QStringList all;
        for (const BarcodeShapes::Text &text : view->shapes().texts)
            all.append(text.text);
        return all;
    };
    // Without guard characters the caption shows only the digits; with them it shows the start and
    // stop letters in capitals, "C123456D", although the field holds "c123456d".
    QCOMPARE(texts(codabar), textList({"123456"}));
    shown.click("cbShowGuardChars3");
    QCOMPARE(texts(codabar), textList({"C123456D"}));

    shown.openPage(1);
    BarcodeView *interleaved = shown.symbol("BarCode2");
    // cbBearerBars starts checked (see pages_data), so this click removes the bearer bars, which
    // are two of the symbol's bars.
    const qsizetype withBearers = interleaved->shapes().bars.size();
    shown.click("cbBearerBars");
    QCOMPARE(interleaved->shapes().bars.size(), withBearers - 2);

    // The Code 11 symbol follows its check box once the focus leaves the box.
    shown.openPage(3);
    BarcodeView *code11 = shown.symbol("BarCode4");
    auto box = shown.child<QCheckBox>("cbShowCode4");
    auto field = shown.child<QLineEdit>("edCode4");
    field->setFocus();
    // The box is not yet checked, so the page is applied with Show code off.
    box->setFocus(); // leaving the code field applies the page: no code under the bars
    QVERIFY(!code11->showCode());
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(box->isChecked());
    // Checking the box alone does not change the symbol; it waits for the focus to leave the box.
    QVERIFY(!code11->showCode()); // not yet applied
    field->setFocus();
    QVERIFY(code11->showCode());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(code11->showCode());
    field->setFocus();
    QVERIFY(!code11->showCode());

    // PDF417: the caption follows Show code, and a click on the symbol applies the page.
    shown.openPage(7);
    BarcodeView *pdf417 = shown.symbol("StPDF417Barcode1");
    // Clicking Truncated applies the page, and Show code is still unchecked there, which clears
    // the caption.
    shown.click("cbPDF417Truncated");
    QCOMPARE(pdf417->caption(), QString());
    const qreal truncatedWidth = pdf417->shapes().size.width();
    // setChecked does not send the clicked signal, so this change is applied only by the click on
    // the symbol below, which makes the symbol wider again.
    shown.child<QCheckBox>("cbPDF417Truncated")->setChecked(false);
    QTest::mouseClick(pdf417, Qt::LeftButton);
    QVERIFY(pdf417->shapes().size.width() > truncatedWidth);
    shown.click("cbShowCodePDF417");
    QCOMPARE(pdf417->caption(), QStringLiteral("123456789"));
}

void TestBarcodes::leavingACodeFieldAppliesItsPage()
{
    ShownDesigner shown;
    // The sample sheet leaves its own codes in the symbols.
    shown.printToPdf(path(QStringLiteral("samples.pdf")));
    shown.print("btnPrintSample", true);
    // The print dialog took the activation, so the window is activated again and the test waits
    // for it before working with focus.
    shown.form.activateWindow();
    QTRY_VERIFY(shown.form.isActiveWindow());
    const struct
    {
        int page;
        const char *field;
        const char *symbol;
        const char *code;
    } pages[] = {
        {0, "edCode1", "BarCode1", "012345678820"},
        {2, "edCode3", "BarCode3", "c123456d"},
        {4, "edCode5", "BarCode5", "123456789"},
        {6, "edCode7", "BarCode7", "123456789ABCD"},
        {7, "edCodePDF417", "StPDF417Barcode1", "123456789"},
        {8, "edCodeMaxiCode", "StMaxiCodeBarcode1", "123456789"},
    };
    for (const auto &page : pages) {
        shown.openPage(page.page);
        BarcodeView *symbol = shown.symbol(page.symbol);
        // Before the field is left, the symbol must still hold the sheet's code, not the field's,
        // or the check below would prove nothing.
        QVERIFY2(symbol->code() != QLatin1String(page.code), page.symbol);
        // Tabbing through the field, its text unchanged, applies the page.
        auto field = shown.child<QLineEdit>(page.field);
        field->setFocus();
        QVERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        QCOMPARE(symbol->code(), QLatin1String(page.code));
    }
    // Applying page 0 also restores UPC-A from the type radio buttons, although the sample sheet
    // had left the symbol as EAN-8.
    QCOMPARE(shown.symbol("BarCode1")->kind(), BarcodeKind::UpcA);
    // Leaving the window is no exit from the field.
    shown.openPage(4);
    auto field = shown.child<QLineEdit>("edCode5");
    field->setFocus();
    // setText changes the field without applying it; the focus stays in the field while another
    // window takes activation.
    field->setText(QStringLiteral("NOT YET"));
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!shown.form.isActiveWindow());
    // The code is still the one the loop applied for page 4, and nothing invalid was logged, so
    // losing window activation did not apply the page.
    QCOMPARE(shown.symbol("BarCode5")->code(), QStringLiteral("123456789"));
    QVERIFY(log().isEmpty());
}

void TestBarcodes::savedBitmapHasLibzintModules_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("symbology");
    QTest::newRow("upc-a") << 0 << "edCode1"
                           << "12345678902" << BARCODE_UPCA;
    QTest::newRow("code 93") << 5 << "edCode6"
                             << "LAB-42" << BARCODE_CODE93;
    QTest::newRow("code 128 subset b") << 6 << "edCode7"
                                       << "Plate 7b" << BARCODE_CODE128B;
}

void TestBarcodes::savedBitmapHasLibzintModules()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(int, symbology);
    ShownDesigner shown;
    shown.openPage(page);
    // typeCode applies the page by tabbing out, so the saved bitmap shows the typed code, here in
    // the page's current Code 128 subset B for the last row.
    shown.typeCode(field.toLatin1().constData(), code);
    shown.save(m_dir->path(), QStringLiteral("symbol"));
    const QString bmp = path(QStringLiteral("symbol.bmp"));
    // Checks the BMP file signature before loading, so a file saved in another format fails here
    // first.
    QVERIFY(readFile(bmp).startsWith("BM"));
    QImage image;
    QVERIFY(image.load(bmp, "BMP"));

    // Along a line through the bars, each module of libzint's row is dark or light in the
    // picture as libzint has it.
    const QString row = libzintRow(symbology, code.toLatin1());
    QVERIFY(!row.isEmpty());
    // modulePixels gives the width of one module in the picture, used to step from module to
    // module.
    const int module = shown.notebook->page(page)->findChild<BarcodeView *>()->modulePixels();
    // A line a quarter of the way down crosses the bars, above any caption text.
    const int y = image.height() / 4;
    int x0 = 0;
    // x0 is the first dark pixel on that line, so the left quiet zone is skipped and x0 lines up
    // with the first module, which the comparison below expects to be dark.
    while (x0 < image.width() && !isDark(image.pixel(x0, y)))
        ++x0;
    // Checked before sampling, so every pixel() call below stays inside the image.
    QVERIFY(x0 + row.size() * module <= image.width());
    QString seen;
    for (qsizetype i = 0; i < row.size(); ++i)
        seen += isDark(image.pixel(x0 + int(i) * module + module / 2, y)) ? u'1' : u'0';
    QCOMPARE(seen, row);
    // Nothing dark beyond the last module on that line: the quiet zone.
    for (int x = x0 + int(row.size()) * module; x < image.width(); ++x)
        QVERIFY(!isDark(image.pixel(x, y)));
}

void TestBarcodes::savedSymbolsDecode_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("decoded");
    // zbarimg returns the check characters of Interleaved 2 of 5, Codabar and Code 39 with
    // the data.
    QTest::newRow("upc-a") << 0 << "edCode1"
                           << ""
                           << "UPC-A:012345678820";
    QTest::newRow("interleaved 2 of 5") << 1 << "edCode2"
                                        << ""
                                        << "I2/5:001234567895";
    QTest::newRow("codabar") << 2 << "edCode3"
                             << ""
                             << "Codabar:C1234566D";
    QTest::newRow("code 39") << 4 << "edCode5"
                             << "LAB 7-A"
                             << "CODE-39:LAB 7-A4";
    QTest::newRow("code 93") << 5 << "edCode6"
                             << ""
                             << "CODE-93:CODE 93";
    QTest::newRow("code 128") << 6 << "edCode7"
                              << "Plate 7b/x"
                              << "CODE-128:Plate 7b/x";
}

void TestBarcodes::savedSymbolsDecode()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(QString, decoded);
    ShownDesigner shown;
    shown.openPage(page);
    if (!code.isEmpty())
        shown.typeCode(field.toLatin1().constData(), code);
    else
        shown.click(QStringLiteral("btnUpdate%1").arg(page + 1).toLatin1().constData());
    // The name already carries the .bmp suffix, so the file is looked up under the same name
    // below.
    shown.save(m_dir->path(), QStringLiteral("decoded.bmp"));
    // The decoded value includes the symbology name, e.g. "I2/5:001234567895" for the Interleaved
    // 2 of 5 default "0123456789".
    QCOMPARE(ToolTest::decodeImage(path(QStringLiteral("decoded.bmp"))), QStringList{decoded});
}

void TestBarcodes::cancelledSaveWritesNothing()
{
    ShownDesigner shown;
    shown.save(m_dir->path(), QStringLiteral("never"), false);
    // The folder is also the log's, so an empty listing shows that no bitmap and no log file was
    // written.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void TestBarcodes::copyPutsThePictureOnTheClipboard()
{
    ShownDesigner shown;
    shown.openPage(5);
    shown.click("btnCopy");
    const QImage copied = QApplication::clipboard()->image();
    // The clipboard picture is compared with the symbol's own image. Both are converted to RGB32
    // so a different pixel format on the clipboard does not fail the test.
    const QImage expected = shown.symbol("BarCode6")->toImage();
    QCOMPARE(copied.size(), expected.size());
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
    // A code that cannot be encoded copies nothing and goes to the log.
    QApplication::clipboard()->clear();
    // setText leaves the field unapplied; pressing the page's update button then applies a code
    // Code 93 cannot encode.
    shown.child<QLineEdit>("edCode6")->setText(QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    shown.click("btnUpdate6");
    shown.click("btnCopy");
    QVERIFY(QApplication::clipboard()->image().isNull());
    QVERIFY(log().contains("BarcodeError"));
}

void TestBarcodes::printsTheCurrentPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("upc-a") << 0 << "UPC-A:012345678820";
    QTest::newRow("code 128") << 6 << "CODE-128:123456789ABCD";
    // Empty means the page is only checked for layout; MaxiCode and PDF417 are not passed to the
    // decoder.
    QTest::newRow("maxicode") << 8 << "";
    QTest::newRow("pdf417") << 7 << "";
}

void TestBarcodes::printsTheCurrentPage()
{
    QFETCH(int, page);
    QFETCH(QString, decoded);
    ShownDesigner shown;
    shown.openPage(page);
    const QString pdf = path(QStringLiteral("page.pdf"));
    shown.printToPdf(pdf);
    shown.print("btnPrint", true);
    QVERIFY(readFile(pdf).startsWith("%PDF-"));
    QCOMPARE(ToolTest::pdfPageCount(pdf), 1);
    QVERIFY(readFile(pdf).contains(pdfTitle(QStringLiteral("Vastel Lab Bar Codes"))));
    // No override cursor is left after printing, so the busy cursor set for the print was removed.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The symbol (with its quiet zone) stands half an inch from the paper's left and top
    // edges, half an inch high.
    constexpr int dpi = 200;
    QImage printed;
    QVERIFY(printed.load(ToolTest::renderPdfPage(pdf, dpi)));
    QRect ink;
    // Only the upper half of the rendered page is searched; the ink rectangle grows to cover every
    // dark pixel found there.
    for (int y = 0; y < printed.height() / 2; ++y) {
        for (int x = 0; x < printed.width(); ++x) {
            if (isDark(printed.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(ink.isValid());
    // At 200 dpi, half an inch is 100 pixels; the top may sit between 98 and 110, i.e. up to a
    // twentieth of an inch lower.
    QVERIFY2(ink.top() >= dpi / 2 - 2 && ink.top() <= dpi / 2 + dpi / 20,
             qPrintable(QString::number(ink.top())));
    // Half an inch of margin plus half an inch of symbol ends near 200 pixels; 3 pixels more are
    // allowed.
    QVERIFY2(ink.bottom() <= dpi + 3, qPrintable(QString::number(ink.bottom())));
    // The left edge may lie from 100 up to 139 pixels, since the quiet zone between the margin and
    // the first bar is light.
    QVERIFY2(ink.left() >= dpi / 2 && ink.left() < dpi / 2 + dpi / 5,
             qPrintable(QString::number(ink.left())));
    if (!decoded.isEmpty()) {
        QCOMPARE(ToolTest::decodeImage(ToolTest::renderPdfPage(pdf, 300)), QStringList{decoded});
    }
}

void TestBarcodes::cancelledPrintPrintsNothing()
{
    ShownDesigner shown;
    const QString pdf = path(QStringLiteral("never.pdf"));
    shown.printToPdf(pdf);
    // Both print buttons are cancelled, and neither may create the PDF or leave a busy cursor.
    shown.print("btnPrint", false);
    shown.print("btnPrintSample", false);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The sample sheet did not run: the Code 128 symbol is still in subset B.
    QVERIFY(shown.symbol("BarCode7")->shapes().firstRow.startsWith(QLatin1String(StartB)));
}

void TestBarcodes::unprintableSymbolAbortsTheDocument()
{
    ShownDesigner shown;
    shown.openPage(4);
    // setText does not leave the field, so the code "12#4" reaches the symbol only when printing
    // applies the page.
    shown.child<QLineEdit>("edCode5")->setText(QStringLiteral("12#4"));
    const QString pdf = path(QStringLiteral("aborted.pdf"));
    shown.printToPdf(pdf);
    shown.print("btnPrint", true);
    // The page was applied for the print, failed, and left no document and no hourglass.
    QCOMPARE(shown.symbol("BarCode5")->code(), QStringLiteral("12#4"));
    QVERIFY(log().contains("BarcodeError"));
    // No printed page exists after the failure, whether the file is missing or empty.
    QVERIFY(ToolTest::pdfPageCount(pdf) == 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The window goes on working.
    shown.child<QLineEdit>("edCode5")->setText(QStringLiteral("1234"));
    // The same PDF path is used again, and now one page is printed.
    shown.print("btnPrint", true);
    QCOMPARE(ToolTest::pdfPageCount(pdf), 1);
}

void TestBarcodes::printsTheSampleSheet()
{
    ShownDesigner shown;
    const QString pdf = path(QStringLiteral("samples.pdf"));
    shown.printToPdf(pdf);
    shown.print("btnPrintSample", true);
    QCOMPARE(ToolTest::pdfPageCount(pdf), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(log().isEmpty());

    // An independent reader finds the linear samples on the printed page.
    QStringList decoded = ToolTest::decodeImage(ToolTest::renderPdfPage(pdf, 300));
    // The expected list below is already in case-sensitive sort order, so sorting the readings
    // makes the check independent of the order in which the reader finds symbols.
    decoded.sort();
    // The repeated symbols of a row read once each; the supplements on their own. Code 11,
    // PDF417 and MaxiCode are beyond this reader.
    const QStringList expected = textList({
        "CODE-128:CODE 128",
        "CODE-39:1234567890ABCDEFG7",
        "CODE-39:45 OAK-TREE RD+",
        "CODE-93:CODE 93",
        "Codabar:C1234567890.D",
        "EAN-13:7376221357463",
        "EAN-2:12",
        "EAN-5:12345",
        "EAN-8:12345670",
        "I2/5:001234567895",
        "UPC-A:521000140157",
        "UPC-E:01735598",
    });
    QCOMPARE(decoded, expected);

    // The sheet leaves its settings in the symbols: Code 128 now in subset A, also once its
    // page is applied again; MaxiCode in mode 5.
    BarcodeView *code128 = shown.symbol("BarCode7");
    QCOMPARE(code128->code(), QStringLiteral("CODE 128"));
    QVERIFY(code128->shapes().firstRow.startsWith(QLatin1String(StartA)));
    shown.openPage(6);
    // Applying page 6 restores its field code but keeps the subset A that the sheet left.
    shown.click("btnUpdate7");
    QCOMPARE(code128->code(), QStringLiteral("123456789ABCD"));
    QVERIFY(code128->shapes().firstRow.startsWith(QLatin1String(StartA)));
    QCOMPARE(shown.symbol("StMaxiCodeBarcode1")->mode(), 5);
    // The sheet also leaves UPC/EAN as EAN-8 and Code 39 with its address sample, which
    // leavingACodeFieldAppliesItsPage relies on.
    QCOMPARE(shown.symbol("BarCode1")->kind(), BarcodeKind::Ean8);
    QCOMPARE(shown.symbol("BarCode5")->code(), QStringLiteral("45 OAK-TREE RD"));

    // A subset A symbol reads back as its code.
    shown.save(m_dir->path(), QStringLiteral("subset-a.bmp"));
    QCOMPARE(ToolTest::decodeImage(path(QStringLiteral("subset-a.bmp"))),
             textList({"CODE-128:123456789ABCD"}));
}

void TestBarcodes::helpAndClose()
{
    ShownDesigner shown;
    shown.click("btnHelp");
    // Checks the help shown for context 10.
    ToolTest::verifyHelpShowsContext(10);
    // Stops if the help check failed, so the close steps do not run while help may still be
    // showing.
    if (QTest::currentTestFailed())
        return;
    shown.click("btnClose");
    QVERIFY(!shown.form.isVisible());
    shown.form.show();
    // Escape hides the shown window just like the Close button.
    QTest::keyClick(&shown.form, Qt::Key_Escape);
    QVERIFY(!shown.form.isVisible());
}

// SHELL_TEST_MAIN supplies main; the moc include is needed because the Q_OBJECT test class is
// declared in this file.
SHELL_TEST_MAIN(TestBarcodes)
#include "tst_barcodes.moc"
