// A J engine as the console sees it: run a sentence, fetch a noun, clear,
// and stop a running sentence from another thread.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/JValue.h"

namespace engine {

class JEngine {
public:
    virtual ~JEngine() = default;
    // Run one J sentence; 0 or J's error number.
    virtual int Do(const QString& sentence) = 0;
    // The value of the noun `name` into value; 0 or J's error number.
    virtual int GetB(const QString& name, JValue& value) = 0;
    // Erase every name and reset the session's settings.
    virtual void Clear() = 0;

    // Asks the sentence that runs now (Do, or the reading of a value in
    // GetB) to stop with J's attention interrupt. Safe to call from any
    // thread, at any time; does nothing when nothing runs.
    virtual void Interrupt() = 0;

    // What a sentence writes to J's session output while it runs (1!:2 to
    // the screen), piece by piece in order, on the thread that runs Do.
    using OutputSink = std::function<void(const QString& text)>;
    virtual void setOutput(OutputSink sink) { m_output = std::move(sink); }

protected:
    void writeOutput(const QString& text) const
    {
        if (m_output) m_output(text);
    }

private:
    OutputSink m_output;
};

// Thrown when an engine cannot be created; what() says why.
struct EngineStartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The built-in J engine (our interpreter in j/).
std::unique_ptr<JEngine> makeBuiltinEngine();

// The engine of a run: the J library named by QUENLO_JLIB, else the built-in one.
std::unique_ptr<JEngine> makeEngine();

}  // namespace engine
