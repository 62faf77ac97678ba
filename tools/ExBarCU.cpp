// The "Bar Codes" tool window: the bar-code designer.
#include "tools/ExBarCU.h"

#include "platform/CursorGuard.h"
#include "platform/Errors.h"
#include "platform/Glyphs.h"
#include "platform/files/SaveFile.h"
#include "platform/help/Help.h"
#include "platform/widgets/TabbedNotebook.h"
#include "platform/widgets/WizardHeader.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

// One entry per radio button on the UPC/EAN page, in button-id order. Each entry holds the item
// name (the button's text and object name), the symbol kind, the code field's maximum length and
// the label text. btnUpdate1Click indexes this table by the checked id.
const UpcEanType UpcEanTypes[4] = {
    {"UPC_A", BarcodeKind::UpcA, 12, "Code: 11 or 12 Numeric "},
    {"UPC_E", BarcodeKind::UpcE, 6, "Code: 6 Numeric "},
    {"EAN_13", BarcodeKind::Ean13, 13, "Code: 12 or 13 Numeric "},
    {"EAN_8", BarcodeKind::Ean8, 8, "Code: 7 or 8 Numeric "},
};

namespace {

// The colour behind every symbol, which is also the header's gradient colour.
const QColor SymbolBackground(0xBC, 0xDB, 0xFF);
// Notebook page indices: UPC/EAN is 0, the six linear kinds are 1 to 6, PDF417 is 7 and MaxiCode
// is 8. The order of the build calls in buildWindow makes these true, and m_pages is indexed by
// the same numbers.
constexpr int UpcEanPage = 0;
constexpr int Pdf417Page = 7;
constexpr int MaxiCodePage = 8;

// "  Code 39  ": every tab caption stands between two blanks on each side.
QString tabCaption(const char *name)
{
    return QStringLiteral("  ") + QLatin1String(name) + QStringLiteral("  ");
}

// A carrier field read as a whole number, as the symbol takes it.
int readInteger(const QLineEdit *field)
{
    // Text that is not a whole number, such as an empty field or "12a", throws a ConvertError that
    // quotes the text.
    bool ok = false;
    const int value = field->text().toInt(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(field->text()));
    return value;
}

// Wraps a symbol in a sunken one-pixel panel with a one-pixel margin.
QFrame *framed(QWidget *parent, QWidget *inside)
{
    auto frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    auto layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(inside);
    return frame;
}

// One row per linear page: the tab caption, the symbol kind, the label text, object names and
// starting text for the code field and the symbol, and object names for the update button and the
// show-code box.
struct LinearPage
{
    const char *tab;
    BarcodeKind kind;
    const char *label;
    const char *codeName;
    const char *code;
    const char *symbolName;
    const char *symbolCode;
    const char *updateName;
    const char *showCodeName;
};

// Pages 1 to 6: one linear kind each.
constexpr LinearPage LinearPages[] = {
    {"Interleaved 2 of 5", BarcodeKind::Interleaved2of5, "Code: Numeric ", "edCode2", "0123456789",
     "BarCode2", "0123456789", "btnUpdate2", "cbShowCode2"},
    {"Codabar", BarcodeKind::Codabar, "Code: Numeric and -$:/.+", "edCode3", "c123456d", "BarCode3",
     "c123456d", "btnUpdate3", "cbShowCode3"},
    {"Code 11", BarcodeKind::Code11, "Code: Numeric and -", "edCode4", "1234567890", "BarCode4",
     "1234567890", "btnUpdate4", "cbShowCode4"},
    {"Code 39", BarcodeKind::Code39, "Code: Alpha-Numeric and -. $/+%*", "edCode5", "123456789",
     "BarCode5", "123456789", "btnUpdate5", "cbShowCode5"},
    {"Code 93", BarcodeKind::Code93, "Code: Alpha-Numeric and -. $/+%*", "edCode6", "CODE 93",
     "BarCode6", "CODE 93", "btnUpdate6", "cbShowCode6"},
    {"Code 128", BarcodeKind::Code128, "Code: Fill Alpha-Numeric", "edCode7", "123456789ABCD",
     "BarCode7", "123456789ABCD", "btnUpdate7", "cbShowCode7"},
};

} // namespace

// The printer exists before any page is built. The notebook's change is bound only after every
// page exists, and the MaxiCode page is selected after that, so the selection passes through
// NBChange. radMCMode4Click then sets the carrier fields' state and applies the MaxiCode page
// once.
TForm1::TForm1(QWidget *owner)
    : ToolWindow(owner, Border::Fixed)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("BarCodeForm"));
    setWindowTitle(QStringLiteral("Bar Codes"));
    // Positions on the page count from the paper's edges.
    m_printer->setFullPage(true);
    buildWindow();
    // The window size matches the size of the background picture made for Image1.
    setFixedSize(561, 397);

    Commands::bind(this, NB, &TabbedNotebook::currentChanged, Commands::Local,
                   [this] { NBChange(NB->currentIndex()); });
    NB->setCurrentIndex(MaxiCodePage);
    radMCMode4Click();
}

TForm1::~TForm1() = default;

void TForm1::buildWindow()
{
    // A label that holds the background picture. It is lowered beneath every other child, and
    // resizeEvent keeps it covering the window.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(backgroundPicture(QSize(561, 397)));
    Image1->lower();

    JvgWizardHeader1 = new WizardHeader(this);
    JvgWizardHeader1->setObjectName(QStringLiteral("JvgWizardHeader1"));
    JvgWizardHeader1->setCaption(QStringLiteral("Bar Code Designer"));
    JvgWizardHeader1->setComment(QStringLiteral("Design, print and save your own bar codes"));
    JvgWizardHeader1->setGradientColor(SymbolBackground);
    JvgWizardHeader1->setGlyph(glyphIcon(Glyph::BarCode));
    JvgWizardHeader1->setFixedHeight(48);

    NB = new TabbedNotebook(this);
    NB->setObjectName(QStringLiteral("NB"));
    NB->setTabsPerRow(4);
    NB->setAutoFillBackground(true);
    buildUpcEanPage();
    buildLinearPages();
    buildPdf417Page();
    buildMaxiCodePage();

    // A non-native save dialog limited to .bmp names. The default suffix appends "bmp" when the
    // typed name has none.
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Bitmap files (*.bmp)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("bmp"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setOption(QFileDialog::ReadOnly, false);
    SaveDialog1->setSizeGripEnabled(true);

    auto body = new QVBoxLayout;
    body->setContentsMargins(8, 6, 8, 8);
    body->setSpacing(6);
    body->addWidget(NB, 1);
    body->addWidget(buildButtons());

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvgWizardHeader1);
    layout->addLayout(body, 1);
}

QWidget *TForm1::buildButtons()
{
    auto row = new QWidget(this);
    btnPrint = MakeButton(row, "btnPrint", QStringLiteral("Print..."));
    btnValidate = MakeButton(row, "btnValidate", QStringLiteral("Validate"));
    btnSave = MakeButton(row, "btnSave", QStringLiteral("Save..."));
    btnSave->setToolTip(QStringLiteral("Save the bar code as a bmp file"));
    btnCopy = MakeButton(row, "btnCopy", QStringLiteral("Copy"));
    btnCopy->setToolTip(QStringLiteral("Copy bar code to the clipboard"));
    btnPrintSample = MakeButton(row, "btnPrintSample", QStringLiteral("Print Samples..."));
    btnPrintSample->setToolTip(QStringLiteral("Print a sample of all available bar code formats"));
    btnClose = MakeButton(row, "btnClose", QStringLiteral("Close"));
    btnHelp = MakeButton(row, "btnHelp", QStringLiteral("Help"));
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QPushButton *button :
         {btnPrint, btnValidate, btnSave, btnCopy, btnPrintSample, btnClose, btnHelp}) {
        // Seven buttons share the narrow window: each as wide as its caption needs.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 22);
        layout->addWidget(button);
        if (button == btnPrintSample)
            layout->addStretch();
    }

    Commands::bind(this, btnPrint, &QPushButton::clicked, Commands::Local,
                   [this] { btnPrintClick(); });
    Commands::bind(this, btnValidate, &QPushButton::clicked, Commands::Local,
                   [this] { btnValidateClick(); });
    Commands::bind(this, btnSave, &QPushButton::clicked, Commands::Local,
                   [this] { btnSaveClick(); });
    Commands::bind(this, btnCopy, &QPushButton::clicked, Commands::Local,
                   [this] { btnCopyClick(); });
    Commands::bind(this, btnPrintSample, &QPushButton::clicked, Commands::Local,
                   [this] { btnPrintSampleClick(); });
    Commands::bind(this, btnClose, &QPushButton::clicked, Commands::Local,
                   [this] { btnCloseClick(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
    return row;
}

// Settings shared by every symbol. Callers then change the kind-specific ones, such as bar width,
// subset and bearer bars.
BarcodeView *TForm1::makeSymbol(const char *name, BarcodeKind kind, const QString &code)
{
    auto symbol = new BarcodeView(kind, this);
    symbol->setObjectName(QLatin1String(name));
    symbol->setColors(SymbolBackground, Qt::black);
    symbol->setAddCheckChar(true);
    symbol->setBarWidth(12.0);
    symbol->setShowCode(true);
    symbol->setShowGuardChars(false);
    symbol->setCode128Subset(BarcodeView::Code128Subset::A);
    symbol->setCode(code);
    return symbol;
}

// Creates the page's label, code field, update button and show-code box on a parentless page
// widget, which the notebook adopts in addPage. A copy of the handles is stored in m_pages[index]
// and also returned. The label's object name is "Label" followed by index + 1.
TForm1::Page TForm1::buildPage(int index,
                               const QString &labelText,
                               const char *codeName,
                               const QString &code,
                               BarcodeView *symbol,
                               const char *updateName,
                               const char *showCodeName)
{
    Page page;
    page.widget = new QWidget;
    // Opaque, so that the window's background picture stays behind the notebook.
    page.widget->setAutoFillBackground(true);
    page.label = new QLabel(labelText, page.widget);
    page.label->setObjectName(QStringLiteral("Label%1").arg(index + 1));
    page.code = new QLineEdit(code, page.widget);
    page.code->setObjectName(QLatin1String(codeName));
    page.label->setBuddy(page.code);
    page.symbol = symbol;
    page.update = MakeButton(page.widget, updateName, QStringLiteral("Update Symbol"));
    page.showCode = new QCheckBox(QStringLiteral("Show code"), page.widget);
    page.showCode->setObjectName(QLatin1String(showCodeName));
    m_pages[index] = page;
    return page;
}

// The row holds three parts: the controls column (label, code, the options, then a stretch and the
// update button), an optional layout beside it, and the framed symbol column, which takes all
// spare width. underSymbol, when given, sits below the symbol.
void TForm1::layOutPage(const Page &page,
                        const QList<QWidget *> &options,
                        QLayout *beside,
                        QWidget *underSymbol)
{
    auto controls = new QVBoxLayout;
    controls->setSpacing(3);
    controls->addWidget(page.label);
    controls->addWidget(page.code);
    controls->addSpacing(2);
    for (QWidget *option : options)
        controls->addWidget(option);
    controls->addStretch(1);
    controls->addWidget(page.update, 0, Qt::AlignLeft);

    auto symbolColumn = new QVBoxLayout;
    symbolColumn->setSpacing(4);
    symbolColumn->addWidget(framed(page.widget, page.symbol), 1);
    if (underSymbol)
        symbolColumn->addWidget(underSymbol);

    auto row = new QHBoxLayout(page.widget);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    row->addLayout(controls);
    if (beside)
        row->addLayout(beside);
    row->addLayout(symbolColumn, 1);
}

QCheckBox *
TForm1::makeOption(const Page &page, const char *name, const QString &caption, bool checked)
{
    auto option = new QCheckBox(caption, page.widget);
    option->setObjectName(QLatin1String(name));
    option->setChecked(checked);
    return option;
}

// Three ways to apply the page all run the same member function: the focus leaving the code field,
// Return in that field, and the Update Symbol button.
void TForm1::bindPage(const Page &page, void (TForm1::*apply)())
{
    auto run = [this, apply] { (this->*apply)(); };
    bindExit(page.code, apply);
    Commands::bind(this, page.code, &QLineEdit::returnPressed, Commands::Local, run);
    Commands::bind(this, page.update, &QPushButton::clicked, Commands::Local, run);
}

// Records which apply function a control runs when it loses focus. eventFilter looks it up by the
// watched object.
void TForm1::bindExit(QWidget *control, void (TForm1::*apply)())
{
    m_exitHandlers.insert(control, apply);
    control->installEventFilter(this);
}

void TForm1::buildUpcEanPage()
{
    // The symbol starts with a different code from the field. The field's code replaces it at the
    // first apply of this page.
    BarcodeView *symbol = makeSymbol("BarCode1", BarcodeKind::UpcA, QStringLiteral("12345678902"));
    symbol->setTallGuardBars(true);
    const Page page = buildPage(UpcEanPage, QString::fromLatin1(UpcEanTypes[0].label), "edCode1",
                                QStringLiteral("012345678820"), symbol, "btnUpdate1", "cbShowCode");
    page.code->setMaxLength(UpcEanTypes[0].maxLength);
    cbTallGuardBars = makeOption(page, "cbTallGuardBars", QStringLiteral("Tall guard bars"), true);

    rgType = new QGroupBox(QStringLiteral("Type"), page.widget);
    rgType->setObjectName(QStringLiteral("rgType"));
    // Button ids 0 to 3 are the indices into UpcEanTypes.
    m_typeButtons = new QButtonGroup(rgType);
    auto types = new QGridLayout(rgType);
    types->setContentsMargins(8, 2, 8, 4);
    types->setVerticalSpacing(2);
    for (int i = 0; i < int(std::size(UpcEanTypes)); ++i) {
        auto item = new QRadioButton(QLatin1String(UpcEanTypes[i].item), rgType);
        item->setObjectName(QLatin1String(UpcEanTypes[i].item));
        item->setChecked(i == 0);
        m_typeButtons->addButton(item, i);
        // A two-by-two grid, filled row by row: UPC_A and UPC_E on the first row, EAN_13 and EAN_8
        // on the second.
        types->addWidget(item, i / 2, i % 2);
    }

    // The supplement under the symbol it adds to.
    auto supplement = new QWidget(page.widget);
    cbSupp = makeOption(page, "cbSupp", QStringLiteral("Encode supplemental data: 2 or 5 Numeric"),
                        false);
    // Moved into the supplement widget, so the check box sits under the symbol rather than among
    // the options.
    cbSupp->setParent(supplement);
    edSupp = new QLineEdit(QStringLiteral("12345"), supplement);
    edSupp->setObjectName(QStringLiteral("edSupp"));
    edSupp->setMaxLength(5);
    // Enabled only while cbSupp is checked, which btnUpdate1Click keeps in step.
    edSupp->setEnabled(false);
    edSupp->setFixedWidth(edSupp->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    auto supplementRow = new QHBoxLayout(supplement);
    supplementRow->setContentsMargins(0, 0, 0, 0);
    supplementRow->addWidget(cbSupp);
    supplementRow->addWidget(edSupp);
    supplementRow->addStretch();

    layOutPage(page, {rgType, page.showCode, cbTallGuardBars}, nullptr, supplement);
    NB->addPage(page.widget, tabCaption("UPC/EAN"));
    bindPage(page, &TForm1::btnUpdate1Click);
    auto apply = [this] { btnUpdate1Click(); };
    bindExit(edSupp, &TForm1::btnUpdate1Click);
    Commands::bind(this, edSupp, &QLineEdit::returnPressed, Commands::Local, apply);
    // A type choice, Return in the supplement field and a click on any of the three boxes all
    // re-run btnUpdate1Click.
    Commands::bind(this, m_typeButtons, &QButtonGroup::idClicked, Commands::Local, apply);
    for (QCheckBox *option : {cbSupp, page.showCode, cbTallGuardBars})
        Commands::bind(this, option, &QCheckBox::clicked, Commands::Local, apply);
}

// Expects a linear page number from 1 to 6 and returns that page's update handler: page 1 gives
// btnUpdate2Click, and page 6 gives btnUpdate7Click.
void (TForm1::*TForm1::linearHandler(int page))()
{
    void (TForm1::*const handlers[])() = {&TForm1::btnUpdate2Click, &TForm1::btnUpdate3Click,
                                          &TForm1::btnUpdate4Click, &TForm1::btnUpdate5Click,
                                          &TForm1::btnUpdate6Click, &TForm1::btnUpdate7Click};
    return handlers[page - 1];
}

void TForm1::buildLinearPages()
{
    for (int i = 0; i < int(std::size(LinearPages)); ++i) {
        const LinearPage &design = LinearPages[i];
        const int index = i + 1;
        BarcodeView *symbol =
            makeSymbol(design.symbolName, design.kind, QLatin1String(design.symbolCode));
        const Page page =
            buildPage(index, QLatin1String(design.label), design.codeName,
                      QLatin1String(design.code), symbol, design.updateName, design.showCodeName);
        QList<QCheckBox *> options;
        if (design.kind == BarcodeKind::Interleaved2of5) {
            cbBearerBars = makeOption(page, "cbBearerBars", QStringLiteral("Bearer Bars"), true);
            options.append(cbBearerBars);
        } else if (design.kind == BarcodeKind::Codabar) {
            cbShowGuardChars3 = makeOption(page, "cbShowGuardChars3",
                                           QStringLiteral("Show guard characters"), false);
            options.append(cbShowGuardChars3);
        }
        // Interleaved 2 of 5, Codabar and Code 11 start with bearer bars. Only page 1's handler
        // later sets them again, from cbBearerBars.
        if (index <= 3)
            symbol->setBearerBars(true);
        // The Code 128 page draws subset B, in place of the A set by makeSymbol.
        if (design.kind == BarcodeKind::Code128)
            symbol->setCode128Subset(BarcodeView::Code128Subset::B);
        QList<QWidget *> shown{page.showCode};
        for (QCheckBox *option : options)
            shown.append(option);
        layOutPage(page, shown);
        NB->addPage(page.widget, tabCaption(design.tab));
        bindPage(page, linearHandler(index));
        auto run = [this, handler = linearHandler(index)] { (this->*handler)(); };
        // For every other kind, the show-code box joins the options that re-apply the page on a
        // click.
        if (design.kind == BarcodeKind::Code11) {
            // The Code 11 symbol follows its check box when the focus leaves the box.
            bindExit(page.showCode, &TForm1::btnUpdate4Click);
        } else {
            options.append(page.showCode);
        }
        for (QCheckBox *option : options)
            Commands::bind(this, option, &QCheckBox::clicked, Commands::Local, run);
    }
}

void TForm1::buildPdf417Page()
{
    BarcodeView *symbol =
        makeSymbol("StPDF417Barcode1", BarcodeKind::Pdf417, QStringLiteral("123456789"));
    symbol->setCaption(QStringLiteral("123456789"));
    symbol->setCaptionAlignment(Qt::AlignLeft);
    // One instead of the twelve set by makeSymbol.
    symbol->setBarWidth(1);
    const Page page =
        buildPage(Pdf417Page, QStringLiteral("Code: Fill Alpha-Numeric"), "edCodePDF417",
                  QStringLiteral("123456789"), symbol, "btnUpdatePDF417", "cbShowCodePDF417");
    cbPDF417Truncated = makeOption(page, "cbPDF417Truncated", QStringLiteral("Truncated"), false);
    layOutPage(page, {page.showCode, cbPDF417Truncated});
    NB->addPage(page.widget, tabCaption("PDF417"));
    bindPage(page, &TForm1::edCodePDF417Exit);
    auto apply = [this] { edCodePDF417Exit(); };
    for (QCheckBox *option : {page.showCode, cbPDF417Truncated})
        Commands::bind(this, option, &QCheckBox::clicked, Commands::Local, apply);
    // A click on the symbol itself also re-applies the page.
    Commands::bind(this, symbol, &BarcodeView::clicked, Commands::Local, apply);
}

void TForm1::buildMaxiCodePage()
{
    BarcodeView *symbol =
        makeSymbol("StMaxiCodeBarcode1", BarcodeKind::MaxiCode, QStringLiteral("123456789"));
    symbol->setCaption(QStringLiteral("123456789"));
    symbol->setCarrierPostalCode(QStringLiteral("000000000"));
    symbol->setPixelsPerMillimeter(4.0);
    const Page page =
        buildPage(MaxiCodePage, QStringLiteral("Code: Fill Alpha-Numeric"), "edCodeMaxiCode",
                  QStringLiteral("123456789"), symbol, "btnUpdateMaxiCode", "cbShowCodeMaxiCode");

    auto modeLabel = new QLabel(QStringLiteral("MaxiCode Mode"), page.widget);
    radMCMode23 = new QRadioButton(QStringLiteral("Carrier Information"), page.widget);
    radMCMode23->setObjectName(QStringLiteral("radMCMode23"));
    radMCMode4 = new QRadioButton(QStringLiteral("Standard Symbol"), page.widget);
    radMCMode4->setObjectName(QStringLiteral("radMCMode4"));
    radMCMode4->setChecked(true);
    radMCMode5 = new QRadioButton(QStringLiteral("Full EEC"), page.widget);
    radMCMode5->setObjectName(QStringLiteral("radMCMode5"));

    // The carrier fields between the options and the symbol.
    auto carrier = new QVBoxLayout;
    carrier->setSpacing(3);
    // Adds a caption and a disabled field to the carrier column and returns the field, which
    // setMaxiCodeMode enables later.
    auto field = [&](const char *name, const QString &caption, const QString &text) {
        auto edit = new QLineEdit(text, page.widget);
        edit->setObjectName(QLatin1String(name));
        edit->setEnabled(false);
        auto label = new QLabel(caption, page.widget);
        label->setBuddy(edit);
        carrier->addWidget(label);
        carrier->addWidget(edit);
        return edit;
    };
    edMCCountryCode =
        field("edMCCountryCode", QStringLiteral("Country Code"), QStringLiteral("000"));
    edMCPostalCode =
        field("edMCPostalCode", QStringLiteral("Postal Code"), QStringLiteral("000000000"));
    edMCServiceClass =
        field("edMCServiceClass", QStringLiteral("Service Class"), QStringLiteral("000"));
    carrier->addStretch();

    // The carrier column goes between the controls and the symbol.
    layOutPage(page, {page.showCode, modeLabel, radMCMode23, radMCMode4, radMCMode5}, carrier);
    NB->addPage(page.widget, tabCaption("MaxiCode"));
    bindPage(page, &TForm1::btnUpdateMaxiCodeClick);
    Commands::bind(this, page.showCode, &QCheckBox::clicked, Commands::Local,
                   [this] { btnUpdateMaxiCodeClick(); });
    Commands::bind(this, radMCMode23, &QRadioButton::clicked, Commands::Local,
                   [this] { radMCMode23Click(); });
    Commands::bind(this, radMCMode4, &QRadioButton::clicked, Commands::Local,
                   [this] { radMCMode4Click(); });
    Commands::bind(this, radMCMode5, &QRadioButton::clicked, Commands::Local,
                   [this] { radMCMode5Click(); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a control for another one of the window applies its page, whether or not its
    // text changed; a switch to another window is no exit.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only controls registered through bindExit have a handler. For any other watched object
        // the lookup gives a null member pointer, and nothing runs.
        const auto apply = m_exitHandlers.value(watched);
        if (apply && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Commands::run(this, Commands::Local, nullptr, [this, apply] { (this->*apply)(); });
    }
    // The event always goes on to the base class, so the focus change itself is never blocked.
    return ToolWindow::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    ToolWindow::resizeEvent(event);
    Image1->setGeometry(rect());
}

// ---- applying the pages ----------------------------------------------------------------

void TForm1::btnUpdate1Click()
{
    // checkedId is -1 when no button is checked, and qMax turns that into 0, which is UPC_A.
    const UpcEanType &type = UpcEanTypes[qMax(0, m_typeButtons->checkedId())];
    const Page &page = m_pages[UpcEanPage];
    BarcodeView *symbol = page.symbol;
    symbol->setKind(type.kind);
    page.code->setMaxLength(type.maxLength);
    page.label->setText(QLatin1String(type.label));
    // The length limits only typing: a code typed for a longer type is cut here.
    if (page.code->text().size() > type.maxLength)
        page.code->setText(page.code->text().left(type.maxLength));
    symbol->setShowCode(page.showCode->isChecked());
    symbol->setTallGuardBars(cbTallGuardBars->isChecked());
    symbol->setCode(page.code->text());
    // An empty supplement means none is drawn while cbSupp is unchecked.
    symbol->setSupplementalCode(cbSupp->isChecked() ? edSupp->text() : QString());
    edSupp->setEnabled(cbSupp->isChecked());
}

// Copies the code and the show-code choice of a linear page (1 to 6) to its symbol. The handlers
// that follow add each page's own options.
void TForm1::applyCode(int page)
{
    m_pages[page].symbol->setCode(m_pages[page].code->text());
    m_pages[page].symbol->setShowCode(m_pages[page].showCode->isChecked());
}

void TForm1::btnUpdate2Click()
{
    applyCode(1);
    m_pages[1].symbol->setBearerBars(cbBearerBars->isChecked());
}

void TForm1::btnUpdate3Click()
{
    applyCode(2);
    m_pages[2].symbol->setShowGuardChars(cbShowGuardChars3->isChecked());
}

void TForm1::btnUpdate4Click()
{
    applyCode(3);
}

void TForm1::btnUpdate5Click()
{
    applyCode(4);
}

void TForm1::btnUpdate6Click()
{
    applyCode(5);
}

void TForm1::btnUpdate7Click()
{
    applyCode(6);
}

void TForm1::edCodePDF417Exit()
{
    const Page &page = m_pages[Pdf417Page];
    page.symbol->setTruncated(cbPDF417Truncated->isChecked());
    page.symbol->setCode(page.code->text());
    // The caption is the code when Show code is checked, and empty otherwise.
    page.symbol->setCaption(page.showCode->isChecked() ? page.code->text() : QString());
}

void TForm1::btnUpdateMaxiCodeClick()
{
    const Page &page = m_pages[MaxiCodePage];
    // The code is set first, so a carrier field that is not a whole number throws after the code
    // has changed but before the carrier values do. "000" reads as 0.
    page.symbol->setCode(page.code->text());
    page.symbol->setCarrierCountryCode(readInteger(edMCCountryCode));
    page.symbol->setCarrierPostalCode(edMCPostalCode->text());
    page.symbol->setCarrierServiceClass(readInteger(edMCServiceClass));
    page.symbol->setCaption(page.showCode->isChecked() ? page.code->text() : QString());
}

void TForm1::setMaxiCodeMode(int mode)
{
    // Only modes 2 and 3 encode the carrier fields.
    for (QLineEdit *field : {edMCCountryCode, edMCPostalCode, edMCServiceClass})
        field->setEnabled(mode == 2);
    m_pages[MaxiCodePage].symbol->setMode(mode);
    btnUpdateMaxiCodeClick();
}

void TForm1::radMCMode23Click()
{
    setMaxiCodeMode(2);
}

void TForm1::radMCMode4Click()
{
    setMaxiCodeMode(4);
}

void TForm1::radMCMode5Click()
{
    setMaxiCodeMode(5);
}

void TForm1::NBChange(int NewTab)
{
    // Validate is available only on the UPC/EAN page and the six linear pages, which matches the
    // check in btnValidateClick.
    btnValidate->setEnabled(NewTab != Pdf417Page && NewTab != MaxiCodePage);
}

// ---- commands ----------------------------------------------------------------------------

BarcodeView *TForm1::currentSymbol() const
{
    // The index is clamped to 0 to 8, so a notebook without a current page (-1) falls back to the
    // UPC/EAN symbol.
    return m_pages[qBound(0, NB->currentIndex(), MaxiCodePage)].symbol;
}

void TForm1::btnValidateClick()
{
    if (NB->currentIndex() < Pdf417Page)
        currentSymbol()->validate();
}

void TForm1::btnCopyClick()
{
    currentSymbol()->copyToClipboard();
}

void TForm1::btnSaveClick()
{
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString path = SaveDialog1->selectedFiles().constFirst();
    // Saves whichever page is current when Save is pressed.
    runSave([this, &path] { currentSymbol()->saveToFile(path); });
}

bool TForm1::executePrintDialog()
{
    // The dialog edits the window's single printer, so the choices made here carry over to the
    // next print.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    return dialog.exec() == QDialog::Accepted;
}

void TForm1::printDocument(const std::function<void(QPainter &, double, double)> &paint)
{
    QCoreApplication::processEvents();
    // The hourglass cursor stays until the function returns, including when an exception is
    // thrown.
    const CursorGuard hourglass;
    const double dpiX = m_printer->logicalDpiX();
    const double dpiY = m_printer->logicalDpiY();
    // A rehearsal on a picture first: a symbol that cannot be drawn raises here, before the
    // printer has started a document that would come out blank or half printed.
    {
        QPicture rehearsal;
        QPainter painter(&rehearsal);
        // paint runs twice, once here and once on the printer. Each run applies the same state
        // changes to the symbols, so both runs draw the same thing.
        paint(painter, dpiX, dpiY);
    }
    m_printer->setDocName(QStringLiteral("Vastel Lab Bar Codes"));
    QPainter painter;
    if (!painter.begin(m_printer.get()))
        throw Exception(QStringLiteral("The printer could not start the document"));
    paint(painter, dpiX, dpiY);
    painter.end();
}

// Re-applies the page's fields to its symbol before printing, so the printout follows the fields
// even after the sample sheet has reused that symbol with other kinds and codes.
void TForm1::applyForPrint(int page)
{
    switch (page) {
    case UpcEanPage:
        btnUpdate1Click();
        break;
    case Pdf417Page:
        edCodePDF417Exit();
        break;
    case MaxiCodePage:
        btnUpdateMaxiCodeClick();
        break;
    default:
        // The kind is set again before the page's handler runs. For page 4 this means the Code 39
        // symbol, whose handler only copies code and show-code.
        m_pages[page].symbol->setKind(LinearPages[page - 1].kind);
        (this->*linearHandler(page))();
        break;
    }
}

void TForm1::btnPrintClick()
{
    if (!executePrintDialog())
        return;
    const int page = qBound(0, NB->currentIndex(), MaxiCodePage);
    printDocument([this, page](QPainter &painter, double dpiX, double dpiY) {
        applyForPrint(page);
        // Drawn half an inch from the paper's left and top edges and half an inch tall.
        m_pages[page].symbol->paintAt(painter, QPointF(0.5 * dpiX, 0.5 * dpiY), 0.5 * dpiY);
    });
}

void TForm1::btnPrintSampleClick()
{
    if (!executePrintDialog())
        return;
    printDocument([this](QPainter &painter, double dpiX, double dpiY) {
        printSampleSheet(painter, dpiX, dpiY);
    });
}

// Draws with the window's own symbols and changes their kind, code, supplement and mode, so the
// on-screen symbols keep the sample values until their pages are applied again. All positions are
// in inches: UPC/EAN rows run from y 0.5 to 3.5, the linear samples sit at 4.5 to 6.5, and
// MaxiCode and PDF417 sit at 7.5, each fitted into one inch.
void TForm1::printSampleSheet(QPainter &painter, double dpiX, double dpiY)
{
    auto at = [&](BarcodeView *symbol, double y, double x) {
        symbol->paintAt(painter, QPointF(x * dpiX, y * dpiY), 0.5 * dpiY);
    };
    struct UpcEanSample
    {
        BarcodeKind kind;
        const char *code;
    };
    const UpcEanSample upcEan[] = {{BarcodeKind::UpcA, "52100014015"},
                                   {BarcodeKind::UpcE, "173559"},
                                   {BarcodeKind::Ean13, "737622135746"},
                                   {BarcodeKind::Ean8, "1234567"}};
    // Each column adds a different supplement. The empty first one draws none.
    const char *const supplements[] = {"", "12", "12345"};
    const double columns[] = {0.5, 3.0, 6.0};
    BarcodeView *upc = m_pages[UpcEanPage].symbol;
    for (int row = 0; row < int(std::size(upcEan)); ++row) {
        upc->setKind(upcEan[row].kind);
        upc->setCode(QLatin1String(upcEan[row].code));
        for (int column = 0; column < int(std::size(columns)); ++column) {
            upc->setSupplementalCode(QLatin1String(supplements[column]));
            // For example, row 2 (EAN_13) with column 1 is drawn at x = 3.0 and y = 2.5 inches,
            // carrying the supplement "12".
            at(upc, 0.5 + row, columns[column]);
        }
    }

    auto sample = [&](int page, const char *code, double y, double x) {
        BarcodeView *symbol = m_pages[page].symbol;
        symbol->setKind(LinearPages[page - 1].kind);
        symbol->setCode(QLatin1String(code));
        at(symbol, y, x);
    };
    sample(1, "0123456789", 4.5, 0.5);
    sample(2, "c1234567890d", 4.5, 3.0);
    sample(3, "0123456-12", 4.5, 5.0);
    sample(4, "1234567890ABCDEFG", 5.5, 0.5);
    sample(4, "45 OAK-TREE RD", 5.5, 4.5);
    sample(5, "CODE 93", 6.5, 0.5);

    BarcodeView *code128 = m_pages[6].symbol;
    code128->setKind(BarcodeKind::Code128);
    code128->setCode128Subset(BarcodeView::Code128Subset::A);
    code128->setCode(QStringLiteral("CODE 128"));
    // A code that fails validation throws here, during the rehearsal in printDocument, so nothing
    // is sent to the printer.
    code128->validate();
    at(code128, 6.5, 3.0);

    BarcodeView *maxiCode = m_pages[MaxiCodePage].symbol;
    // The sample sheet draws MaxiCode in mode 5, whatever mode the page has selected.
    maxiCode->setMode(5);
    maxiCode->setCode(QStringLiteral("MaxiCode"));
    maxiCode->setCaption(QStringLiteral("MaxiCode"));
    maxiCode->paintFitted(painter, QPointF(0.5 * dpiX, 7.5 * dpiY), 1.0 * dpiY);

    BarcodeView *pdf417 = m_pages[Pdf417Page].symbol;
    pdf417->setCode(QStringLiteral("PDF417"));
    pdf417->setCaption(QStringLiteral("PDF417"));
    pdf417->paintFitted(painter, QPointF(3.0 * dpiX, 7.5 * dpiY), 1.0 * dpiY);
}

void TForm1::btnCloseClick()
{
    close();
}

void TForm1::btnHelpClick()
{
    Help::showContext(10, true);
}
