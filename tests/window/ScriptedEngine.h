// A J engine whose answers each test scripts, and which records every call,
// so that every path of the console can be reached without J. Its calls run
// on the window's engine thread; hold() lets a test keep a Do running until
// it releases it or the window interrupts it.
#pragma once
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/JEngine.h"

class ScriptedEngine : public engine::JEngine {
public:
    // Calls as "Do(sentence)", "GetB(name)", "Clear()", in order.
    QStringList calls;
    std::function<int(const QString&)> onDo = [](const QString&) { return 0; };
    std::function<int(const QString&, engine::JValue&)> onGetB = [](const QString&, engine::JValue&) { return 0; };
    std::function<void()> onClear = [] {};
    std::atomic<int> interrupts{0};
    std::atomic<bool> holding{false};   // a call waits in hold()

    int Do(const QString& sentence) override
    {
        calls << QStringLiteral("Do(%1)").arg(sentence);
        return onDo(sentence);
    }
    int GetB(const QString& name, engine::JValue& value) override
    {
        calls << QStringLiteral("GetB(%1)").arg(name);
        return onGetB(name, value);
    }
    void Clear() override
    {
        calls << QStringLiteral("Clear()");
        onClear();
    }
    void Interrupt() override
    {
        ++interrupts;
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_changed.notify_all();
    }

    // Writes to the session output, as 1!:2 would.
    void say(const QString& text) { writeOutput(text); }

    // Waits until release() (true) or Interrupt() (false); ignoreInterrupt
    // keeps waiting through interrupts, as an engine that cannot stop would.
    bool hold(bool ignoreInterrupt = false)
    {
        std::unique_lock lock(m_mutex);
        m_interrupted = false;
        holding = true;
        m_changed.wait(lock, [&] { return m_released || (m_interrupted && !ignoreInterrupt); });
        holding = false;
        const bool released = m_released;
        m_released = false;
        return released;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_interrupted = false;
};

// A factory for the window that hands out one ScriptedEngine and keeps a
// pointer to it for the test (the engine itself belongs to the window's objJdll).
inline std::function<std::unique_ptr<engine::JEngine>()> scriptedFactory(ScriptedEngine*& made)
{
    return [&made]() -> std::unique_ptr<engine::JEngine> {
        auto engine = std::make_unique<ScriptedEngine>();
        made = engine.get();
        return engine;
    };
}
