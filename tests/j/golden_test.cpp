// Golden cases: J sentences with exactly what a J session prints for them.
// Each case runs in a fresh session; errors compare by their first line.
// Sessions start bare, as the reference runs them (jconsole -jprofile),
// except for the files stdlib*.cases, which test the standard library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "j/session.h"
#include "j/stdlib/stdlib.h"

namespace {

struct Case {
    std::string file;
    std::string title;
    std::vector<std::string> sentences;
    std::vector<std::string> expected;
};

std::vector<std::string> blocks(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out(1);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "----") out.emplace_back();
        else out.back() += line + "\n";
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& s)
{
    std::vector<std::string> lines;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Families of the later file that the interpreter covers already.
const std::set<std::string> kLaterFamilies = {
    "amend", "base", "circle", "complex", "cut", "do", "fetch", "format", "key", "levels", "random", "ranks", "sort", "words",
};

std::vector<Case> loadCases()
{
    std::vector<Case> cases;
    for (const char* dir : {QUENLO_GOLDEN_DIR, QUENLO_CASES_DIR}) {
        if (!std::filesystem::exists(dir)) continue;
        std::vector<std::filesystem::path> files;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".cases") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::string stem = path.stem().string();
            auto in = blocks(path.string());
            auto out = blocks(path.parent_path() / (stem + ".expected"));
            EXPECT_EQ(in.size(), out.size()) << path;
            for (std::size_t i = 0; i < in.size() && i < out.size(); ++i) {
                Case c;
                c.file = stem;
                auto sl = splitLines(in[i]);
                auto el = splitLines(out[i]);
                if (sl.empty()) continue;
                c.title = sl[0];
                EXPECT_EQ(sl[0], el.empty() ? "" : el[0]) << path;
                c.sentences.assign(sl.begin() + 1, sl.end());
                if (!el.empty()) c.expected.assign(el.begin() + 1, el.end());
                if (stem == "later") {
                    std::string family = c.title.substr(2, c.title.find(':') - 2);
                    if (!kLaterFamilies.count(family)) continue;
                }
                cases.push_back(std::move(c));
            }
        }
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.title; }

class Golden : public testing::TestWithParam<Case> {};

TEST_P(Golden, PrintsWhatJPrints)
{
    const Case& c = GetParam();
    j::Session session;
    if (c.file.rfind("stdlib", 0) == 0) ASSERT_EQ(j::loadStandardLibrary(session), "");
    std::string out;
    for (const std::string& s : c.sentences) out += session.run(s).output;
    EXPECT_EQ(splitLines(out), c.expected) << c.file << ": " << c.title << "\n--- got:\n" << out;
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.file + "_" + std::to_string(info.index);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(loadCases()), caseName);

}  // namespace
