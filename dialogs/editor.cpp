// The Quick Edit window.
#include "dialogs/editor.h"

#include "common/Markers.h"
#include "controls/SizeGripPanel.h"
#include "dialogs/charmap.h"
#include "platform/Glyphs.h"
#include "platform/help/Help.h"
#include "platform/text/EditActions.h"
#include "platform/text/PrintDialog.h"
#include "platform/widgets/NamedButton.h"
#include "platform/widgets/NavPanelButton.h"
#include "platform/widgets/NavPanelHeader.h"
#include "windowkit/commandrunner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A header button that shows an action: its caption, and enabled while the action is.
NavPanelButton *
actionButton(QWidget *parent, const char *name, QAction *action, Glyph glyph, const QString &hint)
{
    // Strips mnemonic markers, so "&Print" becomes "Print"; the caption is taken once and does not
    // follow later text changes of the action.
    QString caption = action->text();
    caption.remove(u'&');
    auto button = new NavPanelButton(caption, glyphIcon(glyph), parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    // Copies the current state once; the connection below keeps the button in step afterwards.
    button->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    // Clicking the button triggers the action, so it runs the same handler as the action's
    // shortcut.
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    return button;
}

} // namespace

TEditForm::TEditForm(QWidget *owner, QString *text, const QString &caption)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_text(text)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    buildWindow();
    setWindowTitle(caption);
    // A null text pointer, or text equal to NoneMarker, leaves the editor empty.
    if (m_text && *m_text != NoneMarker)
        QERichEdit1->setPlainText(*m_text);
    // The rule also holds for the text the window opened with.
    QERichEdit1Change();
}

TEditForm::~TEditForm() = default;

void TEditForm::buildWindow()
{
    setObjectName(QStringLiteral("EditForm"));
    setMinimumSize(520, 466);
    resize(520, 466);
    // The dialog's own grip is off; the TSizeGripPanel at the bottom supplies the grip.
    setSizeGripEnabled(false);

    QERichEdit1 = new QPlainTextEdit(this);
    QERichEdit1->setObjectName(QStringLiteral("QERichEdit1"));
    QERichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QERichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QERichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Typing starts in the editor.
    QERichEdit1->setFocus();
    // The TypeWriter hint lets Qt fall back to a monospace face when Courier New is not installed.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    QERichEdit1->setFont(font);

    QuickEditActionList1 = new EditActions(this);
    QuickEditActionList1->setObjectName(QStringLiteral("QuickEditActionList1"));
    EditCut1 = QuickEditActionList1->cut;
    EditCopy1 = QuickEditActionList1->copy;
    EditPaste1 = QuickEditActionList1->paste;
    EditSelectAll1 = QuickEditActionList1->selectAll;
    EditUndo1 = QuickEditActionList1->undo;
    EditDelete1 = QuickEditActionList1->remove;
    EditCut1->setObjectName(QStringLiteral("EditCut1"));
    EditCopy1->setObjectName(QStringLiteral("EditCopy1"));
    EditPaste1->setObjectName(QStringLiteral("EditPaste1"));
    EditSelectAll1->setObjectName(QStringLiteral("EditSelectAll1"));
    EditUndo1->setObjectName(QStringLiteral("EditUndo1"));
    EditDelete1->setObjectName(QStringLiteral("EditDelete1"));
    // Parented to the action list and added to the window with WindowShortcut, so Ctrl+P works
    // wherever focus is inside this window.
    PrintDlg1 = new QAction(QStringLiteral("Print"), QuickEditActionList1);
    PrintDlg1->setObjectName(QStringLiteral("PrintDlg1"));
    PrintDlg1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintDlg1->setShortcutContext(Qt::WindowShortcut);
    addAction(PrintDlg1);

    JvNavPanelHeader1 = new NavPanelHeader(this);
    JvNavPanelHeader1->setObjectName(QStringLiteral("JvNavPanelHeader1"));
    btnPrint = actionButton(JvNavPanelHeader1, "btnPrint", PrintDlg1, Glyph::Print,
                            QStringLiteral("Print"));
    btnCut = actionButton(JvNavPanelHeader1, "btnCut", EditCut1, Glyph::Cut,
                          QStringLiteral("Cuts the selection and puts it on the Clipboard"));
    btnPaste = actionButton(JvNavPanelHeader1, "btnPaste", EditPaste1, Glyph::Paste,
                            QStringLiteral("Pastes Clipboard contents"));
    btnCharMap = new NavPanelButton(QStringLiteral("Char Map"), glyphIcon(Glyph::CharMap),
                                    JvNavPanelHeader1);
    btnCharMap->setObjectName(QStringLiteral("btnCharMap"));
    btnCharMap->setToolTip(QStringLiteral("Displayes a character map"));
    for (NavPanelButton *button : {btnPrint, btnCut, btnPaste, btnCharMap})
        JvNavPanelHeader1->addWidget(button);
    // The trailing stretch keeps the header buttons packed to the left.
    JvNavPanelHeader1->contentLayout()->addStretch(1);

    SizeGripPanel1 = new TSizeGripPanel(this);
    SizeGripPanel1->setObjectName(QStringLiteral("SizeGripPanel1"));
    btnOk = namedButton(SizeGripPanel1, "btnOk", QStringLiteral("OK"));
    btnOk->setDefault(true);
    // Starts disabled; the QERichEdit1Change call at the end of the constructor sets the real
    // state.
    btnOk->setEnabled(false);
    btnCancel = namedButton(SizeGripPanel1, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = namedButton(SizeGripPanel1, "btnHelp", QStringLiteral("Help"));
    auto bar = new QHBoxLayout(SizeGripPanel1);
    // The bottom-right cell stays free for the size grip.
    bar->setContentsMargins(8, 6, 8 + SizeGripPanel1->gripExtent(), 6);
    bar->addStretch(1);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    bar->addWidget(btnHelp);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvNavPanelHeader1);
    // Stretch 1 gives the editor all spare height when the window is resized; the header and
    // bottom bar keep theirs.
    layout->addWidget(QERichEdit1, 1);
    layout->addWidget(SizeGripPanel1);

    Commands::bind(this, QERichEdit1, &QPlainTextEdit::textChanged, Commands::Local,
                   [this] { QERichEdit1Change(); });
    Commands::bind(this, PrintDlg1, &QAction::triggered, Commands::Local,
                   [this] { PrintDlg1Execute(); });
    Commands::bind(this, btnCharMap, &QAbstractButton::clicked, Commands::Local,
                   [this] { CharMapButtonClick(); });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local,
                   [this] { btnCancelClick(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
}

// Runs on every text change and once from the constructor, so OK is enabled exactly while the
// document is not empty.
void TEditForm::QERichEdit1Change()
{
    // The editor holds a line as soon as it holds anything: a lone line break is one (empty)
    // line, and a trailing empty line is not counted.
    btnOk->setEnabled(!QERichEdit1->document()->isEmpty());
}

void TEditForm::btnOkClick()
{
    // Without a target string OK still closes the window with accept, but the text is not kept
    // anywhere.
    if (m_text)
        *m_text = QERichEdit1->toPlainText();
    accept();
}

void TEditForm::btnCancelClick()
{
    // Closes without writing the editor's text back, so *m_text keeps its value.
    reject();
}

void TEditForm::PrintDlg1Execute()
{
    // Prints only when the dialog is accepted; cancelling it prints nothing.
    if (ExecPrintDialog(*m_printer, this))
        PrintDlg1Accept();
}

void TEditForm::PrintDlg1Accept()
{
    // Takes the window title, which is the caption the constructor was given, as the document name
    // of the print job.
    m_printer->setDocName(windowTitle());
    QERichEdit1->print(m_printer.get());
}

void TEditForm::CharMapButtonClick()
{
    // A modal map of its own, destroyed on return; the character it copies reaches the editor only
    // through the clipboard, for example with Paste.
    TCharMapForm map(this);
    map.exec();
}

void TEditForm::btnHelpClick()
{
    Help::showContext(5, false);
}
