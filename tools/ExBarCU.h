// The "Bar Codes" tool window: the bar-code designer.
#pragma once

#include "platform/barcodes/BarcodeView.h"
#include "tools/toolwindow.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class TabbedNotebook;
class WizardHeader;

// The UPC and EAN kinds that the type buttons of the first page choose, with the length and
// label of their code field.
struct UpcEanType
{
    const char *item;
    BarcodeKind kind;
    int maxLength;
    const char *label;
};
extern const UpcEanType UpcEanTypes[4];

// The bar-code designer: one symbol of each kind on the pages of a notebook, applied from
// its page's fields and options, checked, copied, saved as a bitmap and printed, with a sheet
// of samples of every kind.
class TForm1 : public ToolWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *owner = nullptr);
    ~TForm1() override;

    // The printer of the print dialog: it keeps its settings while the window lives.
    QPrinter *printer() const { return m_printer.get(); }

    void btnUpdate1Click();
    void btnUpdate2Click();
    void btnUpdate3Click();
    void btnUpdate4Click();
    void btnUpdate5Click();
    void btnUpdate6Click();
    void btnUpdate7Click();
    void edCodePDF417Exit();
    void btnUpdateMaxiCodeClick();
    void radMCMode23Click();
    void radMCMode4Click();
    void radMCMode5Click();
    void NBChange(int NewTab);
    void btnValidateClick();
    void btnCopyClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnPrintSampleClick();
    void btnCloseClick();
    void btnHelpClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One page's shared parts: its label, code field, symbol and "Update Symbol" button.
    struct Page
    {
        QWidget *widget = nullptr;
        QLabel *label = nullptr;
        QLineEdit *code = nullptr;
        BarcodeView *symbol = nullptr;
        QPushButton *update = nullptr;
        QCheckBox *showCode = nullptr;
    };

    void buildWindow();
    QWidget *buildButtons();
    Page buildPage(int index,
                   const QString &labelText,
                   const char *codeName,
                   const QString &code,
                   BarcodeView *symbol,
                   const char *updateName,
                   const char *showCodeName);
    // Lays a page out: its label, code field and options in a column at the left with the
    // "Update Symbol" button at the bottom, then `beside` if any, then the symbol with
    // `underSymbol` under it.
    void layOutPage(const Page &page,
                    const QList<QWidget *> &options,
                    QLayout *beside = nullptr,
                    QWidget *underSymbol = nullptr);
    void buildUpcEanPage();
    void buildLinearPages();
    void buildPdf417Page();
    void buildMaxiCodePage();
    QCheckBox *makeOption(const Page &page, const char *name, const QString &caption, bool checked);
    BarcodeView *makeSymbol(const char *name, BarcodeKind kind, const QString &code);
    // Binds a page's handler to its code field's exit, Return and "Update Symbol" button.
    void bindPage(const Page &page, void (TForm1::*apply)());
    // Runs apply whenever the focus leaves the control for another control of the window.
    void bindExit(QWidget *control, void (TForm1::*apply)());
    // The handler that applies linear page 1 to 6.
    static void (TForm1::*linearHandler(int page))();
    // Applies a page's code and its "Show code" box to its symbol.
    void applyCode(int page);
    // Sets the MaxiCode symbol's mode; the carrier fields are open in mode 2 only.
    void setMaxiCodeMode(int mode);
    // The symbol of the page on show.
    BarcodeView *currentSymbol() const;
    // Applies the page as its handler does, the kind of pages 1 to 6 set again too.
    void applyForPrint(int page);
    // Shows the print dialog; true when the user chose to print.
    bool executePrintDialog();
    // Runs paint on a new document of the printer, at inches on its page.
    void printDocument(const std::function<void(QPainter &, double, double)> &paint);
    void printSampleSheet(QPainter &painter, double dpiX, double dpiY);

    WizardHeader *JvgWizardHeader1 = nullptr;
    QLabel *Image1 = nullptr;
    TabbedNotebook *NB = nullptr;
    Page m_pages[9];

    QGroupBox *rgType = nullptr;
    QButtonGroup *m_typeButtons = nullptr;
    QLineEdit *edSupp = nullptr;
    QCheckBox *cbSupp = nullptr;
    QCheckBox *cbTallGuardBars = nullptr;
    QCheckBox *cbBearerBars = nullptr;
    QCheckBox *cbShowGuardChars3 = nullptr;
    QCheckBox *cbPDF417Truncated = nullptr;
    QRadioButton *radMCMode23 = nullptr;
    QRadioButton *radMCMode4 = nullptr;
    QRadioButton *radMCMode5 = nullptr;
    QLineEdit *edMCCountryCode = nullptr;
    QLineEdit *edMCPostalCode = nullptr;
    QLineEdit *edMCServiceClass = nullptr;

    QPushButton *btnPrint = nullptr;
    QPushButton *btnValidate = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnPrintSample = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QHash<const QObject *, void (TForm1::*)()> m_exitHandlers;
};
