#!/usr/bin/env bash
# Whole-process times of voxmelo-cli, each a fresh process: `check`, and `create` on a generated
# 200 s song (0.05 s windows, 95 bars) beside the literal reading run as a process of its own
# (literal_create), on all cores and on one (taskset -c 0). Prints medians and the ratio.
#   bench/measure-cli.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
root=$(mktemp -d /tmp/voxmelo-cli-bench.XXXXXX)
trap 'rm -rf "$root"' EXIT
"$build/bin/make_bench_root" "$root" 200

# Median wall time in milliseconds of RUNS runs of the command, after one run not counted.
median_ms() {
    "$@" >/dev/null 2>&1
    local times=()
    for _ in $(seq "$runs"); do
        local start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        times+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {print (b - a) * 1000}')")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{t[NR] = $1} END {printf "%.1f", t[int((NR + 1) / 2)]}'
}

cli="$build/bin/voxmelo-cli"
echo "check: $(median_ms "$cli" check --root "$root") ms"
for cores in "all cores" "one core"; do
    pin=()
    [ "$cores" = "one core" ] && pin=(taskset -c 0)
    fast=$(median_ms "${pin[@]}" "$cli" create --quiet --root "$root")
    literal=$(runs=3 median_ms "${pin[@]}" "$build/bin/literal_create" "$root")
    ratio=$(awk -v l="$literal" -v f="$fast" 'BEGIN {printf "%.0f", l / f}')
    echo "create, $cores: $fast ms; literal reading $literal ms; $ratio times faster"
done
