#!/usr/bin/env python3
"""Screenshots of the match's screens in one language, reached by clicks alone, for a look at them.

Usage: bench/match_screens.py OUT_DIR [LANG_INDEX]   (default 0, English; 1 Simplified Chinese)

Each step runs `build/stickbrawl --headless` (or $STICKBRAWL_BUILD_DIR/stickbrawl) from the first frame
with the taps so far as its --input script, writes --ui-dump and --screenshot of the frame asked for
and finds the next button in the dump by its object's name. The store owns two weapons, so the weapon
choice shows. Writes howtoplay, selectweapon, hud, pause, revive and result_endless, each a .png and
the .json dump of the same frame. Not a test: it exits 1 when a step finds nothing to click.
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(os.environ.get("STICKBRAWL_BUILD_DIR", os.path.join(ROOT, "build")), "stickbrawl")


class Walk:
    def __init__(self, work, lang):
        self.work, self.lang, self.script, self.frame, self.runs = work, lang, "", 0, 0

    def store(self):
        path = os.path.join(self.work, "prefs%d.db" % self.runs)
        db = sqlite3.connect(path)
        db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value)")
        db.execute("INSERT INTO prefs VALUES('UnlockedItemData', 3, 'Weapon1:Weapon4')")
        db.commit()
        db.close()
        return path

    def at(self, frame, shot=None):
        self.runs += 1
        dump = os.path.join(self.work, "dump%d.json" % self.runs)
        args = [PROGRAM, "--headless", "--lang", str(self.lang), "--ui-dump", dump, "--at-frame", str(frame),
                "--prefs", self.store()]
        if shot:
            args += ["--screenshot", shot + ".png"]
        if self.script:
            script = os.path.join(self.work, "input.txt")
            with open(script, "w") as f:
                f.write(self.script)
            args += ["--input", script]
        run = subprocess.run(args, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("run failed: " + run.stderr.strip())
        self.frame = frame
        with open(dump) as f:
            widgets = json.load(f)
        if shot:
            with open(shot + ".json", "w") as f:
                json.dump(widgets, f)
        return widgets

    def tap(self, widgets, name):
        for w in widgets:
            if w["kind"] == "button" and w["interactable"] and w["path"].endswith("/" + name):
                x, y = int(w["x"] + w["w"] / 2), int(w["y"] + w["h"] / 2)
                self.script += "%d tap %d %d\n" % (self.frame, x, y)
                return
        sys.exit("frame %d: no button %s" % (self.frame, name))


def shows(widgets, part):
    return any(part in w["path"] for w in widgets)


def first(walk, part, start, step=300, limit=30000):
    """The first frame from `start` on that shows `part`, found by steps and then halving."""
    lo, f = start, start
    while not shows(walk.at(f), part):
        lo, f = f, f + step
        if f > limit:
            sys.exit("no %s within %d frames" % (part, limit))
    while f - lo > 1:
        mid = (lo + f) // 2
        if shows(walk.at(mid), part):
            f = mid
        else:
            lo = mid
    return f


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lang = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    with tempfile.TemporaryDirectory() as work:
        walk = Walk(work, lang)
        walk.tap(walk.at(90), "Endless")
        walk.tap(walk.at(140, os.path.join(out, "howtoplay")), "Start")
        walk.tap(walk.at(170, os.path.join(out, "selectweapon")), "Start")
        walk.tap(walk.at(420, os.path.join(out, "hud")), "Pause")
        walk.tap(walk.at(450, os.path.join(out, "pause")), "Resume")
        # Nobody plays the human: it dies, is offered a revive, lets it run out, and the match ends.
        offer = first(walk, "PanelWatchToContinue/panel/box", 480)
        walk.at(offer + 95, os.path.join(out, "revive"))
        result = first(walk, "PostGame/box", offer)
        walk.at(result + 60, os.path.join(out, "result_endless"))
    print("wrote", out)


if __name__ == "__main__":
    main()
