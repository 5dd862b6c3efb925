// Primes on 64-bit numbers: a cached sieve for small ones, Miller-Rabin
// and Pollard's rho beyond it. Used by p: and q:.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace j {

// The largest y that counting primes below y (and p:) reaches, as in J: 2^31.
constexpr double kPrimeCountLimit = 2147483648.0;
// The number of primes below kPrimeCountLimit: p: y fails with limit error
// from this index on.
constexpr std::int64_t kPrimeIndexLimit = 105097565;

bool isPrime(std::uint64_t n);
// The prime of index n (0 is 2); limit error from kPrimeIndexLimit on.
std::uint64_t nthPrime(std::int64_t n);
// The primes of indices n[0..count) into out: many at once from one sieve.
void nthPrimes(const std::int64_t* n, std::int64_t count, std::uint64_t* out);
// The number of primes below n (n at most kPrimeCountLimit).
std::uint64_t primesBelow(std::uint64_t n);
// The same for many: counts[i] primes below n[i], in one pass.
void primesBelowMany(const std::uint64_t* n, std::size_t size, std::uint64_t* counts);
// The largest prime below n (n > 2), the smallest above n.
std::uint64_t previousPrime(std::uint64_t n);
std::uint64_t nextPrime(std::uint64_t n);
// Appends the prime factors of n >= 1 to out, in ascending order.
void primeFactors(std::uint64_t n, std::vector<std::uint64_t>& out);

}  // namespace j
