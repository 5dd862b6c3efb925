// The sentences of an explicit definition's body: the one executor, with
// local names found through the slots the compiler numbered.
#include "j/explicit/sentence.h"

#include <algorithm>

#include "j/parse/executor.h"

namespace j {

Frame::Frame(Session& session, const Program& p, Locals& locals)
    : m_session(session), m_program(p), m_locals(locals), m_cache(p.names.size()),
      m_erasures(session.erasures())
{
}

void Frame::revalidate()
{
    std::fill(m_cache.begin(), m_cache.end(), nullptr);
    m_erasures = m_session.erasures();
}

Value* Frame::find(int slot)
{
    auto it = m_locals.names.find(name(slot));
    if (it == m_locals.names.end()) return nullptr;
    return m_cache[std::size_t(slot)] = &it->second;
}

Value& Frame::localSlot(int slot)
{
    if (Value* v = local(slot)) return *v;
    Value* v = &m_locals.names[name(slot)];
    m_cache[std::size_t(slot)] = v;
    return *v;
}

namespace {

// A sentence of a body: a name is first a local, found through its slot,
// then whatever the session finds; name =. sets the local's slot.
struct FrameNames {
    Frame& frame;
    const SentencePlan& plan;
    const Token* first;

    Session& session() { return frame.session(); }
    int slot(const Token& t) const { return plan.slots[std::size_t(&t - first)]; }

    const Value* lookup(const Token& name)
    {
        if (const Value* v = frame.local(slot(name))) return v;
        return frame.session().find(name.text);
    }

    void assign(const Token& name, const Token& copula, Value v)
    {
        if (name.form != NameForm::Plain) frame.session().assign(name.text, std::move(v), true);
        else if (copula.tag == Token::Tag::AssignLocal) frame.localSlot(slot(name)) = std::move(v);
        else frame.session().assignPlain(name.text, std::move(v), true);
    }

    Value* place(const Token& name, const Token& copula)
    {
        if (name.form != NameForm::Plain) return nullptr;
        if (copula.tag == Token::Tag::AssignLocal) return frame.local(slot(name));
        if (frame.local(slot(name))) return nullptr;   // =: sets the global, but the local is what name finds
        return frame.session().assignedPlace(name.text, true);
    }
};

}  // namespace

Value runSentence(const Program& p, std::size_t i, Frame& frame)
{
    const std::vector<Token>& tokens = p.sentences[i];
    FrameNames names{frame, p.plans[i], tokens.data()};
    return execute(tokens, names);
}

}  // namespace j
