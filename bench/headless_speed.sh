#!/usr/bin/env bash
# How many times faster than real time a headless endless match runs on one core: the computer plays
# every slot for 60 s of game time (3600 frames), pinned to one CPU, three runs, best taken.
#
#   bench/headless_speed.sh [BUILD_DIR] [SEED]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
seed="${2:-1}"
bin="$build/stickbrawl"
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
best=0
for i in 1 2 3; do
  start=$(date +%s.%N)
  taskset -c 0 "$bin" --headless --autoplay --mode endless --seed "$seed" --frames 3600 --report \
    --prefs "$tmp/prefs.db" >"$tmp/report.json" 2>/dev/null
  end=$(date +%s.%N)
  game=$(python3 -c "import json;print(json.load(open('$tmp/report.json'))['seconds'])")
  x=$(python3 -c "print(round($game / ($end - $start), 1))")
  echo "run $i: $game s of game time in $(python3 -c "print(round($end - $start, 3))") s: ${x}x real time"
  best=$(python3 -c "print(max($best, $x))")
done
echo "best: ${best}x real time (goal: at least 60x)"
