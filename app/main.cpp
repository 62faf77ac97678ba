#include "app/splash.h"
#include "app/zel.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/VisualStyle.h"

#include <QThread>

#include <exception>

namespace {

// The pause with the splash on the screen before the message loop starts. The environment
// variable VASTEL_STARTUP_PAUSE_MS shortens it (the tests do).
int startupPauseMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("VASTEL_STARTUP_PAUSE_MS", &ok);
    return ok && fromEnvironment >= 0 ? fromEnvironment : 5000;
}

} // namespace

int main(int argc, char *argv[])
{
    ExceptionLog app(argc, argv);
    QApplication::setStyle(new VisualStyle);
    // The window-class name the desktop groups the program's windows by.
    QCoreApplication::setApplicationName(QStringLiteral("VastelDoviru"));

    SingleInstance instance(QStringLiteral("VASTELDOVIRU.MUTEX"));
    if (instance.alreadyRunning())
        return 0;

    try {
        SplashForm = new TSplashForm;
        SplashForm->show();
        QCoreApplication::processEvents();

        auto form = new TZelForm;
        QObject::connect(&instance, &SingleInstance::restoreRequested, form,
                         [form] { restoreWindow(form); });

        QThread::msleep(startupPauseMs());
        form->show();
        const int result = app.exec();
        delete form;
        return result;
    } catch (const Exception &error) {
        MessageBox(error.message(), QStringLiteral("Vastel Lab Network"), MB_ICONSTOP);
    } catch (const std::exception &) {
        MessageBox(QString(), QStringLiteral("Vastel Lab Network"), MB_ICONSTOP);
    }
    return 0;
}
