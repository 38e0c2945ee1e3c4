#!/usr/bin/env bash
# Runs every fuzz target for a while on a copy of its seed corpus and reports how many inputs each
# tried. A crash, a leak or a sanitizer report stops with status 1 and keeps the input that caused
# it in the work folder.
# Usage: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]   (targets named without "Fuzz")
# LETTERPATH_FUZZ_RUNS=N also stops each target after N inputs.
set -euo pipefail
Build="$1"
Seconds="$2"
shift 2
Source="$(cd "$(dirname "$0")" && pwd)"
Work="${LETTERPATH_FUZZ_WORK:-$(mktemp -d)}"
Targets=("$@")
if [ ${#Targets[@]} -eq 0 ]; then
  for Seeds in "$Source"/corpus/*/; do
    Targets+=("$(basename "$Seeds")")
  done
fi

Failed=0
for Target in "${Targets[@]}"; do
  Program="$Build/fuzz/${Target}Fuzz"
  Corpus="$Work/$Target"
  mkdir -p "$Corpus" "$Work/artifacts"
  cp -n "$Source/corpus/$Target"/* "$Corpus"/ 2>/dev/null || true
  Log="$Work/$Target.log"
  Runs=()
  if [ -n "${LETTERPATH_FUZZ_RUNS:-}" ]; then
    Runs=(-runs="$LETTERPATH_FUZZ_RUNS")
  fi
  if "$Program" -max_total_time="$Seconds" "${Runs[@]}" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$Work/artifacts/$Target-" -print_final_stats=1 "$Corpus" >"$Log" 2>&1; then
    Runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$Log" | grep -o '[0-9]*$' || echo "?")
    echo "$Target: $Runs inputs, no crash"
  else
    echo "$Target: FAILED (input kept in $Work/artifacts, log $Log)"
    grep -m 5 -E 'ERROR|what\(\)|runtime error' "$Log" || tail -n 20 "$Log"
    Failed=1
  fi
done
exit "$Failed"
