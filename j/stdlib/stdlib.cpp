// Loading the standard library: each script runs with locale z current,
// so that its names are seen from every locale (z ends every path).
#include "j/stdlib/stdlib.h"

#include "j/session.h"

namespace j {

std::string loadStandardLibrary(Session& session)
{
    std::string report;
    for (const LibraryScript& script : standardLibraryScripts()) {
        RunResult r = session.runScriptIn("z", script.text, script.name);
        if (r.error || !r.output.empty())
            report += std::string(script.name) + ": error " + std::to_string(r.error) + "\n" + r.output;
    }
    return report;
}

}  // namespace j
