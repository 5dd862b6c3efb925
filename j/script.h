// J scripts: lines of sentences, where a definition may span lines
// (m : 0 up to a line ")", an open {{ up to its }}), run in the session.
#pragma once
#include <string>
#include <string_view>

namespace j {

// How many more {{ than }} a line opens, outside quotes.
int openDefinitions(std::string_view line);

struct ScriptMode {
    bool echo = false;     // print each line as it runs ("   " before a sentence)
    bool display = false;  // print each sentence's result
    bool assert = false;   // each sentence's result must be all 1s
    bool goOn = false;     // an error is reported and the next line runs
};

// Run a script's text in the current session, as 0!: does. Without goOn an
// error ends the script with a ScriptError naming the line ("|[-N] name").
void runScript(std::string_view text, const std::string& name, ScriptMode mode);

}  // namespace j
