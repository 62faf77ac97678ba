// Puts each of the shell's small windows on the screen and saves a picture of it:
//   dialogs_screens OUTPUT_FOLDER   (under Xvfb or a desktop)
#include "dialogs/about.h"
#include "dialogs/charmap.h"
#include "dialogs/editor.h"
#include "dialogs/eula.h"
#include "dialogs/more.h"
#include "dialogs/preference.h"
#include "dialogs/proto.h"
#include "platform/widgets/CharMap.h"
#include "tests/support/Component.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

namespace {

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window's own picture, and the screen around it (to see a shaped window's outline).
void save(QWidget &window, const QString &folder, const QString &name)
{
    window.show();
    pause(400);
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    const QRect around = window.frameGeometry().adjusted(-20, -20, 20, 20);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .save(folder + u'/' + name + QStringLiteral("-screen.png"));
    window.hide();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    {
        TAboutForm about;
        save(about, out, QStringLiteral("about"));
    }
    {
        TMoreForm more;
        save(more, out, QStringLiteral("versions"));
    }
    {
        TEULAForm eula;
        save(eula, out, QStringLiteral("legal"));
    }
    {
        TPreferenceForm settings;
        save(settings, out, QStringLiteral("settings"));
    }
    {
        TProtoForm information;
        save(information, out, QStringLiteral("information"));
    }
    {
        QString notes = QStringLiteral("Cells seeded at 9:00, plate B turned at 10:40.\n"
                                       "Cover temperature 38.1 \u00b0C, 120 \u00b5l per well.\n");
        TEditForm editor(nullptr, &notes, QStringLiteral("Notes"));
        component<QPlainTextEdit>(&editor, "QERichEdit1")->selectAll();
        save(editor, out, QStringLiteral("quickedit"));
    }
    {
        TCharMapForm map;
        component<CharMap>(&map, "CharMap1")->setSelectedCode(0xB5);
        component<CharMap>(&map, "CharMap1")->setShowZoomPanel(true);
        save(map, out, QStringLiteral("charmap"));
        // The codes 128 to 159: the trade mark sign zoomed, then an unassigned code.
        component<CharMap>(&map, "CharMap1")->setSelectedCode(153);
        save(map, out, QStringLiteral("charmap-western"));
        component<CharMap>(&map, "CharMap1")->setSelectedCode(157);
        save(map, out, QStringLiteral("charmap-unassigned"));
    }
    return 0;
}
