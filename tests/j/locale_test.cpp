// Locales from C++: clearing a session, and loading a script into a locale
// as the standard library is loaded.
#include <gtest/gtest.h>

#include "j/session.h"

namespace {

std::string localeName(j::Session& s) { return s.currentLocale().name; }

TEST(Locales, ClearLeavesTheLocalesOfAFreshSession)
{
    j::Session fresh;
    j::Session s;
    for (const char* sentence : {"a_foo_ =: 1", "18!:3 ''", "(;:'foo z') 18!:2 <'base'", "b_z_ =: 2", "cocurrent 'bar'"})
        ASSERT_EQ(s.run(sentence).error, 0) << sentence;
    ASSERT_EQ(localeName(s), "bar");
    s.clear();
    EXPECT_EQ(localeName(s), "base");
    for (const char* sentence : {"18!:1 ]0 1", "18!:2 <'base'", "18!:2 <'z'", "18!:3 ''", "4!:0 ;:'b cocurrent coclass'"})
        EXPECT_EQ(s.run(sentence).output, fresh.run(sentence).output) << sentence;
}

TEST(Locales, AScriptRunInALocaleDefinesThereAndTheLocaleBeforeIsCurrentAfter)
{
    j::Session s;
    ASSERT_EQ(s.run("cocurrent 'caller'").error, 0);
    j::RunResult r = s.runScriptIn("z", "zv =: 5\nzf =: 3 : 0\ny + zv\n)\n", "lib");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(localeName(s), "caller");
    j::Locale* z = s.locale("z", false);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->names.count("zv"), 1u);
    EXPECT_EQ(z->names.count("zf"), 1u);
    EXPECT_EQ(s.currentLocale().names.count("zv"), 0u);
    // Found from the caller's locale along its path.
    EXPECT_EQ(s.run("zf 1").output, s.run("1 + 5").output);
}

TEST(Locales, AScriptThatFailsInALocaleReportsAndLeavesTheLocaleBefore)
{
    j::Session s;
    j::RunResult r = s.runScriptIn("lib", "ok =: 1\nbad =: 1 + 'a'\nnever =: 2\n", "lib");
    EXPECT_EQ(r.error, 3);
    EXPECT_EQ(localeName(s), "base");
    j::Locale* lib = s.locale("lib", false);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->names.count("ok"), 1u);
    EXPECT_EQ(lib->names.count("never"), 0u);
    EXPECT_EQ(s.runScriptIn("1bad", "x =: 1", "lib").error, 4);
}

}  // namespace
