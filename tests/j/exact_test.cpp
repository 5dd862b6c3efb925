// Extended integers and rationals where golden cases cannot reach: GMP
// running out of the interpreter's memory, the user's interrupt in the middle
// of a long GMP computation, and the limb encoding of elements.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "j/interrupt.h"
#include "j/noun/exact.h"
#include "j/session.h"

namespace {

using I = std::int64_t;

// Restores the memory cap when a test ends, however it ends.
struct MemoryCap {
    explicit MemoryCap(std::size_t bytes) : saved(j::memoryCapBytes()) { j::setMemoryCap(bytes); }
    ~MemoryCap() { j::setMemoryCap(saved); }
    std::size_t saved;
};

TEST(ExactNumbers, GmpBeyondTheMemoryCapIsOutOfMemoryAndTheSessionGoesOn)
{
    j::Session session;
    {
        MemoryCap cap(std::size_t(1) << 20);
        // 500000! takes about 1.1 MB: GMP asks for it inside mpz_fac_ui.
        EXPECT_EQ(session.run("a =: ! 500000x").error, 22);
        EXPECT_EQ(session.run("b =: 3 ^ 8000000x").error, 22);
    }
    j::RunResult r = session.run("! 25x");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.output, "15511210043330985984000000\n");
    EXPECT_EQ(session.run("# \": ! 3000x").output, "9131\n");
}

TEST(ExactNumbers, InterruptStopsALongGmpComputation)
{
    j::Session session;
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        j::requestInterrupt();
    });
    auto start = std::chrono::steady_clock::now();
    j::RunResult r = session.run("a =: ! 1000000x");
    stopper.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.error, 1) << r.output << " after " << seconds << " s";
    EXPECT_EQ(session.run("2 ^ 100x").output, "1267650600228229401496703205376\n");
}

// Elements round-trip through their limbs: signs, zero, numbers of several
// limbs, and rationals in lowest terms with their infinities.
TEST(ExactNumbers, ElementsKeepTheirValues)
{
    for (const char* text : {"0", "1", "-1", "18446744073709551616", "-340282366920938463463374607431768211457"}) {
        j::Mpz z;
        mpz_set_str(z, text, 10);
        j::Noun e = j::extendedOf(z);
        EXPECT_EQ(mpz_cmp(j::ZView(e).v, z.v), 0) << text;
        std::string spelt = text;
        if (spelt[0] == '-') spelt[0] = '_';
        EXPECT_EQ(j::formatExtended(e), spelt);
    }
    for (const char* text : {"1/3", "-22/7", "5/1", "36893488147419103232/3"}) {
        j::Mpq q;
        mpq_set_str(q, text, 10);
        mpq_canonicalize(q);
        j::Noun e = j::rationalOf(q);
        EXPECT_EQ(mpq_equal(j::QView(e).v, q.v), 1) << text;
        EXPECT_EQ(j::rationalInfinite(e), 0);
    }
    EXPECT_EQ(j::formatRational(j::rationalInfinity(-1)), "__");
    EXPECT_EQ(j::rationalToDouble(j::rationalInfinity(1)), HUGE_VAL);
    I v = 0;
    EXPECT_TRUE(j::extendedFits(j::extendedOf(INT64_MIN), v));
    EXPECT_EQ(v, INT64_MIN);
    j::Mpz big;
    mpz_set_str(big, "9223372036854775808", 10);
    EXPECT_FALSE(j::extendedFits(j::extendedOf(big), v));
}

}  // namespace
