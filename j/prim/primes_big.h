// Primes and factors of whole numbers of any size, on GMP: GMP's
// probabilistic prime test and Pollard's rho in Brent's form, with the
// 64-bit routines (primes.h) taking over once a number fits. Used by p: and
// q: for extended arguments and floats beyond the integers.
#pragma once
#include <memory>
#include <vector>

#include "j/noun/exact.h"

namespace j {

using BigNumbers = std::vector<std::unique_ptr<Mpz>>;

// Whether n is a prime (n of any sign; primes are positive).
bool bigIsPrime(mpz_srcptr n);
// The prime factors of n >= 1, in ascending order. Interruptible.
BigNumbers bigPrimeFactors(mpz_srcptr n);
// The smallest prime above n.
void bigNextPrime(mpz_ptr out, mpz_srcptr n);
// The largest prime below n (n > 2).
void bigPreviousPrime(mpz_ptr out, mpz_srcptr n);

}  // namespace j
