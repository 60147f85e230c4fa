# Shared by the scrib --debug against gdb benchmarks; sourced after they set
# `build`, `runs`, `program` and `native`. Sets `scrib` and a scratch `work`
# directory removed at exit, checks that every program exists and gdb is
# installed, and defines best_of.

scrib=$build/root/bin/scrib
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for file in "$scrib" "$program" "$native"; do
    if [ ! -e "$file" ]; then
        echo "missing $file: build the debugger_bench_programs target first" >&2
        exit 1
    fi
done
command -v gdb >/dev/null || { echo "gdb is not installed" >&2; exit 1; }

# The best wall time of $runs runs of a command with its input from a file, in
# seconds; the last run's output stays in $work/out.
best_of() { # INPUT COMMAND...
    local input=$1 best="" wall
    shift
    for ((i = 0; i < runs; ++i)); do
        wall=$( { TIMEFORMAT="%R"; time "$@" <"$input" >"$work/out" 2>&1 || true; } 2>&1 | tail -n 1)
        if [ -z "$best" ] || awk "BEGIN { exit !($wall < $best) }"; then best=$wall; fi
    done
    echo "$best"
}
