#!/usr/bin/env python3
"""Times the catalog service a player runs (tools/catalog-service/catalog_service.py) on loopback: the catalog
request, which lists every served set with its ratings and downloads, at 200 and 2,000 sets and 0, 10,000 and
100,000 ratings (with as many downloads), and a ratings upload of 200 lines into the largest database. Each case
serves a folder of its own under TMPDIR, which is removed afterwards.

    python3 bench/catalog_service_bench.py [--cpu N] [--requests 20] [--sets 200,2000] [--ratings 0,10000,100000]

--cpu N runs the service on processor N alone; run the benchmark itself on another one
(`taskset -c M python3 bench/catalog_service_bench.py --cpu N`). CATALOG_SERVICE=PATH times another copy of the
service, to compare a change with the service before it."""
import argparse
import os
import random
import sqlite3
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools",
                                "catalog-service"))
from service_harness import Folder, Service  # noqa: E402

SET = b"CRoundSetUserMade\r\n{\r\n}\r\n"
GRADES = [0, 2] + list(range(4, 16))
PLAYERS_PER_SESSION = 16


def make_sets(folder, count):
    """The sets, every other one with a text and every third one with a picture, as an author's folder holds."""
    names = ["Bench Set %05d" % number for number in range(count)]
    for number, name in enumerate(names):
        with open(os.path.join(folder, name + ".CarombleZ"), "wb") as out:
            out.write(SET)
        if number % 2 == 0:
            with open(os.path.join(folder, name + ".txt"), "w") as out:
                out.write("Author=Bench\nDescription=Set number %d\nTags=Puzzle;Fast\nRounds=12\n" % number)
        if number % 3 == 0:
            with open(os.path.join(folder, name + ".jpg"), "wb") as out:
                out.write(b"\xff\xd8\xff\xe0" + bytes(100))
    return names


def fill_database(path, names, ratings):
    """`ratings` ratings spread over the sets, each of a player of a session (at most 16 players a session, one
    rating per player and set), and as many downloads."""
    generator = random.Random(ratings * 7 + len(names))
    rows = []
    for number in range(ratings):
        player, rest = number % PLAYERS_PER_SESSION, number // PLAYERS_PER_SESSION
        rows.append(("bench-session-%d" % (rest // len(names)), "Player %d" % player, names[rest % len(names)],
                     generator.choice(GRADES), generator.choice(GRADES), generator.choice(GRADES), "", 50, 0))
    db = sqlite3.connect(path, timeout=30, isolation_level=None)
    try:
        db.execute("BEGIN IMMEDIATE")
        db.executemany("INSERT INTO sessions VALUES (?, ?)",
                       sorted({(row[0], 0) for row in rows}))
        db.executemany("INSERT INTO ratings VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
        db.executemany("INSERT INTO downloads (name, at) VALUES (?, ?)",
                       [(names[number % len(names)] + ".CarombleZ", 0) for number in range(ratings)])
        db.execute("COMMIT")
    finally:
        db.close()


def milliseconds(action, times):
    spent = []
    for _ in range(times):
        start = time.perf_counter()
        action()
        spent.append((time.perf_counter() - start) * 1000)
    return spent


def run_case(sets, ratings, requests, preexec):
    with Folder() as root:
        service = Service(root, start=False)
        names = make_sets(service.sets, sets)
        service.start(preexec=preexec)
        try:
            uploads = max(1, requests // 4)
            # Sessions are issued by catalog requests, which are timed below.
            session, *sessions = [service.session() for _ in range(uploads + 1)]
            fill_database(os.path.join(service.state, "catalog.sqlite"), names, ratings)

            def catalog():
                reply = service.post("/gateway/catalog.php", [("SessionID", session), ("CCatalogWebResponse", "1")],
                                     timeout=600)
                if reply.status != 200 or reply.body.count(b"\r\n") < sets:
                    raise SystemExit("the catalog request failed: %d %r" % (reply.status, reply.body[:200]))

            catalog()
            spent = milliseconds(catalog, requests)
            lines = ["Player %d,%s,12,10,8,,50" % (number % PLAYERS_PER_SESSION, names[number % sets])
                     for number in range(200)]

            def upload():
                reply = service.rate(sessions.pop(), lines)
                if reply.status != 200:
                    raise SystemExit("the ratings upload failed: %d %r" % (reply.status, reply.body[:200]))

            uploaded = milliseconds(upload, uploads)
        finally:
            service.stop()
    return spent, uploaded


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cpu", type=int, help="the processor the service runs on (default: any)")
    parser.add_argument("--requests", type=int, default=20, help="catalog requests timed a case (default 20)")
    parser.add_argument("--sets", default="200,2000")
    parser.add_argument("--ratings", default="0,10000,100000")
    options = parser.parse_args()
    preexec = None
    if options.cpu is not None:
        cpu = options.cpu
        preexec = lambda: os.sched_setaffinity(0, {cpu})  # noqa: E731
    print("%-6s %-8s | %-28s | %s" % ("sets", "ratings", "catalog request, ms", "200-line upload, ms"))
    print("%-6s %-8s | %8s %8s %8s | %8s %8s" % ("", "", "min", "median", "max", "median", "max"))
    for sets in (int(text) for text in options.sets.split(",")):
        for ratings in (int(text) for text in options.ratings.split(",")):
            spent, uploads = run_case(sets, ratings, options.requests, preexec)
            print("%-6d %-8d | %8.1f %8.1f %8.1f | %8.1f %8.1f" % (
                sets, ratings, min(spent), statistics.median(spent), max(spent), statistics.median(uploads),
                max(uploads)), flush=True)


if __name__ == "__main__":
    main()
