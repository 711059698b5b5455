#!/usr/bin/env python3
"""A small PNG decoder on Python's own zlib, the reference for the game's decoder.

usage: png_reference.py OUTDIR FILE.png...
Writes OUTDIR/NAME.rgba for each file: width and height as two 32-bit little-endian
numbers, then RGBA8 texels row by row from the top. 16-bit samples are rounded to 8
bits, grey and palettes widened, a transparent colour made alpha 0 (its colour kept);
gamma and every other ancillary chunk are ignored.
"""
import os
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IEND":
            return


def unfilter(raw, at, rows, rowbytes, bpp):
    out, prev = [], bytearray(rowbytes)
    for _ in range(rows):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + rowbytes])
        at += 1 + rowbytes
        for i in range(rowbytes):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(line)
        prev = line
    return out, at


def samples(line, count, depth):
    if depth == 16:
        return [line[2 * i] << 8 | line[2 * i + 1] for i in range(count)]
    if depth == 8:
        return list(line[:count])
    per = 8 // depth
    mask = (1 << depth) - 1
    return [(line[i // per] >> (8 - depth * (i % per + 1))) & mask for i in range(count)]


def to8(v, depth):
    if depth == 16:
        return (v * 255 + 32767) // 65535  # rounded
    return v * 255 // ((1 << depth) - 1)


def decode(data):
    ihdr, palette, trns, idat = None, b"", None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    width, height, depth, ctype, _, _, interlace = ihdr
    ch = CHANNELS[ctype]
    bpp = max(1, ch * depth // 8)
    raw = zlib.decompress(idat)
    texels = [None] * (width * height)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    at = 0
    for x0, y0, dx, dy in passes:
        pw, ph = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
        if pw <= 0 or ph <= 0:
            continue
        lines, at = unfilter(raw, at, ph, (pw * ch * depth + 7) // 8, bpp)
        for py, line in enumerate(lines):
            s = samples(line, pw * ch, depth)
            for px in range(pw):
                v = s[px * ch:(px + 1) * ch]
                if ctype == 3:
                    r, g, b = palette[3 * v[0]:3 * v[0] + 3]
                    a = trns[v[0]] if trns is not None and v[0] < len(trns) else 255
                else:
                    grey = ctype in (0, 4)
                    rgb = [to8(v[0], depth)] * 3 if grey else [to8(c, depth) for c in v[:3]]
                    r, g, b = rgb
                    if ctype in (4, 6):
                        a = to8(v[-1], depth)
                    elif trns is not None:
                        key = struct.unpack(">" + "H" * (len(trns) // 2), trns)
                        a = 0 if tuple(v) == key[:ch] else 255
                    else:
                        a = 255
                texels[(y0 + py * dy) * width + x0 + px * dx] = bytes((r, g, b, a))
    return width, height, b"".join(texels)


def main():
    out = sys.argv[1]
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            width, height, rgba = decode(f.read())
        name = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(out, name + ".rgba"), "wb") as f:
            f.write(struct.pack("<II", width, height) + rgba)


if __name__ == "__main__":
    main()
