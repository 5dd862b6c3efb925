// The session's surroundings: the system and version (9!:12 9!:14), time
// (6!:0 6!:1 6!:3 6!:9), space (7!:0 7!:2) and the environment (2!:5).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "j/foreign/foreign.h"
#include "j/interrupt.h"
#include "j/session.h"

namespace j {

namespace {

// 9!:12 — the system type: 5 for Unix, as J numbers it.
Noun systemType(const Verb&, const Noun&) { return atomI(5); }

// 9!:14 — the engine's version text.
Noun versionText(const Verb&, const Noun&) { return text("quenlo-j/1.0/x86-64/linux"); }

// 6!:0 '' — the local time as year month day hour minute second (seconds
// with their fraction); 6!:0 'YYYY-MM-DD hh:mm:ss.sss' — that time as text,
// each field of the pattern replaced, the rest kept.
Noun timestamp(const Verb&, const Noun& y)
{
    std::string pattern = textOf(y);
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    int millis = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    if (pattern.empty()) {
        Noun z = makeList(Type::Floating, 6);
        double* d = z.mut()->data<double>();
        d[0] = tm.tm_year + 1900;
        d[1] = tm.tm_mon + 1;
        d[2] = tm.tm_mday;
        d[3] = tm.tm_hour;
        d[4] = tm.tm_min;
        d[5] = tm.tm_sec + millis / 1000.0;
        return z;
    }
    auto digits = [](int v, int width) {
        std::string s = std::to_string(v);
        return std::string(width > int(s.size()) ? width - s.size() : 0, '0') + s;
    };
    const std::pair<const char*, std::string> fields[] = {
        {"YYYY", digits(tm.tm_year + 1900, 4)}, {"MM", digits(tm.tm_mon + 1, 2)}, {"DD", digits(tm.tm_mday, 2)},
        {"hh", digits(tm.tm_hour, 2)},          {"mm", digits(tm.tm_min, 2)},     {"sss", digits(millis, 3)},
        {"ss", digits(tm.tm_sec, 2)},
    };
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        bool matched = false;
        for (const auto& [field, value] : fields) {
            if (pattern.compare(i, std::strlen(field), field) == 0) {
                out += value;
                i += std::strlen(field);
                matched = true;
                break;
            }
        }
        if (!matched) out += pattern[i++];
    }
    return text(out);
}

// 6!:1 — seconds since the session began.
Noun sessionTime(const Verb&, const Noun&)
{
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - Session::current().started;
    return atomF(d.count());
}

// 6!:3 y — sleep y seconds, waking for the user's interrupt; gives y.
Noun sleep(const Verb&, const Noun& y)
{
    double seconds = toFloat(y);
    if (seconds < 0) fail(ErrorCode::Domain);
    using Clock = std::chrono::steady_clock;
    Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(std::min(seconds, 1e9)));
    for (;;) {
        checkInterrupt();
        Clock::time_point now = Clock::now();
        if (now >= until) break;
        Clock::duration step = std::chrono::milliseconds(20);
        std::this_thread::sleep_for(std::min(step, Clock::duration(until - now)));
    }
    return y;
}

// 6!:9 — a high-resolution counter (nanoseconds of a steady clock).
Noun counter(const Verb&, const Noun&)
{
    auto n = std::chrono::steady_clock::now().time_since_epoch();
    return atomF(double(std::chrono::duration_cast<std::chrono::nanoseconds>(n).count()));
}

// 7!:0 — bytes that nouns hold now.
Noun spaceInUse(const Verb&, const Noun&) { return atomI(bytesInUse()); }

// 7!:2 y — the most bytes above those in use that running sentence y took.
Noun spaceOf(const Verb&, const Noun& y)
{
    std::string sentence = textOf(y);
    std::int64_t before = bytesInUse();
    resetPeakBytes();
    Session::current().evaluate(sentence);
    return atomI(peakBytes() - before);
}

// 2!:5 y — the environment variable y, or 0 when it is not set.
Noun environmentVariable(const Verb&, const Noun& y)
{
    std::string name = textOf(y);
    const char* value = std::getenv(name.c_str());
    return value ? text(value) : atomB(false);
}

// 9!:0 — the seed of ?, as 9!:1 last set it.
Noun randomSeed(const Verb&, const Noun&)
{
    const auto& seed = Session::current().settings.randomSeed;
    if (!Session::current().settings.randomSeedList) return atomI(seed[0]);
    Noun r = makeList(Type::Integer, std::int64_t(seed.size()));
    std::copy(seed.begin(), seed.end(), r.mut()->data<std::int64_t>());
    return r;
}

// 9!:1 y — seeds ? with the integer y, or with a list of them.
Noun setRandomSeed(const Verb&, const Noun& y)
{
    if (y->rank() > 1) fail(ErrorCode::Rank);
    Type t = y->type();
    if (t != Type::Boolean && t != Type::Integer && t != Type::Extended && y->count() != 0) fail(ErrorCode::Domain);
    Noun n = toType(y, Type::Integer);
    std::vector<std::int64_t> seed(n->data<std::int64_t>(), n->data<std::int64_t>() + n->count());
    Session& s = Session::current();
    s.settings.randomSeed = seed;
    s.settings.randomSeedList = y->rank() == 1;
    if (y->rank() == 0) {
        s.random.seed(std::uint64_t(seed[0]));
    } else {
        std::seed_seq sequence(seed.begin(), seed.end());
        s.random.seed(sequence);
    }
    return makeList(Type::Integer, 0);
}

constexpr Foreign kSystem[] = {
    {2, 5, environmentVariable, nullptr, {1, kInfinite, kInfinite}},
    {6, 0, timestamp, nullptr, {1, kInfinite, kInfinite}},
    {6, 1, sessionTime, nullptr, {}},
    {6, 3, sleep, nullptr, {0, kInfinite, kInfinite}},
    {6, 9, counter, nullptr, {}},
    {7, 0, spaceInUse, nullptr, {}},
    {7, 2, spaceOf, nullptr, {1, kInfinite, kInfinite}},
    {9, 0, randomSeed, nullptr, {}},
    {9, 1, setRandomSeed, nullptr, {}},
    {9, 12, systemType, nullptr, {}},
    {9, 14, versionText, nullptr, {}},
};

}  // namespace

std::span<const Foreign> systemForeigns() { return kSystem; }

}  // namespace j
