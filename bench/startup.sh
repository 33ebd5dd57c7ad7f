#!/usr/bin/env bash
# Start-up to the first drawn frame of the menu: the wall time of a run that starts the program,
# builds the gameplay scene, draws its first frame (the menu with its demo fight) and writes what it
# drew, then exits. Ten runs each, headless (off-screen drawing, --ui-dump of frame 1) and in a window
# under Xvfb (--screenshot of frame 1, the window opened and drawn with the real renderer); the median
# of each is printed. Each run has a fresh store. Exits 1 when the headless median is over the goal.
#
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
bin="$build/stickbrawl"
goal_ms=300
runs=10
[ -x "$bin" ] || { echo "no $bin: build first (scripts/build)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# A script that runs its arguments $runs times and prints one wall time in milliseconds a line; a
# file, so that it also runs inside xvfb-run.
cat >"$tmp/time_runs.sh" <<SCRIPT
#!/usr/bin/env bash
for i in \$(seq 1 $runs); do
  start=\$(date +%s%N)
  "\$@" --prefs "$tmp/prefs-\$\$-\$i.db" >/dev/null 2>>"$tmp/log.txt"
  end=\$(date +%s%N)
  echo \$(((end - start) / 1000000))
done
SCRIPT
chmod +x "$tmp/time_runs.sh"

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

"$tmp/time_runs.sh" "$bin" --headless --ui-dump "$tmp/frame1.json" --at-frame 1 >"$tmp/headless.txt"
headless=$(median <"$tmp/headless.txt")
echo "headless: median ${headless} ms of $runs runs ($(tr '\n' ' ' <"$tmp/headless.txt")ms)"

if command -v xvfb-run >/dev/null; then
  # One X server for all the runs: its own start is not the program's.
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    "$tmp/time_runs.sh" "$bin" --frames 1 --screenshot "$tmp/frame1.png" --at-frame 1 >"$tmp/window.txt"
  window=$(median <"$tmp/window.txt")
  echo "window:   median ${window} ms of $runs runs ($(tr '\n' ' ' <"$tmp/window.txt")ms)"
else
  echo "window:   skipped (no xvfb-run)"
fi

awk -v m="$headless" -v g="$goal_ms" 'BEGIN { exit !(m <= g) }' || {
  echo "headless start-up ${headless} ms is over the goal of ${goal_ms} ms" >&2
  exit 1
}
