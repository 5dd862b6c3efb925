#include "j/prim/primes_big.h"

#include <algorithm>
#include <cstdint>

#include "j/interrupt.h"
#include "j/prim/primes.h"

namespace j {

namespace {

// Rounds of GMP's test: a composite passes with odds below 4^-30.
constexpr int kRounds = 30;

bool fits64(mpz_srcptr n) { return mpz_sgn(n) >= 0 && mpz_sizeinbase(n, 2) <= 64; }

std::unique_ptr<Mpz> copyOf(mpz_srcptr n)
{
    auto m = std::make_unique<Mpz>();
    mpz_set(*m, n);
    return m;
}

std::unique_ptr<Mpz> copyOf(std::uint64_t n)
{
    auto m = std::make_unique<Mpz>();
    mpz_set_ui(*m, n);
    return m;
}

// One step of the rho walk: y = y^2 + c (mod n).
void step(mpz_ptr y, mpz_srcptr c, mpz_srcptr n)
{
    mpz_mul(y, y, y);
    mpz_add(y, y, c);
    mpz_mod(y, y, n);
}

// A factor of the composite n found by Brent's cycle search with the walk
// y^2 + c; n itself when this walk finds none.
void rho(mpz_ptr factor, mpz_srcptr n, unsigned long c0)
{
    Mpz c, x, y, ys, q, d;
    mpz_set_ui(c, c0);
    mpz_set_ui(y, 2);
    mpz_set_ui(q, 1);
    mpz_set_ui(factor, 1);
    const unsigned long batch = 128;
    for (unsigned long r = 1; mpz_cmp_ui(factor, 1) == 0; r *= 2) {
        checkInterrupt();
        mpz_set(x, y);
        for (unsigned long i = 0; i < r; ++i) step(y, c, n);
        for (unsigned long k = 0; k < r && mpz_cmp_ui(factor, 1) == 0; k += batch) {
            mpz_set(ys, y);
            for (unsigned long i = 0; i < std::min(batch, r - k); ++i) {
                step(y, c, n);
                mpz_sub(d, x, y);
                mpz_mul(q, q, d);
                mpz_mod(q, q, n);
            }
            mpz_gcd(factor, q, n);
        }
    }
    if (mpz_cmp(factor, n) != 0) return;
    // The batch overshot: walk again one step at a time from its start.
    do {
        step(ys, c, n);
        mpz_sub(d, x, ys);
        mpz_gcd(factor, d, n);
    } while (mpz_cmp_ui(factor, 1) == 0);
}

void factorInto(mpz_srcptr n, BigNumbers& out)
{
    if (mpz_cmp_ui(n, 1) == 0) return;
    if (fits64(n)) {
        std::vector<std::uint64_t> small;
        primeFactors(mpz_get_ui(n), small);
        for (std::uint64_t p : small) out.push_back(copyOf(p));
        return;
    }
    if (mpz_probab_prime_p(n, kRounds)) {
        out.push_back(copyOf(n));
        return;
    }
    Mpz factor, rest;
    for (unsigned long c = 1;; ++c) {
        rho(factor, n, c);
        if (mpz_cmp(factor, n) != 0) break;
    }
    mpz_divexact(rest, n, factor);
    factorInto(factor, out);
    factorInto(rest, out);
}

}  // namespace

bool bigIsPrime(mpz_srcptr n)
{
    if (mpz_sgn(n) <= 0) return false;
    if (fits64(n)) return isPrime(mpz_get_ui(n));
    return mpz_probab_prime_p(n, kRounds) != 0;
}

BigNumbers bigPrimeFactors(mpz_srcptr n)
{
    BigNumbers out;
    Mpz rest;
    mpz_set(rest, n);
    // The small primes first: most large numbers have some.
    for (unsigned long p = 2; p < 10000 && !fits64(rest); p += p == 2 ? 1 : 2) {
        while (mpz_divisible_ui_p(rest, p)) {
            out.push_back(copyOf(p));
            mpz_divexact_ui(rest, rest, p);
        }
    }
    factorInto(rest, out);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return mpz_cmp(*a, *b) < 0; });
    return out;
}

void bigNextPrime(mpz_ptr out, mpz_srcptr n)
{
    if (mpz_cmp_ui(n, 2) < 0) {
        mpz_set_ui(out, 2);
        return;
    }
    mpz_set(out, n);
    do {
        mpz_add_ui(out, out, 1);
        checkInterrupt();
    } while (!bigIsPrime(out));
}

void bigPreviousPrime(mpz_ptr out, mpz_srcptr n)
{
    mpz_set(out, n);
    do {
        mpz_sub_ui(out, out, 1);
        checkInterrupt();
    } while (!bigIsPrime(out));
}

}  // namespace j
