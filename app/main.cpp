#include "app/zel.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TZelForm form;
    form.show();
    return app.exec();
}
