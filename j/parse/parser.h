// The parser's face to the session: running a sentence's tokens, and what
// $: names while it runs. The executor itself is in executor.h.
#pragma once
#include <span>
#include <string>

#include "j/parse/words.h"
#include "j/session.h"

namespace j {

struct Execution {
    Value value;              // empty for an empty sentence
    bool assignment = false;  // the last rule applied was an assignment
    // The value is an undefined name standing alone (zz or (zz)): a value
    // error where the session would display it.
    bool undefinedName = false;
};

// A verb that stands for whatever verb the name holds when it is applied:
// value error while the name has no value, domain error for a value that
// is not a verb. An undefined name in a sentence is such a verb, as in J,
// and so is a verb a modifier or a train was given by name; it has the
// ranks of the verb the name held then (infinite for an undefined name),
// which verbs derived from it take.
Value namedReference(const std::string& name, const Verb* current = nullptr);
// The verb the name of a named reference holds when it is called.
VerbP namedVerb(const Verb& reference);
// u v m n: a modifier's operands, which stand for their values.
bool isOperandName(std::string_view name);

// The one place that says what $: names: while a sentence applies a verb
// (or an explicit definition runs), $: is that verb, unless it is $: itself.
class SelfScope {
public:
    SelfScope(Session& session, const Verb& v)
        : m_session(session), m_pushed(v.id != Prim::Self)
    {
        if (m_pushed) m_session.selfStack.push_back(&v);
    }
    ~SelfScope()
    {
        if (m_pushed) m_session.selfStack.pop_back();
    }
    SelfScope(const SelfScope&) = delete;
    SelfScope& operator=(const SelfScope&) = delete;

private:
    Session& m_session;
    bool m_pushed;
};

// Execute tokens with the current session's names; throws JError.
Execution execute(std::span<const Token> tokens);

}  // namespace j
