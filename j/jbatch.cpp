// jbatch: J sentences from standard input, one a line, run in one session;
// prints what a J session prints, without prompts. A definition may span
// lines: m : 0 reads up to a line ")", and an open {{ runs on to its }}.
#include <iostream>
#include <string>

#include "j/script.h"
#include "j/session.h"

namespace {

bool readLine(std::string& line)
{
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    j::Session session;
    session.readLine = readLine;
    std::string line;
    while (readLine(line)) {
        std::string next;
        while (j::openDefinitions(line) > 0 && readLine(next)) line += "\n" + next;
        j::RunResult r = session.run(line);
        std::cout << r.output;
        std::cout.flush();
    }
    return 0;
}
