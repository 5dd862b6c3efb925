#include "j/prim/blas.h"

#include <cblas.h>
#include <dlfcn.h>
#include <lapacke.h>

#include <type_traits>

namespace j::blas {

namespace {

static_assert(std::is_same_v<lapack_int, int>);

template <class F>
F symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

// Each library is loaded once, by whichever thread first asks, and bound
// lazily, as when linked. Global, so that LAPACK's own calls of BLAS
// routines bind to OpenBLAS as they would if linked. LAPACKE (with LAPACK
// and its Fortran run-time) only when a matrix is divided.
struct Blas {
    decltype(&cblas_dgemm) dgemm = nullptr;
};
struct Lapack {
    decltype(&LAPACKE_dgetrf) dgetrf = nullptr;
    decltype(&LAPACKE_dgetrs) dgetrs = nullptr;
};

const Blas* loadBlas()
{
    static const Blas* loaded = []() -> const Blas* {
        void* blas = dlopen("libopenblas.so.0", RTLD_LAZY | RTLD_GLOBAL);
        if (!blas) return nullptr;
        auto threads = symbol<decltype(&openblas_set_num_threads)>(blas, "openblas_set_num_threads");
        static Blas l;
        l.dgemm = symbol<decltype(&cblas_dgemm)>(blas, "cblas_dgemm");
        if (!threads || !l.dgemm) return nullptr;
        threads(1);
        return &l;
    }();
    return loaded;
}

const Lapack* loadLapack()
{
    static const Lapack* loaded = []() -> const Lapack* {
        if (!loadBlas()) return nullptr;
        void* lapack = dlopen("liblapacke.so.3", RTLD_LAZY | RTLD_GLOBAL);
        if (!lapack) return nullptr;
        static Lapack l;
        l.dgetrf = symbol<decltype(&LAPACKE_dgetrf)>(lapack, "LAPACKE_dgetrf");
        l.dgetrs = symbol<decltype(&LAPACKE_dgetrs)>(lapack, "LAPACKE_dgetrs");
        if (!l.dgetrf || !l.dgetrs) return nullptr;
        return &l;
    }();
    return loaded;
}

}  // namespace

bool available() { return loadBlas() != nullptr; }

bool lapackAvailable() { return loadLapack() != nullptr; }

void multiply(int m, int p, int n, const double* a, int lda, const double* b, int ldb, double* c, int ldc)
{
    loadBlas()->dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, p, n, 1.0, a, lda, b, ldb, 0.0, c, ldc);
}

void luFactor(double* a, int n, int* pivots) { loadLapack()->dgetrf(LAPACK_ROW_MAJOR, n, n, a, n, pivots); }

void luSolve(const double* lu, int n, const int* pivots, double* b, int k)
{
    loadLapack()->dgetrs(LAPACK_ROW_MAJOR, 'N', n, k, lu, n, pivots, b, k);
}

}  // namespace j::blas
