#include "j/prim/primes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numeric>

#include "j/error.h"
#include "j/interrupt.h"

namespace j {

namespace {

using U = std::uint64_t;
using I = std::int64_t;

// ---- The cached sieve of small primes ----

// The sieve grows on demand up to this bound; counts and indices beyond it
// sieve segment by segment without keeping the primes.
constexpr U kCacheCap = U(1) << 27;
constexpr U kSegment = U(1) << 18;   // odd numbers per segment

// The primes below limit, in a snapshot that never changes once shared.
struct PrimeList {
    U limit = 0;
    std::vector<std::uint32_t> primes;
};

std::mutex g_mutex;
std::shared_ptr<const PrimeList> g_primes;

// The primes below n by an odd-only sieve, segment by segment so that
// each segment stays in the cache.
std::vector<std::uint32_t> sieve(U n)
{
    std::vector<std::uint32_t> out;
    if (n > 2) out.push_back(2);
    if (n <= 3) return out;
    out.reserve(std::size_t(double(n) / std::log(double(n)) * 1.2) + 16);
    // The odd primes up to sqrt(n), by a plain sieve.
    U root = U(std::sqrt(double(n))) + 1;
    std::vector<std::uint8_t> small(root / 2 + 1, 0);
    std::vector<U> base;
    for (U i = 1; 2 * i + 1 <= root; ++i) {
        if (small[i]) continue;
        U p = 2 * i + 1;
        base.push_back(p);
        for (U j = p * p / 2; j < small.size(); j += p) small[j] = 1;
    }
    // Odd numbers 2i+1 for i in [lo, hi), a segment at a time.
    constexpr U kChunk = U(1) << 16;
    std::vector<std::uint8_t> composite(kChunk);
    U half = n / 2;
    std::vector<U> next(base.size());
    for (std::size_t k = 0; k < base.size(); ++k) next[k] = base[k] * base[k] / 2;
    for (U lo = 1; lo < half; lo += kChunk) {
        U hi = std::min(half, lo + kChunk);
        std::fill(composite.begin(), composite.begin() + I(hi - lo), 0);
        for (std::size_t k = 0; k < base.size(); ++k) {
            U j = next[k], p = base[k];
            for (; j < hi; j += p) composite[j - lo] = 1;
            next[k] = j;
        }
        for (U i = lo; i < hi; ++i)
            if (!composite[i - lo]) out.push_back(std::uint32_t(2 * i + 1));
    }
    return out;
}

// The number of primes below k * kCountStep, k = 0 to 2048 (2^31):
// counts and indices beyond the cache start from the nearest of these.
constexpr U kCountStep = U(1) << 20;
constexpr std::uint32_t kPrimeCounts[] = {
#include "j/prim/prime_counts.inc"
};
static_assert(sizeof kPrimeCounts / sizeof kPrimeCounts[0] == 2049);

// Whether the cached primes already cover the values below n.
bool cacheCovers(U n)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_primes && g_primes->limit >= n;
}

// Below this, sieving into the cache costs little.
constexpr U kSmallSieve = U(1) << 22;

// A snapshot of the cached primes covering at least the values below n
// (n at most kCacheCap).
std::shared_ptr<const PrimeList> primesBelowCached(U n)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_primes || g_primes->limit < n) {
        U limit = std::min(kCacheCap, std::max<U>(n, g_primes ? 2 * g_primes->limit : U(1) << 16));
        auto list = std::make_shared<PrimeList>();
        list->limit = limit;
        list->primes = sieve(limit);
        g_primes = std::move(list);
    }
    return g_primes;
}

// Sweeps the odd numbers from the odd from > sqrt(to) up to to, segment
// by segment, calling visit(prime) for each prime in [from, to) until it
// returns false.
template <class Visit>
void sweepPrimes(U from, U to, Visit visit)
{
    auto base = primesBelowCached(U(std::sqrt(double(to))) + 2);
    std::vector<std::uint8_t> composite(kSegment);
    for (U lo = from; lo < to; lo += 2 * kSegment) {
        checkInterrupt();
        U hi = std::min(to, lo + 2 * kSegment);
        U n = (hi - lo + 1) / 2;   // odd numbers lo, lo+2, ... below hi
        std::fill(composite.begin(), composite.begin() + I(n), 0);
        for (std::size_t k = 1; k < base->primes.size(); ++k) {
            U p = base->primes[k];
            if (p * p >= hi) break;
            U first = std::max(p * p, (lo + p - 1) / p * p);
            if (first % 2 == 0) first += p;
            for (U m = first; m < hi; m += 2 * p) composite[(m - lo) / 2] = 1;
        }
        for (U i = 0; i < n; ++i)
            if (!composite[i] && !visit(lo + 2 * i)) return;
    }
}

// ---- Modular arithmetic for the tests ----

U mulMod(U a, U b, U m) { return U((unsigned __int128)a * b % m); }

U powMod(U a, U e, U m)
{
    U r = 1;
    a %= m;
    for (; e; e >>= 1, a = mulMod(a, a, m))
        if (e & 1) r = mulMod(r, a, m);
    return r;
}

// One strong-probable-prime round of Miller-Rabin: n odd, n - 1 = d * 2^s.
bool strongProbablePrime(U n, U a, U d, int s)
{
    a %= n;
    if (a == 0) return true;
    U x = powMod(a, d, n);
    if (x == 1 || x == n - 1) return true;
    for (int r = 1; r < s; ++r) {
        x = mulMod(x, x, n);
        if (x == n - 1) return true;
    }
    return false;
}

constexpr std::uint32_t kSmallPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                          43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};

// A factor of the composite n (1 < factor < n) by Pollard's rho with Brent's cycle finding.
U rhoFactor(U n)
{
    if (n % 2 == 0) return 2;
    for (U c = 1;; ++c) {
        U y = 2, x = 2, q = 1, g = 1, ys = 2;
        auto f = [&](U v) { return (mulMod(v, v, n) + c) % n; };
        for (U r = 1; g == 1; r <<= 1) {
            x = y;
            for (U i = 0; i < r; ++i) y = f(y);
            for (U k = 0; k < r && g == 1; k += 128) {
                ys = y;
                for (U i = 0; i < std::min<U>(128, r - k); ++i) {
                    y = f(y);
                    q = mulMod(q, x > y ? x - y : y - x, n);
                }
                g = std::gcd(q, n);
            }
        }
        if (g == n) {
            // The batch overshot: step one at a time from its start.
            do {
                ys = f(ys);
                g = std::gcd(x > ys ? x - ys : ys - x, n);
            } while (g == 1);
        }
        if (g != n) return g;
    }
}

void factorLarge(U n, std::vector<U>& out)
{
    if (n == 1) return;
    if (isPrime(n)) {
        out.push_back(n);
        return;
    }
    U d = rhoFactor(n);
    factorLarge(d, out);
    factorLarge(n / d, out);
}

}  // namespace

bool isPrime(U n)
{
    if (n < 2) return false;
    for (U p : kSmallPrimes) {
        if (n == p) return true;
        if (n % p == 0) return false;
    }
    if (n < 97 * 97) return true;
    U d = n - 1;
    int s = 0;
    while (d % 2 == 0) d /= 2, ++s;
    // Bases that decide every n below 2^32, and every 64-bit n.
    static const U kBases32[] = {2, 7, 61};
    static const U kBases64[] = {2, 325, 9375, 28178, 450775, 9780504, 1795265022};
    if (n < (U(1) << 32)) {
        for (U a : kBases32)
            if (!strongProbablePrime(n, a, d, s)) return false;
        return true;
    }
    for (U a : kBases64)
        if (!strongProbablePrime(n, a, d, s)) return false;
    return true;
}

namespace {

// A bound above the nth prime: n (ln n + ln ln n) for n >= 6.
U nthPrimeBound(I n)
{
    double x = double(n + 1);
    return n < 6 ? 15 : U(x * (std::log(x) + std::log(std::log(x)))) + 3;
}

}  // namespace

void nthPrimes(const I* n, I count, U* out)
{
    I largest = 0;
    for (I i = 0; i < count; ++i) largest = std::max(largest, n[i]);
    U bound = nthPrimeBound(std::min(largest, kPrimeIndexLimit - 1));
    if (count > 16 && largest < kPrimeIndexLimit && bound <= kCacheCap) {
        // One snapshot of the cache for all: each is a lookup.
        auto list = primesBelowCached(bound);
        for (I i = 0; i < count; ++i) out[i] = list->primes[std::size_t(n[i])];
        return;
    }
    for (I i = 0; i < count; ++i) out[i] = nthPrime(n[i]);
}

U nthPrime(I n)
{
    if (n >= kPrimeIndexLimit) fail(ErrorCode::Limit);
    U bound = nthPrimeBound(n);
    if (bound <= kSmallSieve || (bound <= kCacheCap && cacheCovers(bound)))
        return primesBelowCached(bound)->primes[std::size_t(n)];
    // From the last tabled count at or below n, count on to the nth prime.
    std::size_t k = std::size_t(std::upper_bound(std::begin(kPrimeCounts), std::end(kPrimeCounts), U(n)) - std::begin(kPrimeCounts)) - 1;
    U left = U(n) - kPrimeCounts[k] + 1, found = 0;
    sweepPrimes(U(k) * kCountStep + 1, U(kPrimeCountLimit), [&](U p) {
        found = p;
        return --left != 0;
    });
    return found;
}

U primesBelow(U n)
{
    U count = 0;
    primesBelowMany(&n, 1, &count);
    return count;
}

void primesBelowMany(const U* n, std::size_t size, U* counts)
{
    // Small ones from the cache; the rest in ascending order, counting on
    // from the last, or from the tabled count below when that is nearer.
    std::vector<std::size_t> large;
    for (std::size_t i = 0; i < size; ++i) {
        if (n[i] <= kSmallSieve || (n[i] <= kCacheCap && cacheCovers(n[i]))) {
            auto list = primesBelowCached(n[i]);
            counts[i] = U(std::lower_bound(list->primes.begin(), list->primes.end(), n[i]) - list->primes.begin());
        } else {
            large.push_back(i);
        }
    }
    std::sort(large.begin(), large.end(), [n](std::size_t a, std::size_t b) { return n[a] < n[b]; });
    U at = 0, count = 0;   // count primes below the odd number at (or 0)
    for (std::size_t i : large) {
        U target = n[i];
        U k = target / kCountStep;
        if (k * kCountStep + 1 > at) {
            at = k * kCountStep + 1;
            count = kPrimeCounts[k];
        }
        if (target > at) {
            sweepPrimes(at, target, [&](U) {
                ++count;
                return true;
            });
            at = target % 2 ? target : target + 1;
            // target even: target itself is not prime; target odd: at is target.
        }
        counts[i] = count;
    }
}

U previousPrime(U n)
{
    for (U k = n - 1;; --k)
        if (isPrime(k)) return k;
}

U nextPrime(U n)
{
    for (U k = n + 1;; ++k)
        if (isPrime(k)) return k;
}

void primeFactors(U n, std::vector<U>& out)
{
    std::size_t start = out.size();
    // Trial division by the primes below 1000 first: most numbers are done there.
    auto small = primesBelowCached(1000);
    for (std::uint32_t p : small->primes) {
        if (U(p) * p > n) break;
        while (n % p == 0) {
            out.push_back(p);
            n /= p;
        }
    }
    if (n == 1) return;
    if (n < 1000 * 1000) {
        out.push_back(n);
        return;
    }
    factorLarge(n, out);
    std::sort(out.begin() + I(start), out.end());
}

}  // namespace j
