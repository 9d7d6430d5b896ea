#!/usr/bin/env python3
"""A catalog service on loopback: the online tests' service, and one a player or a level-set author can run.

Run by hand, it serves the level sets of a folder on 127.0.0.1 and keeps ratings and submissions in an SQLite
database in that folder:

    python3 tools/catalog-service/catalog_service.py --serve FOLDER [--port 8080] [--rate BYTES_PER_SECOND]

and the game is pointed at it with "Catalog URL=http://127.0.0.1:8080/gateway/catalog.php" in the section
"[Channel]" of "Data2.dat" in the game's folder. Every "<name>.CarombleZ" of the folder is listed and downloadable;
"<name>.jpg" beside it is its preview; "<name>.txt" beside it may give the set's "Author", "Description", "Tags"
(separated by ";"), "Date" (YYYY-MM-DD, else the file's date), "Rounds" and "required_build", one "key=value" a
line; submissions go to FOLDER/submissions.

For the tests:

It listens on 127.0.0.1 at a port the system chooses and prints one line, "PORT <port> CLOSED <port> TLS <port>":
the second is a port bound without listening, where every connection is refused, the third the same service over
https with a self-signed certificate (0 without openssl). It serves the catalog reply (the reply
object and its comma-separated lines), level-set downloads, preview pictures, the ratings upload and submissions,
and writes every request it receives to the record folder given as its argument, one file per request, for the
tests to check: the first line is the method and path, then one line per form field, "<name>\t<value>" with
backslash, tab, CR and LF escaped. Paths under /variant/ give the answers a real service may give, kind and
hostile: a failed reply, a 404 page, gzip, redirects, a slow body, a reply of another class, a stray "{" line, an
oversized body, a redirect to another protocol and level-set names that reach into folders.
"""
import gzip
import http.server
import os
import secrets
import socket
import sqlite3
import urllib.parse
import socketserver
import ssl
import subprocess
import sys
import threading
import time
from email.parser import BytesParser
from email.policy import HTTP

RECORD_DIR = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("--") else None
SERVE_DIR = None
DATABASE = None
# Bytes a second for downloads served by hand (0: as fast as it goes), to watch a download's progress.
SEND_RATE = 0
HEADER = ("ID,Name,Description,Author,Tags,imageurl,Rounds,Date,overall_rating,overall_ratings,fun_rating,"
          "fun_ratings,graphics_rating,graphics_ratings,Downloads,GameVersion,Featured,Prerelease,also_like,"
          "required_build")
LINES = [
    "11,Crystal Caves,Shiny caverns,Ada,Puzzle;easy,cc.jpg,12,2024-03-05,12.5,8,11,7,13.25,6,340,3,2,0,12;13,62",
    "12,Red;Blue,Two colours,Bo,puzzle;Hard,rb.jpg,5,2023-11-30,4,2,0,0,0,0,12,2,0,0,,63",
    "13,Examples,Server examples,Cy,PUZZLE,ex.jpg,3,2022-01-01,0,0,0,0,0,0,1,3,0,1,,0",
]
_lock = threading.Lock()
_bomb_bytes = []


def _bomb():
    """32 MB of zeros in about 32 KB of gzip."""
    with _lock:
        if not _bomb_bytes:
            _bomb_bytes.append(gzip.compress(bytes(32 << 20), compresslevel=9))
        return _bomb_bytes[0]
_counter = [0]
_sessions = {}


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


def parse_form(headers, body):
    kind = headers.get("Content-Type", "")
    if not kind.startswith("multipart/form-data"):
        return []
    message = BytesParser(policy=HTTP).parsebytes(b"Content-Type: " + kind.encode("latin-1") + b"\r\n\r\n" + body)
    fields = []
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        payload = part.get_payload(decode=True) or b""
        fields.append((name or "", payload.decode("latin-1")))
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

    def serve_file(self, name, kind):
        # Only a plain file of the folder itself, named exactly as listed.
        if name != os.path.basename(name) or name.startswith(".") or name not in os.listdir(SERVE_DIR):
            self.send(404, response_object("CWebResponse", False, "No such file."), "text/plain")
            return
        with open(os.path.join(SERVE_DIR, name), "rb") as source:
            body = source.read()
        if kind == "application/octet-stream":
            with database() as db:
                db.execute("INSERT INTO downloads (name, at) VALUES (?, ?)", (name, int(time.time())))
        if not SEND_RATE or kind != "application/octet-stream":
            self.send(200, body, kind)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        step = max(1, SEND_RATE // 10)
        try:
            for start in range(0, len(body), step):
                self.wfile.write(body[start:start + step])
                self.wfile.flush()
                time.sleep(0.1)
        except OSError:
            pass

    def catalog(self, fields, lines=None, header=HEADER, success=True, cls="CCatalogWebResponse"):
        given = dict(fields).get("SessionID", "")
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
        self.handle_request("GET", b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length else b""
        self.handle_request("POST", body)

    def handle_request(self, method, body):
        path = self.path
        fields = parse_form(self.headers, body)
        record(method, path, fields)
        if SERVE_DIR:
            # The request line only: the form carries the player's session id.
            print("%s %s" % (method, path), flush=True)
        reply = "text/plain"
        if path == "/shutdown":
            self.send(200, "bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        elif path == "/gateway/catalog.php":
            self.send(200, self.catalog(fields), reply)
        elif SERVE_DIR and path.startswith("/download/"):
            self.serve_file(urllib.parse.unquote(path[len("/download/"):]), "application/octet-stream")
        elif SERVE_DIR and path.startswith("/images/"):
            self.serve_file(urllib.parse.unquote(path[len("/images/"):]), "image/jpeg")
        elif SERVE_DIR and path == "/gateway/rate.php":
            store_ratings(dict(fields).get("ratings", ""))
            self.send(200, response_object("CWebResponse", True), reply)
        elif SERVE_DIR and path == "/gateway/submit.php":
            ok = store_submission(fields)
            self.send(200, response_object("CWebResponse", ok, "" if ok else "The submission has no file."), reply)
        elif path.startswith("/download/"):
            name = path[len("/download/"):]
            if name.startswith("Crystal%20Caves."):
                self.send(200, b"CRoundSetUserMade\r\n{\r\n}\r\n", "application/octet-stream")
            else:
                self.send(404, response_object("CWebResponse", False, "No such level set."), reply)
        elif path.startswith("/images/"):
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


def database():
    connection = sqlite3.connect(DATABASE)
    connection.execute("CREATE TABLE IF NOT EXISTS ratings (player TEXT, roundset TEXT, overall REAL, fun REAL, "
                       "graphics REAL, tags TEXT, percent INTEGER, at INTEGER, PRIMARY KEY (player, roundset))")
    connection.execute("CREATE TABLE IF NOT EXISTS downloads (name TEXT, at INTEGER)")
    connection.execute("CREATE TABLE IF NOT EXISTS submissions (file TEXT, player TEXT, at INTEGER)")
    return connection


def store_ratings(csv_text):
    rows = csv_text.replace("\r", "").split("\n")[1:]
    with database() as db:
        for row in rows:
            cells = row.split(",")
            if len(cells) != 7:
                continue
            try:
                values = (cells[0], cells[1].replace(";", ","), float(cells[2]), float(cells[3]), float(cells[4]),
                          cells[5], int(cells[6]), int(time.time()))
            except ValueError:
                continue
            db.execute("INSERT OR REPLACE INTO ratings VALUES (?, ?, ?, ?, ?, ?, ?, ?)", values)


def store_submission(fields):
    given = dict(fields)
    data = given.get("file")
    if not data:
        return False
    folder = os.path.join(SERVE_DIR, "submissions")
    os.makedirs(folder, exist_ok=True)
    name = "submission-%d-%s.CarombleZ" % (int(time.time()), secrets.token_hex(4))
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data.encode("latin-1"))
    with database() as db:
        db.execute("INSERT INTO submissions VALUES (?, ?, ?)", (name, given.get("Player", ""), int(time.time())))
    return True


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


def served_lines():
    """One line per level set of the folder, with its ratings and downloads from the database."""
    lines = []
    with database() as db:
        names = sorted(n for n in os.listdir(SERVE_DIR) if n.endswith(".CarombleZ") and not n.startswith("."))
        for number, file_name in enumerate(names, 1):
            name = file_name[:-len(".CarombleZ")]
            if "," in name or "\r" in name or "\n" in name:
                continue
            overall, fun, graphics, count = db.execute(
                "SELECT COALESCE(AVG(NULLIF(overall, 0)), 0), COALESCE(AVG(NULLIF(fun, 0)), 0), "
                "COALESCE(AVG(NULLIF(graphics, 0)), 0), COUNT(NULLIF(overall, 0)) FROM ratings WHERE roundset = ?",
                (name,)).fetchone()
            downloads = db.execute("SELECT COUNT(*) FROM downloads WHERE name = ?", (file_name,)).fetchone()[0]
            stamp = time.strftime("%Y-%m-%d", time.gmtime(os.path.getmtime(os.path.join(SERVE_DIR, file_name))))
            image = name + ".jpg" if os.path.exists(os.path.join(SERVE_DIR, name + ".jpg")) else ""
            info = set_info(name)
            lines.append("%d,%s,%s,%s,%s,%s,%s,%s,%.2f,%d,%.2f,%d,%.2f,%d,%d,3,0,0,,%s" % (
                number, name.replace(",", ";"), info.get("Description", ""), info.get("Author", ""),
                info.get("Tags", ""), image, info.get("Rounds", "0"), info.get("Date", stamp), overall, count, fun,
                count, graphics, count, downloads, info.get("required_build", "0")))
    return lines


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # Clients that hang up early (a refused oversized body, a time-out) are part of the tests.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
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


def serve_by_hand():
    global SERVE_DIR, DATABASE
    import argparse
    parser = argparse.ArgumentParser(description="Serves a folder of level sets to the game on 127.0.0.1.")
    parser.add_argument("--serve", required=True, help="the folder of .CarombleZ level sets")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--rate", type=int, default=0, help="bytes a second for downloads (0: no limit)")
    options = parser.parse_args()
    global SEND_RATE
    SEND_RATE = options.rate
    SERVE_DIR = os.path.abspath(options.serve)
    DATABASE = os.path.join(SERVE_DIR, "catalog.sqlite")
    database().close()
    server = Server(("127.0.0.1", options.port), Handler)
    print("Catalog URL=http://127.0.0.1:%d/gateway/catalog.php" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


def main():
    if "--serve" in sys.argv:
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
