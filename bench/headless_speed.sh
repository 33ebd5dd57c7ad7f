#!/usr/bin/env bash
# How many times faster than real time a headless endless match runs: one whole match (the computer
# plays the human slot, the match ends by itself at game over; seed 1 lasts 423 s of game time), three
# runs, each with a fresh store so all three play the same match, best taken. Exits 1 when the best
# run is below the goal or a run fails. It pins no CPU itself: to measure on one core, run it as
# `taskset -c 0 bench/headless_speed.sh`.
#
#   bench/headless_speed.sh [BUILD_DIR] [SEED]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
seed="${2:-1}"
goal=60
bin="$build/stickbrawl"
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for i in 1 2 3; do
  start=$(date +%s.%N)
  if ! "$bin" --headless --autoplay --mode endless --seed "$seed" --report --prefs "$tmp/prefs-$i.db" \
    >"$tmp/report-$i.json" 2>"$tmp/log-$i.txt"; then
    echo "run $i failed:" >&2
    cat "$tmp/log-$i.txt" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  echo "$start $end" >"$tmp/wall-$i.txt"
done
python3 - "$tmp" "$goal" <<'PY'
import json, sys
tmp, goal = sys.argv[1], float(sys.argv[2])
best, lengths = 0.0, set()
for i in (1, 2, 3):
    r = json.load(open(f"{tmp}/report-{i}.json"))
    a, b = map(float, open(f"{tmp}/wall-{i}.txt").read().split())
    x = r["seconds"] / max(b - a, 1e-9)
    best = max(best, x)
    lengths.add((r["frames"], r["result"]))
    print(f"run {i}: {r['result']} after {r['seconds']} s of game time ({r['frames']} frames) in {b - a:.3f} s: {x:.1f}x real time")
    if r["result"] != "gameover":
        print(f"run {i} did not end in gameover: not a whole match")
        sys.exit(1)
if len(lengths) != 1:
    print("the three runs played different matches (a store that is not fresh?)")
    sys.exit(1)
ok = best >= goal
print(f"best: {best:.1f}x real time (goal: at least {goal:.0f}x): {'PASS' if ok else 'FAIL'}")
sys.exit(0 if ok else 1)
PY
