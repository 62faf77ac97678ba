#include "app/zel.h"

#include "net/netio.h"
#include "net/securebf.h"
#include "platform/Errors.h"
#include "platform/TcpClient.h"

#include <QCloseEvent>
#include <QShowEvent>

TZelForm *ZelForm = nullptr;
TControlForm *ControlForms[8] = {};
TObserverForm *ObserverWindow = nullptr;
TConvertForm *ConvertWindow = nullptr;
TCalcForm *CalcWindow = nullptr;
TCharMapForm *CharMapWindow = nullptr;
TForm1 *BarCodeWindow = nullptr;

TZelForm::TZelForm(QWidget *owner)
    : QMainWindow(owner)
{
    setObjectName(QStringLiteral("ZelForm"));
    tcpClient = new TcpClient(this);
    tcpClient->setObjectName(QStringLiteral("tcpClient"));
    ZelForm = this;
}

TZelForm::~TZelForm()
{
    if (ZelForm == this)
        ZelForm = nullptr;
}

void TZelForm::ShowDesktopAlert(const QString &, unsigned) {}
bool TZelForm::CheckExperimentPassPhrase(const QString &, const QString &)
{
    return false;
}
void TZelForm::AppIdle() {}
void TZelForm::File1Click() {}
void TZelForm::Workshop1Click() {}
void TZelForm::Run1Click() {}
void TZelForm::ConnecttoVessalyteCNetworkServer1Click() {}
void TZelForm::DisconnectfromVessalyteCNetworkServer1Click() {}
void TZelForm::Exit1Click()
{
    close();
}
void TZelForm::GraphsChartsWorkshop1Click() {}
void TZelForm::ViewExperiment1Click() {}
void TZelForm::PauseExpClick() {}
void TZelForm::StopExpClick() {}
void TZelForm::RunExpClick() {}
void TZelForm::FindFiles1Click() {}
void TZelForm::BarCodes1Click() {}
void TZelForm::CharacterMap1Click() {}
void TZelForm::Calculator1Click() {}
void TZelForm::Convert1Click() {}
void TZelForm::Preferences1Click() {}
void TZelForm::Contents1Click() {}
void TZelForm::Index1Click() {}
void TZelForm::UpdateSoftware1Click() {}
void TZelForm::About1Click() {}
void TZelForm::AlertMessageClick() {}
void TZelForm::Timer1Timer() {}
void TZelForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
}
void TZelForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
}
void TZelForm::FormShow() {}
void TZelForm::buildMenus() {}
void TZelForm::buildBars() {}
bool TZelForm::checkConnected(unsigned)
{
    return false;
}

// The callers' loop lives with the check it runs, so that the pass-phrase dialog's unit needs
// nothing of the main window.
bool AskExperimentPassPhrase(QWidget *, const QString &, QString *)
{
    return false;
}
