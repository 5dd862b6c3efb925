#include "window/LineHistory.h"

namespace window {

void LineHistory::add(const QString& command)
{
    if (m_commands.isEmpty() || m_commands.last() != command) m_commands << command;
    m_back = -1;
}

std::optional<QString> LineHistory::older(const QString& current)
{
    if (m_back + 1 >= m_commands.size()) return std::nullopt;
    if (m_back < 0) m_typed = current;
    ++m_back;
    return m_commands.at(m_commands.size() - 1 - m_back);
}

std::optional<QString> LineHistory::newer()
{
    if (m_back < 0) return std::nullopt;
    --m_back;
    if (m_back < 0) return m_typed;
    return m_commands.at(m_commands.size() - 1 - m_back);
}

}  // namespace window
