#!/usr/bin/env python3
"""Serves the web build's page: only the files the page loads, each with its type, as the
gzip or brotli copy beside it when the browser accepts one and the copy is whole and current.

The game's script, wasm and data are loaded as NAME?v=BUILD: with the current build's id they
may be kept for a year; everything else is checked again on each load.

One thread answers every connection. A connection gets HEADER_SECONDS to send its request's
headers and IDLE_SECONDS between requests; a response that the client stops reading is dropped
too. When the connections reach the cap, the one waiting longest for its headers makes room for
the newcomer (at once when the newcomer's whole request has already come: a client that
sends its request head at once is never turned away for ones that do not); with none
waiting, the newcomer gets 503. Problems of the machine (no descriptor
left, a read error) answer 503; clients that go away are not an error.
"""
import argparse
import asyncio
import collections
import email.utils
import errno
import os
import resource
import socket
import stat
import sys
import time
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
    "icon-maskable-192.png": "image/png",
    "icon-maskable-512.png": "image/png",
}
VERSIONED = {"ballast.js", "ballast.wasm", "ballast.data"}
# Best first; each is used only when its copy is whole and not older than the file.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]
LONG = "public, max-age=31536000, immutable"

HEADER_SECONDS = 10.0  # from the connection (or the request's first byte) to its blank line
IDLE_SECONDS = 15.0  # a kept-alive connection with no request
SEND_SECONDS = 30.0  # a response that makes no progress this long is dropped
MAX_HEAD = 16 * 1024  # request line and headers
DEFAULT_CAP = 4096
RESERVE_FDS = 64  # descriptors kept for the files being sent, the listener, dropped connections
CLOSING_SLACK = 32  # of those, dropped connections whose descriptors the loop has not closed yet
EVICT_SECONDS = 1.0  # the least a connection waiting for its headers keeps its place at the cap
HOLD_SECONDS = 0.2  # how long a newcomer at the cap may take to show a whole request head
HELD_MAX = 16  # newcomers held so at once; more are refused at once
NOTE_SECONDS = 60.0  # at most one summary line of refusals and drops per minute


def head_has_come(sock):
    """Whether a request line and all its headers are waiting on a socket just accepted (read
    without taking them)."""
    try:
        return b"\r\n\r\n" in sock.recv(MAX_HEAD, socket.MSG_PEEK | socket.MSG_DONTWAIT)
    except OSError:
        return False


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


def printable(text, limit=200):
    """`text` as a log may show it: control characters escaped, cut at `limit`."""
    out = "".join(c if c.isprintable() else repr(c)[1:-1] for c in text[:limit])
    return out + ("..." if len(text) > limit else "")


def read_build(root):
    """The current build's id (package_page.py writes it last), read on each use: a new build
    needs no restart."""
    try:
        with open(os.path.join(root, "ballast.build"), encoding="utf-8") as f:
            return f.read().strip()
    except (OSError, UnicodeDecodeError):
        return ""


def pick_copy(path, allowed):
    """(encoding, file, stat) to send for `path`: the first accepted copy that is not empty and
    not older than the file itself (a copy still being written, or left by an older build, is
    never sent); else the file. Raises OSError when the file cannot be opened."""
    f = open(path, "rb")
    try:
        st = os.fstat(f.fileno())
        for coding, suffix in ENCODINGS:
            if coding not in allowed:
                continue
            try:
                c = open(path + suffix, "rb")
            except OSError:
                continue
            cst = os.fstat(c.fileno())
            if stat.S_ISREG(cst.st_mode) and cst.st_size > 0 and cst.st_mtime_ns >= st.st_mtime_ns:
                f.close()
                return coding, c, cst
            c.close()
        return None, f, st
    except BaseException:
        f.close()
        raise


class Notes:
    """Counts what happens to connections and says it at most once a minute."""

    def __init__(self, out):
        self.out = out
        self.counts = collections.Counter()
        self.last = 0.0
        self.handle = None

    def add(self, what):
        self.counts[what] += 1
        if self.handle is None:
            loop = asyncio.get_running_loop()
            wait = max(0.0, self.last + NOTE_SECONDS - time.monotonic())
            self.handle = loop.call_later(wait, self.flush)

    def flush(self):
        self.handle = None
        self.last = time.monotonic()
        if self.counts:
            text = ", ".join(f"{n} {what}" for what, n in sorted(self.counts.items()))
            print(f"serve-web: {text}", file=self.out, flush=True)
            self.counts.clear()


class Server:
    def __init__(self, root, cap, quiet):
        self.root = root
        self.cap = cap
        self.quiet = quiet
        self.waiting = collections.OrderedDict()  # connections without a whole request yet, oldest first
        self.open = set()
        self.starting = 0  # admitted, transport not made yet
        self.closing = 0  # dropped, descriptor not closed yet (the loop closes it on its next turn)
        self.listener = None
        self.held = {}  # newcomers at the cap waiting for their first bytes, by descriptor
        self.notes = Notes(sys.stderr)

    def log(self, peer, line, code, size):
        if not self.quiet:
            stamp = time.strftime("%d/%b/%Y %H:%M:%S")
            print(f'{peer} - - [{stamp}] "{printable(line)}" {code} {size}', file=sys.stderr, flush=True)

    def admit(self, sock, head_whole=False):
        """Whether a new connection gets a place: under the cap, or in the place of the one that
        has waited longest for its headers (when that one has had EVICT_SECONDS, or at once for a
        newcomer whose request head has come whole)."""
        if len(self.open) + self.starting + self.closing < self.cap:
            self.starting += 1
            return True
        if self.waiting and self.closing < CLOSING_SLACK:
            oldest = next(iter(self.waiting))
            if head_whole or time.monotonic() - oldest.since >= EVICT_SECONDS:
                oldest.drop()
                self.notes.add("slow connections dropped at the cap")
                self.starting += 1
                return True
        return False

    def made(self, conn):
        self.starting -= 1
        self.open.add(conn)

    def accept_some(self):
        """Takes what the listener has queued. Refusals are answered on the bare socket, which
        costs little: a crowd of them must not take the processor."""
        loop = asyncio.get_running_loop()
        for _ in range(512):
            try:
                sock, _addr = self.listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError as e:
                if e.errno in (errno.ECONNABORTED, errno.EPROTO):
                    continue
                # No descriptor or memory left: stop accepting for a moment; the queue waits.
                self.notes.add(f"problems of the machine ({printable(e.strerror or str(e), 60)})")
                loop.remove_reader(self.listener.fileno())
                loop.call_later(0.25, loop.add_reader, self.listener.fileno(), self.accept_some)
                return
            sock.setblocking(False)
            if self.admit(sock, head_has_come(sock)):
                loop.create_task(self.start(sock))
            elif len(self.held) < HELD_MAX:
                self.hold(sock)
            else:
                self.refuse(sock)

    def hold(self, sock):
        """A newcomer at the cap waits a moment for its first bytes: a whole request head gets
        it a place, anything less (or nothing within HOLD_SECONDS) the 503."""
        loop = asyncio.get_running_loop()
        fd = sock.fileno()

        def decide(timed_out):
            if self.held.get(fd) is not sock:
                return
            del self.held[fd]
            loop.remove_reader(fd)
            timer.cancel()
            if not timed_out and self.admit(sock, head_has_come(sock)):
                loop.create_task(self.start(sock))
            else:
                self.refuse(sock)

        timer = loop.call_later(HOLD_SECONDS, decide, True)
        self.held[fd] = sock
        loop.add_reader(fd, decide, False)

    def refuse(self, sock):
        self.notes.add("connections refused at the cap (503)")
        try:
            sock.send(REFUSED)
            sock.shutdown(socket.SHUT_WR)
            sock.recv(MAX_HEAD)  # what came already: closing over unread bytes resets the 503
        except OSError:
            pass
        sock.close()

    async def start(self, sock):
        try:
            await asyncio.get_running_loop().connect_accepted_socket(lambda: Connection(self), sock)
        except OSError:
            self.starting -= 1
            sock.close()

    def gone(self, conn):
        self.open.discard(conn)
        self.waiting.pop(conn, None)


class Connection(asyncio.Protocol):
    def __init__(self, server):
        self.server = server
        self.transport = None
        self.buffer = bytearray()
        self.timer = None
        self.busy = False  # a request is being answered
        self.closed = False
        self.dropped = False  # aborted by this server, descriptor still open
        self.peer = "-"
        self.task = None
        self.progress_wait = 0.0

    # Connection life

    def connection_made(self, transport):
        self.transport = transport
        peer = transport.get_extra_info("peername")
        self.peer = peer[0] if peer else "-"
        sock = transport.get_extra_info("socket")
        if sock is not None:
            try:
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            except OSError:
                pass
        self.server.made(self)
        self.wait_for_request(HEADER_SECONDS)

    def connection_lost(self, exc):
        if self.dropped:
            self.server.closing -= 1
            self.dropped = False
        self.closed = True
        self.cancel_timer()
        self.server.gone(self)
        if self.task is not None:
            self.task.cancel()

    def drop(self):
        self.server.gone(self)
        if not self.closed:
            self.server.closing += 1
            self.dropped = True
        self.closed = True
        self.cancel_timer()
        self.transport.abort()

    def cancel_timer(self):
        if self.timer is not None:
            self.timer.cancel()
            self.timer = None

    def wait_for_request(self, seconds):
        self.cancel_timer()
        self.since = time.monotonic()
        self.server.waiting[self] = None
        self.timer = asyncio.get_running_loop().call_later(seconds, self.timed_out)

    def timed_out(self):
        self.timer = None
        if not self.closed and not self.busy:
            self.server.notes.add("connections timed out")
            self.drop()

    # Requests

    def data_received(self, data):
        if self.closed:
            return
        if self.busy:  # pipelined: kept until the answer is out (bounded like any head)
            self.buffer += data
            if len(self.buffer) > MAX_HEAD:
                self.transport.pause_reading()
            return
        self.buffer += data
        self.take_request()

    def take_request(self):
        end = self.buffer.find(b"\r\n\r\n")
        sep = 4
        if end < 0:
            end = self.buffer.find(b"\n\n")
            sep = 2
        if end < 0:
            if len(self.buffer) > MAX_HEAD:
                self.finish_bad(431, "Request headers too large")
            return
        if end > MAX_HEAD:
            self.finish_bad(431, "Request headers too large")
            return
        head = bytes(self.buffer[:end])
        del self.buffer[: end + sep]
        self.server.waiting.pop(self, None)
        self.cancel_timer()
        self.busy = True
        self.task = asyncio.get_running_loop().create_task(self.answer(head))

    def finish_bad(self, code, text):
        self.server.waiting.pop(self, None)
        self.cancel_timer()
        self.closed = True
        self.transport.write(simple(code, text, close=True))
        self.transport.close()

    async def answer(self, head):
        keep = False
        try:
            keep = await self.respond(head)
        except asyncio.CancelledError:
            return
        except (ConnectionError, asyncio.TimeoutError):
            keep = False
        except Exception as e:  # a fault of this server: one line, the client gets 500 if it can
            self.server.notes.add(f"faults ({type(e).__name__}: {printable(str(e), 80)})")
            if not self.closed:
                self.transport.write(simple(500, "Internal error", close=True))
        self.task = None
        self.busy = False
        if self.closed:
            return
        if not keep:
            self.closed = True
            self.transport.close()
            return
        self.transport.resume_reading()
        self.wait_for_request(IDLE_SECONDS)
        if self.buffer:
            self.server.waiting.pop(self, None)
            self.wait_for_request(HEADER_SECONDS)
            self.take_request()

    async def respond(self, head):
        """Answers one request; True when the connection may take another."""
        try:
            text = head.decode("latin-1")
        except UnicodeDecodeError:
            text = ""
        lines = text.split("\n")
        request_line = lines[0].rstrip("\r")
        parts = request_line.split(" ")
        if len(parts) != 3 or not parts[2].startswith("HTTP/1."):
            self.send(simple(400, "Bad request", close=True))
            self.server.log(self.peer, request_line, 400, 0)
            return False
        method, target, version = parts
        headers = {}
        for line in lines[1:]:
            line = line.rstrip("\r")
            name, colon, value = line.partition(":")
            if not colon or not name or name != name.strip():
                self.send(simple(400, "Bad request", close=True))
                self.server.log(self.peer, request_line, 400, 0)
                return False
            headers[name.lower()] = value.strip()
        conn = headers.get("connection", "").lower()
        keep = (version == "HTTP/1.1" and "close" not in conn) or (version == "HTTP/1.0" and "keep-alive" in conn)
        # A body would have to be read past; these requests have none, so one means the end.
        if "transfer-encoding" in headers or headers.get("content-length", "0") not in ("", "0"):
            keep = False
        if method not in ("GET", "HEAD"):
            self.send(simple(405, "Only GET and HEAD", close=not keep, extra=[("Allow", "GET, HEAD")]))
            self.server.log(self.peer, request_line, 405, 0)
            return keep
        code, size = await self.serve_file(method, target, headers, keep)
        self.server.log(self.peer, request_line, code, size)
        return keep

    def send(self, data):
        if not self.closed:
            self.transport.write(data)

    async def drain(self):
        """Waits until the transport's buffer is low; gives up after SEND_SECONDS without progress."""
        transport = self.transport
        last = transport.get_write_buffer_size()
        while not self.closed and transport.get_write_buffer_size() > 1 << 16:
            await asyncio.sleep(0.05)
            size = transport.get_write_buffer_size()
            if size < last:
                last, self.progress_wait = size, 0.0
            else:
                self.progress_wait += 0.05
                if self.progress_wait > SEND_SECONDS:
                    self.server.notes.add("responses dropped for a client that stopped reading")
                    self.drop()
                    raise ConnectionError("client stopped reading")
        self.progress_wait = 0.0

    async def serve_file(self, method, target, headers, keep):
        url = urllib.parse.urlsplit(target)
        name = urllib.parse.unquote(url.path).lstrip("/")
        if name == "":
            location = "/ballast.html" + (f"?{url.query}" if url.query else "")
            self.send(simple(302, "", close=not keep, extra=[("Location", location)], body=False))
            return 302, 0
        if name not in TYPES:  # only the page's own files: no build folder, no paths
            self.send(simple(404, "Not found", close=not keep, body=method != "HEAD"))
            return 404, 0
        path = os.path.join(self.server.root, name)
        try:
            if not os.path.realpath(path).startswith(self.server.root + os.sep):  # a link out of the folder
                raise FileNotFoundError(errno.ENOENT, "outside")
            encoding, f, st = pick_copy(path, accepted(headers.get("accept-encoding")))
        except OSError as e:
            if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
                self.send(simple(404, "Not found", close=not keep, body=method != "HEAD"))
                return 404, 0
            # No descriptor left, a read error: the file is there, the machine cannot send it now.
            self.server.notes.add(f"answers of 503 ({printable(e.strerror or str(e), 60)})")
            self.send(simple(503, "Cannot read the file now: try again shortly", close=not keep, retry=True,
                             body=method != "HEAD"))
            return 503, 0
        with f:
            if not os.path.realpath(f.name).startswith(self.server.root + os.sep):
                self.send(simple(404, "Not found", close=not keep, body=method != "HEAD"))
                return 404, 0
            modified = email.utils.formatdate(st.st_mtime, usegmt=True)
            etag = f'"{st.st_size:x}-{int(st.st_mtime_ns):x}{"-" + encoding if encoding else ""}"'
            version = urllib.parse.parse_qs(url.query).get("v", [""])[0]
            current = name in VERSIONED and version and version == read_build(self.server.root)
            fresh = headers.get("if-none-match") == etag
            out = [f"HTTP/1.1 {304 if fresh else 200} {'Not Modified' if fresh else 'OK'}",
                   f"Date: {email.utils.formatdate(usegmt=True)}",
                   "Server: serve-web",
                   f"Content-Type: {TYPES[name]}",
                   f"Cache-Control: {LONG if current else 'no-cache'}",
                   f"ETag: {etag}",
                   f"Last-Modified: {modified}",
                   "Vary: Accept-Encoding",
                   "X-Content-Type-Options: nosniff"]
            if name == "sw.js":
                out.append("Service-Worker-Allowed: /")
            if encoding:
                out.append(f"Content-Encoding: {encoding}")
            out.append(f"Content-Length: {0 if fresh else st.st_size}")
            if not keep:
                out.append("Connection: close")
            self.send(("\r\n".join(out) + "\r\n\r\n").encode("latin-1"))
            if fresh or method == "HEAD":
                return 304 if fresh else 200, 0
            sent = 0
            while sent < st.st_size and not self.closed:
                chunk = f.read(min(1 << 16, st.st_size - sent))
                if not chunk:
                    break  # cut short under us: the connection ends, the client sees it
                self.send(chunk)
                sent += len(chunk)
                await self.drain()
            if sent < st.st_size:
                raise ConnectionError("file shrank while sent")
            return 200, sent


def simple(code, text, close, retry=False, extra=(), body=True):
    reasons = {302: "Found", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
               431: "Request Header Fields Too Large", 500: "Internal Server Error", 503: "Service Unavailable"}
    data = (text + "\n").encode() if text and body else b""
    lines = [f"HTTP/1.1 {code} {reasons.get(code, '')}", "Server: serve-web",
             "Content-Type: text/plain; charset=utf-8", f"Content-Length: {len(data) if body else 0}",
             "Cache-Control: no-store"]
    if text and not body:
        lines[-2] = f"Content-Length: {len((text + chr(10)).encode())}"
    lines += [f"{k}: {v}" for k, v in extra]
    if retry:
        lines.append("Retry-After: 5")
    if close:
        lines.append("Connection: close")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + data


REFUSED = simple(503, "Too many connections: try again shortly", close=True, retry=True)


def port_number(text):
    try:
        n = int(text, 10)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected a port number from 0 to 65535, got '{printable(text, 40)}'")
    if not 0 <= n <= 65535:
        raise argparse.ArgumentTypeError(f"expected a port number from 0 to 65535, got '{printable(text, 40)}'")
    return n


def cap_number(text):
    try:
        n = int(text, 10)
    except ValueError:
        n = 0
    if n < 1:
        raise argparse.ArgumentTypeError(f"expected a whole number of at least 1, got '{printable(text, 40)}'")
    return n


def loop_problem(loop, context):
    """asyncio's own reports (an accept with no descriptor left, say): counted, not printed."""
    exc = context.get("exception")
    what = type(exc).__name__ if exc else printable(context.get("message", "problem"), 60)
    server = getattr(loop, "ballast_server", None)
    if server is not None:
        server.notes.add(f"problems of the machine ({what})")


async def run(a, root, cap):
    loop = asyncio.get_running_loop()
    server = Server(root, cap, a.quiet)
    loop.ballast_server = server
    loop.set_exception_handler(loop_problem)
    try:
        infos = socket.getaddrinfo(a.host, a.port, type=socket.SOCK_STREAM, flags=socket.AI_PASSIVE)
        family, kind, proto, _, address = infos[0]
        sock = socket.socket(family, kind, proto)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(address)
        sock.listen(a.backlog)
    except (OSError, OverflowError) as e:
        reason = getattr(e, "strerror", None) or str(e)
        sys.exit(f"serve-web: cannot listen on '{printable(a.host, 80)}' port {a.port}: {reason}")
    sock.setblocking(False)
    server.listener = sock
    host, port = sock.getsockname()[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"serve-web: http://{shown}:{port}/ballast.html (Ctrl-C stops)", flush=True)
    loop.add_reader(sock.fileno(), server.accept_some)
    await asyncio.Event().wait()


def main():
    p = argparse.ArgumentParser(prog="serve-web", description="Serve the web build of Ballast.")
    p.add_argument("folder")
    p.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    p.add_argument("--port", type=port_number, default=8080, help="port (default 8080; 0 picks a free one)")
    p.add_argument("--max-connections", type=cap_number, default=DEFAULT_CAP,
                   help=f"connections open at once (default {DEFAULT_CAP}, fewer when the process may open fewer files)")
    p.add_argument("--backlog", type=cap_number, default=512, help="connections the system queues (default 512)")
    p.add_argument("--quiet", action="store_true", help="log no requests")
    a = p.parse_args()
    root = os.path.realpath(a.folder)
    if not os.path.isfile(os.path.join(root, "ballast.html")):
        sys.exit(f"serve-web: no ballast.html in '{printable(root)}': build it first with ./scripts/build-web.sh")
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    cap = a.max_connections
    if soft != resource.RLIM_INFINITY and cap > soft - RESERVE_FDS:
        cap = max(1, soft - RESERVE_FDS)
        if a.max_connections != DEFAULT_CAP:
            print(f"serve-web: at most {cap} connections: the process may open {soft} files", file=sys.stderr)
    a.backlog = max(a.backlog, 128)
    try:
        asyncio.run(run(a, root, cap))
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
