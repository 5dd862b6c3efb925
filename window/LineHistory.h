// The earlier commands of one command line, stepped through with Up and
// Down: newest first going up; down past the newest gives back what was
// being typed when the stepping began.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace window {

class LineHistory {
public:
    // A command that ran; the stepping starts again from the newest.
    void add(const QString& command);
    // Up: the command before the one shown; current is the line's text now,
    // kept when the stepping begins. Nothing when there is no older command.
    std::optional<QString> older(const QString& current);
    // Down: the command after the one shown, or what was being typed.
    // Nothing when no stepping is under way.
    std::optional<QString> newer();

private:
    QStringList m_commands;  // oldest first
    int m_back = -1;         // how far back the line shows; -1: not stepping
    QString m_typed;
};

}  // namespace window
