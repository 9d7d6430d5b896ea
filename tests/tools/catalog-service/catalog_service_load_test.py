#!/usr/bin/env python3
"""The catalog service a player runs under load on loopback: 200 clients for 20 seconds (CATALOG_LOAD_CLIENTS,
CATALOG_LOAD_SECONDS), each opening a new connection for every request and going round the game's requests: the
catalog, a ratings upload, a set's download and its picture. Not one request may fail (a refusal, a 503 or a
dropped connection all count), and every rating the service acknowledged is in its database afterwards. The busy
wait is short (0.1 s): only another program holding the database makes a request answer busy, never the service's
own requests waiting for their turn, however long that takes on a loaded machine."""
import os
import sqlite3
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from service_harness import Folder, SHOWCASE, Service, call, post  # noqa: E402

CLIENTS = int(os.environ.get("CATALOG_LOAD_CLIENTS", "200"))
SECONDS = float(os.environ.get("CATALOG_LOAD_SECONDS", "20"))
SETS = ("Aurora Drift", "Basalt Steps", "Comet Trail")


class Client(threading.Thread):
    def __init__(self, number, port, deadline):
        super().__init__(daemon=True)
        self.number = number
        self.port = port
        self.deadline = deadline
        self.done = 0
        self.failures = []
        self.session = ""
        # The last grade the service acknowledged for each set.
        self.acknowledged = {}

    def call(self, method, path):
        return call(self.port, method, path, timeout=60)

    def post(self, path, fields):
        return post(self.port, path, fields, timeout=60)

    def step(self, turn):
        name = SETS[turn % len(SETS)]
        kind = turn % 4
        if kind == 0 or not self.session:
            reply = self.post("/gateway/catalog.php", [("SessionID", self.session), ("CCatalogWebResponse", "1")])
            ok = reply.status == 200 and reply.field("Success") == "1" and name.encode() in reply.body
            if ok:
                self.session = reply.field("SessionID")
        elif kind == 1:
            grade = 4 + turn % 12
            ratings = ("player_name,roundset_name,overall_rating,fun_rating,graphics_rating,tags,percent_complete\n"
                       "Player %d,%s,%d,0,0,,50\n" % (self.number, name, grade))
            reply = self.post("/gateway/rate.php", [("action", "update"), ("SessionID", self.session),
                                                    ("ratings", ratings)])
            ok = reply.status == 200 and reply.field("Success") == "1"
            if ok:
                self.acknowledged[name] = grade
        elif kind == 2:
            reply = self.call("GET", "/download/%s.CarombleZ" % name.replace(" ", "%20"))
            ok = reply.status == 200 and len(reply.body) > 1000
        else:
            reply = self.call("GET", "/images/%s.jpg" % name.replace(" ", "%20"))
            ok = reply.status == 200
        if not ok:
            self.failures.append("%d %s" % (reply.status, reply.body[:200]))

    def run(self):
        turn = self.number
        while time.monotonic() < self.deadline:
            try:
                self.step(turn)
            except Exception as error:  # a dropped or refused connection is a failed request
                self.failures.append(repr(error))
            self.done += 1
            turn += 1


class LoadTest(unittest.TestCase):
    def test_every_request_of_many_clients_is_answered_and_every_acknowledged_rating_is_kept(self):
        with Folder() as root:
            service = Service(root, "--busy-wait", "0.1", start=False)
            with open(SHOWCASE, "rb") as source:
                data = source.read()
            for name in SETS:
                with open(os.path.join(service.sets, name + ".CarombleZ"), "wb") as out:
                    out.write(data)
                with open(os.path.join(service.sets, name + ".jpg"), "wb") as out:
                    out.write(b"\xff\xd8\xff\xe0" + bytes(2000))
            service.start()
            try:
                deadline = time.monotonic() + SECONDS
                clients = [Client(number, service.port, deadline) for number in range(CLIENTS)]
                for client in clients:
                    client.start()
                for client in clients:
                    client.join(SECONDS + 120)
                print("%d clients, %.0f s: %d requests, %d failed" % (
                    CLIENTS, SECONDS, sum(client.done for client in clients),
                    sum(len(client.failures) for client in clients)))
                stored = sqlite3.connect(os.path.join(service.state, "catalog.sqlite"))
                rows = stored.execute("SELECT session, player, roundset, overall FROM ratings").fetchall()
                stored.close()
            finally:
                service.stop()
        requests = sum(client.done for client in clients)
        failures = [failure for client in clients for failure in client.failures]
        self.assertFalse(any(client.is_alive() for client in clients), "a client never finished")
        self.assertEqual(failures[:5], [])
        self.assertGreater(requests, CLIENTS * 4)
        kept = {(player, roundset): (session, overall) for session, player, roundset, overall in rows}
        for client in clients:
            for name, grade in client.acknowledged.items():
                self.assertEqual(kept.get(("Player %d" % client.number, name)), (client.session, grade))


if __name__ == "__main__":
    unittest.main()
