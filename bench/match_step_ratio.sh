#!/usr/bin/env bash
# The match step against the raw Bullet step by instructions: match_step_bench's counting mode under
# callgrind, collecting only inside its two steps, and the inclusive count of each. Deterministic, so
# one run is the figure. Exits 1 when ours / raw is above the goal, 2 when it cannot measure.
#
#   bench/match_step_ratio.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
frames="${2:-1200}"
goal=1.25
bin="$build/bench/match_step_bench"
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" --collect-atstart=no \
  --toggle-collect='*OursStep*' --toggle-collect='*RawStep*' "$bin" --count --frames="$frames" \
  >"$tmp/run.txt" 2>"$tmp/valgrind.txt" || { cat "$tmp/valgrind.txt" >&2; exit 2; }
callgrind_annotate --inclusive=yes --threshold=100 "$tmp/cg.out" >"$tmp/annotate.txt" 2>/dev/null
python3 - "$tmp/annotate.txt" "$goal" "$frames" <<'PY'
import re, sys
text, goal, frames = open(sys.argv[1]).read(), float(sys.argv[2]), int(sys.argv[3])
def count(name):
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s.*Match::" + name + r"\(\)", line)
        if m:
            return int(m.group(1).replace(",", ""))
    sys.exit(f"no inclusive count for Match::{name} in callgrind's output")
ours, raw = count("OursStep"), count("RawStep")
ratio = ours / raw
ok = ratio <= goal
print(f"{frames} frames: ours {ours / frames:,.0f} instructions a step, raw Bullet {raw / frames:,.0f}")
print(f"ratio ours / raw by instructions {ratio:.3f} (goal: at most {goal:.2f}): {'PASS' if ok else 'FAIL'}")
sys.exit(0 if ok else 1)
PY
