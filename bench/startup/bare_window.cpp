#include <QApplication>
#include <QMainWindow>
#include <QScreen>

// The start-up benchmark's reference: a program that shows one empty maximised main window.
// Without a window manager (an X server of a benchmark's own) nobody maximises it, so it takes
// the work area itself first, as the client's main window does.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
