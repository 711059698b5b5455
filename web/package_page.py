#!/usr/bin/env python3
"""Makes the built page installable and quick to serve: the build's id (a hash of what the
page loads) goes into ballast.html and the service worker, the manifest and icons go beside
them, and each served file gets a gzip copy (and a brotli one when the brotli tool is there).
The worker also gets the SHA-256 digest of every file it keeps, and checks them.

Every file is written under a temporary name and renamed into place, so a server never sends
part of one; the build's files and copies come first, then the worker, the build id and the
page (whose copies follow it: a server sends a copy only when it is not older than its file).

Usage: package_page.py BUILD_DIR ICON_DIR
BUILD_DIR holds emcc's ballast.html, .js, .wasm and .data; ICON_DIR holds ballast_icons' output.
"""
import base64
import gzip
import hashlib
import os
import tempfile
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-192.png", "icon-maskable-512.png", "favicon.ico"]
# What the page loads, each fetched as NAME?v=BUILD (so a new build never meets an old copy).
VERSIONED = ["ballast.js", "ballast.wasm", "ballast.data"]
# What the service worker keeps for playing without the network.
OFFLINE = ["ballast.html", "ballast.webmanifest"] + ICONS
BUILD_META = re.compile(r'(<meta name="ballast-build" content=")[^"]*(")')


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    """`data` at `path`, whole or not at all: written and flushed under a temporary name in the
    same folder, then renamed over the old file."""
    folder, name = os.path.split(path)
    fd, tmp = tempfile.mkstemp(prefix=f".{name}.", suffix=".part", dir=folder or ".")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def sweep(out):
    """Temporary files an interrupted run left behind."""
    for name in os.listdir(out):
        if name.startswith(".") and name.endswith(".part"):
            os.unlink(os.path.join(out, name))


def copy(src, dst):
    write(dst, read(src))


def digest(data):
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


def build_id(out, page):
    h = hashlib.sha256(page)
    for name in VERSIONED + ["ballast.webmanifest"] + ICONS:
        h.update(name.encode() + b"\0" + read(os.path.join(out, name)))
    h.update(read(os.path.join(HERE, "sw.js")))
    return h.hexdigest()[:16]


def compress(path, brotli):
    data = read(path)
    write(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
    if brotli:
        squeezed = subprocess.run([brotli, "-c", "-q", "11", path], check=True, stdout=subprocess.PIPE).stdout
        if not squeezed:
            sys.exit(f"package-page: brotli wrote nothing for {path}")
        write(path + ".br", squeezed)
    elif os.path.exists(path + ".br"):
        os.remove(path + ".br")  # a copy of an older build


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: package_page.py BUILD_DIR ICON_DIR")
    out, icons = sys.argv[1], sys.argv[2]
    sweep(out)
    for name in ICONS:
        src = os.path.join(icons, name)
        if not os.path.isfile(src):
            sys.exit(f"package-page: {src} is missing (ballast_icons makes it)")
        dst = os.path.join(out, name)
        if not (os.path.exists(dst) and os.path.samefile(src, dst)):
            copy(src, dst)
    copy(os.path.join(HERE, "ballast.webmanifest"), os.path.join(out, "ballast.webmanifest"))

    html_path = os.path.join(out, "ballast.html")
    html = read(html_path).decode("utf-8")
    if not BUILD_META.search(html):
        sys.exit(f"package-page: {html_path} has no ballast-build meta tag (web/shell.html makes one)")
    # The id of the page as emcc wrote it: running this again gives the same id.
    page = BUILD_META.sub(r"\g<1>dev\g<2>", html).encode("utf-8")
    build = build_id(out, page)
    final_html = BUILD_META.sub(rf"\g<1>{build}\g<2>", html).encode("utf-8")

    brotli = shutil.which("brotli")
    for name in VERSIONED + ["ballast.webmanifest", "favicon.ico"]:
        compress(os.path.join(out, name), brotli)

    files = OFFLINE + [f"{name}?v={build}" for name in VERSIONED]
    digests = {f: digest(final_html if f == "ballast.html" else read(os.path.join(out, f.split("?")[0])))
               for f in files}
    sw = read(os.path.join(HERE, "sw.js")).decode("utf-8")
    sw = sw.replace("__BALLAST_BUILD__", build).replace(
        "__BALLAST_FILES__", ", ".join(f"['{f}', '{digests[f]}']" for f in files))
    write(os.path.join(out, "sw.js"), sw.encode("utf-8"))
    compress(os.path.join(out, "sw.js"), brotli)
    # Read by serve.py: only these URLs carry the current build. Then the page that names it.
    write(os.path.join(out, "ballast.build"), (build + "\n").encode())
    write(html_path, final_html)
    compress(html_path, brotli)
    print(f"package-page: build {build}; gzip{' and brotli' if brotli else ''} copies written")


if __name__ == "__main__":
    main()
