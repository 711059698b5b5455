#!/usr/bin/env python3
"""Serves the web build's page: only the files the page loads, each with its type, as the
gzip or brotli copy beside it when the browser accepts one.

The game's script, wasm and data are loaded as NAME?v=BUILD: with the current build's id they
may be kept for a year; everything else is checked again on each load.
"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    "ballast.html": "text/html; charset=utf-8",
    "ballast.js": "text/javascript; charset=utf-8",
    "ballast.wasm": "application/wasm",
    "ballast.data": "application/octet-stream",
    "sw.js": "text/javascript; charset=utf-8",
    "ballast.webmanifest": "application/manifest+json",
    "favicon.ico": "image/x-icon",
    "icon-192.png": "image/png",
    "icon-512.png": "image/png",
}
VERSIONED = {"ballast.js", "ballast.wasm", "ballast.data"}
# Best first; each is used only when its copy exists.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]
LONG = "public, max-age=31536000, immutable"


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.strip().partition("=")
            if k.strip() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name)
    return allowed


def handler_for(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "serve-web"
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.answer(body=True)

        def do_HEAD(self):
            self.answer(body=False)

        def refuse(self, code, text):
            data = (text + "\n").encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)

        def answer(self, body):
            url = urllib.parse.urlsplit(self.path)
            name = urllib.parse.unquote(url.path).lstrip("/")
            if name == "":
                self.send_response(302)
                self.send_header("Location", "/ballast.html" + (f"?{url.query}" if url.query else ""))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if name not in TYPES:  # only the page's own files: no build folder, no paths
                self.refuse(404, "Not found")
                return
            path = os.path.join(root, name)
            encoding, served = None, path
            allowed = accepted(self.headers.get("Accept-Encoding"))
            for coding, suffix in ENCODINGS:
                if coding in allowed and os.path.isfile(path + suffix):
                    encoding, served = coding, path + suffix
                    break
            if not os.path.realpath(served).startswith(root + os.sep):  # a link out of the folder
                self.refuse(404, "Not found")
                return
            try:
                f = open(served, "rb")
            except OSError:
                self.refuse(404, "Not found")
                return
            with f:
                st = os.fstat(f.fileno())
                modified = email.utils.formatdate(st.st_mtime, usegmt=True)
                etag = f'"{st.st_size:x}-{int(st.st_mtime_ns):x}{"-" + encoding if encoding else ""}"'
                version = urllib.parse.parse_qs(url.query).get("v", [""])[0]
                current = name in VERSIONED and version and version == self.server.build()
                self.send_response(304 if self.headers.get("If-None-Match") == etag else 200)
                self.send_header("Content-Type", TYPES[name])
                self.send_header("Cache-Control", LONG if current else "no-cache")
                self.send_header("ETag", etag)
                self.send_header("Last-Modified", modified)
                self.send_header("Vary", "Accept-Encoding")
                if name == "sw.js":
                    self.send_header("Service-Worker-Allowed", "/")
                if encoding:
                    self.send_header("Content-Encoding", encoding)
                if self.headers.get("If-None-Match") == etag:
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.send_header("Content-Length", str(st.st_size))
                self.end_headers()
                if body:
                    while chunk := f.read(1 << 16):
                        self.wfile.write(chunk)

        def log_message(self, fmt, *args):
            if not self.server.quiet:
                super().log_message(fmt, *args)

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def build(self):
        """The current build's id (package_page.py writes it), read on each use: a new build
        needs no restart."""
        try:
            with open(os.path.join(self.root, "ballast.build"), encoding="utf-8") as f:
                return f.read().strip()
        except OSError:
            return ""


def main():
    p = argparse.ArgumentParser(description="Serve the web build of Ballast.")
    p.add_argument("folder")
    p.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    p.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    p.add_argument("--quiet", action="store_true", help="log no requests")
    a = p.parse_args()
    root = os.path.realpath(a.folder)
    if not os.path.isfile(os.path.join(root, "ballast.html")):
        sys.exit(f"serve-web: no ballast.html in {root}: build it first with ./scripts/build-web.sh")
    try:
        server = Server((a.host, a.port), handler_for(root))
    except OSError as e:
        sys.exit(f"serve-web: cannot listen on {a.host}:{a.port}: {e.strerror}")
    server.quiet = a.quiet
    server.root = root
    host, port = server.server_address[:2]
    print(f"serve-web: http://{host}:{port}/ballast.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
