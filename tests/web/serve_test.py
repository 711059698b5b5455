#!/usr/bin/env python3
"""The page's server and packaging, on a small stand-in page: slow and idle connections are
dropped, the cap answers 503, bad options get one line, only whole and current compressed
copies are sent, and packaging leaves whole files with their digests in the worker."""
import gzip
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(ROOT, "web", "serve.py")


def load_server_module():
    """The server's own module, for its time limits."""
    import sys
    web = os.path.dirname(SERVE)
    if web not in sys.path:
        sys.path.insert(0, web)
    import serve
    return serve
PACKAGE = os.path.join(ROOT, "web", "package_page.py")
PAGE = '<!doctype html><meta name="ballast-build" content="dev"><title>Ballast</title>'


class Served:
    def __init__(self, folder, *args):
        self.p = subprocess.Popen([sys.executable, SERVE, folder, "--port", "0", "--quiet", *args],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.p.stdout.readline()
        m = re.search(r"127\.0\.0\.1:(\d+)/", line)
        if not m:
            self.p.kill()
            raise AssertionError(f"no address: {line}")
        self.port = int(m.group(1))

    def stop(self):
        self.p.terminate()
        out = self.p.communicate(timeout=10)[0]
        return out

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=5)

    def get(self, path, headers=""):
        with self.connect() as s:
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n{headers}\r\n".encode())
            data = b""
            while chunk := s.recv(65536):
                data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        fields = {k.lower(): v.strip() for k, _, v in (l.partition(":") for l in lines[1:])}
        return int(lines[0].split()[1]), fields, body


def closed_within(sock, seconds):
    """Whether the server closes `sock` within `seconds` (what it still sends is read past)."""
    end = time.monotonic() + seconds
    try:
        while (left := end - time.monotonic()) > 0:
            sock.settimeout(left)
            if sock.recv(65536) == b"":
                return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        pass
    return False


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="ballast-serve-test-")
        with open(os.path.join(self.folder, "ballast.html"), "w") as f:
            f.write(PAGE)
        with open(os.path.join(self.folder, "ballast.wasm"), "wb") as f:
            f.write(b"\0asm" + b"x" * 5000)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_bad_options_get_one_line(self):
        for args, text in [(["--port", "70000"], "expected a port number from 0 to 65535, got '70000'"),
                           (["--port", "x\x1b[2J"], "got 'x\\x1b[2J'"),
                           (["--max-connections", "0"], "expected a whole number of at least 1"),
                           (["--host", "no-such-host.invalid"], "serve-web: cannot listen on 'no-such-host.invalid'")]:
            with self.subTest(args=args):
                r = subprocess.run([sys.executable, SERVE, self.folder, *args], capture_output=True, text=True,
                                   timeout=30)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(text, r.stderr)
                self.assertNotIn("Traceback", r.stderr)

    def test_compressed_copies_only_when_whole_and_current(self):
        wasm = self.path("ballast.wasm")
        with open(wasm + ".gz", "wb") as f:
            f.write(gzip.compress(open(wasm, "rb").read()))
        open(wasm + ".br", "wb").close()  # still being written
        s = Served(self.folder)
        try:
            code, fields, body = s.get("/ballast.wasm", "Accept-Encoding: br, gzip\r\n")
            self.assertEqual((code, fields.get("content-encoding")), (200, "gzip"))
            # The file renewed after its copy: the copy is of an older build.
            os.utime(wasm + ".gz", (1, 1))
            code, fields, body = s.get("/ballast.wasm", "Accept-Encoding: br, gzip\r\n")
            self.assertEqual((code, fields.get("content-encoding")), (200, None))
            self.assertEqual(body, open(wasm, "rb").read())
        finally:
            s.stop()

    def test_slow_and_idle_connections_are_dropped_and_the_cap_answers_503(self):
        serve = load_server_module()
        s = Served(self.folder, "--max-connections", "3")
        try:
            # Three connections that never finish their headers fill the cap; a fourth that is no
            # quicker, at once, finds none that has waited long enough to make room for it.
            slow = [s.connect() for _ in range(3)]
            for c in slow:
                c.sendall(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\n")
            time.sleep(0.2)
            with s.connect() as late:
                late.sendall(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\n")
                answer = late.recv(4096)
            self.assertTrue(answer.startswith(b"HTTP/1.1 503"), answer[:40])
            self.assertIn(b"Retry-After: 5", answer)
            # A newcomer whose whole request has come takes the place of the oldest at once.
            self.assertEqual(s.get("/ballast.html")[0], 200)
            self.assertTrue(closed_within(slow[0], 1))
            # So does a slow one once the others have waited a while.
            slow[0].close()
            slow[0] = s.connect()
            slow[0].sendall(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\n")
            time.sleep(serve.EVICT_SECONDS + 0.2)
            newcomer = s.connect()
            newcomer.sendall(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\n")
            self.assertTrue(closed_within(slow[1], 1))
            self.assertFalse(closed_within(newcomer, 0.5), "the newcomer keeps its place")
            newcomer.close()
            # The rest go when their time for headers is up.
            for c in slow[2:]:
                self.assertTrue(closed_within(c, serve.HEADER_SECONDS + 2))
            for c in slow:
                c.close()
            # A kept-alive connection goes when idle; a client that goes away costs nothing.
            with s.connect() as c:
                c.sendall(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\n\r\n")
                self.assertFalse(closed_within(c, 1), "kept alive a while")
                self.assertTrue(closed_within(c, serve.IDLE_SECONDS + 1))
            gone = s.connect()
            gone.sendall(b"GET /ballast.wasm HTTP/1.1\r\nHost: x\r\n\r\n")
            gone.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\1\0\0\0\0\0\0\0")
            gone.close()
            self.assertEqual(s.get("/ballast.html")[0], 200)
        finally:
            out = s.stop()
        self.assertNotIn("Traceback", out)
        self.assertLessEqual(len(out.splitlines()), 1, out)

    def test_a_file_that_cannot_be_read_is_503_and_a_missing_one_404(self):
        s = Served(self.folder)
        try:
            self.assertEqual(s.get("/ballast.js")[0], 404)
            os.mkdir(self.path("ballast.data"))  # there, but no file can be read from it
            os.chmod(self.path("ballast.wasm"), 0)
            code = s.get("/ballast.wasm")[0]
            if os.geteuid() != 0:  # root reads it all the same
                self.assertEqual(code, 503)
        finally:
            out = s.stop()
        self.assertNotIn("Traceback", out)

    def test_packaging_writes_whole_files_and_the_worker_gets_their_digests(self):
        icons = tempfile.mkdtemp(prefix="ballast-icons-")
        try:
            for name in ["icon-192.png", "icon-512.png", "icon-maskable-192.png", "icon-maskable-512.png", "favicon.ico"]:
                with open(os.path.join(icons, name), "wb") as f:
                    f.write(name.encode() * 10)
            for name in ["ballast.js", "ballast.data"]:
                with open(self.path(name), "wb") as f:
                    f.write(name.encode() * 100)
            open(self.path(".ballast.wasm.br.abcd.part"), "wb").close()  # left by a killed run
            subprocess.run([sys.executable, PACKAGE, self.folder, icons], check=True, capture_output=True)
            names = os.listdir(self.folder)
            self.assertFalse([n for n in names if n.endswith(".part")], names)
            for name in names:
                if name.endswith((".gz", ".br")):
                    self.assertGreater(os.path.getsize(self.path(name)), 0, name)
                    self.assertGreaterEqual(os.stat(self.path(name)).st_mtime_ns,
                                            os.stat(self.path(name[:-3])).st_mtime_ns, name)
            build = open(self.path("ballast.build")).read().strip()
            self.assertIn(build, open(self.path("ballast.html")).read())
            sw = open(self.path("sw.js")).read()
            import base64
            import hashlib
            for name in ["ballast.html", f"ballast.wasm?v={build}", "icon-512.png"]:
                data = open(self.path(name.split("?")[0]), "rb").read()
                want = "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()
                self.assertIn(f"['{name}', '{want}']", sw)
        finally:
            shutil.rmtree(icons)


if __name__ == "__main__":
    unittest.main()
