// jbatch: J sentences from standard input, one a line, run in one session;
// prints what a J session prints, without prompts. A definition may span
// lines: m : 0 reads up to a line ")", and an open {{ runs on to its }}.
// The session starts with the standard library loaded; `jbatch -jprofile`
// starts bare, as J's console does with that flag.
#include <cstring>
#include <iostream>
#include <string>

#include "j/script.h"
#include "j/session.h"
#include "j/stdlib/stdlib.h"

namespace {

bool readLine(std::string& line)
{
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-jprofile") == 0) {
            bare = true;
        } else {
            std::cerr << "usage: jbatch [-jprofile] < sentences\n";
            return 2;
        }
    }
    j::Session session;
    if (!bare) std::cerr << j::loadStandardLibrary(session);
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
