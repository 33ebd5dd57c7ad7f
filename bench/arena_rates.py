#!/usr/bin/env python3
"""How hard each arena is: the autoplayed human's win rate on every map, one adventure's health.

Runs `--headless --autoplay --mode adventure --adventure A --level 0 --map M` over N seeds for every
map under assets/maps (or the ids given), side by side, each with a fresh store in a temporary folder,
and prints a row per arena, hardest last: wins, how the stickmen died (the human's own deaths apart),
how often the human got a weapon, and where the adventures play it. The adventures should take the
arenas in this order, easiest first.

  bench/arena_rates.py [-j JOBS] [--seeds N] [--first-seed S] [--adventure A] [MAP_ID ...]

The program is build/stickbrawl beside this folder, or $STICKBRAWL_BUILD_DIR/stickbrawl. Exits 1 when
a run fails, 2 on a bad command line or a missing program.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CAUSES = ["fall", "punch", "weapon", "explosion", "laser"]


def assets_dir():
    return os.environ.get("STICKBRAWL_ASSETS") or os.path.join(ROOT, "assets")


def arenas():
    """id -> name of every map under assets/maps."""
    found = {}
    for path in sorted(glob.glob(os.path.join(assets_dir(), "maps", "*.json"))):
        with open(path) as f:
            t = json.load(f)
        for c in t.get("components", []):
            if c.get("type") == "Map" and isinstance(c.get("id"), int):
                found[c["id"]] = t.get("name", os.path.basename(path))
    return found


def levels_of(adventures):
    """id -> "adventure:level" places where the catalogue plays it."""
    where = {}
    for a, adv in enumerate(adventures):
        for l, m in enumerate(adv.get("connectedPrefabID", [])):
            where.setdefault(m, []).append("%d:%d" % (a, l))
    return where


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, help="runs side by side (default: nproc)")
    p.add_argument("--seeds", type=int, default=16, help="seeds per arena (default 16)")
    p.add_argument("--first-seed", type=int, default=1, help="the first seed (default 1)")
    p.add_argument("--adventure", type=int, default=3, help="whose opponents' health (default 3, the highest)")
    p.add_argument("maps", nargs="*", type=int, help="map ids (default: every map)")
    a = p.parse_args()
    if a.jobs < 1 or a.seeds < 1:
        p.error("-j and --seeds are 1 or more")
    build = os.environ.get("STICKBRAWL_BUILD_DIR") or os.path.join(ROOT, "build")
    binary = os.path.join(build, "stickbrawl")
    if not os.access(binary, os.X_OK):
        print("no %s: build first (scripts/build)" % binary, file=sys.stderr)
        return 2
    names = arenas()
    ids = a.maps or sorted(names)
    unknown = [m for m in ids if m not in names]
    if unknown:
        p.error("no map has the id %s" % ", ".join(map(str, unknown)))
    with open(os.path.join(assets_dir(), "catalogue.json")) as f:
        where = levels_of(json.load(f).get("adventures", []))

    folder = tempfile.mkdtemp(prefix="arena-rates-")

    def run(job):
        m, s = job
        cmd = [binary, "--headless", "--autoplay", "--report", "--prefs", os.path.join(folder, "%d-%d.db" % (m, s)),
               "--mode", "adventure", "--adventure", str(a.adventure), "--level", "0", "--map", str(m),
               "--seed", str(s)]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=1800)
        try:
            return m, json.loads(r.stdout) if r.returncode == 0 else None, r.stderr.strip()[-300:]
        except ValueError:
            return m, None, "no report"

    jobs = [(m, s) for m in ids for s in range(a.first_seed, a.first_seed + a.seeds)]
    reports, failed = {m: [] for m in ids}, []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for m, report, err in pool.map(run, jobs):
            if report is None:
                failed.append("map %d: %s" % (m, err))
            else:
                reports[m].append(report)

    rows = []
    for m in ids:
        rs = reports[m]
        wins = sum(r["result"] == "youwin" for r in rs)
        deaths = {c: sum(p["deaths"][c] for r in rs for p in r["players"]) for c in CAUSES}
        human = {c: sum(r["players"][0]["deaths"][c] for r in rs) for c in CAUSES}
        armed = sum(r["players"][0]["shots"] > 0 for r in rs)
        seconds = sum(r["seconds"] for r in rs) / len(rs) if rs else 0
        rows.append((wins / len(rs) if rs else 0, m, wins, len(rs), deaths, human, armed, seconds))
    rows.sort(key=lambda r: (-r[0], r[1]))
    print("adventure %d's health, %d seeds an arena (from %d); reports in %s" % (a.adventure, a.seeds, a.first_seed,
                                                                              folder))
    print("| arena | won | deaths (all) | the human's | human armed | match | levels |")
    print("|---|---|---|---|---|---|---|")
    for rate, m, wins, n, deaths, human, armed, seconds in rows:
        print("| %d %s | %d of %d, %.0f %% | %s | %s | %d of %d | %.0f s | %s |" % (
            m, names[m], wins, n, 100 * rate, ", ".join("%s %d" % (c, deaths[c]) for c in CAUSES if deaths[c]),
            ", ".join("%s %d" % (c, human[c]) for c in CAUSES if human[c]) or "none", armed, n, seconds,
            " ".join(where.get(m, [])) or "endless only"))
    for f in failed[:5]:
        print("failed: " + f, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
