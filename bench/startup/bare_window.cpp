#include <QApplication>
#include <QMainWindow>

// The start-up benchmark's reference: a program that shows one empty maximised main window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    return app.exec();
}
