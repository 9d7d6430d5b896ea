#!/usr/bin/env python3
"""An https server on loopback whose certificate authority is made here, for the tests and the benchmark of https
transfers.

    python3 tls_service.py FOLDER [--plain]

makes, in FOLDER, a certificate authority ("ca.pem") and a certificate for 127.0.0.1 signed by it (P-256 keys,
quick to make), listens on 127.0.0.1 at a port the system chooses and prints one line, "PORT <port> CA <path of
ca.pem> PID <its process id>". Every GET or POST is answered with a successful reply object; "/bytes/<n>" answers
n bytes of type application/octet-stream, "/session/<n>" the reply object with a session id of n characters,
"/file/<name>" the file of that name in FOLDER, of type application/octet-stream. It stops with "/shutdown" or
when the process that started it ends. With --plain it speaks plain http instead, for a comparison, and for the
benchmark of the catalog's frames.
"""
import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time

REPLY = b"CWebResponse\r\n{\r\n\tSessionID=tls-session\r\n\tSuccess=1\r\n\tErrorMessage=\r\n}\r\n"


def openssl(*arguments):
    subprocess.run(["openssl"] + list(arguments), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    ca_key, ca = os.path.join(folder, "ca-key.pem"), os.path.join(folder, "ca.pem")
    key, request = os.path.join(folder, "server-key.pem"), os.path.join(folder, "server.csr")
    certificate, extensions = os.path.join(folder, "server.pem"), os.path.join(folder, "server.ext")
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
            "-subj", "/CN=Caromble Test Authority", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
            "keyUsage=critical,keyCertSign,cRLSign", "-keyout", ca_key, "-out", ca)
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
            "/CN=127.0.0.1", "-keyout", key, "-out", request)
    with open(extensions, "w") as out:
        out.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
            "-extfile", extensions, "-out", certificate)
    return ca, certificate, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self):
        if self.path == "/shutdown":
            body, kind = b"bye", "text/plain"
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        elif self.path.startswith("/bytes/"):
            body, kind = bytes(int(self.path[len("/bytes/"):])), "application/octet-stream"
        elif self.path.startswith("/file/") and "/" not in self.path[len("/file/"):]:
            with open(os.path.join(self.server.folder, self.path[len("/file/"):]), "rb") as source:
                body, kind = source.read(), "application/octet-stream"
        elif self.path.startswith("/session/"):
            session = b"s" * int(self.path[len("/session/"):])
            body, kind = REPLY.replace(b"tls-session", session), "text/plain"
        else:
            body, kind = REPLY, "text/plain"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.answer()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        if length > 0:
            self.rfile.read(min(length, 1 << 20))
        self.answer()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError, ssl.SSLError)):
            super().handle_error(request, client_address)


def main():
    folder = sys.argv[1]
    ca, certificate, key = make_certificates(folder)
    server = Server(("127.0.0.1", 0), Handler)
    server.folder = folder
    if "--plain" not in sys.argv[2:]:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d CA %s PID %d" % (server.server_address[1], ca, os.getpid()), flush=True)
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        server.shutdown()

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever(poll_interval=0.1)


if __name__ == "__main__":
    main()
