#!/usr/bin/env bash
# Runs the three CPU-bound programs of bench/programs built by the tool chain under
# winrun and built natively by gcc -O0, and prints each ratio of processor times
# (user + system, the best of several runs, so that other work on the machine
# tilts the figures little), then winrun's start-up for a hello-world.
#
#   bench/emulated_vs_native.sh [BUILD_DIR]     (default: build)
#   WINRUN=/path/to/winrun RUNS=5 bench/emulated_vs_native.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
winrun=${WINRUN:-$build/root/bin/winrun}
runs=${RUNS:-3}
programs=$build/bench/programs
hello=$build/tests/emulator/programs/hello.exe

for file in "$winrun" "$hello" "$programs"/{sieve,matrix,format}.exe "$programs"/native/{sieve,matrix,format}; do
    if [ ! -e "$file" ]; then
        echo "missing $file: build the emulator_bench target first" >&2
        exit 1
    fi
done

# The best processor time and wall time of $runs runs of a command, in seconds.
best_of() {
    local best_cpu="" best_wall="" line cpu wall
    for ((i = 0; i < runs; ++i)); do
        line=$( { TIMEFORMAT="%U %S %R"; time "$@" >/dev/null || true; } 2>&1 | tail -n 1)
        cpu=$(awk '{ printf "%.3f", $1 + $2 }' <<<"$line")
        wall=$(awk '{ printf "%.3f", $3 }' <<<"$line")
        if [ -z "$best_cpu" ] || awk "BEGIN { exit !($cpu < $best_cpu) }"; then best_cpu=$cpu; fi
        if [ -z "$best_wall" ] || awk "BEGIN { exit !($wall < $best_wall) }"; then best_wall=$wall; fi
    done
    echo "$best_cpu $best_wall"
}

printf '%-8s %12s %12s %8s %12s\n' program "native s" "emulated s" ratio "wall ratio"
for name in sieve matrix format; do
    read -r native_cpu native_wall < <(best_of "$programs/native/$name")
    read -r emulated_cpu emulated_wall < <(best_of "$winrun" "$programs/$name.exe")
    awk -v n="$name" -v nc="$native_cpu" -v ec="$emulated_cpu" -v nw="$native_wall" -v ew="$emulated_wall" \
        'BEGIN { printf "%-8s %12.3f %12.3f %8.1f %12.1f\n", n, nc, ec, ec / (nc > 0 ? nc : 0.001), ew / (nw > 0 ? nw : 0.001) }'
done

runs=$((runs * 5))
read -r start_cpu start_wall < <(best_of "$winrun" "$hello")
awk -v c="$start_cpu" -v w="$start_wall" \
    'BEGIN { printf "hello-world start-up: %.1f ms wall, %.1f ms processor\n", w * 1000, c * 1000 }'
