#!/usr/bin/env python3
"""How fair the fights are, from headless runs with the computer on both sides.

Runs, side by side, each with a fresh store in a temporary folder:
  endless    --autoplay --mode endless over N seeds: how deaths happen, how long stickmen lie down,
             where a revived human ends up, and that every match ends by itself;
  duels      --autoplay --duel W over every weapon of the catalogue, on the flat, platforms and walls
             arenas, D seeds each: how often the armed stickman wins;
  adventure  --autoplay --mode adventure over every level, M seeds each: the win rate per level and
             adventure, and how many arenas the levels use.
Prints one table, a row per figure with its goal and PASS or FAIL, and exits 1 when a row misses its
goal (2 on a bad command line or a missing program).

  bench/fairness.py [--quick] [-j JOBS] [--seeds N] [--duel-seeds D] [--adventure-seeds M]
                    [--only endless,duels,adventure] [--first-seed S] [--keep DIR]

The program is build/stickbrawl beside this folder, or $STICKBRAWL_BUILD_DIR/stickbrawl.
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
DUEL_ARENAS = ["Flat", "Platforms", "Walls"]
LYING_LIMIT = 4.0  # seconds a living, unfrozen stickman may lie down
LOST_LIMIT = 1.0  # seconds a revived human may spend off-screen before it lands, or on a kill bound
SPEED_LIMIT = 60.0  # units per second, outside blasts


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--quick", action="store_true", help="a small run: 8 endless seeds, 2 duel seeds, 1 adventure seed")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, help="runs side by side (default: nproc)")
    p.add_argument("--seeds", type=int, help="endless seeds (default 40)")
    p.add_argument("--duel-seeds", type=int, help="seeds per weapon and arena (default 8)")
    p.add_argument("--adventure-seeds", type=int, help="seeds per adventure level (default 5)")
    p.add_argument("--first-seed", type=int, default=1, help="the first seed of every part (default 1)")
    p.add_argument("--only", default="endless,duels,adventure", help="the parts to run, comma separated")
    p.add_argument("--keep", help="keep the reports in this folder")
    a = p.parse_args()
    a.seeds = a.seeds if a.seeds is not None else (8 if a.quick else 40)
    a.duel_seeds = a.duel_seeds if a.duel_seeds is not None else (2 if a.quick else 8)
    a.adventure_seeds = a.adventure_seeds if a.adventure_seeds is not None else (1 if a.quick else 5)
    a.only = [s.strip() for s in a.only.split(",") if s.strip()]
    bad = [s for s in a.only if s not in ("endless", "duels", "adventure")]
    if bad or a.jobs < 1 or min(a.seeds, a.duel_seeds, a.adventure_seeds) < 1:
        p.error("--only takes endless, duels and adventure; -j and the seed counts are 1 or more")
    return a


def assets_dir():
    return os.environ.get("STICKBRAWL_ASSETS") or os.path.join(ROOT, "assets")


def catalogue():
    with open(os.path.join(assets_dir(), "catalogue.json")) as f:
        return json.load(f)


def map_ids_by_name():
    ids = {}
    for path in sorted(glob.glob(os.path.join(assets_dir(), "maps", "*.json"))):
        with open(path) as f:
            t = json.load(f)
        for c in t.get("components", []):
            if c.get("type") == "Map" and isinstance(c.get("id"), int):
                ids[t.get("name", os.path.basename(path))] = c["id"]
    return ids


class Runner:
    def __init__(self, binary, folder):
        self.binary = binary
        self.folder = folder
        self.count = 0

    def run(self, key, args):
        """One headless run; its report, or an error text."""
        prefs = os.path.join(self.folder, key + ".db")
        cmd = [self.binary, "--headless", "--autoplay", "--report", "--prefs", prefs] + args
        try:
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=1800)
        except subprocess.TimeoutExpired:
            return key, None, "timed out: " + " ".join(cmd)
        with open(os.path.join(self.folder, key + ".json"), "w") as f:
            f.write(r.stdout)
        if r.returncode != 0:
            return key, None, "exit %d: %s: %s" % (r.returncode, " ".join(args), r.stderr.strip()[-300:])
        try:
            return key, json.loads(r.stdout), None
        except ValueError:
            return key, None, "no report: " + " ".join(args)


def pct(n, d):
    return "%.0f %%" % (100.0 * n / d) if d else "n/a"


def share(n, d):
    return n / d if d else 0.0


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, measured, goal, ok):
        self.rows.append((what, measured, goal, ok))

    def print(self):
        print("| what | measured | goal | |")
        print("|---|---|---|---|")
        for what, measured, goal, ok in self.rows:
            print("| %s | %s | %s | %s |" % (what, measured, goal, "PASS" if ok else "FAIL"))

    def ok(self):
        return all(r[3] for r in self.rows)


def endless_rows(table, reports, failures, seeds):
    deaths = {c: 0 for c in CAUSES}
    human = {c: 0 for c in CAUSES}
    longest, lying_runs, lost_runs, lost3_runs, lost_most = 0.0, 0, 0, 0, 0.0
    ended, fastest, revived = 0, 0.0, 0
    for r in reports:
        lying = False
        for p in r["players"]:
            for c in CAUSES:
                deaths[c] += p["deaths"][c]
                if p["slot"] == 0:
                    human[c] += p["deaths"][c]
            longest = max(longest, p["longestDown"])
            lying |= p["longestDown"] > LYING_LIMIT
            fastest = max(fastest, p["maxBodySpeed"])
        lying_runs += lying
        h = r["players"][0]
        revived += h["revives"] > 0
        lost_most = max(lost_most, h["offscreenAfterRevive"])
        lost_runs += h["offscreenAfterRevive"] > LOST_LIMIT
        lost3_runs += h["offscreenAfterRevive"] > 3
        ended += r["result"] == "gameover"
    total, htotal = sum(deaths.values()), sum(human.values())
    n = len(reports)
    fall, hfall = share(deaths["fall"], total), share(human["fall"], htotal)
    causes = ", ".join("%s %d" % (c, deaths[c]) for c in CAUSES)
    table.add("endless: deaths in play that are falls off the arena",
              "%s (%d of %d; %s)" % (pct(deaths["fall"], total), deaths["fall"], total, causes), "≤ 30 %",
              total > 0 and fall <= 0.30)
    table.add("endless: the human's deaths that are falls",
              "%s (%d of %d)" % (pct(human["fall"], htotal), human["fall"], htotal), "≤ 45 %",
              htotal > 0 and hfall <= 0.45)
    table.add("endless: longest stretch a living, unfrozen stickman lies down (main body over 45° off vertical)",
              "%.1f s; %d of %d runs with a stickman over %.0f s" % (longest, lying_runs, n, LYING_LIMIT),
              "≤ %.0f s for every stickman in every run" % LYING_LIMIT, n > 0 and lying_runs == 0)
    table.add("endless: revived human off-screen before it lands, or on a kill bound (longest stretch)",
              "%d of %d runs over %.0f s, %d over 3 s (%d runs had a revive); longest %.1f s"
              % (lost_runs, n, LOST_LIMIT, lost3_runs, revived, lost_most),
              "never (no run over %.0f s)" % LOST_LIMIT, n > 0 and lost_runs == 0)
    table.add("endless: every seed ends by itself in \"gameover\"",
              "%d of %d%s" % (ended, seeds, "; failed: " + "; ".join(failures[:3]) if failures else ""),
              "all", ended == seeds and not failures)
    table.add("endless: fastest body outside blasts", "%.1f units/s" % fastest, "< %.0f units/s" % SPEED_LIMIT,
              n > 0 and fastest < SPEED_LIMIT)


def duel_rows(table, results, weapons, arenas, failures, expected):
    won = {}
    fell = 0
    for (wid, arena), r in results:
        won.setdefault(wid, []).append(r["winner"] == 0)
        fell += r["winner"] != 0 and r["players"][0]["deaths"]["fall"] > 0
    allwon = [w for ws in won.values() for w in ws]
    n = len(allwon)
    armedlost = n - sum(allwon)
    table.add("duels won by the armed stickman (%d weapons × %s × seeds)" % (len(weapons), ", ".join(arenas)),
              "%s (%d of %d; of the %d armed ones lost, %d fell off)" % (pct(sum(allwon), n), sum(allwon), n,
                                                                          armedlost, fell)
              + ("; failed: " + "; ".join(failures[:3]) if failures else ""),
              "≥ 60 %", n == expected and not failures and share(sum(allwon), n) >= 0.60)
    per = []
    worst = 1.0
    for wid, name in weapons:
        ws = won.get(wid, [])
        per.append("%s %s" % (name, pct(sum(ws), len(ws))))
        worst = min(worst, share(sum(ws), len(ws)) if ws else 0.0)
    table.add("duels won by the armed stickman, per weapon", "; ".join(per), "≥ 50 % for each",
              n == expected and worst >= 0.50)


def adventure_rows(table, results, adventures, map_names, failures, expected):
    wins = {}
    for (a, l), r in results:
        wins.setdefault((a, l), []).append(r["result"] == "youwin")
    levels = [(a, l) for a, adv in enumerate(adventures) for l in range(len(adv["connectedPrefabID"]))]
    arenas = {m for adv in adventures for m in adv["connectedPrefabID"]}
    repeats = [a for a, adv in enumerate(adventures) if len(set(adv["connectedPrefabID"])) != len(adv["connectedPrefabID"])]
    table.add("adventure: levels and the distinct arenas they use",
              "%d levels on %d arenas (%s)" % (len(levels), len(arenas),
                                               ", ".join(map_names.get(m, str(m)) for m in sorted(arenas))),
              "32 levels on at least 16 arenas", len(levels) >= 32 and len(arenas) >= 16)
    table.add("adventure: an arena twice in one adventure",
              "in adventures " + ", ".join(map(str, repeats)) if repeats else "none", "none", not repeats)
    rates = []
    for a, adv in enumerate(adventures):
        ws = [w for l in range(len(adv["connectedPrefabID"])) for w in wins.get((a, l), [])]
        rates.append(share(sum(ws), len(ws)))
        grid = " ".join("%d" % sum(wins.get((a, l), [])) for l in range(len(adv["connectedPrefabID"])))
        table.add("adventure %d: autoplay wins per level (of %d seeds each)" % (a, len(wins.get((a, 0), []))),
                  "%s; %s in all" % (grid, pct(sum(ws), len(ws))), "—", True)
    complete = len(results) == expected and not failures
    if adventures:
        table.add("adventure 0: autoplay win rate", pct(rates[0] * 100, 100)
                  + ("; failed: " + "; ".join(failures[:3]) if failures else ""), "≥ 90 %", complete and rates[0] >= 0.90)
        last = len(adventures) - 1
        count = len(adventures[last]["connectedPrefabID"])
        tail = list(range(max(0, count - max(1, count // 4)), count))
        ws = [w for l in tail for w in wins.get((last, l), [])]
        rate = share(sum(ws), len(ws))
        table.add("adventure %d, last levels (%s): autoplay win rate" % (last, ", ".join(str(l) for l in tail)),
                  "%s (%d of %d)" % (pct(sum(ws), len(ws)), sum(ws), len(ws)), "30–60 %",
                  complete and 0.30 <= rate <= 0.60)
        falling = all(rates[i + 1] <= rates[i] + 0.10 for i in range(len(rates) - 1))
        table.add("adventure: win rate falls from one adventure to the next",
                  " → ".join(pct(r * 100, 100) for r in rates), "falling (10 points of slack)", complete and falling)


def main():
    a = parse_args()
    build = os.environ.get("STICKBRAWL_BUILD_DIR") or os.path.join(ROOT, "build")
    binary = os.path.join(build, "stickbrawl")
    if not os.access(binary, os.X_OK):
        print("no %s: build first (scripts/build)" % binary, file=sys.stderr)
        return 2
    cat = catalogue()
    weapons = [(w["id"], w.get("itemName", str(w["id"]))) for w in cat.get("weapons", [])]
    adventures = cat.get("adventures", [])
    names = map_ids_by_name()
    map_names = {v: k for k, v in names.items()}
    missing = [n for n in DUEL_ARENAS if n not in names]
    if "duels" in a.only and missing:
        print("no map named %s in %s" % (", ".join(missing), assets_dir()), file=sys.stderr)
        return 2

    folder = a.keep or tempfile.mkdtemp(prefix="fairness-")
    os.makedirs(folder, exist_ok=True)
    runner = Runner(binary, folder)
    jobs = {}
    seeds = range(a.first_seed, a.first_seed + a.seeds)
    if "endless" in a.only:
        for s in seeds:
            jobs["endless-%d" % s] = ("endless", s, ["--mode", "endless", "--seed", str(s)])
    if "duels" in a.only:
        for wid, _ in weapons:
            for arena in DUEL_ARENAS:
                for s in range(a.first_seed, a.first_seed + a.duel_seeds):
                    jobs["duel-%d-%s-%d" % (wid, arena, s)] = (
                        "duel", (wid, arena), ["--duel", str(wid), "--map", str(names[arena]), "--seed", str(s)])
    if "adventure" in a.only:
        for ai, adv in enumerate(adventures):
            for l in range(len(adv.get("connectedPrefabID", []))):
                for s in range(a.first_seed, a.first_seed + a.adventure_seeds):
                    jobs["adventure-%d-%d-%d" % (ai, l, s)] = (
                        "adventure", (ai, l),
                        ["--mode", "adventure", "--adventure", str(ai), "--level", str(l), "--seed", str(s)])

    results = {"endless": [], "duel": [], "adventure": []}
    failures = {"endless": [], "duel": [], "adventure": []}
    print("%d runs, %d side by side, reports in %s" % (len(jobs), a.jobs, folder), file=sys.stderr)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(runner.run, key, job[2]) for key, job in jobs.items()]
        for done, f in enumerate(concurrent.futures.as_completed(futures), 1):
            key, report, error = f.result()
            part, what, _ = jobs[key]
            if error:
                failures[part].append(error)
            else:
                results[part].append((what, report))
            if done % 50 == 0 or done == len(jobs):
                print("  %d of %d done" % (done, len(jobs)), file=sys.stderr)

    table = Table()
    if "endless" in a.only:
        endless_rows(table, [r for _, r in results["endless"]], failures["endless"], a.seeds)
    if "duels" in a.only:
        duel_rows(table, results["duel"], weapons, DUEL_ARENAS, failures["duel"],
                  len(weapons) * len(DUEL_ARENAS) * a.duel_seeds)
    if "adventure" in a.only:
        expected = sum(len(adv.get("connectedPrefabID", [])) for adv in adventures) * a.adventure_seeds
        adventure_rows(table, results["adventure"], adventures, map_names, failures["adventure"], expected)
    table.print()
    ok = table.ok()
    print("PASS" if ok else "FAIL")
    if not a.keep:
        for path in glob.glob(os.path.join(folder, "*")):
            os.remove(path)
        os.rmdir(folder)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
