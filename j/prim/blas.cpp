#include "j/prim/blas.h"

#include <cblas.h>
#include <dlfcn.h>
#include <lapacke.h>

#include <type_traits>

namespace j::blas {

namespace {

static_assert(std::is_same_v<lapack_int, int>);

struct Library {
    decltype(&cblas_dgemm) dgemm = nullptr;
    decltype(&LAPACKE_dgetrf) dgetrf = nullptr;
    decltype(&LAPACKE_dgetrs) dgetrs = nullptr;
};

template <class F>
F symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

// Loaded once, by whichever thread first asks. Global, so that LAPACK's own
// calls of BLAS routines bind to OpenBLAS as they would if linked.
const Library* load()
{
    static const Library* loaded = []() -> const Library* {
        void* blas = dlopen("libopenblas.so.0", RTLD_NOW | RTLD_GLOBAL);
        void* lapack = blas ? dlopen("liblapacke.so.3", RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (!lapack) return nullptr;
        auto threads = symbol<decltype(&openblas_set_num_threads)>(blas, "openblas_set_num_threads");
        static Library l;
        l.dgemm = symbol<decltype(&cblas_dgemm)>(blas, "cblas_dgemm");
        l.dgetrf = symbol<decltype(&LAPACKE_dgetrf)>(lapack, "LAPACKE_dgetrf");
        l.dgetrs = symbol<decltype(&LAPACKE_dgetrs)>(lapack, "LAPACKE_dgetrs");
        if (!threads || !l.dgemm || !l.dgetrf || !l.dgetrs) return nullptr;
        threads(1);
        return &l;
    }();
    return loaded;
}

}  // namespace

bool available() { return load() != nullptr; }

void multiply(int m, int p, int n, const double* a, int lda, const double* b, int ldb, double* c, int ldc)
{
    load()->dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, p, n, 1.0, a, lda, b, ldb, 0.0, c, ldc);
}

void luFactor(double* a, int n, int* pivots) { load()->dgetrf(LAPACK_ROW_MAJOR, n, n, a, n, pivots); }

void luSolve(const double* lu, int n, const int* pivots, double* b, int k)
{
    load()->dgetrs(LAPACK_ROW_MAJOR, 'N', n, k, lu, n, pivots, b, k);
}

}  // namespace j::blas
