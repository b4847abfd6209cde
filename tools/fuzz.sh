#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), writes fresh seeds and runs every target for SECONDS, several at
# once. Fails when a target finds anything; the input that did is kept in build-fuzz/findings/.
#   tools/fuzz.sh [SECONDS] [TARGET...]
# FUZZ_JOBS sets how many targets run at once (default: all cores but two); FUZZ_SEED fixes the
# mutations (default: a new seed each run).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

out=build-fuzz
rm -rf "$out/seeds"
"$out/bin/make_fuzz_seeds" "$out/seeds"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for binary in "$out"/bin/*_fuzzer; do
        targets+=("$(basename "$binary" _fuzzer)")
    done
fi
mkdir -p "$out/logs"
jobs=${FUZZ_JOBS:-$(( $(nproc) > 2 ? $(nproc) - 2 : 1 ))}

run_target() {
    local target=$1
    mkdir -p "$out/corpus/$target" "$out/findings/$target"
    "$out/bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -seed="${FUZZ_SEED:-0}" \
        -print_final_stats=1 -artifact_prefix="$out/findings/$target/" \
        "$out/corpus/$target" "$out/seeds/$target" >"$out/logs/$target.log" 2>&1
}

running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    (if run_target "$target"; then echo 0; else echo $?; fi) >"$out/logs/$target.status" &
    running=$((running + 1))
done
wait

failed=0
printf '%-12s %12s %8s %8s %s\n' target executions cov ft result
for target in "${targets[@]}"; do
    log="$out/logs/$target.log"
    code=$(cat "$out/logs/$target.status")
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    result=ok
    if [ "$code" != 0 ]; then
        result="FOUND SOMETHING (see $log)"
        failed=1
    fi
    printf '%-12s %12s %8s %8s %s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
# A finding on a machine nobody can log into must be readable from what the run printed.
for target in "${targets[@]}"; do
    if [ "$(cat "$out/logs/$target.status")" != 0 ]; then
        echo "--- $target: the end of its log"
        grep -v -E '^#[0-9]+.*(NEW|REDUCE|pulse|INITED)' "$out/logs/$target.log" | tail -n 60
        for finding in "$out/findings/$target"/*; do
            [ -f "$finding" ] || continue
            echo "--- $finding ($(stat -c %s "$finding") bytes), base64:"
            head -c 16384 "$finding" | base64
        done
    fi
done
exit "$failed"
