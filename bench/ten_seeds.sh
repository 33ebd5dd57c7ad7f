#!/usr/bin/env bash
# Ten headless endless matches with the computer on both sides, one per seed: each must end by itself
# with "gameover" within 20 minutes of game time, with kills on the board, and at least half of them
# must clear wave 1. Every match has a fresh store. Prints one line per seed and the verdict, and exits 1
# when a goal is missed. The matches run side by side, as many as there are CPUs; it pins none itself.
#
#   bench/ten_seeds.sh [BUILD_DIR] [FIRST_SEED] [COUNT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
first="${2:-1}"
count="${3:-10}"
bin="$build/stickbrawl"
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

run_one() {
  local seed=$1
  # Wall-clock is not part of the report; take it around the run instead.
  local start end rc=0
  start=$(date +%s.%N)
  "$bin" --headless --autoplay --mode endless --seed "$seed" --report --prefs "$tmp/prefs-$seed.db" \
    >"$tmp/report-$seed.json" 2>"$tmp/log-$seed.txt" || rc=$?
  end=$(date +%s.%N)
  echo "$start $end $rc" >"$tmp/wall-$seed.txt"
}

pids=()
jobs_max=$(nproc)
for ((s = first; s < first + count; s++)); do
  run_one "$s" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 0.2; done
done
wait

python3 - "$tmp" "$first" "$count" <<'PY'
import json, sys
tmp, first, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ok = True
cleared = 0
print(f"{'seed':>4} {'result':>9} {'minutes':>7} {'waves':>5} {'kills':>5} {'human kills':>11} {'shots':>5} {'max speed':>9} {'x real time':>11}")
for s in range(first, first + count):
    a, b, rc = open(f"{tmp}/wall-{s}.txt").read().split()
    a, b = float(a), float(b)
    if rc != "0":
        print(f"{s:>4} the run failed with exit code {rc}: " + open(f"{tmp}/log-{s}.txt").read().strip()[-200:])
        ok = False
        continue
    r = json.load(open(f"{tmp}/report-{s}.json"))
    kills = sum(p["kills"] for p in r["players"])
    shots = sum(p["shots"] for p in r["players"])
    speed = max(p["maxBodySpeed"] for p in r["players"])
    minutes = r["seconds"] / 60
    good = r["result"] == "gameover" and minutes <= 20 and kills > 0
    ok &= good
    cleared += r["waves"] >= 1
    print(f"{s:>4} {r['result']:>9} {minutes:>7.2f} {r['waves']:>5} {kills:>5} {r['players'][0]['kills']:>11} "
          f"{shots:>5} {speed:>9.1f} {r['seconds'] / max(b - a, 1e-9):>11.0f}" + ("" if good else "  <- fails"))
half = cleared * 2 >= count
print(f"{cleared} of {count} cleared wave 1 (goal: at least half)")
print("PASS" if ok and half else "FAIL")
sys.exit(0 if ok and half else 1)
PY
