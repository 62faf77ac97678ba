// The Legal window.
#include "dialogs/eula.h"

#include "common/LoadFailed.h"
#include "platform/MessageBox.h"
#include "platform/text/PrintDialog.h"
#include "platform/text/RichText.h"
#include "platform/widgets/NamedButton.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QAction>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>

#include <exception>

// Builds every control before touching the file, so a window whose load fails is still complete
// and its opener can delete it. The printer is made here, so printer() is valid in every case.
TEULAForm::TEULAForm(QWidget *owner, const QString &folder)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("EULAForm"));
    setWindowTitle(QStringLiteral("End User License Agreement"));

    btnOk = namedButton(this, "btnOk", QStringLiteral("Close"));
    btnOk->setDefault(true);
    Image1 = AddBackgroundImage(this, "Image1");
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = RichEdit1->palette();
    // All three colour groups get the same ground and text, so the read-only agreement looks the
    // same when the window is active, inactive or disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(0xBC, 0xDB, 0xFF));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    RichEdit1->setPalette(palette);
    btnPrint = namedButton(this, "btnPrint", QStringLiteral("Print..."));

    EulaActionList1 = new QObject(this);
    EulaActionList1->setObjectName(QStringLiteral("EulaActionList1"));
    PrintDlg1 = new QAction(QStringLiteral("&Print..."), EulaActionList1);
    PrintDlg1->setObjectName(QStringLiteral("PrintDlg1"));
    PrintDlg1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintDlg1->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the window itself, with a window-wide context, so Ctrl+P prints while
    // any control of this window has focus.
    addAction(PrintDlg1);

    LayOutBodyAndButtons(this, RichEdit1, {btnPrint}, {btnOk});
    setFixedSize(760, 342);

    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { accept(); });
    // The button only triggers the action, so the button and the shortcut both reach
    // PrintDlg1Execute the same way.
    connect(btnPrint, &QPushButton::clicked, PrintDlg1, &QAction::trigger);
    Commands::bind(this, PrintDlg1, &QAction::triggered, Commands::Local,
                   [this] { PrintDlg1Execute(); });

    try {
        // folder needs its trailing separator: "app/" gives "app/EULA.DOC", while "app" would give
        // "appEULA.DOC".
        const QString path = folder + QStringLiteral("EULA.DOC");
        LoadFailed = false;
        if (!QFileInfo::exists(path)) {
            MessageBox(QStringLiteral("Can't find EULA.DOC End User License Agreement "
                                      "Document!  Please contact your vendor!"),
                       QStringLiteral("Error"), MB_ICONEXCLAMATION);
            LoadFailed = true;
            // Returns with the viewer empty and LoadFailed set, after the user has seen the
            // message.
            return;
        }
        // A loading error thrown here is caught below and reported, and LoadFailed is set to true.
        RichText::loadFile(path).toTextDocument(*RichEdit1->document());
        RichEdit1->document()->setDocumentMargin(8);
        // The reader starts at the top of the agreement.
        RichEdit1->moveCursor(QTextCursor::Start);
    } catch (const std::exception &) {
        ShowLoadError(LoadError::Loading);
        LoadFailed = true;
    }
}

TEULAForm::~TEULAForm() = default;

void TEULAForm::PrintDlg1Execute()
{
    // A cancelled dialog prints nothing. The choices made in it stay in m_printer, which lives as
    // long as the window, so the next print starts from them.
    if (ExecPrintDialog(*m_printer, this))
        PrintDlg1Accept();
}

void TEULAForm::PrintDlg1Accept()
{
    // The title is read at every print, so a caption changed after construction names the job.
    m_printer->setDocName(windowTitle());
    RichEdit1->print(m_printer.get());
}
