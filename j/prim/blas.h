// The BLAS and LAPACK libraries (OpenBLAS, LAPACKE), loaded when first
// used: most sessions never multiply or divide a large matrix, and loading
// them at the start would cost every process their memory and start-up
// time. They run on the calling thread: the engine's sentences are short,
// and threads of their own only compete with the rest of the machine.
// Where a library cannot be loaded, callers use their own loops.
#pragma once

namespace j::blas {

// The BLAS library is loaded (at the first call), its function found.
bool available();
// The LAPACK library too.
bool lapackAvailable();

// C = A B in row-major order: A m by n (row stride lda), B n by p (ldb),
// C m by p (ldc). Only when available().
void multiply(int m, int p, int n, const double* a, int lda, const double* b, int ldb, double* c, int ldc);

// LU factorisation with partial pivoting of the n by n row-major matrix a,
// in place (LAPACK's dgetrf), and the solution of a r = b for the k
// columns of the n by k row-major b, in place, from that factorisation
// (dgetrs). Only when lapackAvailable().
void luFactor(double* a, int n, int* pivots);
void luSolve(const double* lu, int n, const int* pivots, double* b, int k);

}  // namespace j::blas
