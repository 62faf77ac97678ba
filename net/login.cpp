// The unit of TLoginForm, the connect dialog.
#include "net/login.h"

#include "platform/ExceptionLog.h"
#include "platform/Glyphs.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/help/Help.h"
#include "platform/widgets/NamedButton.h"
#include "platform/widgets/PasswordReveal.h"
#include "platform/widgets/UpDown.h"
#include "platform/widgets/WizardHeader.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

// loadProfile reads Host, Port and TimeOut under this section name.
const char *const TLoginForm::ProfileSection = "VastelDoviru";

namespace {

// What the fields hold until the profile has a last logon.
const int DefaultPort = 51007;
const int DefaultTimeOut = 5;
// Accepted port numbers; the field takes five digits, so a typed 80 is raised to 49152 and 99999
// is lowered to 65535 once the field is left.
const int PortMinimum = 49152;
const int PortMaximum = 65535;
// Accepted time-out in seconds; with two digits allowed, a typed 0 becomes 1 and 99 becomes 60
// once the field is left.
const int TimeOutMinimum = 1;
const int TimeOutMaximum = 60;

// Brings a number outside its field's range to the nearest end of the range.
void clampField(QLineEdit *edit, int minimum, int maximum)
{
    // An empty field fails toInt, so ok stays false and the field stays empty for btnOkClick to
    // refuse; a value already in range is not rewritten.
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    if (ok && (value < minimum || value > maximum))
        edit->setText(QString::number(qBound(minimum, value, maximum)));
}

// A number field holds digits only and, once left, a value inside its range.
void setNumberField(QLineEdit *edit, int maxLength, int minimum, int maximum)
{
    edit->setMaxLength(maxLength);
    // The pattern also accepts empty text, so a field can be cleared while typing; the range is
    // enforced later by clampField on editingFinished, which fires on Enter or when focus leaves.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The edit is the connection's context, so the lambda is disconnected when the field is
    // destroyed.
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [=] { clampField(edit, minimum, maximum); });
}

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Builds the widgets, lays them out and wires the buttons, the timer and the time-out controls
// before loading the profile. Filling the time-out field then moves the up-down through
// textChanged.
TLoginForm::TLoginForm(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Vastel Lab Network"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    JvgWizardHeader1 = new WizardHeader(this);
    JvgWizardHeader1->setObjectName(QStringLiteral("JvgWizardHeader1"));
    JvgWizardHeader1->setCaption(QStringLiteral("Vessalyte C Network"));
    JvgWizardHeader1->setComment(QStringLiteral("Connect to a Vessalyte C Network Server"));
    JvgWizardHeader1->setGlyph(glyphIcon(Glyph::Network));

    HostEdit1 = new QLineEdit(this);
    HostEdit1->setObjectName(QStringLiteral("HostEdit1"));
    HostEdit1->setToolTip(QStringLiteral("Enter IP Address or Host Name"));

    PortEdit1 = new QLineEdit(QString::number(DefaultPort), this);
    PortEdit1->setObjectName(QStringLiteral("PortEdit1"));
    PortEdit1->setToolTip(QStringLiteral("Server Port Default:  51007"));
    setNumberField(PortEdit1, 5, PortMinimum, PortMaximum);

    PWEdit1 = new QLineEdit(this);
    PWEdit1->setObjectName(QStringLiteral("PWEdit1"));
    PWEdit1->setToolTip(QStringLiteral("Enter the Password assigned to the Server"));
    PWEdit1->setMaxLength(20);
    PWEdit1->setEchoMode(QLineEdit::Password);
    ExceptionLog::markSecret(PWEdit1);

    TimeOutEdit1 = new QLineEdit(QString::number(DefaultTimeOut), this);
    TimeOutEdit1->setObjectName(QStringLiteral("TimeOutEdit1"));
    TimeOutEdit1->setToolTip(QStringLiteral("Connect Timeout Default:  5 seconds"));
    setNumberField(TimeOutEdit1, 2, TimeOutMinimum, TimeOutMaximum);
    TimeOutEdit1->setFixedWidth(44);
    TimeOutUpDown1 = new UpDown(this);
    TimeOutUpDown1->setObjectName(QStringLiteral("TimeOutUpDown1"));
    TimeOutUpDown1->setRange(TimeOutMinimum, TimeOutMaximum);
    TimeOutUpDown1->setPosition(DefaultTimeOut);
    TimeOutUpDown1->setWrap(true);

    ShowPPBox1 = new QCheckBox(QStringLiteral("Show Password"), this);
    ShowPPBox1->setObjectName(QStringLiteral("ShowPPBox1"));

    btnOk = namedButton(this, "btnOk", QStringLiteral("Connect"));
    btnOk->setDefault(true);
    btnCancel = namedButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = namedButton(this, "btnHelp", QStringLiteral("Help"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ticks every twenty seconds. The timer is handed to PasswordReveal together with the check
    // box and the password field.
    Timer1->setInterval(20000);

    auto fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(fieldLabel(QStringLiteral("Server IP or Host Name"), HostEdit1, this), 0, 0);
    fields->addWidget(HostEdit1, 0, 1, 1, 3);
    fields->addWidget(fieldLabel(QStringLiteral("Port"), PortEdit1, this), 1, 0);
    fields->addWidget(PortEdit1, 1, 1);
    auto timeOut = new QHBoxLayout;
    timeOut->setSpacing(1);
    timeOut->addWidget(TimeOutEdit1);
    timeOut->addWidget(TimeOutUpDown1);
    fields->addWidget(fieldLabel(QStringLiteral("Timeout"), TimeOutEdit1, this), 1, 2,
                      Qt::AlignRight);
    fields->addLayout(timeOut, 1, 3);
    auto passwordLabel = fieldLabel(QStringLiteral("Enter Server Password"), PWEdit1, this);
    // The password label sits above its field in the value columns, not in column 0, so rows 2 to
    // 4 line up under the host and port fields.
    fields->addWidget(passwordLabel, 2, 1, 1, 3);
    fields->addWidget(PWEdit1, 3, 1, 1, 3);
    fields->addWidget(ShowPPBox1, 4, 1, 1, 3);
    fields->setColumnStretch(1, 1);

    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 12);
    body->setSpacing(14);
    body->addLayout(fields);
    body->addLayout(buttons);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvgWizardHeader1);
    layout->addLayout(body);
    // The width is fixed at 420 pixels and the height is taken from the finished layout, so this
    // must come after every row has been added.
    setFixedSize(QSize(420, sizeHint().height()));
    // Tab follows the fields as they are laid out: the time-out sits beside the port.
    const QList<QWidget *> tabOrder{HostEdit1,  PortEdit1, TimeOutEdit1, PWEdit1,
                                    ShowPPBox1, btnOk,     btnCancel,    btnHelp};
    // Each call places the second widget right after the first; starting at 1 chains the eight
    // widgets through seven calls.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    Commands::bind(this, btnOk, &QPushButton::clicked, Commands::Local, [this] { btnOkClick(); });
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local, [this] { reject(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
    Commands::bind(this, ShowPPBox1, &QCheckBox::toggled, Commands::Local,
                   [this] { ShowPPBox1Click(); });
    Commands::bindTick(this, Timer1, [this] { Timer1Timer(); });
    // The up-down and the time-out field follow each other: a step writes the number into the
    // field, and typed text moves the up-down through timeOutEdited.
    connect(TimeOutUpDown1, &UpDown::positionChanged, this, [this](int position) {
        Commands::run(this, Commands::Local, nullptr,
                      [&] { TimeOutEdit1->setText(QString::number(position)); });
    });
    connect(TimeOutEdit1, &QLineEdit::textChanged, this, [this](const QString &text) {
        Commands::run(this, Commands::Local, nullptr, [&] { timeOutEdited(text); });
    });

    // Overwrites the defaults set above with the stored logon, when there is one.
    loadProfile();
    // With the server filled in from the last logon, only the password is left to type.
    if (!HostEdit1->text().isEmpty())
        PWEdit1->setFocus();

    CentreOnScreen(this);
}

void TLoginForm::loadProfile()
{
    try {
        const Profile profile;
        const QString section = QString::fromLatin1(ProfileSection);
        // Host decides whether a last logon is stored at all: without it, port and time-out keep
        // their defaults even if values for them are stored.
        if (!profile.valueExists(section, QStringLiteral("Host")))
            return;
        HostEdit1->setText(profile.readString(section, QStringLiteral("Host"), QString()));
        // A missing Port or TimeOut falls back to the default. Stored values are shown as they
        // are: setText does not emit editingFinished, so they are not clamped until the user
        // leaves the field.
        PortEdit1->setText(
            QString::number(profile.readInteger(section, QStringLiteral("Port"), DefaultPort)));
        // Setting this text emits textChanged, which moves the up-down to the stored time-out.
        TimeOutEdit1->setText(QString::number(
            profile.readInteger(section, QStringLiteral("TimeOut"), DefaultTimeOut)));
    } catch (const std::exception &) {
        // An unreadable profile leaves the form's own values.
    }
}

void TLoginForm::timeOutEdited(const QString &text)
{
    // Text that is not a number, such as an empty field, leaves the up-down where it was.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        TimeOutUpDown1->setPosition(value);
}

TLoginForm::Entries TLoginForm::entries() const
{
    // The fields are handed over as typed text: port and time-out are neither parsed nor
    // range-checked here.
    return {HostEdit1->text(), PortEdit1->text(), PWEdit1->text(), TimeOutEdit1->text()};
}

// Checks host, port and time-out in that order and shows one box for the first empty field,
// leaving the dialog open. An empty password is not refused.
void TLoginForm::btnOkClick()
{
    const QString alert = QStringLiteral("Alert");
    if (HostEdit1->text().isEmpty()) {
        MessageBox(QStringLiteral("IP or Address field must contain a value!"), alert,
                   MB_ICONEXCLAMATION);
        return;
    }
    if (PortEdit1->text().isEmpty()) {
        MessageBox(QStringLiteral("Port field must contain a value!"), alert, MB_ICONEXCLAMATION);
        return;
    }
    if (TimeOutEdit1->text().isEmpty()) {
        MessageBox(QStringLiteral("Timeout field must contain a value!"), alert,
                   MB_ICONEXCLAMATION);
        return;
    }
    accept();
}

void TLoginForm::ShowPPBox1Click()
{
    // Runs on every toggle; Timer1Timer hands the same check box, field and timer to remask on
    // each tick.
    PasswordReveal::follow(ShowPPBox1, PWEdit1, Timer1);
}

void TLoginForm::Timer1Timer()
{
    PasswordReveal::remask(ShowPPBox1, PWEdit1, Timer1);
}

void TLoginForm::btnHelpClick()
{
    Help::showContext(3, false);
}

void TLoginForm::keyPressEvent(QKeyEvent *event)
{
    // Connect is both the default and the cancel button: Enter and Esc run its checks.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        // Enter has finished the field being edited already; Esc leaves it just the same, so
        // a number typed there is brought into its range before it is used.
        if (event->key() == Qt::Key_Escape) {
            // When focus is on the check box, a button or nothing at all, the cast yields null and
            // nothing is emitted.
            if (auto edit = qobject_cast<QLineEdit *>(focusWidget()))
                Q_EMIT edit->editingFinished();
        }
        // Empty fields are refused here as well, so Esc on a half-filled form shows the same box
        // as Connect.
        btnOkClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
