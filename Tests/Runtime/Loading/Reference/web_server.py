#!/usr/bin/env python3
"""A loopback web server for the web-request tests.

Binds 127.0.0.1 on a free port and prints "port N" on its first line of output. Every request is
appended to the record file as one JSON line (method, path, headers, body in base64) before it is
answered, so a test can read what arrived. With --https it serves TLS with a self-signed
certificate it makes with openssl in the given folder.

Paths:
  /data?size=N[&chunk=C&pause=S]  N bytes of a known pattern with Content-Length
  /nolength?size=N                N bytes, no Content-Length (the connection closes at the end)
  /echo                           200 with "echo" and the length of the body
  /status/CODE                    that status with a short body
  /redirect?to=URL[&code=302]     a redirect to URL
  /loop                           a redirect to itself, for ever
  /basic, /digest                 "user"/"secret" by basic or digest authentication, else 401
  /stall?size=N                   announces N bytes, sends a quarter, then waits for 30 s
  /file?path=P                    the bytes of the file P
  /headers                        200 with two headers of its own: "X-One: 1" and "X-Two: two words"
  /lie?length=N&size=M            announces N bytes, sends M, then closes the connection
  /text?type=T&hex=H              the bytes of hex H with Content-Type T
  /form                           a posted form parsed back, one line a field:
                                  name TAB file name TAB content type TAB value as hex; the name
                                  and file name as decode_header reads them
"""
import argparse
import base64
import email.header
import email.parser
import email.policy
import email.utils
import hashlib
import http.server
import json
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

USER = "user"
PASSWORD = "secret"
REALM = "tests"
NONCE = "5d0b3f8f2c1a"


def pattern(size):
    block = bytes((i * 7 + 3) & 0xFF for i in range(65536))
    whole, rest = divmod(size, len(block))
    return block * whole + block[:rest]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "host": self.headers.get("Host", ""),
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        }
        with self.server.record_lock:
            with open(self.server.record_path, "a") as f:
                f.write(json.dumps(entry) + "\n")

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length > 0 else b""

    def send(self, code, body=b"", headers=(), length=True):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD" and body:
            self.wfile.write(body)

    def do_POST(self):
        self.handle_any(self.read_body())

    def do_GET(self):
        self.handle_any(b"")

    def handle_any(self, body):
        self.record(body)
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        path = url.path
        if path == "/data":
            size = int(query.get("size", "0"))
            data = pattern(size)
            chunk = int(query.get("chunk", "0"))
            pause = float(query.get("pause", "0"))
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if chunk <= 0:
                self.wfile.write(data)
            else:
                for at in range(0, size, chunk):
                    self.wfile.write(data[at:at + chunk])
                    self.wfile.flush()
                    time.sleep(pause)
        elif path == "/nolength":
            self.send(200, pattern(int(query.get("size", "0"))), length=False)
            self.close_connection = True
        elif path == "/echo":
            self.send(200, b"echo %d" % len(body))
        elif path.startswith("/status/"):
            code = int(path.split("/")[2])
            self.send(code, b"status body")
        elif path == "/redirect":
            self.send(int(query.get("code", "302")), b"", [("Location", query["to"])])
        elif path == "/loop":
            self.send(302, b"", [("Location", "/loop")])
        elif path == "/basic":
            self.basic()
        elif path == "/digest":
            self.digest()
        elif path == "/stall":
            size = int(query.get("size", "0"))
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(pattern(size)[: size // 4])
            self.wfile.flush()
            time.sleep(30)
        elif path == "/file":
            with open(query["path"], "rb") as f:
                self.send(200, f.read())
        elif path == "/lie":
            self.send_response(200)
            self.send_header("Content-Length", query["length"])
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(pattern(int(query["size"])))
            self.wfile.flush()
            self.close_connection = True
        elif path == "/text":
            self.send(200, bytes.fromhex(query.get("hex", "")), [("Content-Type", query.get("type", ""))])
        elif path == "/form":
            self.send(200, self.parse_form(body).encode("utf-8"))
        elif path == "/headers":
            self.send(200, b"h", [("X-One", "1"), ("X-Two", "two words")])
        else:
            self.send(404, b"no such path")

    def parse_form(self, body):
        kind = self.headers.get("Content-Type", "")
        lines = []
        if kind.startswith("application/x-www-form-urlencoded"):
            for name, value in urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True,
                                                      encoding="utf-8", errors="surrogateescape"):
                lines.append("\t".join([name, "", "", value.encode("utf-8", "surrogateescape").hex()]))
            return "urlencoded\n" + "".join(line + "\n" for line in lines)
        message = email.parser.BytesParser(policy=email.policy.compat32).parsebytes(
            b"Content-Type: " + kind.encode("ascii") + b"\r\n\r\n" + body)
        if not message.is_multipart():
            return "not a form\n"
        for part in message.get_payload():
            name = self.header_word(part.get_param("name", header="content-disposition"))
            file_name = part.get_param("filename", header="content-disposition")
            file_name = self.header_word(file_name) if file_name is not None else ""
            data = part.get_payload(decode=True) or b""
            lines.append("\t".join([name, file_name, part.get("Content-Type", ""), data.hex()]))
        return "multipart\n" + "".join(line + "\n" for line in lines)

    @staticmethod
    def header_word(text):
        text = email.utils.collapse_rfc2231_value(text)
        words = email.header.decode_header(text)
        return "".join(w.decode(c or "ascii") if isinstance(w, bytes) else w for w, c in words)

    def basic(self):
        expected = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
        if self.headers.get("Authorization") == expected:
            self.send(200, b"welcome")
        else:
            self.send(401, b"who", [("WWW-Authenticate", 'Basic realm="%s"' % REALM)])

    def digest(self):
        given = self.headers.get("Authorization", "")
        if given.startswith("Digest "):
            fields = dict(
                (k.strip(), v.strip().strip('"'))
                for k, v in (part.split("=", 1) for part in self.split_fields(given[7:]))
            )
            ha1 = hashlib.md5(("%s:%s:%s" % (USER, REALM, PASSWORD)).encode()).hexdigest()
            ha2 = hashlib.md5(("%s:%s" % (self.command, fields.get("uri", ""))).encode()).hexdigest()
            if "qop" in fields:
                wanted = hashlib.md5(
                    ":".join([ha1, NONCE, fields.get("nc", ""), fields.get("cnonce", ""), fields["qop"], ha2]).encode()
                ).hexdigest()
            else:
                wanted = hashlib.md5(("%s:%s:%s" % (ha1, NONCE, ha2)).encode()).hexdigest()
            if fields.get("username") == USER and fields.get("response") == wanted:
                self.send(200, b"digest welcome")
                return
        challenge = 'Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5' % (REALM, NONCE)
        self.send(401, b"who", [("WWW-Authenticate", challenge)])

    @staticmethod
    def split_fields(text):
        parts, current, quoted = [], "", False
        for c in text:
            if c == '"':
                quoted = not quoted
            if c == "," and not quoted:
                parts.append(current)
                current = ""
            else:
                current += c
        if current.strip():
            parts.append(current)
        return [p for p in parts if "=" in p]


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("record")
    parser.add_argument("--https", metavar="FOLDER")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.record_path = args.record
    server.record_lock = threading.Lock()
    open(args.record, "w").close()
    if args.https:
        cert = os.path.join(args.https, "cert.pem")
        key = os.path.join(args.https, "key.pem")
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("port %d" % server.server_address[1], flush=True)
    # Ends with the test: its standard input closes when the test process goes.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
