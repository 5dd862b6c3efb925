// Updates in place: `name =. name , y` and `name =. x m} name` write into
// the array the name holds when nothing else refers to it, and copy when
// something does. Checked by where the name's data lives across the steps.
#include <gtest/gtest.h>

#include "j/session.h"

namespace {

struct InPlaceCase {
    const char* what;
    std::vector<std::string> setup;
    std::string step;          // run several times
    bool inPlace;              // the name's data stays where it was
    std::string count;         // what `# name` then prints
};

const void* dataOf(j::Session& s, const char* name)
{
    j::Noun n;
    EXPECT_EQ(s.get(name, n), 0) << name;
    return n ? n->raw() : nullptr;   // n is released here: the name holds the only reference again
}

class UpdateInPlace : public testing::TestWithParam<InPlaceCase> {};

TEST_P(UpdateInPlace, WritesIntoTheNamedArrayOnlyWhenItIsNotShared)
{
    const InPlaceCase& c = GetParam();
    j::Session s;
    for (const std::string& line : c.setup) ASSERT_EQ(s.run(line).error, 0) << line;
    const void* before = dataOf(s, "a");
    for (int i = 0; i < 5; ++i) ASSERT_EQ(s.run(c.step).error, 0) << c.step;
    EXPECT_EQ(dataOf(s, "a") == before, c.inPlace) << c.what;
    EXPECT_EQ(s.run("# a").output, c.count + "\n") << c.what;
}

// The first append to an array made to its size moves it to a block with
// room; the steps after that fit.
const InPlaceCase kCases[] = {
    {"append with =: at the top level", {"a =: 1000 $ 5", "a =: a , 1"}, "a =: a , 2", true, "1006"},
    {"append with =. at the top level", {"a =. 1000 $ 5", "a =. a , 1"}, "a =. a , 2 3", true, "1011"},
    {"append of characters", {"a =: 1000 $ 'x'", "a =: a , 'y'"}, "a =: a , ' z'", true, "1011"},
    {"append of boxes", {"a =: 1000 $ <'x'", "a =: a , <'y'"}, "a =: a , <'z'", true, "1006"},
    {"append of rows to a table", {"a =: 1000 3 $ 5", "a =: a , 1 2 3"}, "a =: a , 4 5 6", true, "1006"},
    {"append to a global in a definition",
     {"a =: 1000 $ 5", "a =: a , 1", "f =: {{ for. i. y do. a =: a , 2 end. 0 }}"},
     "f 10",
     true,
     "1051"},
    {"amend at the top level", {"a =: 1000 $ 5"}, "a =: 7 (3) } a", true, "1000"},
    {"amend of a global in a definition",
     {"a =: 1000 $ 5", "g =: {{ for_i. i. y do. a =: i i } a end. 0 }}"},
     "g 100",
     true,
     "1000"},
    {"append to a name another name shares", {"a =: 1000 $ 5", "a =: a , 1", "b =: a"}, "a =: a , 2", false, "1006"},
    {"append to a name a box holds", {"a =: 1000 $ 5", "a =: a , 1", "b =: < a"}, "a =: a , 2", false, "1006"},
    {"amend of a name another name shares", {"a =: 1000 $ 5", "b =: a"}, "a =: 7 (3) } a", false, "1000"},
    {"append of a name to itself", {"a =: 10 $ 5", "a =: a , 1"}, "a =: a , a", false, "352"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UpdateInPlace, testing::ValuesIn(kCases));

}  // namespace
