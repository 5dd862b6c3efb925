// The BLAS and LAPACK libraries (OpenBLAS) run on the calling thread: the
// engine's sentences are short, and threads of their own only compete with
// the rest of the machine.
#pragma once
#include <cblas.h>

namespace j {

inline void blasOnOneThread()
{
    static const bool once = (openblas_set_num_threads(1), true);
    (void)once;
}

}  // namespace j
