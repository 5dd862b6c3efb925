// Explicit definitions: the executor's short path for simple sentences
// against the parser, and the errors of ill-formed definitions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "j/interrupt.h"
#include "j/session.h"

namespace {

// A string as a J quoted string: quotes doubled.
std::string jString(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        q += c;
        if (c == '\'') q += '\'';
    }
    return q + "'";
}

// Run setup sentences, then sentence as the last line of a definition
// (it runs on the executor's short path when simple) or given to ". there
// (it always goes through the parser). Each in a fresh session.
std::string runInDefinition(const std::vector<std::string>& setup, const std::string& sentence, bool viaDo)
{
    j::Session s;
    std::string out;
    for (const std::string& line : setup) out += s.run(line).output;
    std::string last = viaDo ? "\". " + jString(sentence) : sentence;
    std::string body = jString("a =. 3") + ";" + jString("b =. 4") + ";" + jString(last);
    out += s.run("(3 : (" + body + ")) 10").output;
    out += s.run("a").output;   // what the sentence left in the globals
    return out;
}

struct PathCase {
    const char* name;
    std::vector<std::string> setup;
    const char* sentence;
};

class ShortPath : public testing::TestWithParam<PathCase> {};

TEST_P(ShortPath, AgreesWithTheParser)
{
    const PathCase& c = GetParam();
    std::string direct = runInDefinition(c.setup, c.sentence, false);
    std::string parsed = runInDefinition(c.setup, c.sentence, true);
    EXPECT_EQ(direct, parsed) << c.sentence;
    EXPECT_FALSE(direct.empty());
}

// A name that is a noun when the sentence starts may be a verb or an
// adverb by the time the parser reaches it: sw changes q when it runs.
const std::vector<std::string> kSwitchToVerb = {"q =: 5", "sw =: 3 : ('q =: -';'y')"};
const std::vector<std::string> kSwitchToAdverb = {"q =: 5", "sw =: 3 : ('q =: /';'y')"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortPath,
    testing::Values(PathCase{"dyad", {}, "a + b"},
                    PathCase{"monads", {}, "- - a"},
                    PathCase{"right to left", {}, "a - b * a - y"},
                    PathCase{"dyad of a monad", {}, "a - - b"},
                    PathCase{"local assignment", {}, "a =. a + b"},
                    PathCase{"global assignment", {}, "a =: y - b"},
                    PathCase{"verb from a name", {"f =: -"}, "f a"},
                    PathCase{"global noun", {"g =: 100"}, "g - a"},
                    PathCase{"modifier goes to the parser", {}, "+/ a , b"},
                    PathCase{"two nouns", {}, "a b"},
                    PathCase{"many nouns", {}, "a b a b a b a b a b a b"},
                    PathCase{"domain error", {}, "a + 'x'"},
                    PathCase{"name becomes a verb", kSwitchToVerb, "q 1 - sw 0"},
                    PathCase{"name becomes an adverb", kSwitchToAdverb, "q + 1 - sw 0"},
                    PathCase{"assignment after the switch", kSwitchToVerb, "c =. q 1 - sw 0"}),
    [](const testing::TestParamInfo<PathCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(ShortPath, NameSwitchedToAVerbIsAppliedAsJParsesIt)
{
    // q is looked up after sw has run, so it is the verb - by then.
    EXPECT_EQ(runInDefinition(kSwitchToVerb, "q 1 - sw 0", false), "_1\n|value error\n");
}

struct ErrorCase {
    const char* sentence;
    int error;
};

class DefinitionErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(DefinitionErrors, GiveJsErrorNumbers)
{
    j::Session s;
    EXPECT_EQ(s.run(GetParam().sentence).error, GetParam().error) << GetParam().sentence;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionErrors,
    testing::Values(ErrorCase{"{{ if. y do. 1 }} 1", 23},
                    ErrorCase{"{{ do. 1 end. }} 1", 23},
                    ErrorCase{"{{ else. }} 1", 23},
                    ErrorCase{"{{ continue. }} 1", 23},
                    ErrorCase{"{{ label_a. label_a. }} 1", 23},
                    ErrorCase{"{{ select. y fcase. end. }} 1", 23},
                    ErrorCase{"{{ try. 1 catch. 2 catch. 3 end. }} 1", 23},
                    ErrorCase{"{{ for_1. y do. end. }} 1", 16},
                    ErrorCase{"{{ assert. 0 }} 1", 12},
                    ErrorCase{"{{ throw. }} 1", 35},
                    ErrorCase{"{{ +/ }} 1", 34},
                    ErrorCase{"3 : 0", 11},
                    ErrorCase{"7 : 'y'", 3},
                    ErrorCase{"3 : (<1 2)", 3},
                    ErrorCase{"(1 2) : 'y'", 14}));

TEST(Definitions, RecursionBeyondTheStackIsAnErrorAndTheSessionGoesOn)
{
    j::Session s;
    s.run("down =: {{ if. y > 0 do. down y - 1 else. 0 end. }}");
    EXPECT_EQ(s.run("down 1e7").error, 17);
    EXPECT_EQ(s.run("down 10").output, "0\n");
}

TEST(Definitions, AnInterruptIsNotCaughtByTry)
{
    j::Session s;
    // A loop with no sentence to run still checks for an interrupt on its
    // backward jump; try. must not swallow it.
    std::atomic<bool> done{false};
    std::thread stopper([&done] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            j::requestInterrupt();
        }
    });
    j::RunResult r = s.run("{{ try. label_a. goto_a. catch. 'caught' end. }} 0");
    done = true;
    stopper.join();
    EXPECT_EQ(r.error, 1);
}

}  // namespace

namespace {

std::string repeated(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST(Definitions, DeepNestingIsAStackErrorNotACrash)
{
    j::Session s;
    const int depth = 5000;
    EXPECT_EQ(s.run(repeated("{{ ", depth) + "y" + repeated(" }}", depth) + " 1").error, 17);
    // 13 : falls back to the explicit definition when the translation runs out of stack.
    j::RunResult r = s.run("f =: 13 : '" + repeated("(", depth) + "y" + repeated(")", depth) + "'");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(s.run("f 5").output, "5\n");
}

}  // namespace
