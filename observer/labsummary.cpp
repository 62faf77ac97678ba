// The unit of TSummaryForm, the experiment summary viewer.
#include "observer/labsummary.h"

#include "controls/SizeGripPanel.h"
#include "platform/files/SaveFile.h"
#include "platform/help/Help.h"
#include "platform/text/RichText.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtMath>

namespace {

const QString summaryFontName = QStringLiteral("Courier New");
constexpr int summaryPointSize = 10;

// No button answers Enter: the window has neither a default nor a cancel button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = MakeButton(parent, name, caption);
    button->setMinimumWidth(80);
    return button;
}

} // namespace

// The window has a title bar with only a close button. Because it is a tool window it stays over
// its owner. The printer is created once, with the window, so the print dialog edits the same
// printer each time and the choices made there carry over to later prints from this window.
TSummaryForm::TSummaryForm(QWidget *owner, const QString &summaryText)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , SummaryText(summaryText)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("SummaryForm"));
    setWindowTitle(QStringLiteral("Experiment Summary"));
    resize(600, 440);
    setSizeGripEnabled(false);

    // The text is shown read-only and unwrapped, so a long summary line runs to the right rather
    // than breaking. The edit does the scrolling, with both scroll bars always showing.
    ExpSummaryEdit1 = new QTextEdit(this);
    ExpSummaryEdit1->setObjectName(QStringLiteral("ExpSummaryEdit1"));
    ExpSummaryEdit1->setReadOnly(true);
    ExpSummaryEdit1->setAcceptRichText(false);
    ExpSummaryEdit1->setLineWrapMode(QTextEdit::NoWrap);
    ExpSummaryEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ExpSummaryEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(summaryFontName);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(summaryPointSize);
    ExpSummaryEdit1->setFont(font);
    // The document's default font is set as well as the widget's, so the layout measures the plain
    // text in the fixed-pitch font. The width read in showEvent depends on this.
    ExpSummaryEdit1->document()->setDefaultFont(font);
    ExpSummaryEdit1->document()->setDocumentMargin(6);
    QPalette palette = ExpSummaryEdit1->palette();
    // The same base and text colours are set for the active, inactive and disabled groups, so the
    // light blue background does not change when the window loses focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(188, 219, 255));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    ExpSummaryEdit1->setPalette(palette);

    // A plain child object serves as the action's parent. It is owned by the window and destroyed
    // with it.
    ExpSummaryActionList1 = new QObject(this);
    ExpSummaryActionList1->setObjectName(QStringLiteral("ExpSummaryActionList1"));
    PrintDlg1 = new QAction(QStringLiteral("&Print..."), ExpSummaryActionList1);
    PrintDlg1->setObjectName(QStringLiteral("PrintDlg1"));
    PrintDlg1->setProperty("category", QStringLiteral("Dialog"));
    PrintDlg1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintDlg1->setShortcutContext(Qt::WindowShortcut);
    // A shortcut only fires for an action that is added to a widget in the window. Adding it to
    // the dialog makes Ctrl+P work wherever the focus is inside this window.
    addAction(PrintDlg1);
    Commands::bind(this, PrintDlg1, &QAction::triggered, Commands::Local,
                   [this] { PrintDlg1Execute(); });

    ExpSummaryMenu1 = new QMenu(this);
    ExpSummaryMenu1->setObjectName(QStringLiteral("ExpSummaryMenu1"));
    QAction *copy1 = ExpSummaryMenu1->addAction(QStringLiteral("Copy"));
    copy1->setObjectName(QStringLiteral("Copy1"));
    Commands::bind(this, copy1, &QAction::triggered, Commands::Local, [this] { Copy1Click(); });
    QAction *save1 = ExpSummaryMenu1->addAction(QStringLiteral("Save"));
    save1->setObjectName(QStringLiteral("Save1"));
    Commands::bind(this, save1, &QAction::triggered, Commands::Local, [this] { btnSaveClick(); });
    // The custom policy replaces the edit's standard context menu with the Copy and Save menu.
    // popup does not block, so the command returns at once.
    ExpSummaryEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ExpSummaryEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        Commands::run(this, Commands::Local, nullptr,
                      [&] { ExpSummaryMenu1->popup(ExpSummaryEdit1->mapToGlobal(pos)); });
    });

    // The save dialog is kept for the life of the window, so a second save starts from the folder
    // and name of the first. A name typed without an extension gets "doc" appended.
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Experiment Summary files (*.doc)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("doc"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setOption(QFileDialog::ReadOnly, false);

    SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    btnPrint = makeButton(SizeGripPanel1, "btnPrint", QStringLiteral("Print..."));
    btnSave = makeButton(SizeGripPanel1, "btnSave", QStringLiteral("Save..."));
    btnCopy = makeButton(SizeGripPanel1, "btnCopy", QStringLiteral("Copy"));
    btnOk = makeButton(SizeGripPanel1, "btnOk", QStringLiteral("Close"));
    btnHelp = makeButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));
    // The Print button triggers the action rather than calling PrintDlg1Execute itself, so the
    // button and Ctrl+P take one path.
    Commands::bind(this, btnPrint, &QPushButton::clicked, Commands::Local,
                   [this] { PrintDlg1->trigger(); });
    Commands::bind(this, btnSave, &QPushButton::clicked, Commands::Local,
                   [this] { btnSaveClick(); });
    Commands::bind(this, btnCopy, &QPushButton::clicked, Commands::Local, [this] { Copy1Click(); });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { accept(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });

    auto *bar = new QHBoxLayout(SizeGripPanel1);
    // Room on the right for the size grip.
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addWidget(btnPrint);
    bar->addWidget(btnSave);
    bar->addWidget(btnCopy);
    // Print, Save and Copy sit at the left and Close and Help at the right. The stretch takes the
    // space between them.
    bar->addStretch();
    bar->addWidget(btnOk);
    bar->addWidget(btnHelp);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives the edit all extra height, and the button bar keeps its own.
    layout->addWidget(ExpSummaryEdit1, 1);
    layout->addWidget(SizeGripPanel1);
}

TSummaryForm::~TSummaryForm() = default;

void TSummaryForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on a restore from
    // minimised. Only a show made by the program loads the text and sizes the window, so a restore
    // keeps the user's size and scroll position. FormShow must run first, because the width below
    // is measured from the loaded text.
    if (!event->spontaneous()) {
        FormShow();
        // Wide enough for the text's longest line, within the screen, then centred on it.
        const QRect area = screen()->availableGeometry();
        // With no wrapping, the document is as wide as its longest line plus the 6-pixel margin on
        // each side.
        const int textWidth = qCeil(ExpSummaryEdit1->document()->size().width());
        const int chrome = width() - ExpSummaryEdit1->viewport()->width();
        // chrome is everything outside the viewport: the frame and the vertical scroll bar. The
        // window never gets narrower than it is, and never wider than nine tenths of the screen.
        // Example: text 900 plus chrome 40 on a 1920-pixel screen gives 940; text 300 leaves the
        // width at 600.
        resize(qBound(width(), textWidth + chrome, area.width() * 9 / 10), height());
        // rect() is in the window's own coordinates, so subtracting its centre from the screen's
        // centre gives the top-left corner that centres the window.
        move(area.center() - rect().center());
    }
}

void TSummaryForm::FormShow()
{
    ExpSummaryEdit1->setPlainText(SummaryText);
}

void TSummaryForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TSummaryForm::FormResize()
{
    // The viewport is repainted after every resize, so the text area is redrawn at the new size.
    ExpSummaryEdit1->viewport()->update();
}

void TSummaryForm::keyPressEvent(QKeyEvent *event)
{
    // Without a cancel button Esc leaves the window open.
    if (!SwallowEscape(event))
        QDialog::keyPressEvent(event);
}

void TSummaryForm::PrintDlg1Execute()
{
    // The dialog writes the user's printer and page choices into m_printer. Only an accepted
    // dialog goes on to print.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() == QDialog::Accepted)
        PrintDlg1Accept();
}

void TSummaryForm::PrintDlg1Accept()
{
    // The print job carries the window's caption as its title.
    m_printer->setDocName(windowTitle());
    // QTextEdit::print lays the whole document out on the printer's pages, not only the part in
    // view.
    ExpSummaryEdit1->print(m_printer.get());
}

void TSummaryForm::Copy1Click()
{
    // The whole text, whatever is selected.
    QApplication::clipboard()->setText(ExpSummaryEdit1->toPlainText());
}

void TSummaryForm::btnSaveClick()
{
    // An accepted dialog is still checked for a selected file before the first one is read.
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString path = SaveDialog1->selectedFiles().constFirst();
    runSave([this, &path] {
        // The file is built from the edit's current text, in the same font and size as the window,
        // so the saved document lines up as the window shows it.
        RichText::saveFile(path,
                           RichTextDocument::fromPlainText(ExpSummaryEdit1->toPlainText(),
                                                           summaryFontName, summaryPointSize));
    });
}

void TSummaryForm::btnHelpClick()
{
    Help::showContext(54, false);
}
