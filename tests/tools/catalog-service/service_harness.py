"""Starts the catalog service a player runs on a folder of its own and talks to it as the game does."""
import http.client
import os
import queue
import secrets
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
# CATALOG_SERVICE measures another copy of the service by hand.
SERVICE = os.environ.get("CATALOG_SERVICE") or os.path.join(ROOT, "tools", "catalog-service", "catalog_service.py")
SHOWCASE = os.path.join(ROOT, "data", "Resources", "Caromble Showcase.CarombleZ")
# The game's own cap on a downloaded set, which the service takes as its cap on a submitted one.
UPLOAD_CAP = 32 << 20


def compressed(data):
    """The bytes as the game saves a compressed object file: byte 1, the compressed and the inflated length, zlib."""
    packed = zlib.compress(data, 6)
    return b"\x01" + struct.pack("<II", len(packed), len(data)) + packed


def multipart(fields, files=()):
    """A multipart form body as libcurl sends it, and its content type."""
    boundary = "------------------------" + secrets.token_hex(8)
    body = bytearray()
    for name, value in fields:
        body += ("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n" % (boundary, name)).encode("latin-1")
        body += value.encode("latin-1") if isinstance(value, str) else value
        body += b"\r\n"
    for name, filename, data in files:
        body += ("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\nContent-Type: "
                 "application/octet-stream\r\n\r\n" % (boundary, name, filename)).encode("latin-1")
        body += data
        body += b"\r\n"
    body += ("--%s--\r\n" % boundary).encode("latin-1")
    return bytes(body), "multipart/form-data; boundary=" + boundary


class Reply:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body

    def field(self, name):
        """A property of the reply object, or None."""
        for line in self.body.decode("latin-1").split("\r\n"):
            if line.startswith("\t" + name + "="):
                return line[len(name) + 2:]
        return None


def call(port, method, path, body=None, headers=None, timeout=30):
    """One request on a connection of its own."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        answer = connection.getresponse()
        return Reply(answer.status, answer.headers, answer.read())
    finally:
        connection.close()


def post(port, path, fields, files=(), timeout=30):
    body, kind = multipart(fields, files)
    return call(port, "POST", path, body, {"Content-Type": kind}, timeout)


class Service:
    """The service serving FOLDER/sets with its state in FOLDER/state (or where told), its output collected."""

    def __init__(self, folder, *arguments, state=None, preexec=None, user=None, start=True):
        self.folder = folder
        self.sets = os.path.join(folder, "sets")
        self.state = state or os.path.join(folder, "state")
        os.makedirs(self.sets, exist_ok=True)
        self.arguments = list(arguments)
        self.process = None
        self.lines = queue.Queue()
        self.output = []
        self.errors = []
        if start:
            self.start(preexec=preexec, user=user)

    def command(self, *extra):
        return [sys.executable, "-B", SERVICE, "--serve", self.sets, "--state", self.state] + list(extra)

    def start(self, preexec=None, user=None):
        self.process = subprocess.Popen(self.command("--port", "0", *self.arguments), stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, preexec_fn=preexec, user=user)
        threading.Thread(target=self._read, args=(self.process.stdout,), daemon=True).start()
        threading.Thread(target=self.errors.extend, args=(self.process.stderr,), daemon=True).start()
        line = self.next_line(30)
        if line is None or not line.startswith("Catalog URL="):
            self.stop()
            raise AssertionError("the service did not start: %r %r" % (line, self.process.stderr.read()))
        self.port = int(line.split(":")[2].split("/")[0])

    def _read(self, stream):
        for raw in stream:
            self.output.append(raw)
            self.lines.put(raw.decode("latin-1").rstrip("\n"))
        self.lines.put(None)

    def next_line(self, seconds=10):
        try:
            return self.lines.get(timeout=seconds)
        except queue.Empty:
            return None

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process is not None:
            self.process.stdout.close()
            self.process.stderr.close()

    def run(self, *extra):
        """Runs the program once more on the same folders (for --publish): its exit code, output and errors."""
        done = subprocess.run(self.command(*extra), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")

    def request(self, method, path, body=None, headers=None, timeout=30):
        return call(self.port, method, path, body, headers, timeout)

    def post(self, path, fields, files=(), timeout=30):
        return post(self.port, path, fields, files, timeout)

    def catalog(self, session=""):
        return self.post("/gateway/catalog.php", [("Version", "1 0 62"), ("SessionID", session),
                                                  ("CCatalogWebResponse", "1")])

    def session(self):
        return self.catalog().field("SessionID")

    def rate(self, session, lines):
        text = "player_name,roundset_name,overall_rating,fun_rating,graphics_rating,tags,percent_complete\n"
        text += "".join(line + "\n" for line in lines)
        return self.post("/gateway/rate.php", [("action", "update"), ("SessionID", session), ("ratings", text)])

    def submit(self, filename, data, session=""):
        return self.post("/gateway/submit.php", [("Player", "Ada"), ("SessionID", session), ("ispostback", "1")],
                         [("file", filename, data)], timeout=120)

    def raw(self, data, timeout=10):
        """Sends bytes on a connection of its own and returns all it answers before closing (or the time-out)."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as connection:
            connection.sendall(data)
            answer = b""
            try:
                while True:
                    piece = connection.recv(65536)
                    if not piece:
                        break
                    answer += piece
            except socket.timeout:
                pass
            return answer

    def status_value(self, key):
        """A number of /proc/PID/status (VmHWM in kB, Threads)."""
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        raise AssertionError("no %s for the service" % key)


class Folder:
    """A temporary folder, removed with everything in it."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="catalog-service-test-")
        return self.path

    def __exit__(self, *args):
        shutil.rmtree(self.path, ignore_errors=True)
