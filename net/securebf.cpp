// The unit of TSecureForm, the pass-phrase dialog.
#include "net/securebf.h"

#include "net/netio.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/Glyphs.h"
#include "platform/help/Help.h"
#include "platform/text/AnsiText.h"
#include "platform/widgets/NamedButton.h"
#include "platform/widgets/PasswordReveal.h"
#include "windowkit/commandrunner.h"
#include "windowkit/session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The third pointer is unnamed and never read. passPhraseOut may be null; OK then closes the
// dialog without handing the phrase on.
TSecureForm::TSecureForm(QWidget *owner, QString *passPhraseOut, QString *)
    : QDialog(owner)
    , passPhraseOut(passPhraseOut)
{
    setObjectName(QStringLiteral("SecureForm"));
    setWindowTitle(QStringLiteral("Security"));
    // The dialog has a fixed size and stays on top; AskExperimentPassPhrase clears the stay-on-top
    // hint when its caller passes stayOnTop false.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Enter Security Pass Phrase"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto prompt =
        new QLabel(QStringLiteral("Enter a Pass Phrase with at least 32 characters"), GroupBox1);
    PWEdit1 = new QLineEdit(GroupBox1);
    PWEdit1->setObjectName(QStringLiteral("PWEdit1"));
    PWEdit1->setEchoMode(QLineEdit::Password);
    PWEdit1->setMaxLength(32767);
    prompt->setBuddy(PWEdit1);
    ExceptionLog::markSecret(PWEdit1);
    Label1 = new QLabel(QStringLiteral("Count:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    CountLabel1 = new QLabel(QStringLiteral("0"), GroupBox1);
    CountLabel1->setObjectName(QStringLiteral("CountLabel1"));
    CountLabel1->setMinimumWidth(40);
    ShowPPBox1 = new QCheckBox(QStringLiteral("Show Pass Phrase"), GroupBox1);
    ShowPPBox1->setObjectName(QStringLiteral("ShowPPBox1"));

    auto lock = new QLabel(GroupBox1);
    lock->setPixmap(glyphPixmap(Glyph::Lock, 32));
    auto promptRow = new QHBoxLayout;
    promptRow->addWidget(lock, 0, Qt::AlignTop);
    auto promptColumn = new QVBoxLayout;
    promptColumn->addWidget(prompt);
    promptColumn->addWidget(PWEdit1);
    promptRow->addLayout(promptColumn, 1);
    auto countRow = new QHBoxLayout;
    countRow->addSpacing(38);
    countRow->addWidget(ShowPPBox1);
    countRow->addStretch(1);
    countRow->addWidget(Label1);
    countRow->addWidget(CountLabel1);
    auto group = new QVBoxLayout(GroupBox1);
    group->addLayout(promptRow);
    group->addLayout(countRow);

    btnOk = namedButton(this, "btnOk", QStringLiteral("OK"));
    btnOk->setDefault(true);
    // OK starts disabled because the field starts empty. PWEdit1Change enables it only once the
    // text reaches MinimumLength.
    btnOk->setEnabled(false);
    btnCancel = namedButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = namedButton(this, "btnHelp", QStringLiteral("Help"));
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // The size is set after the layout is complete, so sizeHint gives the height of every row. The
    // width is pinned at 470.
    setFixedSize(QSize(470, sizeHint().height()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each 20-second tick runs Timer1Timer, which passes the check box, the edit and this timer to
    // PasswordReveal::remask.
    Timer1->setInterval(20000);

    Commands::bind(this, PWEdit1, &QLineEdit::textChanged, Commands::Local,
                   [this] { PWEdit1Change(); });
    Commands::bind(this, ShowPPBox1, &QCheckBox::toggled, Commands::Local,
                   [this] { ShowPPBox1Click(); });
    Commands::bindTick(this, Timer1, [this] { Timer1Timer(); });
    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local, [this] { reject(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });

    // Centred on the main window: the outermost of the windows that own the dialog (the
    // caller is often a window of its own, owned by the main window).
    QWidget *main = owner;
    while (main && main->parentWidget())
        main = main->parentWidget();
    if (main)
        move(main->geometry().center() - rect().center());
}

// The count is the QString size, so a character outside the Basic Multilingual Plane counts as
// two. With 31 counted characters OK stays disabled; at 32 it is enabled.
void TSecureForm::PWEdit1Change()
{
    const int count = int(PWEdit1->text().size());
    CountLabel1->setText(QString::number(count));
    btnOk->setEnabled(count >= MinimumLength);
}

void TSecureForm::ShowPPBox1Click()
{
    PasswordReveal::follow(ShowPPBox1, PWEdit1, Timer1);
}

void TSecureForm::Timer1Timer()
{
    PasswordReveal::remask(ShowPPBox1, PWEdit1, Timer1);
}

// The phrase is stored before accept(), so the caller's text is already set when exec() returns
// Accepted.
void TSecureForm::btnOkClick()
{
    if (passPhraseOut)
        *passPhraseOut = PWEdit1->text();
    accept();
}

void TSecureForm::btnHelpClick()
{
    Help::showContext(2, true);
}

// Both texts go through toAnsi. The pass phrase follows the request line as a NetString. Only a
// Done outcome counts as accepted, which for a code reply means a code of 0. Failed and OtherCode
// both give false.
bool CheckExperimentPassPhrase(TcpClient &connection,
                               const QString &experimentId,
                               const QString &passPhrase)
{
    try {
        const ReplyOutcome outcome = RunCodeRequest(
            connection, DbapiRequest::passPhraseCheck(toAnsi(experimentId)), {toAnsi(passPhrase)});
        return outcome.succeeded();
    } catch (const SocketError &) {
        // The check answers "not accepted" for every socket error; 10053 and 10054 have
        // been shown already.
        return false;
    }
}

bool AskExperimentPassPhrase(QWidget *owner,
                             const QString &experimentId,
                             QString *passPhrase,
                             bool stayOnTop)
{
    QString typed;
    QString id = experimentId;
    // typed receives the phrase when OK is pressed. id is a local copy because the constructor
    // takes a non-const pointer.
    TSecureForm dialog(owner, &typed, &id);
    if (!stayOnTop)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // The same dialog object is shown again after each refusal, so the field still holds the
    // refused phrase and OK stays enabled. Cancel is the only way out without acceptance.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The check uses the session's connection rather than one passed in by the caller.
        if (CheckExperimentPassPhrase(Session::connection(), experimentId, typed)) {
            if (passPhrase)
                *passPhrase = typed;
            return true;
        }
    }
}
