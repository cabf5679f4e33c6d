#!/usr/bin/env python3
"""A scripted HTTP/1.1 server for the assistant's network tests.

  test_server.py --bind ADDRESS --port PORT --routes ROUTES.json --log LOG [--tls CERT KEY] [--ready FILE]

Writes the port it listens on to --ready (or standard output) once it accepts connections.
Every request is appended to LOG as one JSON line: {"raw": base64 of the request head and body}.

ROUTES maps a request target ("/path?query", or "*" for any other) to an answer:
  status      status code (200)
  headers     list of [name, value], sent in this order
  body        text, or body_b64 for bytes, or repeat [base64 of a piece, count] and then append
              (base64 of bytes added after the repeated piece)
  gzip        compress the body and send "Content-Encoding: " + this value ("gzip", "x-gzip")
  silent      accept the connection and never answer
  head_delay  seconds to wait before the status line
  trickle     [bytes, seconds]: send the body in pieces of this size with this pause between
  short       send only this many bytes of the announced body, then close
"""
import argparse
import base64
import gzip
import json
import socket
import socketserver
import ssl
import sys
import threading
import time

REASONS = {200: "OK", 204: "No Content", 300: "Multiple Choices", 301: "Moved Permanently", 302: "Found",
           303: "See Other", 304: "Not Modified", 307: "Temporary Redirect", 308: "Permanent Redirect",
           400: "Bad Request", 401: "Unauthorized", 402: "Payment Required", 403: "Forbidden",
           404: "Not Found", 408: "Request Timeout", 429: "Too Many Requests", 500: "Internal Server Error"}


def read_request(stream):
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = stream.recv(65536)
        if not chunk:
            return None
        head += chunk
    head, _, rest = head.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    body = rest
    while len(body) < length:
        chunk = stream.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def answer_body(route):
    if "body_b64" in route:
        return base64.b64decode(route["body_b64"])
    if "repeat" in route:
        piece, count = route["repeat"]
        return base64.b64decode(piece) * count + base64.b64decode(route.get("append", ""))
    return route.get("body", "").encode()


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        connection = self.request
        request = read_request(connection)
        if request is None:
            return
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write(json.dumps({"raw": base64.b64encode(request).decode()}) + "\n")
        target = request.split(b" ", 2)[1].decode()
        route = self.server.routes.get(target, self.server.routes.get("*", {"status": 404}))
        if route.get("silent"):
            time.sleep(3600)
            return
        time.sleep(route.get("head_delay", 0))
        body = answer_body(route)
        headers = [list(h) for h in route.get("headers", [])]
        if route.get("gzip"):
            body = gzip.compress(body, compresslevel=6)
            headers.append(["Content-Encoding", route["gzip"]])
        status = route.get("status", 200)
        head = "HTTP/1.1 %d %s\r\n" % (status, REASONS.get(status, "Status"))
        for name, value in headers:
            head += "%s: %s\r\n" % (name, value)
        head += "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
        connection.sendall(head.encode("latin-1"))
        if "short" in route:
            connection.sendall(body[: route["short"]])
            return
        if "trickle" in route:
            size, pause = route["trickle"]
            for start in range(0, len(body), size):
                connection.sendall(body[start:start + size])
                time.sleep(pause)
            return
        connection.sendall(body)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, family, tls):
        self.address_family = family
        self.tls = tls
        super().__init__(address, Handler)

    def get_request(self):
        connection, address = self.socket.accept()
        if self.tls:
            try:
                connection = self.tls.wrap_socket(connection, server_side=True)
            except (ssl.SSLError, OSError):
                connection.close()
                raise OSError("handshake failed")
        return connection, address


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bind", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--ready")
    arguments = parser.parse_args()

    tls = None
    if arguments.tls:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(*arguments.tls)
    family = socket.AF_INET6 if ":" in arguments.bind else socket.AF_INET
    server = Server((arguments.bind, arguments.port), family, tls)
    with open(arguments.routes) as routes:
        server.routes = json.load(routes)
    server.log_path = arguments.log
    server.log_lock = threading.Lock()
    port = server.server_address[1]
    if arguments.ready:
        with open(arguments.ready + ".tmp", "w") as ready:
            ready.write(str(port))
        import os
        os.rename(arguments.ready + ".tmp", arguments.ready)
    else:
        print(port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
