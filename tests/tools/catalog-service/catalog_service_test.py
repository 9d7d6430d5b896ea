#!/usr/bin/env python3
"""The catalog service a player runs, against what a busy or hostile client does to it: a writer holding the
database, requests for its own files, made-up ratings and players, oversized, half-sent and slowly sent requests,
more connections than it has open files, a full disk, terminal escapes in request lines, folders it cannot write, and
publishing a submission."""
import concurrent.futures
import os
import resource
import socket
import sqlite3
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from service_harness import Folder, Service, SERVICE, SHOWCASE, UPLOAD_CAP, compressed, multipart  # noqa: E402

with open(SHOWCASE, "rb") as _file:
    SET = _file.read()
RATINGS_HEADER = "player_name,roundset_name,overall_rating,fun_rating,graphics_rating,tags,percent_complete"


def eventually(value, expected, seconds=20):
    """value() once it gives `expected` (a download is counted once the set was sent), or its last answer."""
    deadline = time.monotonic() + seconds
    while True:
        answer = value()
        if answer == expected or time.monotonic() > deadline:
            return answer
        time.sleep(0.05)


def blob_lines(data):
    """Bytes in the object files' text form: lines of at most 81 bytes, with "!" escaping the bytes that would
    upset a line reader."""
    escapes = {33: b'!"', 255: b"!#", 123: b"!$", 125: b"!%"}
    lines = []
    for start in range(0, len(data), 81):
        line = bytearray()
        for byte in data[start:start + 81]:
            line += escapes.get(byte) or (bytes([33, byte + 38]) if byte <= 32 else bytes([byte]))
        lines.append(b"\t\t\t\t" + bytes(line))
    return lines


# A picture's bytes with every byte the text form escapes.
THUMBNAIL = b"\xff\xd8\xff\xe0" + bytes(range(256)) + b"{}!\xff\r\n\t "
# A set of three rounds made in the game: its own rounds, the second its cover with a thumbnail, the description
# over two lines.
MADE_SET = b"\r\n".join([
    b"CRoundSetUserMade", b"{", b"\tAuthor=Ada Lovelace", b"\tDescription=multi-line", b"{",
    b"Shiny caves, ", b"to explore", b"}", b"\tRound To Get Image From=1", b"\tRound List=Array", b"\t{",
    b"\t\tItem Count=3",
    b"\t\tRound=CBrickLayout", b"\t\t{", b"\t\t\tName=First", b"\t\t}",
    b"\t\tRound=CBrickLayout", b"\t\t{", b"\t\t\tName=Cover",
    b"\t\t\tCompressed Thumbnail=%d bytes of binary in ASCII esc" % len(THUMBNAIL), b"\t\t\t{"]
    + blob_lines(THUMBNAIL) + [b"\t\t\t}", b"\t\t}",
    b"\t\tRound=CBrickLayout", b"\t\t{", b"\t\t\tBricks=Array", b"\t\t\t{", b"\t\t\t\tItem Count=0",
    b"\t\t\t}", b"\t\t}", b"\t}", b"}", b""])


def catalog_line(reply, name):
    """The catalog reply's line of a set, as a dictionary of its columns."""
    text = reply.body.decode("latin-1")
    rows = text[text.index("\r\n}\r\n") + 5:].split("\r\n")
    header = rows[0].split(",")
    for row in rows[1:]:
        fields = row.split(",")
        if len(fields) > 1 and fields[1] == name:
            return dict(zip(header, fields))
    raise AssertionError("no line for %s in %r" % (name, text))


class ServiceTest(unittest.TestCase):
    arguments = ()

    def setUp(self):
        self.folder = Folder()
        self.root = self.folder.__enter__()
        self.addCleanup(self.folder.__exit__)
        self.service = self.start()

    def start(self, *arguments, **options):
        service = Service(self.root, *(self.arguments + arguments), **options)
        self.addCleanup(service.stop)
        return service

    def ratings(self):
        with sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite")) as db:
            return db.execute("SELECT session, player, roundset, overall, fun, graphics, percent FROM ratings "
                              "ORDER BY player, session").fetchall()


class BusyDatabaseTest(ServiceTest):
    arguments = ("--busy-wait", "0.5")

    def test_a_writer_holding_the_database_gives_503_with_retry_after_then_the_request_goes_through(self):
        session = self.service.session()
        holder = sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite"), isolation_level=None)
        holder.execute("BEGIN EXCLUSIVE")
        try:
            reply = self.service.rate(session, ["Ada,Aurora Drift,12,0,0,,50"])
            self.assertEqual(reply.status, 503)
            self.assertEqual(reply.headers["Retry-After"], "1")
            self.assertEqual(reply.field("Success"), "0")
        finally:
            holder.execute("ROLLBACK")
            holder.close()
        self.assertEqual(self.service.rate(session, ["Ada,Aurora Drift,12,0,0,,50"]).status, 200)
        self.assertEqual(len(self.ratings()), 1)

    def test_writers_waiting_together_for_a_held_database_are_all_answered_busy_after_one_busy_wait(self):
        sessions = [self.service.session() for _ in range(10)]
        holder = sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite"), isolation_level=None)
        holder.execute("BEGIN EXCLUSIVE")
        try:
            start = time.monotonic()
            with concurrent.futures.ThreadPoolExecutor(len(sessions)) as pool:
                replies = list(pool.map(lambda session: self.service.rate(session, ["Ada,Aurora Drift,12,0,0,,50"]),
                                        sessions))
            # One after the other, the last would wait ten busy waits (5 s).
            self.assertLess(time.monotonic() - start, 3)
        finally:
            holder.execute("ROLLBACK")
            holder.close()
        self.assertEqual([reply.status for reply in replies], [503] * len(sessions))

    def test_the_database_keeps_a_write_ahead_log(self):
        with sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite")) as db:
            self.assertEqual(db.execute("PRAGMA journal_mode").fetchone()[0], "wal")


class ServedFilesTest(ServiceTest):
    def setUp(self):
        super().setUp()
        for name, data in (("Aurora Drift.CarombleZ", SET), ("Aurora Drift.jpg", b"\xff\xd8\xff\xe0picture"),
                           ("Aurora Drift.txt", b"Author=Ada\n"), ("notes.sqlite", b"SQLite format 3\0secret"),
                           ("keys.pem", b"secret"), (".hidden.CarombleZ", SET), ("notes.txt", b"secret")):
            with open(os.path.join(self.service.sets, name), "wb") as out:
                out.write(data)

    def test_the_database_lies_outside_the_served_folder_and_is_never_served(self):
        self.service.session()
        self.assertTrue(os.path.exists(os.path.join(self.service.state, "catalog.sqlite")))
        self.assertFalse([name for name in os.listdir(self.service.sets) if "sqlite" in name and name != "notes.sqlite"])
        for path in ("/download/catalog.sqlite", "/download/notes.sqlite", "/images/notes.sqlite",
                     "/download/keys.pem", "/download/notes.txt", "/images/Aurora%20Drift.txt", "/download/.hidden.CarombleZ", "/images/Aurora%20Drift.CarombleZ",
                     "/download/..%2Fstate%2Fcatalog.sqlite", "/download/Aurora%20Drift.jpg%00.CarombleZ"):
            with self.subTest(path=path):
                reply = self.service.request("GET", path)
                self.assertEqual(reply.status, 404)
                self.assertNotIn(b"SQLite", reply.body)
                self.assertNotIn(b"secret", reply.body)

    def test_sets_pictures_and_texts_are_served(self):
        self.assertEqual(self.service.request("GET", "/download/Aurora%20Drift.CarombleZ").body, SET)
        self.assertEqual(self.service.request("GET", "/images/Aurora%20Drift.jpg").body, b"\xff\xd8\xff\xe0picture")
        self.assertEqual(self.service.request("GET", "/download/Aurora%20Drift.txt").body, b"Author=Ada\n")

    def test_a_state_folder_inside_the_served_folder_is_refused(self):
        code, _, errors = Service(self.root, start=False, state=os.path.join(self.service.sets, "state")).run()
        self.assertEqual(code, 1)
        self.assertIn("lies in the served folder", errors)


class RatingsTest(ServiceTest):
    def test_grades_out_of_range_are_refused_and_nothing_of_the_upload_is_stored(self):
        session = self.service.session()
        for grade in ("inf", "nan", "1e308", "-99", "16", "1", "3", "12.5", "", " 12", "0x0c", "012", "1000"):
            for column in range(3):
                grades = ["12", "12", "12"]
                grades[column] = grade
                with self.subTest(grade=grade, column=column):
                    reply = self.service.rate(session, ["Ada,Aurora Drift,10,10,10,,50",
                                                        "Bo,Aurora Drift,%s,,50" % ",".join(grades)])
                    self.assertEqual(reply.status, 400)
                    self.assertEqual(reply.field("Success"), "0")
                    self.assertEqual(self.ratings(), [])
        for percent in ("inf", "nan", "1e308", "", "50.5"):
            with self.subTest(percent=percent):
                self.assertEqual(self.service.rate(session, ["Ada,Aurora Drift,12,0,0,,%s" % percent]).status, 400)
        self.assertEqual(self.ratings(), [])

    def test_every_grade_of_the_game_is_stored_and_the_percent_is_kept_within_0_and_100(self):
        session = self.service.session()
        grades = [0, 2] + list(range(4, 16))
        lines = ["P%d,Set %d,%d,%d,%d,fun;easy,%d" % (g, g, g, g, g, (-5, 8333, 40)[g % 3]) for g in grades]
        self.assertEqual(self.service.rate(session, lines).status, 200)
        stored = {row[1]: row[3:] for row in self.ratings()}
        for g in grades:
            self.assertEqual(stored["P%d" % g], (g, g, g, (0, 100, 40)[g % 3]))

    def test_a_rating_is_kept_per_issued_session_so_a_name_overwrites_nobody_else(self):
        first, second = self.service.session(), self.service.session()
        self.assertNotEqual(first, second)
        self.assertEqual(self.service.rate(first, ["Ada,Aurora Drift,14,0,0,,50"]).status, 200)
        # Someone else sending the same player's name keeps a rating of their own.
        self.assertEqual(self.service.rate(second, ["Ada,Aurora Drift,2,2,2,,50"]).status, 200)
        self.assertEqual([(row[0], row[3]) for row in self.ratings()], sorted([(first, 14), (second, 2)]))
        # The same session changes its own rating.
        self.assertEqual(self.service.rate(first, ["Ada,Aurora Drift,12,0,0,,60"]).status, 200)
        self.assertEqual(sorted((row[0], row[3]) for row in self.ratings()), sorted([(first, 12), (second, 2)]))
        # Two players of one installation keep one rating each.
        self.assertEqual(self.service.rate(first, ["Bo,Aurora Drift,8,0,0,,10"]).status, 200)
        self.assertEqual(len(self.ratings()), 3)
        # The catalog averages them.
        self.service.catalog()

    def test_a_session_the_service_never_issued_is_refused_and_a_catalog_request_gets_a_new_one(self):
        for made_up in ("", "sess-0123456789abcdef", "x" * 200):
            with self.subTest(session=made_up):
                reply = self.service.rate(made_up, ["Ada,Aurora Drift,14,0,0,,50"])
                self.assertEqual(reply.status, 403)
                self.assertEqual(reply.field("Success"), "0")
                issued = self.service.catalog(made_up).field("SessionID")
                self.assertNotEqual(issued, made_up)
                self.assertTrue(issued.startswith("sess-"))
        self.assertEqual(self.ratings(), [])
        session = self.service.session()
        self.assertEqual(self.service.catalog(session).field("SessionID"), session)

    def test_one_upload_holds_at_most_200_lines(self):
        session = self.service.session()
        lines = ["P%d,Set %d,12,0,0,,50" % (i % 16, i) for i in range(201)]
        self.assertEqual(self.service.rate(session, lines).status, 400)
        self.assertEqual(self.ratings(), [])
        self.assertEqual(self.service.rate(session, lines[:200]).status, 200)
        self.assertEqual(len(self.ratings()), 200)

    def test_a_session_rates_for_at_most_16_players_once_a_set_each(self):
        session = self.service.session()
        players = ["Player %d" % number for number in range(17)]
        # The players of one computer share a session: 17 names are more than any of them has.
        reply = self.service.rate(session, ["%s,Aurora Drift,15,15,15,,50" % player for player in players])
        self.assertEqual((reply.status, reply.field("Success")), (403, "0"))
        self.assertEqual(self.ratings(), [])
        # 16 are kept, one rating per player and set: a later line replaces an earlier one.
        lines = ["%s,Aurora Drift,15,15,15,,50" % player for player in players[:16]]
        self.assertEqual(self.service.rate(session, lines + ["Player 0,Aurora Drift,4,0,0,,50"]).status, 200)
        self.assertEqual(len(self.ratings()), 16)
        self.assertEqual(self.service.rate(session, ["Player 1,Aurora Drift,2,0,0,,50"]).status, 200)
        stored = {row[1]: row[3] for row in self.ratings()}
        self.assertEqual((len(stored), stored["Player 0"], stored["Player 1"], stored["Player 2"]), (16, 4, 2, 15))
        # A 17th player later is refused with everything of that upload; the 16 go on rating.
        reply = self.service.rate(session, ["Player 3,Aurora Drift,8,0,0,,50", "Player 16,Aurora Drift,15,0,0,,50"])
        self.assertEqual(reply.status, 403)
        self.assertEqual({row[1]: row[3] for row in self.ratings()}, stored)
        self.assertEqual(self.service.rate(session, ["Player 3,Basalt Steps,8,0,0,,50"]).status, 200)
        # Another computer's session has players of its own.
        self.assertEqual(self.service.rate(self.service.session(), ["Player 16,Aurora Drift,6,0,0,,50"]).status, 200)
        self.assertEqual(len(self.ratings()), 18)

    def test_the_catalog_lists_each_aspects_average_and_count_of_its_own_grades(self):
        with open(os.path.join(self.service.sets, "Aurora Drift.CarombleZ"), "wb") as out:
            out.write(SET)
        # Three players; a grade of 0 leaves that aspect unrated: gameplay 0, 0 and 8 is one gameplay rating.
        for grades in ("14,0,0", "12,0,6", "13,8,0"):
            self.assertEqual(self.service.rate(self.service.session(), ["Ada,Aurora Drift,%s,,50" % grades]).status,
                             200)
        line = catalog_line(self.service.catalog(), "Aurora Drift")
        self.assertEqual([line[column] for column in ("overall_rating", "overall_ratings", "fun_rating", "fun_ratings",
                                                      "graphics_rating", "graphics_ratings")],
                         ["13.00", "3", "8.00", "1", "6.00", "1"])


class CatalogTotalsTest(ServiceTest):
    def setUp(self):
        self.folder = Folder()
        self.root = self.folder.__enter__()
        self.addCleanup(self.folder.__exit__)
        # A database an older service kept: its ratings and downloads without the totals the catalog lists.
        state = os.path.join(self.root, "state")
        os.makedirs(os.path.join(state, "submissions"))
        with sqlite3.connect(os.path.join(state, "catalog.sqlite")) as db:
            db.execute("CREATE TABLE sessions (id TEXT PRIMARY KEY, at INTEGER)")
            db.execute("CREATE TABLE ratings (session TEXT, player TEXT, roundset TEXT, overall INTEGER, fun INTEGER, "
                       "graphics INTEGER, tags TEXT, percent INTEGER, at INTEGER, "
                       "PRIMARY KEY (session, player, roundset))")
            db.execute("CREATE TABLE downloads (name TEXT, at INTEGER)")
            db.executemany("INSERT INTO ratings VALUES (?, ?, ?, ?, ?, ?, '', 50, 0)",
                           [("old", "Ada", "Aurora Drift", 14, 10, 0), ("old", "Bo", "Aurora Drift", 8, 0, 0),
                            ("old", "Ada", "Basalt Steps", 0, 6, 6), ("old", "Ada", "Gone", 15, 15, 15)])
            db.executemany("INSERT INTO downloads VALUES (?, 0)", [("Aurora Drift.CarombleZ",)] * 3)
        db.close()
        self.service = self.start(start=False)
        for name in ("Aurora Drift", "Basalt Steps", "Comet Trail"):
            with open(os.path.join(self.service.sets, name + ".CarombleZ"), "wb") as out:
                out.write(SET)
        self.service.start()

    def listed(self):
        """Each listed set's overall, fun and graphics averages, its count of overall ratings and its downloads."""
        columns = {}
        for line in self.service.catalog().body.decode("latin-1").split("\r\n")[7:]:
            cells = line.split(",")
            if len(cells) > 14 and cells[0] != "ID":
                columns[cells[1]] = (cells[8], cells[10], cells[12], cells[9], cells[14])
        return columns

    def aspect_counts(self):
        """Each listed set's counts of overall, fun and graphics ratings."""
        reply = self.service.catalog()
        return {name: tuple(catalog_line(reply, name)[column]
                            for column in ("overall_ratings", "fun_ratings", "graphics_ratings"))
                for name in ("Aurora Drift", "Basalt Steps", "Comet Trail")}

    def test_the_listed_averages_and_downloads_follow_every_change_and_an_older_database_has_them(self):
        self.assertEqual(self.listed(), {"Aurora Drift": ("11.00", "10.00", "0.00", "2", "3"),
                                         "Basalt Steps": ("0.00", "6.00", "6.00", "0", "0"),
                                         "Comet Trail": ("0.00", "0.00", "0.00", "0", "0")})
        self.assertEqual(self.aspect_counts(), {"Aurora Drift": ("2", "1", "0"), "Basalt Steps": ("0", "1", "1"),
                                                "Comet Trail": ("0", "0", "0")})
        session = self.service.session()
        # A player's later rating replaces the earlier one; a line given twice in one upload counts once.
        self.assertEqual(self.service.rate(session, ["Cy,Aurora Drift,2,4,0,,50", "Cy,Comet Trail,4,0,0,,50"]).status,
                         200)
        self.assertEqual(self.service.rate(session, ["Cy,Aurora Drift,5,0,12,,50", "Cy,Aurora Drift,11,0,12,,50",
                                                     "Cy,Comet Trail,0,0,0,,50"]).status, 200)
        self.assertEqual(self.service.request("GET", "/download/Comet%20Trail.CarombleZ").status, 200)
        expected = ("0.00", "0.00", "0.00", "0", "1")
        self.assertEqual(eventually(lambda: self.listed()["Comet Trail"], expected), expected)
        self.assertEqual(self.listed()["Aurora Drift"], ("11.00", "10.00", "12.00", "3", "3"))
        self.assertEqual(self.aspect_counts()["Aurora Drift"], ("3", "1", "1"))
        # An operator removing ratings and downloads by hand.
        with sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite")) as db:
            db.execute("DELETE FROM ratings WHERE player = 'Ada'")
            db.execute("DELETE FROM downloads WHERE rowid IN (SELECT rowid FROM downloads LIMIT 2)")
        db.close()
        self.assertEqual(self.listed()["Aurora Drift"], ("9.50", "0.00", "12.00", "2", "1"))
        self.assertEqual(self.aspect_counts()["Aurora Drift"], ("2", "0", "1"))
        self.assertEqual(self.listed()["Basalt Steps"], ("0.00", "0.00", "0.00", "0", "0"))


class UploadCapTest(ServiceTest):
    def test_a_body_above_the_cap_is_refused_before_it_is_sent(self):
        for headers in ("", "Expect: 100-continue\r\n"):
            with self.subTest(headers=headers):
                answer = self.service.raw(("POST /gateway/submit.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                           "multipart/form-data; boundary=b\r\n%sContent-Length: %d\r\n\r\n"
                                           % (headers, UPLOAD_CAP + (64 << 10) + 1)).encode("latin-1"))
                self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:80])
                self.assertNotIn(b"100 Continue", answer)
        # The ratings and the catalog take far less.
        answer = self.service.raw(b"POST /gateway/rate.php HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:80])

    def test_a_submission_goes_to_the_disk_as_it_arrives(self):
        data = compressed(os.urandom(16 << 20) + SET)
        before = self.service.status_value("VmHWM")
        reply = self.service.submit("Big Set.CarombleZ", data)
        self.assertEqual(reply.status, 200, reply.body)
        grown = self.service.status_value("VmHWM") - before
        self.assertLess(grown, 8 << 10, "the service grew by %d kB for a %d kB submission" % (grown, len(data) >> 10))
        folder = os.path.join(self.service.state, "submissions")
        (name,) = os.listdir(folder)
        with open(os.path.join(folder, name), "rb") as stored:
            self.assertEqual(stored.read(), data)

    def test_a_submitted_file_above_the_cap_is_refused_and_leaves_nothing(self):
        reply = self.service.submit("Big Set.CarombleZ", b"x" * (UPLOAD_CAP + 1))
        self.assertEqual(reply.status, 413)
        self.assertEqual(os.listdir(os.path.join(self.service.state, "submissions")), [])


class AbandonedUploadsTest(ServiceTest):
    def incoming(self):
        folder = os.path.join(self.service.state, "submissions")
        return sorted(name for name in os.listdir(folder) if name.startswith(".incoming-"))

    def half_sent(self, service):
        """A submission sent to the service but for its last bytes, on a connection left open, once the service has
        its temporary file: the connection and the rest of the request."""
        body, kind = multipart([("Player", "Ada"), ("ispostback", "1")],
                               [("file", "Half Sent.CarombleZ", compressed(SET))])
        request = ("POST /gateway/submit.php HTTP/1.1\r\nHost: x\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n"
                   % (kind, len(body))).encode("latin-1") + body
        before = len(self.incoming())
        connection = socket.create_connection(("127.0.0.1", service.port), timeout=30)
        connection.sendall(request[:-200])
        self.assertEqual(eventually(lambda: len(self.incoming()), before + 1), before + 1)
        return connection, request[-200:]

    def test_a_restart_removes_what_a_killed_upload_left_and_keeps_what_another_service_receives(self):
        # Another service on the same state folder is receiving a set.
        other = self.start()
        arriving, rest = self.half_sent(other)
        self.addCleanup(arriving.close)
        receiving = self.incoming()
        # The service is killed while a set arrives.
        left, _ = self.half_sent(self.service)
        self.service.process.kill()
        self.service.process.wait()
        left.close()
        self.assertEqual(len(self.incoming()), 2)
        # It starts again.
        restarted = self.start()
        self.assertEqual(self.incoming(), receiving)
        told = b"Removed 1 unfinished submission left by an earlier run\n"
        self.assertEqual(eventually(lambda: told in restarted.output, True), True)
        # The set still arriving is received whole.
        arriving.sendall(rest)
        self.assertTrue(arriving.recv(65536).startswith(b"HTTP/1.1 200 "))
        self.assertEqual(self.incoming(), [])
        (stored,) = os.listdir(os.path.join(self.service.state, "submissions"))
        with open(os.path.join(self.service.state, "submissions", stored), "rb") as file:
            self.assertEqual(file.read(), compressed(SET))


class TimeOutTest(ServiceTest):
    arguments = ("--timeout", "1")

    def test_a_bad_content_length_gives_400_at_once(self):
        # A service that waited for the body would meet the time-out and close without an answer.
        for length in ("-1", "abc", "1e3", "99999999999999999999999", "", "12, 12", "0x10"):
            with self.subTest(length=length):
                answer = self.service.raw(("POST /gateway/catalog.php HTTP/1.1\r\nHost: x\r\nContent-Length: %s\r\n"
                                           "\r\n" % length).encode("latin-1"))
                self.assertTrue(answer.startswith(b"HTTP/1.1 400 "), answer[:80])
        answer = self.service.raw(b"POST /gateway/catalog.php HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n"
                                  b"Content-Length: 2\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 400 "), answer[:80])
        answer = self.service.raw(b"POST /gateway/catalog.php HTTP/1.1\r\nHost: x\r\nContent-Length: 9999999999\r\n"
                                  b"\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:80])
        self.assertNotIn(b"Traceback", b"".join(self.service.output + self.service.errors))

    def test_half_sent_requests_are_ended_after_the_time_out_and_never_pile_up(self):
        connections = []
        parts = [b"GET /download/x HTTP/1.1\r\nHo", b"POST /gateway/catalog.php HTTP/1.1\r\nContent-Length: 100\r\n"
                 b"\r\nabc", b"P", b""]
        for number in range(300):
            connection = socket.create_connection(("127.0.0.1", self.service.port), timeout=10)
            connection.sendall(parts[number % len(parts)])
            connections.append(connection)
        # Meanwhile the service answers.
        self.assertEqual(self.service.catalog().status, 200)
        time.sleep(2.5)
        ended = 0
        for connection in connections:
            connection.settimeout(5)
            try:
                while connection.recv(65536):
                    pass
                ended += 1
            except (ConnectionResetError, socket.timeout):
                ended += isinstance(sys.exc_info()[1], ConnectionResetError)
            connection.close()
        self.assertEqual(ended, len(connections))
        deadline = time.monotonic() + 10
        while self.service.status_value("Threads") > 10 and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertLessEqual(self.service.status_value("Threads"), 10)
        self.assertEqual(self.service.catalog().status, 200)


def announce_submission(port, length=33000000):
    """A connection that announces a submission of `length` bytes and sends its first bytes."""
    connection = socket.create_connection(("127.0.0.1", port), timeout=10)
    connection.sendall(("POST /gateway/submit.php HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                        "boundary=b\r\nContent-Length: %d\r\n\r\n--b\r\n" % length).encode("latin-1"))
    return connection


class Trickle(threading.Thread):
    """Sends a byte on each connection every `seconds` until stopped; a connection the service ended is dropped."""

    def __init__(self, connections, seconds):
        super().__init__(daemon=True)
        self.connections = list(connections)
        self.seconds = seconds
        self.stop = threading.Event()
        self.ended = []

    def run(self):
        while not self.stop.wait(self.seconds):
            for connection in list(self.connections):
                try:
                    connection.sendall(b"x")
                except OSError:
                    self.connections.remove(connection)
                    self.ended.append(connection)

    def close(self):
        self.stop.set()
        self.join()
        for connection in self.connections + self.ended:
            connection.close()


class SlowClientsTest(ServiceTest):
    arguments = ("--timeout", "1")

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.service.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def test_a_body_sent_a_byte_at_a_time_is_ended_at_its_deadline(self):
        connection = announce_submission(self.service.port)
        trickle = Trickle([connection], 0.2)
        trickle.start()
        self.addCleanup(trickle.close)
        # The whole body would have until its length at the body rate (about 1,000 s) came.
        deadline = time.monotonic() + 15
        while trickle.connections and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(trickle.connections, [])

    def test_more_slow_clients_than_the_file_limit_neither_lock_the_service_out_nor_make_it_spin(self):
        limit = 256
        service = self.start("--timeout", "60",
                             preexec=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
        trickle = Trickle([announce_submission(service.port) for _ in range(limit + 50)], 1)
        trickle.start()
        self.addCleanup(trickle.close)
        self.service = service
        for _ in range(6):
            reply = service.catalog()
            self.assertEqual((reply.status, reply.field("Success")), (200, "1"))
        # A full table of connections waits for one to end: it does not try to take more again and again.
        before, start = self.cpu_seconds(), time.monotonic()
        time.sleep(3)
        self.assertLess(self.cpu_seconds() - before, 0.25 * (time.monotonic() - start))
        self.assertLess(len(os.listdir("/proc/%d/fd" % service.process.pid)), limit)
        self.assertEqual(service.catalog().status, 200)


class FullDiskTest(ServiceTest):
    def setUp(self):
        self.folder = Folder()
        self.root = self.folder.__enter__()
        self.addCleanup(self.folder.__exit__)
        # No file of the service may grow beyond 2 MB, as if its disk were that full.
        limit = 2 << 20
        self.service = self.start(preexec=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))

    def test_a_submission_that_does_not_fit_gives_507_and_leaves_nothing(self):
        session = self.service.session()
        reply = self.service.submit("Big Set.CarombleZ", compressed(os.urandom(3 << 20)), session)
        self.assertEqual(reply.status, 507, reply.body)
        self.assertEqual(reply.field("Success"), "0")
        self.assertEqual(os.listdir(os.path.join(self.service.state, "submissions")), [])
        with sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite")) as db:
            self.assertEqual(db.execute("SELECT COUNT(*) FROM submissions").fetchone()[0], 0)
        # What fits is taken.
        self.assertEqual(self.service.submit("Small Set.CarombleZ", compressed(SET), session).status, 200)
        self.assertEqual(len(os.listdir(os.path.join(self.service.state, "submissions"))), 1)


class FullStateDiskTest(ServiceTest):
    def set_disk_full(self, full):
        """No file of the running service may grow any more, as if the disk of its state were full."""
        limit = 0 if full else resource.RLIM_INFINITY
        resource.prlimit(self.service.process.pid, resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))

    def downloads(self):
        with sqlite3.connect(os.path.join(self.service.state, "catalog.sqlite")) as db:
            count = db.execute("SELECT COUNT(*) FROM downloads").fetchone()[0]
        db.close()
        return count

    def test_reading_goes_on_when_the_state_disk_is_full_and_only_what_must_be_written_is_refused(self):
        with open(os.path.join(self.service.sets, "Aurora Drift.CarombleZ"), "wb") as out:
            out.write(SET)
        with open(os.path.join(self.service.sets, "Aurora Drift.jpg"), "wb") as out:
            out.write(b"\xff\xd8\xff\xe0picture")
        session = self.service.session()
        self.assertEqual(self.service.rate(session, ["Ada,Aurora Drift,14,0,0,,50"]).status, 200)
        self.set_disk_full(True)
        try:
            for _ in range(3):
                reply = self.service.request("GET", "/download/Aurora%20Drift.CarombleZ")
                self.assertEqual((reply.status, reply.body), (200, SET))
            self.assertEqual(self.service.request("GET", "/images/Aurora%20Drift.jpg").status, 200)
            # A catalog request lists the sets with or without a session; a new one cannot be issued.
            for given, answered in ((session, session), ("", ""), ("sess-0123456789abcdef", "")):
                with self.subTest(session=given):
                    reply = self.service.catalog(given)
                    self.assertEqual((reply.status, reply.field("Success"), reply.field("SessionID")),
                                     (200, "1", answered))
                    self.assertIn(b"\r\n1,Aurora Drift,", reply.body)
                    self.assertIn(b",14.00,1,", reply.body)
            # A rating cannot be kept, and says so.
            reply = self.service.rate(session, ["Ada,Aurora Drift,4,0,0,,50"])
            self.assertIn(reply.status, (500, 507))
            self.assertEqual(reply.field("Success"), "0")
            # The service says which downloads it could not count.
            self.assertEqual(eventually(lambda: b"".join(self.service.output).count(b"was not counted"), 3), 3)
        finally:
            self.set_disk_full(False)
        self.assertEqual([row[3] for row in self.ratings()], [14])
        # With room again, everything is written as before.
        self.assertEqual(self.service.rate(session, ["Ada,Aurora Drift,4,0,0,,50"]).status, 200)
        self.assertEqual([row[3] for row in self.ratings()], [4])
        before = self.downloads()
        self.assertEqual(self.service.request("GET", "/download/Aurora%20Drift.CarombleZ").status, 200)
        self.assertEqual(eventually(self.downloads, before + 1), before + 1)
        self.assertTrue(self.service.catalog().field("SessionID").startswith("sess-"))


class OperatorOutputTest(ServiceTest):
    def test_request_lines_are_printed_with_escapes_for_anything_but_printable_ascii(self):
        self.service.raw(b"GET /x\x1b[2J\x1b]0;owned\x07\x9b31m\\ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        self.service.request("GET", "/download/Gro%C3%9Fe%20Pr%C3%BCfung.CarombleZ")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and len(self.service.output) < 4:
            time.sleep(0.1)
        printed = b"".join(self.service.output)
        self.assertIn(b"GET /x\\x1b[2J\\x1b]0;owned\\x07\\x9b31m\\\\\n", printed)
        self.assertIn(b"GET /download/Gro%C3%9Fe%20Pr%C3%BCfung.CarombleZ\n", printed)
        self.assertFalse([c for c in printed if c < 32 and c != 10 or c > 126])

    def run_locked_out(self, command):
        """Runs the service where it may not write: as root, which writes everywhere, it runs as nobody, with the
        system's Python (a Python under root's home cannot be run by nobody)."""
        user = None
        if os.geteuid() == 0:
            if not os.access("/usr/bin/python3", os.X_OK):
                self.skipTest("running as root without /usr/bin/python3 for another user")
            os.chmod(self.root, 0o755)
            os.chmod(self.service.sets, 0o755)
            command = ["/usr/bin/python3"] + command[1:]
            user = 65534
        done = subprocess.run(command, capture_output=True, user=user, timeout=60)
        errors = done.stderr.decode("latin-1")
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertNotIn("Traceback", errors)
        self.assertEqual(len(errors.strip().split("\n")), 1, errors)
        return errors

    def assert_one_line(self, service, words):
        code, output, errors = service.run("--port", "0")
        self.assertEqual(code, 1, output)
        self.assertNotIn("Traceback", errors)
        self.assertEqual(len(errors.strip().split("\n")), 1, errors)
        self.assertIn(words, errors)

    def test_a_state_folder_it_cannot_write_gives_one_line(self):
        state = os.path.join(self.root, "locked")
        os.makedirs(state)
        os.chmod(state, 0o555)
        service = Service(self.root, start=False, state=os.path.join(state, "inner"))
        self.assertIn("cannot keep the database and submissions in", self.run_locked_out(service.command("--port", "0")))

    def test_a_read_only_database_gives_one_line(self):
        self.service.session()
        self.service.stop()
        os.chmod(self.service.state, 0o555)
        for name in os.listdir(self.service.state):
            os.chmod(os.path.join(self.service.state, name), 0o555 if name == "submissions" else 0o444)
        self.assertIn("cannot keep the database and submissions in",
                      self.run_locked_out(self.service.command("--port", "0")))

    def test_a_file_where_the_state_folder_should_be_gives_one_line(self):
        path = os.path.join(self.root, "a-file")
        with open(path, "w") as out:
            out.write("x")
        self.assert_one_line(Service(self.root, start=False, state=path), "cannot keep the database")

    def test_a_port_in_use_gives_one_line(self):
        code, _, errors = Service(self.root, start=False).run("--port", str(self.service.port))
        self.assertEqual(code, 1)
        self.assertNotIn("Traceback", errors)
        self.assertEqual(len(errors.strip().split("\n")), 1, errors)
        self.assertIn("cannot listen on 127.0.0.1:%d" % self.service.port, errors)


class PublishTest(ServiceTest):
    def submitted(self, filename, data):
        self.assertEqual(self.service.submit(filename, data, self.service.session()).status, 200)
        folder = os.path.join(self.service.state, "submissions")
        return max(os.listdir(folder), key=lambda name: os.path.getmtime(os.path.join(folder, name)))

    def test_a_published_submission_is_listed_and_downloaded_as_the_game_saved_it(self):
        data = compressed(SET)
        submission = self.submitted("Crystal Run.CarombleZ", data)
        code, output, errors = self.service.run("--publish", submission)
        self.assertEqual(code, 0, errors)
        self.assertIn("Published", output)
        self.assertEqual(os.listdir(os.path.join(self.service.state, "submissions")), [])
        self.assertIn("\r\n1,Crystal Run,", self.service.catalog().body.decode("latin-1"))
        self.assertEqual(self.service.request("GET", "/download/Crystal%20Run.CarombleZ").body, data)
        # Under another name, given by the operator; a name served already is refused.
        second = self.submitted("Crystal Run.CarombleZ", SET)
        code, _, errors = self.service.run("--publish", second)
        self.assertEqual(code, 1)
        self.assertIn("served already", errors)
        self.assertEqual(self.service.run("--publish", second, "--name", "crystal run")[0], 1)
        code, _, errors = self.service.run("--publish", second, "--name", "Crystal Run Plain")
        self.assertEqual(code, 0, errors)
        self.assertEqual(self.service.request("GET", "/download/Crystal%20Run%20Plain.CarombleZ").body, SET)

    def test_a_submission_that_is_no_sound_set_stays_where_it_is(self):
        text = SET.replace(b"\r\n", b"\n")
        cases = {
            "cut short": compressed(SET)[:-10],
            "bytes after": compressed(SET) + b"x",
            "wrong length": compressed(SET)[:5] + b"\0\0\0\0" + compressed(SET)[9:],
            "damaged": compressed(SET)[:200] + bytes(100) + compressed(SET)[300:],
            "not a set": compressed(b"CStats\r\n{\r\n}\r\n"),
            "a picture": b"\xff\xd8\xff\xe0" + bytes(200),
            "text after": SET + b"CRoundSetUserMade\r\n{\r\n}\r\n",
            "unclosed": text[:len(text) // 2],
            "huge inflation": b"\x01" + (10).to_bytes(4, "little") + (1 << 30).to_bytes(4, "little") + bytes(10),
        }
        for case, data in cases.items():
            with self.subTest(case=case):
                submission = self.submitted("Bad %s.CarombleZ" % case, data)
                code, _, errors = self.service.run("--publish", submission)
                self.assertEqual(code, 1, case)
                self.assertIn("is not published", errors)
                self.assertEqual(len(errors.strip().split("\n")), 1, errors)
                self.assertTrue(os.path.exists(os.path.join(self.service.state, "submissions", submission)))
        self.assertEqual(sorted(os.listdir(self.service.sets)), [])

    def test_names_the_game_would_refuse_are_not_published(self):
        submission = self.submitted("Fine.CarombleZ", SET)
        for name in ("../escape", ".hidden", "a,b", "x" * 101, "tab\there", "a:b", "back\\slash", ""):
            with self.subTest(name=name):
                code, _, errors = self.service.run("--publish", submission, "--name", name)
                self.assertEqual(code, 1)
                self.assertNotIn("Traceback", errors)
        for bad in ("../catalog.sqlite", "missing.CarombleZ"):
            self.assertEqual(self.service.run("--publish", bad)[0], 1)
        self.assertEqual(os.listdir(self.service.sets), [])

    def test_publishing_lists_the_author_description_round_count_and_cover_picture_the_set_holds(self):
        code, _, errors = self.service.run("--publish", self.submitted("Glass Caves.CarombleZ", compressed(MADE_SET)))
        self.assertEqual(code, 0, errors)
        line = catalog_line(self.service.catalog(), "Glass Caves")
        self.assertEqual((line["Author"], line["Description"], line["Rounds"], line["Tags"], line["imageurl"]),
                         ("Ada Lovelace", "Shiny caves to explore", "3", "", "Glass Caves.jpg"))
        # The cover is the second round; its thumbnail, escapes and all, is the picture.
        self.assertEqual(self.service.request("GET", "/images/Glass%20Caves.jpg").body, THUMBNAIL)
        self.assertEqual(self.service.request("GET", "/download/Glass%20Caves.CarombleZ").body,
                         compressed(MADE_SET))
        # A set of level files has its rounds counted and no picture; a set's file holds no tags, the operator
        # may give them.
        code, _, errors = self.service.run("--publish", self.submitted("Named.CarombleZ", SET), "--tags",
                                           "Puzzle; kids,Glass")
        self.assertEqual(code, 0, errors)
        line = catalog_line(self.service.catalog(), "Named")
        self.assertEqual((line["Author"], line["Rounds"], line["Tags"], line["imageurl"]),
                         ("Caromble Team", "22", "Puzzle;kids;Glass", ""))

    def test_a_submission_is_published_by_the_path_the_service_printed(self):
        self.submitted("By Path.CarombleZ", SET)
        printed = ""
        while "saved as" not in printed:
            printed = self.service.next_line(10) or self.fail("the service printed no submission")
        path = printed.split("saved as ", 1)[1]
        self.assertTrue(path.startswith(os.path.join(self.service.state, "submissions")), path)
        elsewhere = os.path.join(self.root, os.path.basename(path))
        with open(elsewhere, "wb") as out:
            out.write(SET)
        code, _, errors = self.service.run("--publish", elsewhere)
        self.assertEqual(code, 1)
        self.assertIn("give a file of", errors)
        code, _, errors = self.service.run("--publish", path)
        self.assertEqual(code, 0, errors)
        self.assertEqual(self.service.request("GET", "/download/By%20Path.CarombleZ").body, SET)


class UsageTest(unittest.TestCase):
    def test_without_arguments_or_with_help_the_usage_is_printed_and_nothing_is_served(self):
        for arguments, status in (((), 2), (("-h",), 0), (("--help",), 0)):
            with self.subTest(arguments=arguments):
                done = subprocess.run([sys.executable, "-B", SERVICE] + list(arguments), capture_output=True,
                                      timeout=60)
                self.assertEqual(done.returncode, status)
                self.assertIn(b"usage:", done.stdout + done.stderr)
                self.assertNotIn(b"PORT ", done.stdout)
                self.assertNotIn(b"Catalog URL=", done.stdout)


if __name__ == "__main__":
    unittest.main()
