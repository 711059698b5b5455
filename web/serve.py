#!/usr/bin/env python3
"""Serves the web build's folder over HTTP with the MIME types browsers need.

Only files whose real path lies inside the folder are served: no "..", no symlinks out.
"""
import argparse
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
}


def handler_for(root):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def send_head(self):
            path = os.path.realpath(self.translate_path(self.path))
            if path != root and not path.startswith(root + os.sep):
                self.send_error(404, "Not found")
                return None
            if os.path.isdir(path):  # no folder listings
                index = os.path.join(path, "index.html")
                if not os.path.isfile(index):
                    self.send_error(404, "Not found")
                    return None
            return super().send_head()

        def end_headers(self):
            self.send_header("Cache-Control", "no-cache")
            super().end_headers()

        def log_message(self, fmt, *args):
            if not self.server.quiet:
                super().log_message(fmt, *args)

    return Handler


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
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler_for(root))
    except OSError as e:
        sys.exit(f"serve-web: cannot listen on {a.host}:{a.port}: {e.strerror}")
    server.quiet = a.quiet
    host, port = server.server_address[:2]
    print(f"serve-web: http://{host}:{port}/ballast.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
