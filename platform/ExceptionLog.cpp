#include "platform/ExceptionLog.h"

#include "platform/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>

namespace {

const char *SecretProperty = "vastelSecret";

// A field that holds a secret and shows it in clear right now.
bool secretOnScreen()
{
    const auto showsSecret = [](const QLineEdit *edit) {
        return edit->property(SecretProperty).toBool() && edit->isVisible() &&
               edit->echoMode() == QLineEdit::Normal && !edit->text().isEmpty();
    };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto edit = qobject_cast<QLineEdit *>(top); edit && showsSecret(edit))
            return true;
        for (const QLineEdit *edit : top->findChildren<QLineEdit *>()) {
            if (showsSecret(edit))
                return true;
        }
    }
    return false;
}

// The name of a C++ type as it is written in the source.
QString readableTypeName(const char *mangled)
{
    int status = 0;
    char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

} // namespace

ExceptionLog::ExceptionLog(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // A write past the file-size limit (ulimit -f) would otherwise end the program; ignored,
    // the write fails with "File too large" and the save that made it says so.
    std::signal(SIGXFSZ, SIG_IGN);
}

ExceptionLog *ExceptionLog::instance()
{
    return qobject_cast<ExceptionLog *>(QCoreApplication::instance());
}

void ExceptionLog::markSecret(QWidget *field)
{
    field->setProperty(SecretProperty, true);
}

bool ExceptionLog::notify(QObject *receiver, QEvent *event)
{
    // The program's commands catch their own failures (reportCurrent); this is the last net
    // for one that slipped through. Taken before the handler runs: a handler may free its
    // object and then fail.
    const Receiver where = receiverOf(receiver);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        logCurrent(&where);
    }
    return false;
}

void ExceptionLog::reportCurrent(const QObject *where)
{
    const Receiver receiver = receiverOf(where);
    if (ExceptionLog *log = instance()) {
        log->logCurrent(&receiver);
        return;
    }
    // Without the program's application object (a test of one window) the failure is only
    // told on standard error.
    try {
        throw;
    } catch (const std::exception &error) {
        qWarning("Unhandled exception: %s", error.what());
    } catch (...) {
        qWarning("Unhandled exception");
    }
}

ExceptionLog::Receiver ExceptionLog::receiverOf(const QObject *object)
{
    return {object ? object->metaObject()->className() : "",
            object ? object->objectName() : QString()};
}

void ExceptionLog::logCurrent(const Receiver *where)
{
    try {
        throw;
    } catch (const Exception &error) {
        write(error.kind(), error.message(), where);
    } catch (const std::exception &error) {
        write(readableTypeName(typeid(error).name()), QString::fromLocal8Bit(error.what()), where);
    } catch (...) {
        write(QStringLiteral("Exception"), QString(), where);
    }
}

void ExceptionLog::log(const QString &kind, const QString &message)
{
    write(kind, message, nullptr);
}

void ExceptionLog::write(const QString &kind, const QString &message, const Receiver *receiver)
{
    if (!m_active || m_logFile.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString screenshot = takeScreenshot(stamp);

    QFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    // One entry per line; the further lines of a message are indented under it.
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    out << now.toString(Qt::ISODateWithMs) << "  " << kind << ": " << text << '\n';
    if (receiver && *receiver->className) {
        out << "    in: " << receiver->className;
        if (!receiver->objectName.isEmpty())
            out << " \"" << receiver->objectName << '"';
        out << '\n';
    }
    if (!screenshot.isEmpty())
        out << "    screenshot: " << screenshot << '\n';
}

QString ExceptionLog::takeScreenshot(const QString &stamp) const
{
    if (secretOnScreen())
        return {};
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return {};
    const QFileInfo log(m_logFile);
    // Entries within one millisecond still get pictures of their own.
    static int sequence = 0;
    const QString name =
        QStringLiteral("%1-%2-%3.jpg").arg(log.completeBaseName(), stamp).arg(++sequence);
    const QString path = log.absoluteDir().filePath(name);
    return shot.save(path, "JPG", 85) ? name : QString();
}
