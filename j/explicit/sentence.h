// Running the sentences of a compiled body through the executor, with the
// body's locals found through slots.
#pragma once
#include "j/explicit/program.h"
#include "j/session.h"

namespace j {

// The locals of one run of a body, with the slot of each compiled name
// found once and kept while no name is erased.
class Frame {
public:
    Frame(Session& session, const Program& p, Locals& locals);

    Session& session() const { return m_session; }

    // The local named by slot, or null when there is none.
    Value* local(int slot)
    {
        if (m_session.erasures() != m_erasures) [[unlikely]]
            revalidate();
        Value* cached = m_cache[std::size_t(slot)];
        return cached ? cached : find(slot);
    }
    // The local named by slot, made (empty) when there is none.
    Value& localSlot(int slot);
    const std::string& name(int slot) const { return m_program.names[std::size_t(slot)]; }

private:
    void revalidate();
    Value* find(int slot);

    Session& m_session;
    const Program& m_program;
    Locals& m_locals;
    std::vector<Value*> m_cache;
    std::uint64_t m_erasures;
};

// Run sentence i of p: its value, empty for a sentence with none.
Value runSentence(const Program& p, std::size_t i, Frame& frame);

}  // namespace j
