#include "window/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "window/frmQuenlo.h"

namespace window {

namespace {

void reportStartFailure(const QString& why)
{
    const QString message = QStringLiteral("Quenlo cannot start: the J engine could not be created.\n%1").arg(why);
    std::fprintf(stderr, "quenlo: %s\n", qPrintable(message.simplified()));
    QMessageBox::critical(nullptr, QStringLiteral("Quenlo"), message);
}

}  // namespace

int runQuenlo(mdulQuenlo::EngineFactory makeEngine)
{
    auto form = std::make_unique<frmQuenlo>(std::move(makeEngine));
    try {
        form->Form_Load();
    } catch (const std::exception& e) {
        reportStartFailure(QString::fromUtf8(e.what()));
        return 1;
    } catch (...) {
        reportStartFailure(QStringLiteral("unknown failure"));
        return 1;
    }
    form->show();
    const int status = QApplication::exec();
    if (form->engineStuck()) {
        // A command that would not stop still runs on the engine's thread and
        // uses the window: end the process around it. The geometry is stored.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    form.reset();  // the engine object lives until the program ends
    return status;
}

}  // namespace window
