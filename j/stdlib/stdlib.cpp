// Loading the standard library: each script's lines run in the session
// one by one, as jbatch runs its input; a definition's lines (m : 0 up to
// ")", an open {{ up to its }}) are read from the script, not from the
// session's own input.
#include "j/stdlib/stdlib.h"

#include "j/script.h"
#include "j/session.h"

namespace j {

std::string loadStandardLibrary(Session& session)
{
    std::string report;
    auto outerReadLine = std::move(session.readLine);
    for (const LibraryScript& script : standardLibraryScripts()) {
        std::string_view rest = script.text;
        auto next = [&rest](std::string& line) {
            if (rest.empty()) return false;
            std::size_t end = rest.find('\n');
            line.assign(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            return true;
        };
        session.readLine = next;
        std::string line, more;
        while (next(line)) {
            while (openDefinitions(line) > 0 && next(more)) line += "\n" + more;
            RunResult r = session.run(line);
            if (r.error || !r.output.empty()) report += std::string(script.name) + ": " + line + "\n" + r.output;
        }
    }
    session.readLine = std::move(outerReadLine);
    return report;
}

}  // namespace j
