#!/bin/bash
# The acceptance run again with an installed J engine library behind the
# window (QUENLO_JLIB). The library is the one QUENLO_TEST_JLIB names, else
# ../shared/jref/libj.so beside the repository; where there is none, the run
# is skipped and says so.
# usage: accept_jlib.sh QUENLO_BINARY OUTDIR
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
LIB=${QUENLO_TEST_JLIB:-$ROOT/../shared/jref/libj.so}
if [ ! -f "$LIB" ]; then
    echo "acceptance with a J engine library: skipped, no library at $LIB (set QUENLO_TEST_JLIB to run it)"
    exit 77
fi
export QUENLO_JLIB=$LIB
exec "$HERE/accept.sh" "$@"
