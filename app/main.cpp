// The program's entry: start the toolkit with frmQuenlo as the start object.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/JEngine.h"
#include "window/startup.h"

namespace {

QtMessageHandler g_toolkitHandler = nullptr;

// Set while the toolkit starts, which is when it looks for the display.
bool g_starting = false;

// The toolkit ends the program (abort, status 134) when it finds no display,
// advising a reinstall; say plainly what is wrong and exit with status 1.
// Its own messages about the display plugin are left out.
void reportNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_starting && type != QtFatalMsg && context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (g_starting && type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "quenlo: no display could be opened (DISPLAY=%s); the console needs a graphical session\n",
                     display && *display ? display : "not set");
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[])
{
    g_toolkitHandler = qInstallMessageHandler(reportNoDisplay);
    g_starting = true;
    QApplication app(argc, argv);
    g_starting = false;
    qInstallMessageHandler(g_toolkitHandler);
    QApplication::setOrganizationName(QStringLiteral("Quenlo"));
    QApplication::setApplicationName(QStringLiteral("Quenlo"));
    return window::runQuenlo(&engine::makeEngine);
}
