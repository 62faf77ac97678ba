#include "platform/help/Help.h"

#include "platform/help/HelpWindow.h"
#include "platform/system/ProgramFolder.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace {

// The topic of every help context number: the one place that ties windows to pages.
struct ContextTopic
{
    int context;
    const char *page;
};

constexpr ContextTopic ContextTopics[] = {
    {2, "topics/passphrase.html"},     // pass phrase
    {3, "topics/connect.html"},        // connect
    {5, "topics/quickedit.html"},      // Quick Edit
    {10, "topics/barcodes.html"},      // bar codes
    {11, "topics/charmap.html"},       // character map
    {12, "topics/converter.html"},     // unit converter
    {24, "topics/settings.html"},      // Settings
    {27, "topics/versions.html"},      // Versions
    {47, "topics/devices.html"},       // device selection
    {48, "topics/devicecontrol.html"}, // device control
    {49, "topics/results.html"},       // measurement table
    {50, "topics/graphs.html"},        // graph window
    {51, "topics/datasheet.html"},     // graph data sheet
    {52, "topics/picker.html"},        // experiment picker
    {53, "topics/workshop.html"},      // workshop
    {54, "topics/summary.html"},       // summary
};

QPointer<HelpWindow> &helpWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

HelpWindow *ensureWindow()
{
    QPointer<HelpWindow> &window = helpWindow();
    if (!window) {
        window = new HelpWindow(Help::helpFilePath());
        // Beside the program's windows rather than over them: at the right of the screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QSize size = window->size().boundedTo(area.size());
            window->resize(size);
            window->move(area.right() - size.width() - 16, area.top() + 48);
        }
    }
    return window;
}

// Shows the help window in front. Help is often asked for from a modal dialog; the help
// window then becomes that dialog's transient child so that the dialog does not block it.
void present(HelpWindow *window, bool topMost)
{
    if (topMost && !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->show();
    if (window->isMinimized())
        window->showNormal();
    QWidget *modal = QApplication::activeModalWidget();
    if (QWindow *handle = window->windowHandle()) {
        QWindow *owner = modal && modal != window ? modal->windowHandle() : nullptr;
        if (handle->transientParent() != owner)
            handle->setTransientParent(owner);
    }
    window->raise();
    window->activateWindow();
}

} // namespace

namespace Help {

void showContext(int context, bool topMost)
{
    HelpWindow *window = ensureWindow();
    const QString page = topicForContext(context);
    if (page.isEmpty())
        window->showMainPage();
    else
        window->showPage(page);
    present(window, topMost);
}

void showContents()
{
    HelpWindow *window = ensureWindow();
    window->showContentsPane();
    present(window, false);
}

void showIndex()
{
    HelpWindow *window = ensureWindow();
    window->showIndexPane();
    present(window, false);
    window->showIndexPane(); // the filter field takes the focus once the window is shown
}

void closeAll()
{
    QPointer<HelpWindow> &window = helpWindow();
    if (window) {
        window->close();
        window->deleteLater();
        window = nullptr;
    }
}

QString helpFilePath()
{
    return programFolder() + QStringLiteral("Vastel_Lab_Network.qch");
}

QString topicForContext(int context)
{
    const auto found =
        std::find_if(std::begin(ContextTopics), std::end(ContextTopics),
                     [context](const ContextTopic &t) { return t.context == context; });
    return found == std::end(ContextTopics) ? QString() : QString::fromLatin1(found->page);
}

QList<int> contextNumbers()
{
    QList<int> numbers;
    for (const ContextTopic &topic : ContextTopics)
        numbers.append(topic.context);
    return numbers;
}

} // namespace Help
