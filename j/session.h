// A J session: the names that live from one sentence to the next, the
// settings, and running a sentence to its display or error number.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "j/value.h"

namespace j {

struct Settings {
    int printPrecision = 6;                       // 9!:10 / 9!:11
    std::string boxChars = "+++++++++|-";         // 9!:6 / 9!:7
    double tolerance = kTolerance;                // 9!:18 / 9!:19
    // How the session shows a verb, adverb or conjunction (9!:2 / 9!:3), in
    // order: 1 atomic, 2 boxed, 5 linear, 6 parenthesized.
    std::vector<int> verbForms{5};
};

// The names of one explicit definition's run.
struct Locals {
    std::unordered_map<std::string, Value> names;
};

// An error that carries more than its number: a message of its own in
// place of J's (x 13!:8 y), or the report of the script it ended, naming
// the script's line ("|[-13] name") after the message.
struct ScriptError : JError {
    std::string message;
    std::string report;
};

struct RunResult {
    int error = 0;            // 0 or J's error number
    std::string output;       // the display, each line ended by \n
};

// Code that recurses into boxes calls this at each level: deep nesting
// becomes J's stack error instead of overflowing the C++ stack (a no-op
// outside any session's run).
void checkNesting();

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Run one sentence as typed: the display of its result unless it was an
    // assignment, or on error a line "|" + J's message.
    RunResult run(std::string_view sentence);
    // The value of a noun: 0, or 3 for a name with no noun value (a verb, or
    // no value at all), 4 for a word that is no name.
    int get(std::string_view name, Noun& value);
    // Erase every name and reset the settings.
    void clear();

    Settings settings;

    // Where the session's output goes (1!:2 and 1!:3 to 2 or 4): written at
    // once while the sentence runs. Without a sink the text goes into the
    // running sentence's RunResult output, before the display of its result.
    std::function<void(std::string_view text)> output;
    // Write text to the session's output as above.
    void write(std::string_view text);

    // The last error a sentence met (13!:11) and its report (13!:12);
    // noted where an error ends a sentence or is caught.
    int lastError = 0;
    std::string lastErrorText;
    void noteError(int code, std::string_view report = {}, std::string_view message = {});

    // The scripts run by 0!: from files, in the order first run (4!:3).
    std::vector<std::string> scripts;

    // Where m : 0 reads the lines of a definition, up to a line ")": set by a
    // runner that reads a script (jbatch); without it m : 0 is a nonce error.
    std::function<bool(std::string& line)> readLine;

    // Inside the interpreter: the session whose sentence is running.
    static Session& current();
    // The same, or null outside any session's run (display used on its own).
    static Session* active();

    // Evaluate a sentence to its value (throws JError); for ". and 6!:2.
    Value evaluate(std::string_view sentence);

    // The one place a name is looked up: the innermost definition's locals,
    // then the globals. Null when undefined.
    const Value* find(const std::string& name) const;
    Value lookup(const std::string& name) const;     // empty Value when undefined
    void assign(const std::string& name, Value v, bool global);
    // The value assign(name, v, global) would replace, when find(name) finds
    // that same value (an update in place); null otherwise.
    Value* assignedPlace(const std::string& name, bool global);
    bool erase(const std::string& name);              // 4!:55
    // The names defined in the session (4!:1), in no particular order.
    std::vector<std::string> globalNames() const;
    // Counts erasures, so that code caching where names live can tell
    // when a cached place may be gone.
    std::uint64_t erasures() const { return m_erasures; }
    bool inExplicit() const { return !m_frames.empty(); }

    // Explicit definitions push their locals while they run.
    void pushFrame(Locals* l) { m_frames.push_back(l); }
    void popFrame() { m_frames.pop_back(); }
    // How deep the explicit frames are, and a return to that depth (a script
    // that goes on after an error in one of its lines).
    std::size_t frameDepth() const { return m_frames.size(); }
    void dropFramesTo(std::size_t depth) { m_frames.resize(depth); }

    // $: names the verb being applied by the innermost sentence.
    std::vector<const Verb*> selfStack;

    // Guards the C++ stack: deep recursion becomes J's stack error.
    void checkStack() const
    {
        char here;
        if (m_stackBase && m_stackBase - &here > kStackBudget) [[unlikely]]
            fail(ErrorCode::Stack);
    }

private:
    // How much of the C++ stack a sentence may use before it is a stack error.
    // The main thread has 8 MB; the sanitizers' frames are larger, so keep half.
    static constexpr std::ptrdiff_t kStackBudget = 3 << 20;

    std::unordered_map<std::string, Value> m_globals;
    std::vector<Locals*> m_frames;
    std::string m_written;   // session output of the running sentence, when no sink is set
    const char* m_stackBase = nullptr;
    std::uint64_t m_erasures = 0;
public:
    // When the session began (6!:1).
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

}  // namespace j
