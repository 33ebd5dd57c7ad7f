#!/usr/bin/env bash
# Start-up: the wall time of a run that starts the program, builds the gameplay scene and gets to the
# first frame of the menu (with its demo fight), then exits. Ten runs of each, fresh store each, medians:
#   window    in a window under Xvfb, the frame drawn with the real renderer and written (--screenshot
#             of frame 1): what a player waits for, and the figure the goal is for;
#   drawn     headless, the frame drawn off-screen and its widgets written (--ui-dump of frame 1): the
#             same drawing without a window;
#   undrawn   headless, nothing drawn (--frames 1): the program and its scene alone;
#   loading   --help: the dynamic loader's share (every shared library mapped and relocated), then exit.
# The drawn runs also paint the sprites their first frame shows (the software renderer, off screen and
# in a window without a GPU, paints each as it first draws it; a GPU window paints the whole atlas):
# that and the first drawing are most of the gap between the drawn and the undrawn figures.
# Exits 1 when the window median is over the goal (or, without xvfb-run, the drawn one).
#
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
bin="$build/stickbrawl"
goal_ms=20
runs=10
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Runs its arguments $runs times and prints one wall time in milliseconds (to 0.1) a line. The clock is
# read in the same shell that starts the program, so no extra process is timed; a file, so that it also
# runs inside xvfb-run.
cat >"$tmp/time_runs.sh" <<SCRIPT
#!/usr/bin/env bash
for i in \$(seq 1 $runs); do
  start=\${EPOCHREALTIME/./}
  "\$@" --prefs "$tmp/prefs-\$\$-\$i.db" >/dev/null 2>>"$tmp/log.txt"
  end=\${EPOCHREALTIME/./}
  awk -v t=\$((end - start)) 'BEGIN { printf "%.1f\n", t / 1000 }'
done
SCRIPT
chmod +x "$tmp/time_runs.sh"

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
report() {  # name file
  printf '%-8s median %6s ms of %d runs (%s ms)\n' "$1" "$(median <"$2")" "$runs" "$(tr '\n' ' ' <"$2" | sed 's/ $//')"
}

echo "goal: the first menu frame in a window within ${goal_ms} ms (load $(cut -d' ' -f1-3 /proc/loadavg))"
"$tmp/time_runs.sh" "$bin" --help >"$tmp/loading.txt"
"$tmp/time_runs.sh" "$bin" --headless --frames 1 >"$tmp/undrawn.txt"
"$tmp/time_runs.sh" "$bin" --headless --ui-dump "$tmp/frame1.json" --at-frame 1 >"$tmp/drawn.txt"
report loading "$tmp/loading.txt"
report undrawn "$tmp/undrawn.txt"
report drawn "$tmp/drawn.txt"
figure=$(median <"$tmp/drawn.txt")
what="drawn headless"

if command -v xvfb-run >/dev/null; then
  # One X server for all the runs: its own start is not the program's.
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    "$tmp/time_runs.sh" "$bin" --frames 1 --screenshot "$tmp/frame1.png" --at-frame 1 >"$tmp/window.txt"
  report window "$tmp/window.txt"
  figure=$(median <"$tmp/window.txt")
  what="window"
else
  echo "window:  skipped (no xvfb-run); the goal is checked on the drawn figure"
fi

if awk -v m="$figure" -v g="$goal_ms" 'BEGIN { exit !(m <= g) }'; then
  echo "$what: ${figure} ms (goal: at most ${goal_ms} ms): PASS"
else
  echo "$what: ${figure} ms (goal: at most ${goal_ms} ms): FAIL"
  exit 1
fi
