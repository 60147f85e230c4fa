#!/usr/bin/env bash
# What a stop costs the debugger's displays, scrib --debug against gdb on the same
# program (bench/programs/frames.c: a stop 20 frames deep in a function with 50
# locals), built by the tool chain for winrun and natively at -O0 -g: the time of
# one refresh (the stack with arguments, the locals and one structure watch) and
# of one `print` of a structure, each from REPEAT of them at the same stop with
# the run to the stop taken off. The best wall time of several runs counts.
#
#   bench/debugger_values_vs_gdb.sh [BUILD_DIR]          (default: build)
#   REPEAT=200 RUNS=3 bench/debugger_values_vs_gdb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repeat=${REPEAT:-200}
runs=${RUNS:-3}
program=$build/bench/programs/frames.exe
native=$build/bench/programs/native/frames
source bench/debugger_bench_common.sh

# scrib's and gdb's command files: to the stop, then $repeat times the commands given.
commands() { # FILE STOP-COMMANDS END COMMAND...
    local file=$1 stop=$2 end=$3
    shift 3
    { printf '%b' "$stop"; for ((i = 0; i < repeat; ++i)); do printf '%s\n' "$@"; done; printf '%b' "$end"; } >"$file"
}
commands "$work/scrib-stop" 'break frames.c:20\nrun\n' 'kill\nquit\n'
commands "$work/scrib-refresh" 'break frames.c:20\nrun\n' 'kill\nquit\n' where "info locals" "print shared"
commands "$work/scrib-print" 'break frames.c:20\nrun\n' 'kill\nquit\n' "print shared"
commands "$work/gdb-stop" 'break frames.c:20\nrun\n' 'kill\n'
commands "$work/gdb-refresh" 'break frames.c:20\nrun\n' 'kill\n' bt "info locals" "print shared"
commands "$work/gdb-print" 'break frames.c:20\nrun\n' 'kill\n' "print shared"
: >"$work/none"

scrib_stop=$(best_of "$work/scrib-stop" "$scrib" --debug "$program")
scrib_refresh=$(best_of "$work/scrib-refresh" "$scrib" --debug "$program")
frames=$(grep -c '^#' "$work/out" || true)
scrib_print=$(best_of "$work/scrib-print" "$scrib" --debug "$program")
gdb_stop=$(best_of "$work/none" gdb -q -nx -batch -x "$work/gdb-stop" "$native")
gdb_refresh=$(best_of "$work/none" gdb -q -nx -batch -x "$work/gdb-refresh" "$native")
gdb_print=$(best_of "$work/none" gdb -q -nx -batch -x "$work/gdb-print" "$native")

awk -v ss="$scrib_stop" -v sr="$scrib_refresh" -v sp="$scrib_print" -v gs="$gdb_stop" \
    -v gr="$gdb_refresh" -v gp="$gdb_print" -v n="$repeat" -v frames="$frames" 'BEGIN {
    printf "%-34s %10s %10s %8s\n", "", "scrib ms", "gdb ms", "ratio"
    srf = (sr - ss) / n * 1000; grf = (gr - gs) / n * 1000
    printf "%-34s %10.3f %10.3f %8.2f\n", "refresh: stack, 50 locals, watch", srf, grf, srf / grf
    spr = (sp - ss) / n * 1000; gpr = (gp - gs) / n * 1000
    printf "%-34s %10.3f %10.3f %8.2f\n", "print of a structure", spr, gpr, spr / gpr
    printf "(%d refreshes; scrib listed %d frame lines in all)\n", n, frames
}'
