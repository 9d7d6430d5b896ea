#!/usr/bin/env python3
"""The catalog service: a player or a level-set author serves a folder of level sets to the game with it, and the
online tests use it as their loopback service.

Run by hand, it serves the level sets of a folder on 127.0.0.1:

    python3 tools/catalog-service/catalog_service.py --serve FOLDER [--port 8080] [--state STATE_FOLDER]
        [--rate BYTES_PER_SECOND] [--timeout SECONDS] [--busy-wait SECONDS]

and the game is pointed at it with "Catalog URL=http://127.0.0.1:8080/gateway/catalog.php" in the section
"[Channel]" of "Data2.dat" in the game's folder. Every "<name>.CarombleZ" of the folder is listed and downloadable;
"<name>.jpg" beside it is its preview; "<name>.txt" beside it may give the set's "Author", "Description", "Tags"
(separated by ";"), "Date" (YYYY-MM-DD, else the file's date), "Rounds" and "required_build", one "key=value" a
line. Nothing else of the folder is served. Ratings, downloads, the sessions the service hands out and the
submissions are kept outside the served folder, in STATE_FOLDER (by default the folder beside it named
"<FOLDER>-service"): the database "catalog.sqlite" and the folder "submissions". A submission is published, that is
checked and moved into the served folder under the set's name (or NAME), with "<name>.txt" giving the author,
description and round count its file holds (and TAGS) and "<name>.jpg" its cover round's thumbnail, with

    python3 tools/catalog-service/catalog_service.py --serve FOLDER --publish SUBMISSION [--name NAME] [--tags TAGS]

where SUBMISSION is the file's name in "submissions" or its path there, as the service printed it. Without
arguments, or with -h or --help, it prints its usage.

A rating is kept per session the service issued (a catalog request without a known session gets a new one) and per
player of that session; ratings sent with a session the service never issued are refused. Each request line is
printed, with anything but printable ASCII escaped.

For the tests:

Given a record folder (one that exists) as its only argument, it listens on 127.0.0.1 at a port the system chooses and prints one
line, "PORT <port> CLOSED <port> TLS <port>": the second is a port bound without listening, where every connection
is refused, the third the same service over https with a self-signed certificate (0 without openssl). It serves the
catalog reply (the reply object and its comma-separated lines), level-set downloads, preview pictures (the bytes of
"picture-<name>" in the record folder for the picture <name> when a test put one there, else a made-up one), the
ratings upload and submissions, and writes every request it receives to the record folder, one file per request, for the
tests to check: the first line is the method and path, then one line per form field, "<name>\t<value>" with
backslash, tab, CR and LF escaped. Paths under /variant/ give the answers a real service may give, kind and
hostile: a failed reply, a 404 page, gzip, redirects, a slow body, a reply of another class, a stray "{" line, an
oversized body, a redirect to another protocol and level-set names that reach into folders. Those paths, /shutdown
and the made-up catalog lines exist only in this mode.
"""
import collections
import contextlib
import errno
import fcntl
import gzip
import http.server
import os
import re
import secrets
import socket
import sqlite3
import struct
import urllib.parse
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import zlib
from email.parser import BytesHeaderParser
from email.policy import HTTP
from email.utils import collapse_rfc2231_value

# The tests' mode: a record folder as the only argument (anything else is the command line of serve_by_hand).
RECORD_DIR = (sys.argv[1] if len(sys.argv) == 2 and not sys.argv[1].startswith("-") and os.path.isdir(sys.argv[1])
              else None)
SERVE_DIR = None
STATE_DIR = None
SUBMISSIONS_DIR = None
DATABASE = None
# Bytes a second for downloads served by hand (0: as fast as it goes), to watch a download's progress.
SEND_RATE = 0
# Seconds a request may take to arrive (its line and headers; its body as many, and a second more for every
# BODY_RATE bytes of it that arrived) and to wait for the next request on a kept connection. However steadily it
# comes, no body takes longer than the longest of the game's own transfers (kDefaultTotalSeconds of its web
# transfers).
REQUEST_TIMEOUT = 20.0
BODY_RATE = 32 << 10
LONGEST_BODY = 300.0
# The connections the service holds at once: each takes a socket and at times one more file (a set being sent, a
# submission being written), and FILES_RESERVED of the open-file limit stay for the database and the service itself.
# When all are open, the connection whose request comes slowest (at least EVICT_AFTER seconds on its way, or idle)
# is ended for a new one; when none is on its way, new connections wait to be accepted.
MAX_CONNECTIONS = 1024
FILES_RESERVED = 64
EVICT_AFTER = 1.0
# Connections the service reads the database with at once.
READERS = 8
# Seconds a request waits for the database while another program writes to it, before it is answered 503; waiting
# for the service's own writers does not count.
BUSY_WAIT = 5.0
# A submitted set may be as large as a set the game agrees to download (kMaxDownloadBytes of the game's catalog
# window), plus the form's other fields; every other request is small.
UPLOAD_CAP = 32 << 20
FORM_SLACK = 64 << 10
SMALL_BODY_CAP = 1 << 20
FIELD_CAP = 64 << 10
# A set the game reads inflates to at most this many bytes (kMaxInflatedRoundSet).
INFLATED_CAP = 64 << 20
# More lines than one installation's players ever leave unsent in one upload.
MAX_RATING_LINES = 200
# The players of one computer share its session (the game keeps it in the profile of them all), and upload their
# ratings together: more names than this are invented, to weigh one computer's ratings as many.
MAX_SESSION_PLAYERS = 16
GRADES = frozenset([0, 2] + list(range(4, 16)))
SET_EXTENSION = ".CarombleZ"
SET_EXTENSIONS = (".CarombleZ", ".CarombleEW")
DOWNLOADABLE = SET_EXTENSIONS + (".txt",)
PICTURES = (".jpg", ".jpeg")
ROUND_SET_CLASSES = ("CRoundSetUserMade", "CRoundSetSeparateFiles")
MAX_SET_NAME = 100
DISK_FULL = (errno.ENOSPC, errno.EDQUOT, errno.EFBIG)
HEADER = ("ID,Name,Description,Author,Tags,imageurl,Rounds,Date,overall_rating,overall_ratings,fun_rating,"
          "fun_ratings,graphics_rating,graphics_ratings,Downloads,GameVersion,Featured,Prerelease,also_like,"
          "required_build")
LINES = [
    "11,Crystal Caves,Shiny caverns,Ada,Puzzle;easy,cc.jpg,12,2024-03-05,12.5,8,11,7,13.25,6,340,3,2,0,12;13,62",
    "12,Red;Blue,Two colours,Bo,puzzle;Hard,rb.jpg,5,2023-11-30,4,2,0,0,0,0,12,2,0,0,,63",
    "13,Examples,Server examples,Cy,PUZZLE,ex.jpg,3,2022-01-01,0,0,0,0,0,0,1,3,0,1,,0",
]
_lock = threading.Lock()
_print_lock = threading.Lock()
_bomb_bytes = []


def _bomb():
    """32 MB of zeros in about 32 KB of gzip."""
    with _lock:
        if not _bomb_bytes:
            _bomb_bytes.append(gzip.compress(bytes(32 << 20), compresslevel=9))
        return _bomb_bytes[0]
_counter = [0]


class Refusal(Exception):
    """A request answered with an error: the HTTP status, the reply's "ErrorMessage" and extra headers."""

    def __init__(self, code, message, headers=()):
        super().__init__(message)
        self.code = code
        self.message = message
        self.headers = list(headers)


def printable(text):
    """The text with every character but printable ASCII written as an escape, for the operator's terminal."""
    out = []
    for c in text:
        if c == "\\":
            out.append("\\\\")
        elif " " <= c <= "~":
            out.append(c)
        elif ord(c) < 0x100:
            out.append("\\x%02x" % ord(c))
        else:
            out.append("\\u%04x" % ord(c))
    return "".join(out)


def say(line):
    with _print_lock:
        try:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()
        except (OSError, ValueError):
            pass


def record(method, path, fields):
    if not RECORD_DIR:
        return
    def esc(text):
        return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n"))
    with _lock:
        _counter[0] += 1
        number = _counter[0]
    name = os.path.join(RECORD_DIR, "request-%04d.txt" % number)
    with open(name + ".part", "w", encoding="latin-1") as out:
        out.write("%s %s\n" % (method, path))
        for key, value in fields:
            out.write("%s\t%s\n" % (esc(key), esc(value)))
    os.replace(name + ".part", name)


# The temporary file of a submission on its way in.
INCOMING = re.compile(r"\.incoming-[0-9a-f]{16}\.part")


def names_file(stream, path):
    """Whether the path (still) names the open file."""
    try:
        named = os.stat(path)
    except OSError:
        return False
    held = os.fstat(stream.fileno())
    return (named.st_dev, named.st_ino) == (held.st_dev, held.st_ino)


class SpooledFile:
    """A file part of a form written to a temporary file as it arrives. The upload holds the file locked from its
    making until it is moved to its name or removed, so that a service starting on the same state folder removes
    only the temporary files no upload owns (remove_abandoned_uploads)."""

    def __init__(self, folder, filename):
        self.filename = filename
        self.size = 0
        # The first failure to write: the file is then removed and the rest of the part is read and dropped, so
        # that the client hears why.
        self.error = None
        while True:
            self.path = os.path.join(folder, ".incoming-%s.part" % secrets.token_hex(8))
            out = open(self.path, "xb")
            fcntl.flock(out.fileno(), fcntl.LOCK_EX)
            # A service starting just then may have taken the new file for an abandoned one before it was locked.
            if names_file(out, self.path):
                break
            out.close()
        self._out = out

    def write(self, data):
        self.size += len(data)
        if self.error is None:
            try:
                self._out.write(data)
            except OSError as error:
                self.error = error
                self.discard()

    def close(self):
        """Flushes the file to the disk: a full disk shows here at the latest. The file stays open, and locked,
        until discard."""
        if self._out is not None and self.error is None:
            try:
                self._out.flush()
                os.fsync(self._out.fileno())
            except OSError as error:
                self.error = error
                self.discard()

    def discard(self):
        """Removes the file unless it was moved to its name, then lets it go (and its lock with it)."""
        with contextlib.suppress(OSError):
            os.remove(self.path)
        if self._out is not None:
            out, self._out = self._out, None
            with contextlib.suppress(OSError):
                out.close()


def remove_abandoned_uploads():
    """Removes the temporary files of submissions that no upload owns any more (a service killed while a set
    arrived leaves its file behind); the files uploads of another service on the same state folder hold stay. The
    number removed."""
    try:
        names = [name for name in os.listdir(SUBMISSIONS_DIR) if INCOMING.fullmatch(name)]
    except OSError:
        return 0
    removed = 0
    for name in names:
        path = os.path.join(SUBMISSIONS_DIR, name)
        try:
            with open(path, "rb") as held:
                try:
                    fcntl.flock(held.fileno(), fcntl.LOCK_EX | fcntl.LOCK_NB)
                except BlockingIOError:
                    continue
                if names_file(held, path):
                    os.remove(path)
                    removed += 1
        except OSError as error:
            say(printable("%s was left: %s" % (path, error.strerror or error)))
    return removed


def form_boundary(content_type):
    match = re.search(r'boundary=(?:"([^"]{1,70})"|([^;\s]{1,70}))', content_type)
    if not content_type.lower().startswith("multipart/form-data") or not match:
        return None
    return (match.group(1) or match.group(2)).encode("latin-1")


def read_form(rfile, length, content_type, spool_folder=None):
    """The fields of a multipart form body of `length` bytes, read from rfile a piece at a time: a list of
    (name, value), the value text as Latin-1. With a spool folder, file parts go to a temporary file there (the
    value is then a SpooledFile) and other values are capped; without, everything is kept in memory, the whole
    body being capped by its length. A body that is not a multipart form is read and gives no fields."""
    remaining = [length]

    def fill(buffer):
        if remaining[0] <= 0:
            return False
        chunk = rfile.read1(min(65536, remaining[0]))
        if not chunk:
            raise Refusal(400, "The request's body ended early.")
        remaining[0] -= len(chunk)
        buffer.extend(chunk)
        return True

    boundary = form_boundary(content_type)
    fields = []
    if boundary is None:
        while fill(bytearray()):
            pass
        return fields
    delimiter = b"\r\n--" + boundary
    # The body's first boundary has no line break before it: one is put there so that every boundary looks alike.
    buffer = bytearray(b"\r\n")
    spooled = []
    too_large = None
    try:
        while True:
            at = buffer.find(delimiter)
            if at >= 0:
                del buffer[:at + len(delimiter)]
                break
            del buffer[:max(0, len(buffer) - len(delimiter))]
            if not fill(buffer):
                raise Refusal(400, "The form has no boundary.")
        while True:
            while len(buffer) < 2:
                if not fill(buffer):
                    raise Refusal(400, "The form ends without its closing boundary.")
            if buffer[:2] == b"--":
                break
            end = buffer.find(b"\r\n\r\n")
            while end < 0:
                if len(buffer) > 16384:
                    raise Refusal(400, "A part of the form has overlong headers.")
                if not fill(buffer):
                    raise Refusal(400, "The form ends inside a part's headers.")
                end = buffer.find(b"\r\n\r\n")
            headers = BytesHeaderParser(policy=HTTP).parsebytes(bytes(buffer[2:end]) + b"\r\n\r\n")
            del buffer[:end + 4]
            name = collapse_rfc2231_value(headers.get_param("name", "", header="content-disposition"))
            filename = headers.get_param("filename", None, header="content-disposition")
            if spool_folder is not None and filename is not None:
                sink = SpooledFile(spool_folder, collapse_rfc2231_value(filename))
                spooled.append(sink)
                cap = UPLOAD_CAP
            else:
                sink = bytearray()
                cap = FIELD_CAP if spool_folder is not None else length
            size = 0
            while True:
                at = buffer.find(delimiter)
                piece = buffer[:at] if at >= 0 else buffer[:max(0, len(buffer) - len(delimiter) + 1)]
                size += len(piece)
                if size > cap and too_large is None:
                    # The rest is read and dropped, so that the client hears why.
                    too_large = Refusal(413, "A field of the form is larger than %d bytes." % cap)
                    if isinstance(sink, SpooledFile):
                        sink.discard()
                if piece and too_large is None:
                    (sink.write if isinstance(sink, SpooledFile) else sink.extend)(piece)
                if at >= 0:
                    del buffer[:at + len(delimiter)]
                    break
                del buffer[:len(piece)]
                if not fill(buffer):
                    raise Refusal(400, "The form ends inside a part.")
            if isinstance(sink, SpooledFile):
                sink.close()
                fields.append((name, sink))
            else:
                fields.append((name, bytes(sink).decode("latin-1")))
        while fill(bytearray()):
            pass
        if too_large is not None:
            raise too_large
        for sink in spooled:
            if sink.error is not None:
                raise sink.error
    except BaseException:
        for sink in spooled:
            sink.discard()
        raise
    return fields


def response_object(cls, success, error="", session="", extra=()):
    lines = [cls, "{", "\tSessionID=" + session, "\tSuccess=" + ("1" if success else "0"),
             "\tErrorMessage=" + error]
    lines += ["\t%s=%s" % pair for pair in extra]
    lines.append("}")
    return "\r\n".join(lines) + "\r\n"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.connection.settimeout(REQUEST_TIMEOUT)
        self.rfile = MeteredReader(self.rfile, self.arrived)

    def finish(self):
        self.server.disarm(self)
        super().finish()

    def handle_one_request(self):
        # The request line and the headers (or, on a kept connection, the next request) must come in time.
        self.body_length = None
        self.body_from = None
        self.arriving_since = time.monotonic()
        self.bytes_arrived = 0
        self.server.arm(self, REQUEST_TIMEOUT)
        super().handle_one_request()

    def arrived(self, count):
        """Moves the deadline of a body on with the bytes of it that arrived."""
        self.bytes_arrived += count
        if self.body_from is not None:
            start, base = self.body_from
            self.server.extend(self, start + min(REQUEST_TIMEOUT + (self.bytes_arrived - base) / BODY_RATE,
                                                 max(REQUEST_TIMEOUT, LONGEST_BODY)))

    def parse_request(self):
        return super().parse_request() and self.check_length()

    def handle_expect_100(self):
        # A body above the cap is refused before the client sends it.
        return self.check_length() and super().handle_expect_100()

    def body_cap(self):
        if self.command != "POST":
            return 0
        return UPLOAD_CAP + FORM_SLACK if self.path.startswith("/gateway/submit") else SMALL_BODY_CAP

    def check_length(self):
        """Whether the request's body may be read: its length is a plain number of bytes within the cap."""
        if self.body_length is not None:
            return True
        lengths = self.headers.get_all("Content-Length") or []
        try:
            if self.headers.get("Transfer-Encoding"):
                raise Refusal(411, "A body needs a Content-Length.")
            if len(lengths) > 1 or (lengths and not re.fullmatch(r"[0-9]{1,19}", lengths[0].strip())):
                raise Refusal(400, "The Content-Length is not a number of bytes.")
            if self.command == "POST" and not lengths:
                raise Refusal(411, "A body needs a Content-Length.")
            length = int(lengths[0]) if lengths else 0
            if length and self.command != "POST":
                raise Refusal(400, "A %s carries no body." % self.command)
            if length > self.body_cap():
                raise Refusal(413, "The request is larger than %d bytes." % self.body_cap())
        except Refusal as refusal:
            self.refuse(refusal)
            return False
        self.body_length = length
        self.body_from = (time.monotonic(), self.bytes_arrived)
        self.server.arm(self, REQUEST_TIMEOUT)
        return True

    def refuse(self, refusal):
        """Answers with the refusal's status and a failed reply object, and ends the connection: whatever the
        client still sends is not read."""
        self.close_connection = True
        self.server.disarm(self)
        if SERVE_DIR:
            say(printable("%s %s: %d %s" % (self.command, self.path, refusal.code, refusal.message)))
        try:
            self.send(refusal.code, response_object("CWebResponse", False, refusal.message),
                      headers=refusal.headers + [("Connection", "close")])
        except OSError:
            pass

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def send(self, code, body, kind="text/plain", headers=()):
        if isinstance(body, str):
            body = body.encode("latin-1")
        self.send_response(code)
        self.send_header("Content-Type", kind)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def serve_file(self, name, kind, extensions):
        # Only a plain file of the folder itself, named exactly as listed, of the kinds served; a text only where
        # it describes a set.
        listed = os.listdir(SERVE_DIR)
        stem = os.path.splitext(name)[0]
        if (name != os.path.basename(name) or name.startswith(".") or not name.endswith(extensions)
                or name not in listed or not os.path.isfile(os.path.join(SERVE_DIR, name))
                or (name.endswith(".txt") and not any(stem + ending in listed for ending in SET_EXTENSIONS))):
            self.send(404, response_object("CWebResponse", False, "No such file."), "text/plain")
            return
        with open(os.path.join(SERVE_DIR, name), "rb") as source:
            size = os.fstat(source.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            slow = SEND_RATE and kind == "application/octet-stream"
            step = max(1, SEND_RATE // 10) if slow else 65536
            left = size
            try:
                while left > 0:
                    piece = source.read(min(step, left))
                    if not piece:
                        # The file shrank while it was sent: the connection cannot carry on.
                        self.close_connection = True
                        break
                    self.wfile.write(piece)
                    left -= len(piece)
                    if slow:
                        self.wfile.flush()
                        time.sleep(0.1)
            except OSError:
                self.close_connection = True
        if left == 0 and kind == "application/octet-stream" and name.endswith(SET_EXTENSION):
            count_download(name)

    def catalog(self, fields, lines=None, header=HEADER, success=True, cls="CCatalogWebResponse"):
        given = dict(fields).get("SessionID", "")
        if SERVE_DIR:
            session = given if known_session(given) else issue_session_if_possible()
        else:
            session = given or "sess-" + secrets.token_hex(8)
        base = self.base()
        extra = [("Catalog URL", base + "/gateway/catalog.php"), ("Download URL", base + "/download/"),
                 ("Submit URL", base + "/gateway/submit.php"), ("Image URL", base + "/images/"),
                 ("Rate URL", base + "/gateway/rate.php"), ("Can Apply Star Tags", "1"),
                 ("New Build Message", "Get build 63 from the site.")]
        text = response_object(cls, success, "" if success else "The catalog is closed for repairs.", session,
                               extra)
        if success:
            if lines is None:
                lines = served_lines() if SERVE_DIR else LINES
            text += header + "\r\n" + "".join(line + "\r\n" for line in lines)
        return text

    def do_GET(self):
        self.server.disarm(self)
        self.handle_request("GET", [])

    def do_POST(self):
        spool = SUBMISSIONS_DIR if SERVE_DIR and self.path == "/gateway/submit.php" else None
        try:
            fields = read_form(self.rfile, self.body_length, self.headers.get("Content-Type", ""), spool)
        except Refusal as refusal:
            self.refuse(refusal)
            return
        except (ConnectionError, socket.timeout):
            self.close_connection = True
            return
        except OSError as error:
            # A submission could not be written.
            self.refuse(storage_refusal(error, "The submission could not be stored"))
            return
        self.server.disarm(self)
        try:
            self.handle_request("POST", fields)
        finally:
            for _, value in fields:
                if isinstance(value, SpooledFile):
                    value.discard()

    def handle_request(self, method, fields):
        if not SERVE_DIR:
            self.handle_test_request(method, fields)
            return
        # The request line only: the form carries the player's session id.
        say(printable("%s %s" % (method, self.path)))
        try:
            self.handle_served_request(fields)
        except Refusal as refusal:
            self.refuse(refusal)
        except sqlite3.OperationalError as error:
            self.refuse(database_refusal(error))
        except OSError as error:
            self.refuse(storage_refusal(error, "The request could not be answered"))

    def handle_served_request(self, fields):
        path = self.path
        reply = "text/plain"
        if path == "/gateway/catalog.php":
            self.send(200, self.catalog(fields), reply)
        elif path.startswith("/download/"):
            self.serve_file(urllib.parse.unquote(path[len("/download/"):]), "application/octet-stream",
                            DOWNLOADABLE)
        elif path.startswith("/images/"):
            self.serve_file(urllib.parse.unquote(path[len("/images/"):]), "image/jpeg", PICTURES)
        elif path == "/gateway/rate.php":
            given = dict(fields)
            store_ratings(given.get("SessionID", ""), given.get("ratings", ""))
            self.send(200, response_object("CWebResponse", True), reply)
        elif path == "/gateway/submit.php":
            store_submission(fields)
            self.send(200, response_object("CWebResponse", True), reply)
        else:
            self.send(404, "<html>nothing here</html>", "text/html")

    def handle_test_request(self, method, fields):
        path = self.path
        record(method, path, [(key, value) for key, value in fields])
        reply = "text/plain"
        if path == "/shutdown":
            self.send(200, "bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        elif path == "/gateway/catalog.php":
            self.send(200, self.catalog(fields), reply)
        elif path.startswith("/download/"):
            name = path[len("/download/"):]
            # A test that needs a download still running at some step holds the downloads with this file.
            hold = os.path.join(RECORD_DIR, "hold-downloads")
            for _ in range(300):
                if not os.path.exists(hold):
                    break
                time.sleep(0.1)
            if name.startswith("Crystal%20Caves."):
                self.send(200, b"CRoundSetUserMade\r\n{\r\n}\r\n", "application/octet-stream")
            else:
                self.send(404, response_object("CWebResponse", False, "No such level set."), reply)
        elif path.startswith("/images/"):
            # A test that needs a picture the game can show puts it in the record folder as "picture-<name>".
            name = os.path.basename(urllib.parse.unquote(path[len("/images/"):]))
            try:
                with open(os.path.join(RECORD_DIR, "picture-" + name), "rb") as picture:
                    self.send(200, picture.read(), "image/jpeg")
            except OSError:
                self.send(200, b"\xff\xd8\xff\xe0not really a picture", "image/jpeg")
        elif path == "/gateway/rate.php":
            self.send(200, response_object("CWebResponse", True), reply)
        elif path == "/gateway/rate-refused.php":
            self.send(200, response_object("CWebResponse", False, "Ratings are closed."), reply)
        elif path == "/gateway/submit.php":
            self.send(200, response_object("CWebResponse", True), reply)
        elif path == "/gateway/submit-refused.php":
            self.send(200, response_object("CWebResponse", False,
                                           "ERROR: The set has untested levels.<br>Play them through first."), reply)
        elif path == "/variant/success0":
            self.send(200, self.catalog(fields, success=False), reply)
        elif path == "/variant/notfound":
            self.send(404, "<html><body><h1>Not Found</h1></body></html>", "text/html")
        elif path == "/variant/gzip":
            self.send(200, gzip.compress(self.catalog(fields).encode("latin-1")), reply,
                      [("Content-Encoding", "gzip")])
        elif path.startswith("/variant/redirect/"):
            hops = int(path.rsplit("/", 1)[1])
            target = "/gateway/catalog.php" if hops <= 1 else "/variant/redirect/%d" % (hops - 1)
            self.send(307, "moved", reply, [("Location", target)])
        elif path == "/variant/ftp-redirect":
            self.send(302, "moved", reply, [("Location", "ftp://127.0.0.1/catalog.txt")])
        elif path == "/variant/file-redirect":
            self.send(302, "moved", reply, [("Location", "file:///etc/passwd")])
        elif path == "/variant/slow":
            text = self.catalog(fields).encode("latin-1")
            self.send_response(200)
            self.send_header("Content-Type", reply)
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text[:20])
            self.wfile.flush()
            # Stalls until the client gives up (or the service is stopped).
            for _ in range(600):
                if getattr(self.server, "stopping", False):
                    break
                time.sleep(0.1)
        elif path == "/variant/trickle":
            # Two bytes a second, for ever: only an overall time-out ends it.
            self.send_response(200)
            self.send_header("Content-Type", reply)
            self.send_header("Content-Length", str(1 << 20))
            self.end_headers()
            for _ in range(600):
                if getattr(self.server, "stopping", False):
                    break
                try:
                    self.wfile.write(b"xx")
                    self.wfile.flush()
                except OSError:
                    break
                time.sleep(1)
        elif path == "/variant/gzip-bomb":
            self.send(200, _bomb(), "application/octet-stream", [("Content-Encoding", "gzip")])
        elif path == "/variant/offsite-redirect":
            port = self.server.server_address[1]
            self.send(307, "moved", reply, [("Location", "http://127.0.0.2:%d/gateway/catalog.php" % port)])
        elif path == "/variant/unexpected-class":
            self.send(200, "CCatalog\r\n{\r\n\tLevelSets=Array\r\n\t{\r\n\t}\r\n}\r\n" + HEADER + "\r\n" + LINES[0],
                      reply)
        elif path == "/variant/unknown-class":
            self.send(200, "CNoSuchClassAnywhere\r\n{\r\n\tSuccess=1\r\n}\r\n", reply)
        elif path == "/variant/brace":
            self.send(200, "{\r\n" + self.catalog(fields), reply)
        elif path == "/variant/oversized":
            filler = ("x" * 1023 + "\n") * (9 * 1024)
            self.send(200, self.catalog(fields) + filler, reply)
        elif path == "/variant/path-names":
            lines = ["21,../../escape,,,,,1,2024-01-01,0,0,0,0,0,0,0,3,0,0,,0",
                     "22,sub\\dir,,,,,1,2024-01-01,0,0,0,0,0,0,0,3,0,0,,0",
                     "23,Plain Set,,,,,1,2024-01-01,0,0,0,0,0,0,0,3,0,0,,0"]
            self.send(200, self.catalog(fields, lines), reply)
        elif path == "/variant/columns":
            header = "ID,Nonsense,Name,Tags,Rounds"
            lines = ["31,ignored,Semi;Colon Set,Kids;space race,9", "32,x,Short Line", "33"]
            self.send(200, self.catalog(fields, lines, header), reply)
        elif path == "/variant/empty-lines":
            self.send(200, self.catalog(fields, []), reply)
        elif path == "/variant/plain-response":
            self.send(200, response_object("CWebResponse", True, session="plain-session"), reply)
        else:
            self.send(404, "<html>nothing here</html>", "text/html")


def database_refusal(error):
    text = str(error)
    if "locked" in text or "busy" in text:
        # Another program held the database for the whole busy wait: the client may try again in a moment.
        return Refusal(503, "The catalog is busy. Please try again in a moment.", [("Retry-After", "1")])
    if "full" in text:
        say(printable("The database is full: %s" % text))
        return Refusal(507, "The catalog service has no room left on its disk.")
    say(printable("The database failed: %s" % text))
    return Refusal(500, "The catalog service failed.")


def storage_refusal(error, what):
    if error.errno in DISK_FULL:
        say(printable("%s: %s" % (what, os.strerror(error.errno))))
        return Refusal(507, "The catalog service has no room left on its disk.")
    say(printable("%s: %s" % (what, error.strerror or error)))
    return Refusal(500, "The catalog service failed.")


_thread_database = threading.local()


def open_database():
    """A connection, which any one thread at a time may use."""
    connection = sqlite3.connect(DATABASE, timeout=BUSY_WAIT, isolation_level=None, check_same_thread=False)
    # With the write-ahead log, a commit survives the service being killed without waiting for the disk; only a
    # power cut may take the last ones.
    connection.execute("PRAGMA synchronous=NORMAL")
    return connection


def database():
    """This thread's connection for reading, for the command line (requests read with `_readers`)."""
    connection = getattr(_thread_database, "connection", None)
    if connection is None:
        connection = _thread_database.connection = open_database()
    return connection


class Readers:
    """The connections requests read the database with, at most READERS, each lent to one request at a time: a
    connection takes two open files, and the service answers many more requests at once."""

    def __init__(self):
        self._free = []
        self._opened = 0
        self._lock = threading.Condition()

    @contextlib.contextmanager
    def connection(self):
        with self._lock:
            self._lock.wait_for(lambda: self._free or self._opened < READERS)
            connection = self._free.pop() if self._free else None
            if connection is None:
                self._opened += 1
        if connection is None:
            try:
                connection = open_database()
            except BaseException:
                with self._lock:
                    self._opened -= 1
                    self._lock.notify()
                raise
        try:
            yield connection
        finally:
            with self._lock:
                self._free.append(connection)
                self._lock.notify()


_readers = Readers()


class Turns:
    """A lock taken in the order it was asked for: a thread waiting costs nothing, and no writer waits for ever
    while later ones go first."""

    def __init__(self):
        self._lock = threading.Lock()
        self._waiting = collections.deque()
        self._held = False

    def __enter__(self):
        with self._lock:
            if not self._held:
                self._held = True
                return
            turn = threading.Event()
            self._waiting.append(turn)
        # The thread ahead hands the lock over.
        turn.wait()

    def __exit__(self, *exception):
        with self._lock:
            if self._waiting:
                self._waiting.popleft().set()
            else:
                self._held = False


_writer = Turns()
_write_connection = []


@contextlib.contextmanager
def writing():
    """A write transaction on the service's one writing connection. The service's own writers take turns, for as
    long as the turns take: waiting for them is no sign of a busy database (the database's own busy wait polls, and
    a thread holding the database would compete with all the others). The transaction takes the database's write
    lock at its start, so that it waits for another program's writer instead of failing half-way; that wait lasts
    what is left of BUSY_WAIT since the request asked to write, so that while another program holds the database
    every writer waiting is answered busy after BUSY_WAIT, not one after the other."""
    asked = time.monotonic()
    with _writer:
        if not _write_connection:
            _write_connection.append(open_database())
        db = _write_connection[0]
        db.execute("PRAGMA busy_timeout = %d" % max(0, int((asked + BUSY_WAIT - time.monotonic()) * 1000)))
        db.execute("BEGIN IMMEDIATE")
        try:
            yield db
            db.execute("COMMIT")
        except BaseException:
            if db.in_transaction:
                db.execute("ROLLBACK")
            raise


def create_database():
    db = sqlite3.connect(DATABASE, timeout=BUSY_WAIT, isolation_level=None)
    try:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("CREATE TABLE IF NOT EXISTS sessions (id TEXT PRIMARY KEY, at INTEGER)")
        db.execute("CREATE TABLE IF NOT EXISTS ratings (session TEXT, player TEXT, roundset TEXT, overall INTEGER, "
                   "fun INTEGER, graphics INTEGER, tags TEXT, percent INTEGER, at INTEGER, "
                   "PRIMARY KEY (session, player, roundset))")
        db.execute("CREATE TABLE IF NOT EXISTS downloads (name TEXT, at INTEGER)")
        db.execute("CREATE TABLE IF NOT EXISTS submissions (file TEXT PRIMARY KEY, name TEXT, player TEXT, "
                   "session TEXT, at INTEGER)")
        create_totals(db)
        # A database that can be read but not written is found now rather than at the first rating.
        db.execute("BEGIN IMMEDIATE")
        db.execute("COMMIT")
    finally:
        db.close()
    # So is a submissions folder that cannot be written.
    probe = os.path.join(SUBMISSIONS_DIR, ".probe-%s" % secrets.token_hex(4))
    open(probe, "xb").close()
    os.remove(probe)


# A catalog request reads each served set's ratings and downloads from running totals, which triggers keep with
# every change of the ratings and downloads (the service's own and an operator's by hand): a request's work grows
# with the sets served, not with the ratings and downloads stored. Each totals table: its name, the key it shares
# with the table it totals, that table, and each total with what one row adds to it ("{}" stands for the row).
TOTALS = (
    ("rating_totals", "roundset", "ratings",
     (("overall", "{}overall"), ("overall_count", "({}overall != 0)"), ("fun", "{}fun"),
      ("fun_count", "({}fun != 0)"), ("graphics", "{}graphics"), ("graphics_count", "({}graphics != 0)"))),
    ("download_totals", "name", "downloads", (("count", "1"),)),
)


def create_totals(db):
    """Creates the totals and the triggers that keep them; a database of an older service gets its totals from
    what it holds."""
    db.execute("BEGIN IMMEDIATE")
    try:
        for table, key, source, totals in TOTALS:
            def added(row):
                return ("INSERT INTO %s VALUES (%s%s, %s) ON CONFLICT (%s) DO UPDATE SET %s;" % (
                    table, row, key, ", ".join(part.format(row) for _, part in totals), key,
                    ", ".join("%s = %s + excluded.%s" % (name, name, name) for name, _ in totals)))

            def removed(row):
                return "UPDATE %s SET %s WHERE %s = %s%s;" % (
                    table, ", ".join("%s = %s - %s" % (name, name, part.format(row)) for name, part in totals),
                    key, row, key)

            kept = db.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", (table,)).fetchone()
            db.execute("CREATE TABLE IF NOT EXISTS %s (%s TEXT PRIMARY KEY, %s)" % (
                table, key, ", ".join("%s INTEGER NOT NULL" % name for name, _ in totals)))
            db.execute("CREATE TRIGGER IF NOT EXISTS %s_added AFTER INSERT ON %s BEGIN %s END"
                       % (source, source, added("NEW.")))
            db.execute("CREATE TRIGGER IF NOT EXISTS %s_removed AFTER DELETE ON %s BEGIN %s END"
                       % (source, source, removed("OLD.")))
            db.execute("CREATE TRIGGER IF NOT EXISTS %s_changed AFTER UPDATE ON %s BEGIN %s %s END"
                       % (source, source, removed("OLD."), added("NEW.")))
            if kept is None:
                db.execute("INSERT INTO %s SELECT %s, %s FROM %s GROUP BY %s" % (
                    table, key, ", ".join("SUM(%s)" % part.format("") for _, part in totals), source, key))
        db.execute("COMMIT")
    except BaseException:
        if db.in_transaction:
            db.execute("ROLLBACK")
        raise


def known_session(session):
    if not session or len(session) > 64:
        return False
    with _readers.connection() as db:
        return db.execute("SELECT 1 FROM sessions WHERE id = ?", (session,)).fetchone() is not None


def issue_session():
    session = "sess-" + secrets.token_hex(16)
    with writing() as db:
        db.execute("INSERT INTO sessions VALUES (?, ?)", (session, int(time.time())))
    return session


def issue_session_if_possible():
    """A new session, or "" when none can be written (a full disk, another program holding the database): the
    catalog is listed all the same, and the game keeps the session it has."""
    try:
        return issue_session()
    except (sqlite3.Error, OSError) as error:
        say(printable("No session could be issued: %s" % error))
        return ""


def count_download(name):
    """Counts a set sent whole; a count that cannot be written (a full disk, another program holding the database)
    is left out, the download having gone through."""
    try:
        with writing() as db:
            db.execute("INSERT INTO downloads (name, at) VALUES (?, ?)", (name, int(time.time())))
    except (sqlite3.Error, OSError) as error:
        say(printable("The download of %s was not counted: %s" % (name, error)))


def grade(number, field, cell):
    if not re.fullmatch(r"[0-9]{1,2}", cell) or int(cell) not in GRADES:
        raise Refusal(400, "Line %d: the %s rating \"%s\" is not a grade." % (number, field, printable(cell[:20])))
    return int(cell)


def store_ratings(session, csv_text):
    """Stores the ratings of an upload, all or none: one line per player and set, keyed by the session the service
    issued and the player of that session, at most MAX_SESSION_PLAYERS players a session."""
    if not known_session(session):
        raise Refusal(403, "The session is not one this catalog issued. Please connect to the catalog again.")
    rows = [row for row in csv_text.replace("\r", "").split("\n")[1:] if row]
    if len(rows) > MAX_RATING_LINES:
        raise Refusal(400, "An upload holds at most %d ratings." % MAX_RATING_LINES)
    values = []
    now = int(time.time())
    for number, row in enumerate(rows, 2):
        cells = row.split(",")
        if len(cells) != 7:
            raise Refusal(400, "Line %d has %d fields, not 7." % (number, len(cells)))
        overall, fun, graphics = (grade(number, field, cell)
                                  for field, cell in zip(("overall", "fun", "graphics"), cells[2:5]))
        if not re.fullmatch(r"-?[0-9]{1,9}", cells[6]):
            raise Refusal(400, "Line %d: the percent complete is not a number." % number)
        # Older games send more than 100 for a set with more completed rounds than rounds.
        percent = min(max(int(cells[6]), 0), 100)
        values.append((session, cells[0], cells[1].replace(";", ","), overall, fun, graphics, cells[5], percent,
                       now))
    with writing() as db:
        players = {row[0] for row in db.execute("SELECT DISTINCT player FROM ratings WHERE session = ?", (session,))}
        players.update(value[1] for value in values)
        if len(players) > MAX_SESSION_PLAYERS:
            raise Refusal(403, "A session rates for at most %d players, and this upload would make %d."
                          % (MAX_SESSION_PLAYERS, len(players)))
        # A later rating of the player's replaces the earlier one (an update, which the totals follow).
        db.executemany("INSERT INTO ratings VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (session, player, roundset) "
                       "DO UPDATE SET overall = excluded.overall, fun = excluded.fun, graphics = excluded.graphics, "
                       "tags = excluded.tags, percent = excluded.percent, at = excluded.at", values)


def store_submission(fields):
    """Moves the submitted file, whole on the disk, to its name in the submissions folder and records it."""
    given = dict(fields)
    upload = given.get("file")
    if not isinstance(upload, SpooledFile) or upload.size == 0:
        raise Refusal(400, "The submission has no file.")
    name = "submission-%d-%s%s" % (int(time.time()), secrets.token_hex(4), SET_EXTENSION)
    target = os.path.join(SUBMISSIONS_DIR, name)
    os.replace(upload.path, target)
    set_name = os.path.splitext(os.path.basename(upload.filename.replace("\\", "/")))[0]
    try:
        with writing() as db:
            db.execute("INSERT INTO submissions VALUES (?, ?, ?, ?, ?)",
                       (name, set_name, given.get("Player", ""), given.get("SessionID", ""), int(time.time())))
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(target)
        raise
    say(printable("Submission \"%s\" saved as %s" % (set_name, target)))


def set_info(name):
    """The optional "key=value" lines of "<name>.txt"; commas and line breaks would break the reply's columns."""
    info = {}
    try:
        with open(os.path.join(SERVE_DIR, name + ".txt"), encoding="latin-1") as text:
            for line in text:
                key, _, value = line.rstrip("\r\n").partition("=")
                if key in ("Author", "Description", "Tags", "Date", "Rounds", "required_build"):
                    info[key] = value.replace(",", " ")
    except OSError:
        pass
    return info


# The texts of the served sets as last read, by set name: (the text file's identity, size and time, its lines).
_set_infos = {}


def served_set_info(name):
    """The set's text, read again only when the file changed."""
    try:
        stat = os.stat(os.path.join(SERVE_DIR, name + ".txt"))
    except OSError:
        return {}
    key = (stat.st_ino, stat.st_size, stat.st_mtime_ns)
    known = _set_infos.get(name)
    if known is None or known[0] != key:
        known = _set_infos[name] = (key, set_info(name))
    return known[1]


# A set whose name holds these cannot be one line of the reply.
UNLISTABLE = re.compile("[,\r\n\u0100-\U0010ffff]")


def totals_of(db, table, key, keys):
    """The totals of a totals table for each of the keys that has them, a few hundred keys a query."""
    found = {}
    for start in range(0, len(keys), 500):
        chunk = keys[start:start + 500]
        for row in db.execute("SELECT * FROM %s WHERE %s IN (%s)" % (table, key, ",".join("?" * len(chunk))), chunk):
            found[row[0]] = row[1:]
    return found


def served_lines():
    """One line per level set of the folder, with its ratings and downloads from the database."""
    lines = []
    listed = set(os.listdir(SERVE_DIR))
    names = sorted(n for n in listed if n.endswith(SET_EXTENSION) and not n.startswith("."))
    served = [(number, file_name, file_name[:-len(SET_EXTENSION)]) for number, file_name in enumerate(names, 1)
              if not UNLISTABLE.search(file_name)]
    with _readers.connection() as db:
        ratings = totals_of(db, "rating_totals", "roundset", [name for _, _, name in served])
        downloads = totals_of(db, "download_totals", "name", [file_name for _, file_name, _ in served])
    for name in [name for name in list(_set_infos) if name + ".txt" not in listed]:
        _set_infos.pop(name, None)
    for number, file_name, name in served:
        # Each aspect's average and count are of its own grades: a grade of 0 is a rating that left the aspect out.
        overall, count, fun, fun_count, graphics, graphics_count = ratings.get(name, (0, 0, 0, 0, 0, 0))
        try:
            stamp = time.strftime("%Y-%m-%d", time.gmtime(os.path.getmtime(os.path.join(SERVE_DIR, file_name))))
        except OSError:
            continue
        image = name + ".jpg" if name + ".jpg" in listed else ""
        info = served_set_info(name) if name + ".txt" in listed else {}
        lines.append("%d,%s,%s,%s,%s,%s,%s,%s,%.2f,%d,%.2f,%d,%.2f,%d,%d,3,0,0,,%s" % (
            number, name, info.get("Description", ""), info.get("Author", ""), info.get("Tags", ""), image,
            info.get("Rounds", "0"), info.get("Date", stamp), overall / count if count > 0 else 0, count,
            fun / fun_count if fun_count > 0 else 0, fun_count,
            graphics / graphics_count if graphics_count > 0 else 0, graphics_count,
            downloads.get(file_name, (0,))[0], info.get("required_build", "0")))
    return lines


class MeteredReader:
    """A connection's reader that tells how many bytes each read took."""

    def __init__(self, stream, arrived):
        self._stream = stream
        self._arrived = arrived

    def _counted(self, data):
        self._arrived(len(data))
        return data

    def read(self, *size):
        return self._counted(self._stream.read(*size))

    def read1(self, *size):
        return self._counted(self._stream.read1(*size))

    def readline(self, *size):
        return self._counted(self._stream.readline(*size))

    def __getattr__(self, name):
        return getattr(self._stream, name)


def connection_limit():
    """How many connections the service holds at once, below the open-file limit."""
    try:
        import resource
        files = resource.getrlimit(resource.RLIMIT_NOFILE)[0]
    except (ImportError, OSError):
        return MAX_CONNECTIONS
    if files == resource.RLIM_INFINITY:
        return MAX_CONNECTIONS
    return max(1, min(MAX_CONNECTIONS, (files - FILES_RESERVED) // 2))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Connections waiting to be accepted while every thread is busy starting.
    request_queue_size = 256

    def server_activate(self):
        super().server_activate()
        self.max_connections = connection_limit()
        # Under the table's lock: the connections open, those ended for newer ones whose threads have not finished,
        # and the deadline of each connection whose request is on its way.
        self._table = threading.Condition()
        self._open = 0
        self._evicted = set()
        self._deadlines = {}
        threading.Thread(target=self._end_late_requests, daemon=True).start()

    def arm(self, handler, seconds):
        with self._table:
            self._deadlines[handler] = time.monotonic() + seconds

    def extend(self, handler, deadline):
        """Moves an armed connection's deadline."""
        with self._table:
            if handler in self._deadlines:
                self._deadlines[handler] = deadline

    def disarm(self, handler):
        with self._table:
            self._deadlines.pop(handler, None)

    def _end_late_requests(self):
        """Ends the connections whose request has not come whole in time: their reads return at once."""
        while True:
            time.sleep(0.2)
            now = time.monotonic()
            with self._table:
                late = [handler for handler, deadline in self._deadlines.items() if deadline < now]
                for handler in late:
                    del self._deadlines[handler]
            for handler in late:
                with contextlib.suppress(OSError):
                    handler.connection.shutdown(socket.SHUT_RDWR)

    def get_request(self):
        """Accepts a connection when the table has room for it, else ends the slowest one on its way, or has the
        loop wait (the new connections stay queued)."""
        victim = None
        with self._table:
            if self._open >= self.max_connections and not self._evicted:
                now = time.monotonic()
                waiting = [(handler.bytes_arrived / (now - handler.arriving_since), handler)
                           for handler in self._deadlines if now - handler.arriving_since >= EVICT_AFTER]
                if waiting:
                    victim = min(waiting, key=lambda pair: pair[0])[1]
                    del self._deadlines[victim]
                    self._evicted.add(victim.request)
        if victim is not None:
            with contextlib.suppress(OSError):
                victim.connection.shutdown(socket.SHUT_RDWR)
        with self._table:
            if not self._table.wait_for(lambda: self._open < self.max_connections, timeout=0.2):
                raise OSError(errno.EAGAIN, "every connection the service holds is open")
        try:
            return super().get_request()
        except OSError as error:
            if error.errno in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM):
                # Out of files all the same: the loop tries again in a moment, not at once.
                time.sleep(0.2)
            raise

    def process_request(self, request, client_address):
        with self._table:
            self._open += 1
        try:
            super().process_request(request, client_address)
        except BaseException:
            self._connection_ended(request)
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._connection_ended(request)

    def _connection_ended(self, request):
        with self._table:
            self._open -= 1
            self._evicted.discard(request)
            self._table.notify_all()

    def handle_error(self, request, client_address):
        # Clients that hang up early (a refused oversized body, a time-out) are part of the tests.
        error = sys.exc_info()[1]
        if isinstance(error, (BrokenPipeError, ConnectionResetError, socket.timeout)):
            return
        if SERVE_DIR:
            say(printable("A request failed: %s: %s" % (type(error).__name__, error)))
        else:
            super().handle_error(request, client_address)


def start_tls_server():
    """The same service over https with a self-signed certificate, which no client may trust; 0 when openssl is
    missing."""
    if not RECORD_DIR:
        return None
    key = os.path.join(RECORD_DIR, "tls-key.pem")
    cert = os.path.join(RECORD_DIR, "tls-cert.pem")
    made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                           "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if not made:
        return None
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True).start()
    return server


class Stop(Exception):
    """Ends the program with a one-line message."""


def within(folder, parent):
    folder, parent = os.path.realpath(folder), os.path.realpath(parent)
    return os.path.commonpath([folder, parent]) == parent


def set_text(data):
    """The text of a level set as the game saves it (plain text, or compressed: byte 1, the compressed and the
    inflated length as 4-byte little-endian numbers, then the zlib stream), and what keeps the bytes from being
    one (None when nothing does)."""
    if data[:1] != b"\x01":
        return data, None
    if len(data) < 9:
        return None, "its compressed form is cut short"
    packed, length = struct.unpack_from("<II", data, 1)
    if packed != len(data) - 9:
        return None, "its compressed form is cut short or has bytes after it"
    if length > INFLATED_CAP:
        return None, "it inflates to more than %d bytes" % INFLATED_CAP
    inflater = zlib.decompressobj()
    try:
        text = inflater.decompress(data[9:], length + 1)
    except zlib.error as error:
        return None, "its compressed data is damaged (%s)" % error
    if len(text) != length or not inflater.eof or inflater.unconsumed_tail or inflater.unused_data:
        return None, "its compressed data does not hold the length it gives"
    return text, None


def round_set_problem(data):
    """What keeps the bytes from being a level set the game reads (plain or compressed), or None."""
    data, problem = set_text(data)
    if problem:
        return problem
    lines = [line.strip() for line in data.decode("latin-1").split("\n")]
    lines = [line for line in lines if line]
    if not lines or lines[0] not in ROUND_SET_CLASSES:
        return "it is not a level set (it starts with \"%s\")" % printable(lines[0][:40] if lines else "")
    depth = 0
    for number, line in enumerate(lines[1:], 1):
        if line == "{":
            depth += 1
        elif line == "}":
            depth -= 1
            if depth < 0 or (depth == 0 and number != len(lines) - 1):
                return "its braces do not match"
        elif depth == 0:
            return "it holds text outside the set"
    if depth != 0 or len(lines) < 3:
        return "it ends before the set does"
    return None


def set_name_problem(name):
    """What keeps the name from being a served set's name the game accepts, or None."""
    if not name or name.startswith(".") or len(name) > MAX_SET_NAME:
        return "a set's name has 1 to %d characters and does not start with \".\"" % MAX_SET_NAME
    if any(ord(c) < 32 or ord(c) == 127 or ord(c) > 255 or c in "/\\:," for c in name):
        return "a set's name holds no control characters, \"/\", \"\\\", \":\" or \",\", and only Latin-1 letters"
    return None


# The object files' text of a value written over several lines, and of such a text that says how many it holds.
MULTI_LINE = re.compile(r"multi-line( [0-9]{1,9})?", re.IGNORECASE)
# Blocks nest no deeper than this in a level set: a level's brick, its plug-in and what the plug-in owns.
MAX_SET_DEPTH = 64
# A level's thumbnail is a small JPEG picture (105 by 80 pixels).
MAX_THUMBNAIL = 256 << 10


class SetEntry:
    """A "key=value" line of an object file's block, with the entries of the block that follows it (an owned
    object, an array) and the lines that block spans, or the text of a value written over several lines."""

    def __init__(self, key, value, children=None, first=0, end=0):
        self.key = key
        self.value = value
        self.children = children
        self.first = first
        self.end = end

    def find(self, key):
        return next((entry for entry in self.children or () if entry.key == key), None)


def set_block(lines, at, depth=0):
    """The entries of the block whose "{" is lines[at], read as the game reads it, and the index after its "}"."""
    if depth > MAX_SET_DEPTH:
        raise ValueError("its blocks nest deeper than %d" % MAX_SET_DEPTH)
    entries = []
    i = at + 1
    while i < len(lines):
        line = lines[i].strip("\t \r")
        if line == "}":
            return entries, i + 1
        key, _, value = line.partition("=")
        i += 1
        if i >= len(lines) or lines[i].strip("\t \r") != "{":
            entries.append(SetEntry(key, value))
            continue
        multi = MULTI_LINE.fullmatch(value)
        if multi:
            # The text's lines stand as they are up to a line that is only "}", or as many as it says.
            count = int(multi.group(1)) if multi.group(1) else None
            text = []
            i += 1
            while i < len(lines) and (len(text) < count if count is not None
                                      else lines[i].strip("\t \r") != "}"):
                text.append(lines[i].rstrip("\r"))
                i += 1
            if count is not None and (len(text) < count or i >= len(lines)):
                raise ValueError("a text of several lines is cut short")
            entries.append(SetEntry(key, "\n".join(text)))
            i += 1
            continue
        children, after = set_block(lines, i, depth + 1)
        entries.append(SetEntry(key, value, children, i, after))
        i = after
    raise ValueError("it ends before the set does")


def blob_bytes(lines, entry):
    """The bytes of a binary value ("N bytes of binary in ASCII esc" and its block), or None when they do not
    read as the count says."""
    match = re.fullmatch(r"([0-9]{1,9}) bytes of binary in ASCII esc", entry.value)
    if not match or entry.children is None:
        return None
    wanted = int(match.group(1))
    if wanted > MAX_THUMBNAIL:
        return None
    out = bytearray()
    escapes = {34: 33, 35: 255, 36: 123, 37: 125}
    for line in lines[entry.first + 1:entry.end - 1]:
        data = line.lstrip("\t").rstrip("\r").encode("latin-1")
        k = 0
        while k < len(data):
            byte = data[k]
            if byte == 33:
                k += 1
                if k >= len(data):
                    break
                byte = escapes.get(data[k], (data[k] - 38) & 0xFF)
            out.append(byte)
            k += 1
    return bytes(out) if len(out) == wanted else None


def set_summary(data):
    """What the catalog tells of a level set, from its file: its author, description and number of rounds, and
    the cover round's thumbnail (JPEG bytes, None without one)."""
    text, problem = set_text(data)
    if problem:
        raise ValueError(problem)
    lines = text.decode("latin-1").split("\n")
    start = next((i for i, line in enumerate(lines) if line.strip("\t \r") == "{"), len(lines))
    entries, _ = set_block(lines, start)
    top = SetEntry("", "", entries)

    def one_line(key):
        # The reply's columns hold one line each.
        entry = top.find(key)
        return " ".join(entry.value.split()) if entry is not None else ""

    listed = top.find("Round List")
    rounds = [entry for entry in (listed.children or ()) if entry.key == "Round"] if listed is not None else []
    picture = None
    cover = one_line("Round To Get Image From")
    if rounds:
        # A cover past the last round means the last round.
        index = min(int(cover), len(rounds) - 1) if cover.isdigit() else 0
        round_entry = rounds[index]
        thumbnail = round_entry.find("Compressed Thumbnail") if round_entry.children is not None else None
        if thumbnail is not None:
            picture = blob_bytes(lines, thumbnail)
            if picture is not None and not picture.startswith(b"\xff\xd8"):
                picture = None
    return {"Author": one_line("Author"), "Description": one_line("Description"), "Rounds": len(rounds),
            "picture": picture}


def set_info_text(name, summary, tags):
    """The lines of "<name>.txt" for a published set: the author, description and round count its file gives, the
    tags the operator gives, and the other lines of a text the folder holds for that name already."""
    given = {"Author": summary["Author"], "Description": summary["Description"], "Rounds": str(summary["Rounds"])}
    if tags is not None:
        given["Tags"] = ";".join(tag.strip() for tag in re.split(r"[;,]", tags) if tag.strip())
    kept = []
    with contextlib.suppress(OSError):
        with open(os.path.join(SERVE_DIR, name + ".txt"), encoding="latin-1") as text:
            kept = [line.rstrip("\r\n") for line in text if line.partition("=")[0] not in given and line.strip()]
    lines = kept + ["%s=%s" % (key, " ".join(value.replace(",", " ").split())) for key, value in given.items()]
    return "".join(line + "\n" for line in lines).encode("latin-1", "replace")


def write_temporary(data):
    """The bytes written whole to a new hidden file of the served folder (never served): its path."""
    temporary = os.path.join(SERVE_DIR, ".publish-%s.part" % secrets.token_hex(8))
    with open(temporary, "xb") as out:
        out.write(data)
        out.flush()
        os.fsync(out.fileno())
    return temporary


def publish(submission, name, tags=None):
    """Checks a submitted set and moves it into the served folder as "<name>.CarombleZ", with "<name>.txt" giving
    its author, description and round count (and the tags given) and "<name>.jpg" its cover round's thumbnail."""
    # The file's name in the submissions folder, or its path there as the service printed it.
    folder, base = os.path.split(submission)
    if folder and os.path.realpath(folder) != os.path.realpath(SUBMISSIONS_DIR):
        raise Stop("%s: give a file of %s" % (printable(submission), SUBMISSIONS_DIR))
    submission = base
    if not submission or submission.startswith("."):
        raise Stop("%s: give the name of a file in %s" % (printable(submission), SUBMISSIONS_DIR))
    if not submission.endswith(SET_EXTENSION):
        submission += SET_EXTENSION
    source = os.path.join(SUBMISSIONS_DIR, submission)
    try:
        with open(source, "rb") as file:
            data = file.read(UPLOAD_CAP + 1)
    except OSError as error:
        raise Stop("cannot read %s: %s" % (printable(source), error.strerror))
    if len(data) > UPLOAD_CAP:
        raise Stop("%s is larger than %d bytes" % (printable(submission), UPLOAD_CAP))
    problem = round_set_problem(data)
    summary = None
    if not problem:
        try:
            summary = set_summary(data)
        except ValueError as error:
            problem = str(error)
    if problem:
        raise Stop("%s is not published: %s" % (printable(submission), problem))
    if name is None:
        db = database()
        row = db.execute("SELECT name FROM submissions WHERE file = ?", (submission,)).fetchone()
        if row is None or not row[0]:
            raise Stop("%s has no recorded set name: give one with --name" % printable(submission))
        name = row[0]
    problem = set_name_problem(name)
    if problem:
        raise Stop("\"%s\" cannot be published: %s (give another with --name)" % (printable(name), problem))
    target = os.path.join(SERVE_DIR, name + SET_EXTENSION)
    for served in os.listdir(SERVE_DIR):
        if served.lower() == os.path.basename(target).lower():
            raise Stop("%s is served already" % printable(os.path.join(SERVE_DIR, served)))
    # Each file is written whole under a temporary name; the set is then linked to its name, which never replaces
    # a served set, and its text and picture are renamed beside it.
    temporaries = []
    try:
        temporaries.append(write_temporary(data))
        described = [(write_temporary(set_info_text(name, summary, tags)), name + ".txt")]
        temporaries.append(described[0][0])
        if summary["picture"] is not None:
            described.append((write_temporary(summary["picture"]), name + ".jpg"))
            temporaries.append(described[-1][0])
        os.link(temporaries[0], target)
        for temporary, final in described:
            os.replace(temporary, os.path.join(SERVE_DIR, final))
    except FileExistsError:
        raise Stop("%s is served already" % printable(target))
    except OSError as error:
        raise Stop("cannot write %s: %s" % (printable(target), error.strerror))
    finally:
        for temporary in temporaries:
            with contextlib.suppress(OSError):
                os.remove(temporary)
    os.remove(source)
    with writing() as db:
        db.execute("DELETE FROM submissions WHERE file = ?", (submission,))
    say(printable("Published %s as %s: author \"%s\", %d round%s, %s" % (
        submission, target, summary["Author"], summary["Rounds"], "" if summary["Rounds"] == 1 else "s",
        "its cover's picture as its preview" if summary["picture"] is not None else "no preview picture")))


def serve_by_hand():
    global SERVE_DIR, STATE_DIR, SUBMISSIONS_DIR, DATABASE, SEND_RATE, REQUEST_TIMEOUT, BUSY_WAIT
    import argparse
    parser = argparse.ArgumentParser(description="Serves a folder of level sets to the game on 127.0.0.1.")
    parser.add_argument("--serve", required=True, help="the folder of .CarombleZ level sets")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--state", help="the folder of the database and the submissions, outside the served "
                        "folder (default: the folder beside it named <FOLDER>-service)")
    parser.add_argument("--rate", type=int, default=0, help="bytes a second for downloads (0: no limit)")
    parser.add_argument("--timeout", type=float, default=REQUEST_TIMEOUT,
                        help="seconds a request may take to arrive (default %(default)s)")
    parser.add_argument("--busy-wait", type=float, default=BUSY_WAIT,
                        help="seconds a request waits for the database before it is answered 503 (default "
                        "%(default)s)")
    parser.add_argument("--publish", metavar="SUBMISSION", help="checks a submission (its name or its path in the "
                        "submissions folder) and moves it into the served folder with its author, description, "
                        "round count and cover picture, then ends")
    parser.add_argument("--name", help="the served set's name for --publish (default: the name it was sent with)")
    parser.add_argument("--tags", help="the served set's tags for --publish, separated by \";\" (a set's file "
                        "holds none)")
    options = parser.parse_args()
    SEND_RATE = options.rate
    REQUEST_TIMEOUT = options.timeout
    BUSY_WAIT = options.busy_wait
    SERVE_DIR = os.path.abspath(options.serve)
    STATE_DIR = os.path.abspath(options.state or SERVE_DIR.rstrip("/") + "-service")
    SUBMISSIONS_DIR = os.path.join(STATE_DIR, "submissions")
    DATABASE = os.path.join(STATE_DIR, "catalog.sqlite")
    try:
        if not os.path.isdir(SERVE_DIR):
            raise Stop("%s is not a folder" % printable(SERVE_DIR))
        if within(STATE_DIR, SERVE_DIR):
            raise Stop("the state folder %s lies in the served folder: give one outside it with --state"
                       % printable(STATE_DIR))
        try:
            os.makedirs(SUBMISSIONS_DIR, exist_ok=True)
            create_database()
        except (OSError, sqlite3.Error) as error:
            raise Stop("cannot keep the database and submissions in %s: %s"
                       % (printable(STATE_DIR), getattr(error, "strerror", None) or error))
        if options.publish is not None:
            publish(options.publish, options.name, options.tags)
            return
        abandoned = remove_abandoned_uploads()
        try:
            server = Server(("127.0.0.1", options.port), Handler)
        except OSError as error:
            raise Stop("cannot listen on 127.0.0.1:%d: %s" % (options.port, error.strerror))
    except Stop as stop:
        print("catalog_service: %s" % stop, file=sys.stderr, flush=True)
        sys.exit(1)
    print("Catalog URL=http://127.0.0.1:%d/gateway/catalog.php" % server.server_address[1], flush=True)
    print(printable("Database and submissions in %s" % STATE_DIR), flush=True)
    if abandoned:
        print("Removed %d unfinished submission%s left by an earlier run" % (abandoned, "" if abandoned == 1 else "s"),
              flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


def main():
    if RECORD_DIR is None:
        # Serving by hand, or its usage (for no arguments, -h or --help).
        serve_by_hand()
        return
    server = Server(("127.0.0.1", 0), Handler)
    closed = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    closed.bind(("127.0.0.1", 0))
    try:
        tls = start_tls_server()
    except (OSError, ssl.SSLError):
        tls = None
    print("PORT %d CLOSED %d TLS %d" % (server.server_address[1], closed.getsockname()[1],
                                         tls.server_address[1] if tls else 0), flush=True)
    parent = os.getppid()

    def watch_parent():
        # The tests' process ended without stopping the service: stop with it.
        while os.getppid() == parent:
            time.sleep(0.5)
        server.shutdown()

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever(poll_interval=0.1)
    server.stopping = True
    closed.close()


if __name__ == "__main__":
    main()
