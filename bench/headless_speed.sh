#!/usr/bin/env bash
# How many times faster than real time a headless endless match runs: one whole match (the computer
# plays the human slot, the match ends by itself at game over; seed 1 lasts 267.85 s of game time),
# five runs, each with a fresh store so all five play the same match; the median is the figure. Exits
# 1 when the median is below the goal or a run fails. Unpinned unless asked: `--pin CPU` runs every
# match on that one core (through taskset).
#
#   bench/headless_speed.sh [--pin CPU] [BUILD_DIR] [SEED]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
pin=()
if [ "${1:-}" = "--pin" ]; then
  [ -n "${2:-}" ] || { echo "--pin needs a CPU number" >&2; exit 2; }
  command -v taskset >/dev/null || { echo "--pin needs taskset" >&2; exit 2; }
  pin=(taskset -c "$2")
  shift 2
fi
build="${1:-$here/build}"
seed="${2:-1}"
goal=75
runs=5
bin="$build/stickbrawl"
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
echo "goal: median of $runs runs at least ${goal}x real time (${pin[*]:-unpinned}, load $(cut -d' ' -f1-3 /proc/loadavg))"
for i in $(seq 1 $runs); do
  start=$(date +%s.%N)
  if ! "${pin[@]}" "$bin" --headless --autoplay --mode endless --seed "$seed" --report --prefs "$tmp/prefs-$i.db" \
    >"$tmp/report-$i.json" 2>"$tmp/log-$i.txt"; then
    echo "run $i failed:" >&2
    cat "$tmp/log-$i.txt" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  echo "$start $end" >"$tmp/wall-$i.txt"
done
python3 - "$tmp" "$goal" "$runs" <<'PY'
import json, statistics, sys
tmp, goal, runs = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
speeds, lengths = [], set()
for i in range(1, runs + 1):
    r = json.load(open(f"{tmp}/report-{i}.json"))
    a, b = map(float, open(f"{tmp}/wall-{i}.txt").read().split())
    x = r["seconds"] / max(b - a, 1e-9)
    speeds.append(x)
    lengths.add((r["frames"], r["result"]))
    print(f"run {i}: {r['result']} after {r['seconds']} s of game time ({r['frames']} frames) in {b - a:.3f} s: {x:.1f}x real time")
    if r["result"] != "gameover":
        print(f"run {i} did not end in gameover: not a whole match")
        sys.exit(1)
if len(lengths) != 1:
    print(f"the {runs} runs played different matches (a store that is not fresh?)")
    sys.exit(1)
median = statistics.median(speeds)
ok = median >= goal
print(f"median: {median:.1f}x real time (goal: at least {goal:.0f}x): {'PASS' if ok else 'FAIL'}")
sys.exit(0 if ok else 1)
PY
