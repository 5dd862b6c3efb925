#include "j/session.h"

#include <new>
#include <stdexcept>

#include "j/display/display.h"
#include "j/interrupt.h"
#include "j/parse/parser.h"

namespace j {

namespace {

thread_local Session* t_current = nullptr;

// Makes a session current for the length of a call, restoring the outer one.
struct CurrentScope {
    Session* outer;
    explicit CurrentScope(Session* s) : outer(t_current) { t_current = s; }
    ~CurrentScope() { t_current = outer; }
};

}  // namespace

Session::Session() = default;
Session::~Session() = default;

// The one way into the running session for code far from the parser: a
// primitive's signature is (verb, nouns) and foreigns, $:, named verbs and
// the display's stack guard need the session behind them. It is thread-local
// because each engine runs its sentences on a thread of its own; run() sets
// it (and restores the outer one) for the length of the call.
Session& Session::current()
{
    return *t_current;
}

Session* Session::active() { return t_current; }

void checkNesting()
{
    if (Session* s = Session::active()) s->checkStack();
}

Value Session::evaluate(std::string_view sentence)
{
    std::vector<Token> tokens = tokenize(sentence);
    return execute(tokens).value;
}

RunResult Session::run(std::string_view sentence)
{
    CurrentScope scope(this);
    char base;
    bool outermost = m_stackBase == nullptr;
    if (outermost) m_stackBase = &base;
    // The session's comparison tolerance (9!:19) for the whole sentence;
    // sentences run inside it keep the tolerance in force (u!.t).
    ToleranceScope tolerance(outermost ? settings.tolerance : t_tolerance);
    struct ResetBase {
        Session* s;
        bool outermost;
        ~ResetBase() { if (outermost) s->m_stackBase = nullptr; }
    } reset{this, outermost};

    // Output written by this sentence, kept apart from that of a sentence
    // whose run this one is nested in.
    struct Written {
        std::string& buffer;
        std::string outer;
        explicit Written(std::string& b) : buffer(b), outer(std::move(b)) { buffer.clear(); }
        ~Written() { buffer = std::move(outer); }
    } written(m_written);

    RunResult result;
    ErrorCode code = ErrorCode::Ok;
    try {
        g_interrupt.store(false, std::memory_order_relaxed);
        std::vector<Token> tokens = tokenize(sentence);
        Execution e = execute(tokens);
        selfStack.clear();
        if (e.undefinedName && !e.assignment) fail(ErrorCode::Value);
        result.output = std::move(m_written);
        if (e.value && !e.assignment) {
            for (const std::string& line : displayLines(e.value, settings)) {
                result.output += line;
                result.output += '\n';
            }
        }
        return result;
    } catch (const ScriptError& e) {
        // The script's error: reported as it ended the script.
        selfStack.clear();
        m_frames.clear();
        noteError(int(e.code), e.report, e.message);
        result.error = int(e.code);
        result.output = std::move(m_written);
        result.output += lastErrorText;
        return result;
    } catch (const JError& e) {
        code = e.code;
    } catch (const std::bad_alloc&) {
        code = ErrorCode::OutOfMemory;
    } catch (const std::length_error&) {
        code = ErrorCode::Limit;
    } catch (const std::exception&) {
        code = ErrorCode::System;
    }
    selfStack.clear();
    m_frames.clear();
    result.error = int(code);
    noteError(result.error);
    result.output = std::move(m_written);
    result.output += lastErrorText;
    return result;
}

void Session::noteError(int code, std::string_view report, std::string_view message)
{
    lastError = code;
    lastErrorText = "|";
    lastErrorText += message.empty() ? std::string_view(errorMessage(code)) : message;
    lastErrorText += '\n';
    lastErrorText += report;
}

void Session::write(std::string_view text)
{
    if (output) output(text);
    else m_written += text;
}

int Session::get(std::string_view name, Noun& value)
{
    // As J's engine library answers: 3 for a name with no noun value (a
    // verb, or no value at all), 4 for a word that is no name.
    if (!isName(name)) return int(ErrorCode::IllFormedName);
    const Value* v = find(std::string(name));
    if (!v || !v->isNoun()) return int(ErrorCode::Domain);
    value = v->noun();
    return 0;
}

void Session::clear()
{
    ++m_erasures;
    m_globals.clear();
    m_frames.clear();
    selfStack.clear();
    settings = Settings{};
    lastError = 0;
    lastErrorText.clear();
    scripts.clear();
}

const Value* Session::find(const std::string& name) const
{
    if (!m_frames.empty()) {
        const auto& locals = m_frames.back()->names;
        auto it = locals.find(name);
        if (it != locals.end()) return &it->second;
    }
    auto it = m_globals.find(name);
    return it == m_globals.end() ? nullptr : &it->second;
}

Value Session::lookup(const std::string& name) const
{
    const Value* v = find(name);
    return v ? *v : Value();
}

void Session::assign(const std::string& name, Value v, bool global)
{
    if (!m_frames.empty()) {
        if (!global) {
            m_frames.back()->names[name] = std::move(v);
            return;
        }
        // =: to a name the running definition has a local of is J's domain error.
        if (m_frames.back()->names.count(name)) fail(ErrorCode::Domain);
    }
    m_globals[name] = std::move(v);
}

Value* Session::assignedPlace(const std::string& name, bool global)
{
    Value* place = nullptr;
    if (!global && !m_frames.empty()) {
        auto it = m_frames.back()->names.find(name);
        if (it != m_frames.back()->names.end()) place = &it->second;
    } else {
        auto it = m_globals.find(name);
        if (it != m_globals.end()) place = &it->second;
    }
    return place && place == find(name) ? place : nullptr;
}

std::vector<std::string> Session::globalNames() const
{
    std::vector<std::string> names;
    names.reserve(m_globals.size());
    for (const auto& [name, value] : m_globals) names.push_back(name);
    return names;
}

bool Session::erase(const std::string& name)
{
    ++m_erasures;
    if (!m_frames.empty() && m_frames.back()->names.erase(name)) return true;
    return m_globals.erase(name) > 0;
}

}  // namespace j
