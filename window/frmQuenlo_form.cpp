// The window's load, resize and unload handlers, and StartJdll.
#include <QApplication>
#include <QSettings>

#include "window/Twips.h"
#include "window/frmQuenlo.h"

namespace {

QSettings storedSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quenlo"), QStringLiteral("Quenlo"));
}

// A missing key, or a stored text that is not a finite number, gives the default.
float readGeometry(QSettings& settings, const char* key, float fallback)
{
    const QVariant stored = settings.value(QLatin1String(key));
    if (!stored.isValid())
        return fallback;
    return window::settingValue(stored.toString()).value_or(fallback);
}

// A width or height too small to show a window (not positive, or under
// the smallest size kept) gives the default too: such a window is never mapped.
constexpr float kSmallestSize = 300;  // twips: 20 pixels at 96 dpi

float readSize(QSettings& settings, const char* key, float fallback)
{
    const float size = readGeometry(settings, key, fallback);
    return size >= kSmallestSize ? size : fallback;
}

}  // namespace

void frmQuenlo::Form_Load()
{
    QSettings settings = storedSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    setOuterLeft(readGeometry(settings, "MainLeft", 1000));
    setOuterTop(readGeometry(settings, "MainTop", 1000));
    setOuterWidth(readSize(settings, "MainWidth", 6135));
    setOuterHeight(readSize(settings, "MainHeight", 3615));

    if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
        const float screenW = screenWidth();
        const float windowW = outerWidth();
        const float screenH = screenHeight();
        const float windowH = outerHeight();
        moveOuter((screenW - windowW) / 2, (screenH - windowH) / 2);
    }

    StartJdll();
    mnuClearJ_Click();
}

// The engine is made on its own thread, where every later call on it runs.
void frmQuenlo::StartJdll()
{
    m_worker.runAndWait([this] {
        std::unique_ptr<engine::JEngine> made = m_makeEngine();
        if (!made)
            throw engine::EngineStartError("the J engine factory returned no engine");
        made->setOutput([this](const QString& text) {
            std::lock_guard lock(m_outputMutex);
            m_output += text;
        });
        objJdll = std::move(made);
    });
    setWindowTitle(QStringLiteral("J言語 JDLL Server For j601c"));
}

void frmQuenlo::Form_Resize()
{
    window::applyResizeRules(outerWidth(), outerHeight(), m_fields);
    applyFieldSizes();
}

void frmQuenlo::Form_Unload(int& Cancel)
{
    Q_UNUSED(Cancel);  // the window always closes

    // The program's other windows, newest first; this window stays to the end.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* other = windows.at(i);
        if (other != this && other->isVisible() && (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
            other->close();
    }

    if (isMinimized())
        return;  // what an earlier close stored stays

    QSettings settings = storedSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("MainLeft"), window::settingText(outerLeft()));
    settings.setValue(QStringLiteral("MainTop"), window::settingText(outerTop()));
    settings.setValue(QStringLiteral("MainWidth"), window::settingText(outerWidth()));
    settings.setValue(QStringLiteral("MainHeight"), window::settingText(outerHeight()));
    settings.endGroup();
    settings.sync();
}
