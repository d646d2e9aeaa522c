#!/usr/bin/env python3
"""The opponents' ladder: measures every factory opponent of the application
INI with ostrel_match and prints the table of docs/OPPONENTS.md.

For each opponent, in the order the game lists them:
  - a match against the next opponent up the list, at the time control
    the opponents play in the game (their own seconds per move);
  - a match against fairymax (and, for the strongest, against phalanx) on
    a game clock of --engine-seconds a side, the same for both engines.
At most --jobs matches run at once (one game each). Each match keeps its
games in a log, a PGN file and, when it is over, a results file, all under
--out and named by both sides' settings: an interrupted run goes on where
it stopped, a changed opponent plays only its own matches again, and
--table-only prints the table without playing (counting the games of an
unfinished match, marked as such).

  tools/match/ladder.py --build build/release [--next-games 160]
      [--mid-games 96] [--top-games 24] [--mid-el 60] [--top-el 67]
      [--fairymax-games 16]
      [--fairymax-games-weak 12] [--weak-el 50] [--phalanx-games 20]
      [--phalanx-top 2] [--engine-seconds 10] [--jobs 2]
      [--out ladder-results] [--table-only]

Games between node-limited opponents take a fraction of a second, so
neighbours play --next-games games; a pair whose upper opponent has
--mid-el or more plays --mid-games, and one whose upper opponent has
--top-el or more thinks for much of its second a move and plays
--top-games. An opponent
below --weak-el meets fairymax only --fairymax-games-weak times (it loses
nearly all of them). The quick matches play first, then the longest.
"""

import argparse
import concurrent.futures
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
KEYS = ["OP", "OQ", "ON", "OB", "OR", "CP", "CQ", "CN", "CB", "CR", "EL", "KS", "PW", "FD", "MP", "CD"]
DEFAULTS = dict(OP=1.0, OQ=9.0, ON=3.0, OB=3.0, OR=5.0, CP=1.0, CQ=9.0, CN=3.0, CB=3.0, CR=5.0,
                EL=100, KS=100, PW=100, FD=0, MP=0, CD=0)
ENGINES = {"fairymax": "/usr/games/fairymax", "phalanx": "/usr/games/phalanx"}


def read_opponents(ini_path):
    """The [Personalities] entries in list order: (key, type, settings, name)."""
    section, values = None, {}
    for raw in open(ini_path, encoding="latin-1"):
        line = raw.strip()
        if line.startswith("["):
            section = line[1:line.index("]")].strip().lower()
        elif section == "personalities" and "=" in line and line[0] not in ";#/":
            key, value = line.split("=", 1)
            values[key.strip()] = value.strip()
    types = values.get("Type", "").split(",")
    out = []
    for key in values.get("Names", "").split(","):
        key = key.strip()
        fields = values[key].split(",")
        settings = dict(DEFAULTS)
        for k, v in re.findall(r"\b([A-Z]{2})=(-?[0-9.]+)", fields[1]):
            settings[k] = float(v) if k[0] in "OC" and k != "CD" else int(v)
        category = types[int(fields[0])] if int(fields[0]) < len(types) else fields[0]
        out.append(dict(key=key, name=fields[2], category=category, settings=settings))
    return out


def changed_settings(settings):
    """The settings that differ from the full engine, as "EL=40 KS=60"."""
    parts = []
    for k in KEYS:
        v = settings[k]
        if v != DEFAULTS[k]:
            parts.append("%s=%s" % (k, ("%.1f" % v) if isinstance(v, float) else v))
    return " ".join(parts) or "(the full engine)"


def node_budget(el):
    """The nodes a move the engine allows at a strength (EL, percent)."""
    rating = max(0, min(100, el)) * 2800 // 100
    if rating >= 2800:
        return "no limit"
    shift = max(1, (2865 - rating) // 66)
    return "{:,}".format(0xFFFFFFFF >> shift if shift < 32 else 0)


def match_ident(a, b, games, settings):
    tag = hashlib.sha1(settings.encode()).hexdigest()[:8]
    return "%s-vs-%s-%d-%s" % (a, b, games, tag)


GAME_LINE = re.compile(r"^game .*\+(\d+) =(\d+) -(\d+)\s*$")


def partial_record(args, a, b, games, settings):
    """The games an unfinished match has played so far, from its log."""
    log = os.path.join(args.out, match_ident(a, b, games, settings) + ".log")
    if not os.path.exists(log):
        return None
    w = d = l = 0
    for line in open(log):
        m = GAME_LINE.match(line)
        if m:
            w, d, l = (int(x) for x in m.groups())
    if w + d + l == 0:
        return None
    return dict(a=a, b=b, games=games, w=w, d=d, l=l, partial=True)


def run_match(args, a, b, games, settings):
    """Plays one match (or takes it from the results); returns its record."""
    ident = match_ident(a, b, games, settings)
    cache = os.path.join(args.out, ident + ".json")
    if os.path.exists(cache):
        return json.load(open(cache))
    log_path = os.path.join(args.out, ident + ".log")
    if os.path.exists(log_path):
        summary = [l for l in open(log_path) if " vs " in l and "games" in l]
        if summary:  # played to the end by a run that did not wait for it
            return keep_record(cache, a, b, games, summary[-1].strip())
        if time.time() - os.path.getmtime(log_path) < 120:
            return partial_record(args, a, b, games, settings)  # another run is playing it
    tool = args.match or os.path.join(args.build, "tools/match/ostrel_match")
    pgn = os.path.join(args.out, ident + ".pgn")
    if os.path.exists(pgn):
        os.remove(pgn)  # an unfinished match starts again
    cmd = [tool, "--ini", args.ini, "--personality", a, "--games", str(games), "--pgn", pgn]
    if args.ostrel:
        cmd += ["--ostrel", args.ostrel]
    if b in ENGINES:
        cmd += ["--opponent", ENGINES[b], "--seconds", str(args.engine_seconds)]
    else:
        cmd += ["--opponent-personality", b]
        if settings.endswith("s") and "|per-move " in settings:
            cmd += ["--per-move", settings.rsplit("|per-move ", 1)[1][:-1]]
    with open(os.path.join(args.out, ident + ".log"), "w") as log:
        subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, text=True, check=True)
    text = open(os.path.join(args.out, ident + ".log")).read()
    summary = [l for l in text.splitlines() if " vs " in l and "games" in l][-1]
    return keep_record(cache, a, b, games, summary)


def keep_record(cache, a, b, games, summary):
    w, d, l = (int(x) for x in re.search(r"W (\d+)  D (\d+)  L (\d+)", summary).groups())
    record = dict(a=a, b=b, games=games, w=w, d=d, l=l, summary=summary)
    json.dump(record, open(cache, "w"))
    print(summary, flush=True)
    return record


def elo(p):
    p = min(max(p, 0.001), 0.999)
    return -400 * math.log10(1 / p - 1)


def describe(r):
    """W-D-L, score and Elo difference with its 95% interval."""
    if not r:
        return "-"
    n = r["w"] + r["d"] + r["l"]
    unfinished = " (%d of %d games)" % (n, r["games"]) if r.get("partial") else ""
    p = (r["w"] + 0.5 * r["d"]) / n
    var = (r["w"] * (1 - p) ** 2 + r["d"] * (0.5 - p) ** 2 + r["l"] * p ** 2) / max(1, n - 1)
    m = 1.96 * math.sqrt(var / n)
    return "%d-%d-%d, %.0f%%, %+.0f [%+.0f, %+.0f]%s" % (r["w"], r["d"], r["l"], 100 * p, elo(p), elo(p - m), elo(p + m),
                                                       unfinished)


def fit(records, names):
    """Ratings from every match (fairymax fixed at 0), by maximum likelihood."""
    players = set(names) | {r["b"] for r in records}
    rating = {p: 0.0 for p in players}
    scale = 400 / math.log(10)
    for _ in range(500):
        grad = {p: 0.0 for p in players}
        curve = {p: 1e-9 for p in players}
        for r in records:
            n = r["w"] + r["d"] + r["l"]
            e = 1 / (1 + 10 ** ((rating[r["b"]] - rating[r["a"]]) / 400))
            g = (r["w"] + 0.5 * r["d"]) - n * e
            grad[r["a"]] += g
            grad[r["b"]] -= g
            curve[r["a"]] += n * e * (1 - e)
            curve[r["b"]] += n * e * (1 - e)
        for p in players:
            # A damped Newton step, at most 100 points at a time.
            rating[p] += max(-100.0, min(100.0, 0.5 * scale * grad[p] / curve[p]))
        anchor = rating.get("fairymax", 0.0)
        for p in players:
            rating[p] -= anchor
    return rating


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build/release"))
    ap.add_argument("--ini", default=os.path.join(ROOT, "res/VornalChess.ini"))
    ap.add_argument("--match", help="the ostrel_match program (default: the build's)")
    ap.add_argument("--ostrel", help="the engine (default: the one ostrel_match was built with)")
    ap.add_argument("--next-games", type=int, default=160)
    ap.add_argument("--mid-games", type=int, default=96)
    ap.add_argument("--top-games", type=int, default=24)
    ap.add_argument("--mid-el", type=int, default=60)
    ap.add_argument("--top-el", type=int, default=67)
    ap.add_argument("--fairymax-games", type=int, default=16)
    ap.add_argument("--fairymax-games-weak", type=int, default=12)
    ap.add_argument("--weak-el", type=int, default=50)
    ap.add_argument("--phalanx-games", type=int, default=20)
    ap.add_argument("--phalanx-top", type=int, default=2)
    ap.add_argument("--engine-seconds", type=int, default=10)
    ap.add_argument("--quick-seconds", type=int, default=200, help="matches guessed shorter play first")
    ap.add_argument("--pair-seconds", type=int, default=5,
                    help="seconds a move between two node-limited opponents (0: their own time control)")
    ap.add_argument("--exclude", action="append", default=[], help="A-vs-B: a match this run leaves alone")
    ap.add_argument("--reverse", action="store_true", help="take the list from its end (a second run beside one)")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--out", default="ladder-results")
    ap.add_argument("--table-only", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    opponents = read_opponents(args.ini)
    names = [o["key"] for o in opponents]
    text = {o["key"]: changed_settings(o["settings"]) for o in opponents}
    jobs = []  # (a, b, games, settings of both, seconds a game at a guess)
    # The adventure's own opponents (listed after the ladder) each meet the
    # ladder opponent of the next higher EL; the ladder's own, the next one
    # up the list.
    ladder = [o for o in opponents if o["category"] != "Adventure"]
    upper_of = {}
    for i, o in enumerate(opponents):
        if o["category"] == "Adventure":
            above = [u for u in ladder if u["settings"]["EL"] > o["settings"]["EL"]]
            upper = above[0] if above else None
        else:
            at = ladder.index(o)
            upper = ladder[at + 1] if at + 1 < len(ladder) else None
        upper_of[o["key"]] = upper["key"] if upper else None
        if upper:
            el = upper["settings"]["EL"]
            games, cost = ((args.top_games, 60) if el >= args.top_el else (args.mid_games, 4) if el >= args.mid_el else
                           (args.next_games, 1))
            pair = text[o["key"]] + "|" + text[upper["key"]]
            if args.mid_el <= upper["settings"]["EL"] < 100 and args.pair_seconds > 0:
                # Both stop on their node budget: a longer allowance keeps a
                # busy machine from cutting the larger budgets short, as an
                # idle one never does in the game. (Below --mid-el the
                # budgets take a small part of the second anyway.)
                pair += "|per-move %ds" % args.pair_seconds
            jobs.append((o["key"], upper["key"], games, pair, games * cost))
        games = args.fairymax_games_weak if o["settings"]["EL"] < args.weak_el else args.fairymax_games
        jobs.append((o["key"], "fairymax", games, text[o["key"]], games * args.engine_seconds * 1.5))
        if o in ladder and ladder.index(o) >= len(ladder) - args.phalanx_top:
            jobs.append((o["key"], "phalanx", args.phalanx_games, text[o["key"]],
                         args.phalanx_games * args.engine_seconds * 2))
    # The quick matches first (neighbours that settle the order within
    # minutes), then the longest first, so the workers finish together.
    jobs.sort(key=lambda j: (j[4] > args.quick_seconds, -j[4] if j[4] > args.quick_seconds else j[4]))

    jobs = [j for j in jobs if "%s-vs-%s" % (j[0], j[1]) not in args.exclude]
    if args.reverse:
        jobs.reverse()

    records = {}
    if args.table_only:
        for a, b, g, settings, _ in jobs:
            cache = os.path.join(args.out, match_ident(a, b, g, settings) + ".json")
            if os.path.exists(cache):
                records[(a, b)] = json.load(open(cache))
            else:
                log = os.path.join(args.out, match_ident(a, b, g, settings) + ".log")
                summary = [l for l in open(log) if " vs " in l and "games" in l] if os.path.exists(log) else []
                partial = keep_record(cache, a, b, g, summary[-1].strip()) if summary else \
                    partial_record(args, a, b, g, settings)
                if partial:
                    records[(a, b)] = partial
    else:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = {pool.submit(run_match, args, a, b, g, s): (a, b) for a, b, g, s, _ in jobs}
            for f in concurrent.futures.as_completed(futures):
                if f.result():
                    records[futures[f]] = f.result()

    rating = fit(list(records.values()), names)
    print("| # | Opponent | Category | Settings | Nodes a move | Ladder Elo (fairymax = 0) | vs fairymax | "
          "vs the next one up |")
    print("|---|---|---|---|---|---|---|---|")
    for i, o in enumerate(opponents):
        k = o["key"]
        vs_next = records.get((k, upper_of[k])) if upper_of[k] else None
        fm = describe(records.get((k, "fairymax")))
        if (k, "phalanx") in records:
            fm += "; phalanx " + describe(records[(k, "phalanx")])
        print("| %d | %s | %s | %s | %s | %+.0f | %s | %s |" %
              (i + 1, o["name"], o["category"], changed_settings(o["settings"]), node_budget(o["settings"]["EL"]),
               rating.get(k, 0), fm, describe(vs_next)))
    names = [o["key"] for o in ladder]  # the adventure's own stand outside the ladder's order
    order = [rating.get(k, 0) for k in names]
    ok = all(x < y for x, y in zip(order, order[1:]))
    below = [names[i] for i in range(len(names) - 1) if (names[i], names[i + 1]) in records and
             records[(names[i], names[i + 1])]["w"] + 0.5 * records[(names[i], names[i + 1])]["d"] >=
             0.5 * sum(records[(names[i], names[i + 1])][x] for x in "wdl")]
    print("\nThe list is %s in strength by the ladder ratings." % ("monotonic" if ok else "NOT monotonic"))
    print("Lower opponents scoring half or more against the next one up: %s." % (", ".join(below) or "none"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
