#!/usr/bin/env python3
"""What the page holds: the size of each file it loads (as stored, with gzip and with brotli),
the wasm's sections, and its code by library and by function, so that a change shows what it
saved.

Function sizes are the bodies in the finished ballast.wasm; their names come from the symbol
map the link writes beside it (ballast.html.symbols), and a name's library from the archives the
link took it from (llvm-nm over the page's own libraries, the ones build-web.sh built and the
toolchain's). A function the optimiser made out of several keeps one of their names.

Usage: web-size.py [BUILD_DIR] [--top N] [--save FILE.json] [--against FILE.json]
BUILD_DIR defaults to build-web. --save writes the figures; --against prints each library's
change from figures saved before.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

SYSROOT = "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten"
# The toolchain's libraries, named as a reader knows them; the first that defines a name has it.
SYSTEM_LIBS = [
    ("libc++", ["libc++-except.a", "libc++.a"]),
    ("libc++abi", ["libc++abi-except.a", "libc++abi.a"]),
    ("libunwind", ["libunwind-except.a", "libunwind.a"]),
    ("libc", ["libc.a"]),
    ("malloc", ["libdlmalloc.a"]),
    ("compiler-rt", ["libcompiler_rt.a"]),
    ("GL", ["libGL-webgl2.a", "libGL.a"]),
    ("html5", ["libhtml5.a"]),
]


def leb(data, at):
    """An unsigned LEB128 number at `at`: (value, position after it)."""
    value = shift = 0
    while True:
        b = data[at]
        at += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, at


def wasm_sections(data):
    """[(id, custom name or '', payload start, payload size)] of a wasm module."""
    if data[:4] != b"\0asm":
        sys.exit("web-size: not a wasm module")
    out, at = [], 8
    while at < len(data):
        sid = data[at]
        size, start = leb(data, at + 1)
        name = ""
        if sid == 0:
            n, p = leb(data, start)
            name = data[p:p + n].decode("utf-8", "replace")
        out.append((sid, name, start, size))
        at = start + size
    return out


def imported_functions(data, start):
    count, at = leb(data, start)
    funcs = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            n, at = leb(data, at)
            at += n
        kind = data[at]
        at += 1
        if kind == 0:  # function: type index
            _, at = leb(data, at)
            funcs += 1
        elif kind == 1:  # table: element type, limits
            at += 1
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 2:  # memory: limits
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 3:  # global: type, mutability
            at += 2
        elif kind == 4:  # tag: attribute, type index
            at += 1
            _, at = leb(data, at)
        else:
            sys.exit(f"web-size: unknown import kind {kind}")
    return funcs


def body_sizes(data, start):
    count, at = leb(data, start)
    sizes = []
    for _ in range(count):
        size, body = leb(data, at)
        sizes.append(size + (body - at))
        at = body + size
    return sizes


SECTION_NAMES = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
                 7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "data count", 13: "tag"}


def link_archives(build):
    """The archives the page's link takes, in its order, from the link's line in build.ninja."""
    ninja = os.path.join(build, "build.ninja")
    if not os.path.exists(ninja):
        return []
    with open(ninja) as f:
        for line in f:
            if line.startswith("build ballast.html:"):
                words = line.split("||")[0].split()
                return [os.path.normpath(os.path.join(build, w)) for w in words if w.endswith(".a")]
    return []


def label_of(archive):
    name = os.path.basename(archive)
    name = re.sub(r"^lib", "", re.sub(r"\.a$", "", name))
    return name


def defined_functions(archive):
    """The function names an archive defines."""
    nm = shutil.which("llvm-nm") or "emnm"
    run = subprocess.run([nm, "--defined-only", "--demangle", "--format=just-symbols", "--quiet", archive],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return {line.strip() for line in run.stdout.splitlines() if line.strip() and not line.endswith(":")}


def compressed(path):
    sizes = {"raw": os.path.getsize(path)}
    for ext, key in ((".gz", "gzip"), (".br", "brotli")):
        if os.path.exists(path + ext) and os.path.getmtime(path + ext) >= os.path.getmtime(path):
            sizes[key] = os.path.getsize(path + ext)
    return sizes


def kb(n):
    return f"{n / 1024:8.1f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default="build-web")
    ap.add_argument("--top", type=int, default=30)
    ap.add_argument("--save")
    ap.add_argument("--against")
    a = ap.parse_args()

    wasm_path = os.path.join(a.build, "ballast.wasm")
    if not os.path.exists(wasm_path):
        sys.exit(f"web-size: no {wasm_path}: build the page with ./scripts/build-web.sh")
    with open(wasm_path, "rb") as f:
        data = f.read()
    sections = wasm_sections(data)

    report = {"files": {}, "sections": {}, "libraries": {}, "functions": []}
    print("The page's files, KB (as stored, gzip, brotli):")
    for name in ("ballast.html", "ballast.js", "ballast.wasm", "ballast.data", "sw.js"):
        path = os.path.join(a.build, name)
        if os.path.exists(path):
            s = compressed(path)
            report["files"][name] = s
            print(f"  {name:14s}{kb(s['raw'])}{kb(s.get('gzip', 0))}{kb(s.get('brotli', 0))}")
    total = {k: sum(f.get(k, 0) for f in report["files"].values()) for k in ("raw", "gzip", "brotli")}
    print(f"  {'all':14s}{kb(total['raw'])}{kb(total['gzip'])}{kb(total['brotli'])}")

    print("\nThe wasm's sections, KB:")
    imports = 0
    sizes = []
    for sid, name, start, size in sections:
        label = f"custom {name}" if sid == 0 else SECTION_NAMES.get(sid, str(sid))
        report["sections"][label] = report["sections"].get(label, 0) + size
        if sid == 2:
            imports = imported_functions(data, start)
        if sid == 10:
            sizes = body_sizes(data, start)
    for label, size in sorted(report["sections"].items(), key=lambda kv: -kv[1]):
        print(f"  {label:20s}{kb(size)}")

    symbols = {}
    stem = wasm_path[:-len(".wasm")]
    sym_path = next((p for p in (stem + ".html.symbols", stem + ".js.symbols") if os.path.exists(p)),
                    stem + ".html.symbols")
    if os.path.exists(sym_path):
        with open(sym_path) as f:
            for line in f:
                index, _, name = line.rstrip("\n").partition(":")
                if index.isdigit():  # the name as the wasm holds it, with \\XX for other bytes
                    symbols[int(index)] = re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)
    else:
        print(f"\n(no {sym_path}: functions are shown by index; link with --emit-symbol-map)")

    owners = {}
    for archive in link_archives(a.build):
        if os.path.exists(archive):
            for sym in defined_functions(archive):
                owners.setdefault(sym, label_of(archive))
    for label, names in SYSTEM_LIBS:
        for n in names:
            path = os.path.join(SYSROOT, n)
            if os.path.exists(path):
                for sym in defined_functions(path):
                    owners.setdefault(sym, label)
                break

    functions = []
    for i, size in enumerate(sizes):
        name = symbols.get(imports + i, f"function {imports + i}")
        functions.append((size, name, owners.get(name, "page entry and other")))
    by_lib = {}
    for size, _, lib in functions:
        by_lib[lib] = by_lib.get(lib, 0) + size
    report["libraries"] = by_lib
    code = sum(by_lib.values()) or 1
    before = {}
    if a.against:
        with open(a.against) as f:
            before = json.load(f).get("libraries", {})
    print("\nCode by library, KB" + (" (and the change from before)" if before else "") + ":")
    for lib in sorted(set(by_lib) | set(before), key=lambda k: -by_lib.get(k, 0)):
        now = by_lib.get(lib, 0)
        line = f"  {lib:24s}{kb(now)}  {100 * now / code:5.1f} %"
        if before:
            line += f"  {(now - before.get(lib, 0)) / 1024:+8.1f}"
        print(line)
    functions.sort(key=lambda f: -f[0])
    top = functions[:a.top]
    print(f"\nThe {len(top)} largest functions, KB:")
    for size, name, lib in top:
        short = name if len(name) <= 110 else name[:107] + "..."
        print(f"  {kb(size)}  {lib:16s} {short}")
    report["functions"] = [{"name": n, "library": lib, "bytes": s} for s, n, lib in functions[:500]]

    if a.save:
        with open(a.save, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
