// The Settings window.
#include "dialogs/preference.h"

#include "common/LoadFailed.h"
#include "dialogs/proto.h"
#include "platform/Glyphs.h"
#include "platform/help/Help.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/SystemInfo.h"
#include "platform/widgets/EllipsisLabel.h"
#include "platform/widgets/NamedButton.h"
#include "platform/widgets/WizardHeader.h"
#include "windowkit/commandrunner.h"
#include "windowkit/windowparts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

// A null info falls back to SystemInfo::system(). The window does not own the pointer, so it must
// outlive the window, and Button1Click hands it on to Computer Information.
TPreferenceForm::TPreferenceForm(QWidget *owner, const SystemInfo *info)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_info(info ? info : &SystemInfo::system())
{
    setObjectName(QStringLiteral("PreferenceForm"));
    setWindowTitle(QStringLiteral("Settings"));

    Image1 = AddBackgroundImage(this, "Image1");
    JvgWizardHeader1 = new WizardHeader(this);
    JvgWizardHeader1->setObjectName(QStringLiteral("JvgWizardHeader1"));
    JvgWizardHeader1->setCaption(QStringLiteral("Settings"));
    JvgWizardHeader1->setComment(QStringLiteral("Network and System information"));
    JvgWizardHeader1->setGradientColor(QColor(0xBC, 0xDB, 0xFF));
    JvgWizardHeader1->setGlyph(glyphIcon(Glyph::Settings));

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox6 = new QGroupBox(QStringLiteral("Client Network Information"), GroupBox4);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto network = new QGridLayout(GroupBox6);
    network->setColumnStretch(1, 1);
    network->setVerticalSpacing(6);
    // Every value starts as "-", and that is what stays in any label the load below never reaches.
    const QString none = QStringLiteral("-");
    // These are rows 0 to 2 of the grid. Column 1 stretches, so the values take the width the
    // captions leave.
    ServerName = AddValueRow(GroupBox6, network, 0, QStringLiteral("Name:"), "ServerName", none);
    IP = AddValueRow(GroupBox6, network, 1, QStringLiteral("IP:"), "IP", none);
    Status = AddValueRow(GroupBox6, network, 2, QStringLiteral("Status:"), "Status", none);

    // Middle elision keeps both the start and the end of a long path visible.
    AppPathLabel1 = new EllipsisLabel(GroupBox4, Qt::ElideMiddle);
    AppPathLabel1->setObjectName(QStringLiteral("AppPathLabel1"));
    AppPathLabel1->setText(none);
    Button1 = namedButton(GroupBox4, "Button1", QStringLiteral("Computer Information"));
    Button1->setIcon(glyphIcon(Glyph::Settings));
    auto info4 = new QVBoxLayout(GroupBox4);
    info4->setSpacing(8);
    info4->addWidget(GroupBox6);
    info4->addWidget(new QLabel(QStringLiteral("Application Path:"), GroupBox4));
    info4->addWidget(AppPathLabel1);
    info4->addWidget(Button1, 0, Qt::AlignLeft);

    btnCancel = namedButton(this, "btnCancel", QStringLiteral("Close"));
    btnCancel->setDefault(true);
    btnHelp = namedButton(this, "btnHelp", QStringLiteral("Help"));
    // Below the header, which spans the whole width, the page with its margins.
    auto page = new QWidget(this);
    LayOutBodyAndButtons(page, GroupBox4, {}, {btnCancel, btnHelp});
    // With zero margins and spacing, the header meets the window's edges and the page directly.
    // Stretch 1 then gives the page all the height the header leaves.
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvgWizardHeader1);
    layout->addWidget(page, 1);
    setFixedSize(386, 306);

    // Close rejects rather than accepts, so leaving by this button reports Rejected, just as Esc
    // does.
    Commands::bind(this, btnCancel, &QPushButton::clicked, Commands::Local, [this] { reject(); });
    Commands::bind(this, btnHelp, &QPushButton::clicked, Commands::Local,
                   [this] { btnHelpClick(); });
    Commands::bind(this, Button1, &QPushButton::clicked, Commands::Local,
                   [this] { Button1Click(); });

    // The values load in order: path, name, network. A throw partway leaves the later labels at
    // "-", reports the error and sets LoadFailed for the opener.
    try {
        LoadFailed = false;
        const QString folder = programFolder();
        AppPathLabel1->setText(folder);
        ServerName->setText(m_info->computerName());
        // The network state is read once here. This window does not refresh it, unlike the timer
        // of Computer Information.
        const NetworkState state = m_info->network();
        IP->setText(state.ip);
        Status->setText(state.statusText());
    } catch (const std::exception &) {
        ShowLoadError(LoadError::Loading);
        LoadFailed = true;
    }
}

void TPreferenceForm::Button1Click()
{
    // The window is created on the stack, shown modally and destroyed on return. It reads from the
    // same m_info, so a source given by a test reaches both windows.
    TProtoForm information(this, m_info);
    information.exec();
}

void TPreferenceForm::btnHelpClick()
{
    Help::showContext(24, false);
}
