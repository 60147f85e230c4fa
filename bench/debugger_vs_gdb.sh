#!/usr/bin/env bash
# scrib --debug against gdb on the same loop (bench/programs/steps.c), built by the
# tool chain for winrun and natively at -O0 -g: the time from `run` to the stop
# at main, and the time of each `next` (from 1,000 of them through the loop, the
# run to main taken off). Prints each figure and scrib's ratio to gdb's; the
# best wall time of several runs counts.
#
#   bench/debugger_vs_gdb.sh [BUILD_DIR]          (default: build)
#   STEPS=1000 RUNS=3 bench/debugger_vs_gdb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
steps=${STEPS:-1000}
runs=${RUNS:-3}
program=$build/bench/programs/steps.exe
native=$build/bench/programs/native/steps
source bench/debugger_bench_common.sh

# The command files: to main and away, and to main then $steps steps.
{ echo run; echo kill; echo quit; } >"$work/scrib-main"
{ echo run; for ((i = 0; i < steps; ++i)); do echo next; done; echo kill; echo quit; } >"$work/scrib-steps"
{ echo "break main"; echo run; echo kill; } >"$work/gdb-main"
{ echo "break main"; echo run; for ((i = 0; i < steps; ++i)); do echo next; done; echo kill; } >"$work/gdb-steps"

scrib_main=$(best_of "$work/scrib-main" "$scrib" --debug "$program")
scrib_steps=$(best_of "$work/scrib-steps" "$scrib" --debug "$program")
stops=$(grep -c 'steps.c:' "$work/out" || true)
gdb_main=$(best_of /dev/null gdb -q -nx -batch -x "$work/gdb-main" "$native")
gdb_steps=$(best_of /dev/null gdb -q -nx -batch -x "$work/gdb-steps" "$native")

awk -v sm="$scrib_main" -v ss="$scrib_steps" -v gm="$gdb_main" -v gs="$gdb_steps" \
    -v n="$steps" -v stops="$stops" 'BEGIN {
    printf "%-22s %12s %12s %8s\n", "", "scrib s", "gdb s", "ratio"
    printf "%-22s %12.3f %12.3f %8.2f\n", "run to main", sm, gm, sm / gm
    sstep = (ss - sm) / n * 1000; gstep = (gs - gm) / n * 1000
    printf "%-22s %12.3f %12.3f %8.2f\n", "one next (ms)", sstep, gstep, sstep / gstep
    printf "(%d next commands; scrib showed %d stops in steps.c)\n", n, stops
}'
