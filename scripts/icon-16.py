#!/usr/bin/env python3
"""Writes packaging/icons/olvenar-16.png, the icon theme's 16x16 picture, drawn pixel by pixel.

Rendered from the scalable icon, 16 pixels blur its hands into the dial; drawn for its size,
the clock keeps what reads: the case lit from the top left, the marks at 12, 3, 6 and 9, the
hands at ten past ten around the red hub, in the colours of the scalable icon.
Usage: scripts/icon-16.py [OUTPUT.png]
"""
import os
import struct
import sys
import zlib

# k the case's outline, W and G its light and its shadow, K the dial; R, C the marks and the
# hub, W the hour hand, Y the minute hand; . transparent.
PICTURE = """
.....kkkkkk.....
...kkWWWWWWkk...
..kWWKKRRKKWWk..
.kWKKKKKKKKKKGk.
.kWKKKKKKKKKKGk.
kWKKKKKKKKKKYKGk
kWKKWWKKKKYYKKGk
kWCKKKWRRYKKKCGk
kWCKKKKRRKKKKCGk
kWKKKKKKKKKKKKGk
kWKKKKKKKKKKKKGk
.kWKKKKKKKKKKGk.
.kGKKKKKKKKKKGk.
..kGGKKRRKKGGk..
...kkGGGGGGkk...
.....kkkkkk.....
"""

COLOURS = {
    ".": (0, 0, 0, 0),
    "k": (0, 0, 0, 255),
    "K": (0, 0, 0, 255),
    "W": (255, 255, 255, 255),
    "G": (128, 128, 128, 255),
    "R": (255, 0, 0, 255),
    "C": (0, 255, 255, 255),
    "Y": (255, 255, 0, 255),
}


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "packaging", "icons", "olvenar-16.png")
    rows = PICTURE.split()
    assert len(rows) == 16 and all(len(row) == 16 for row in rows)
    # Each row: filter 0 (none), then its RGBA pixels.
    raw = b"".join(b"\0" + b"".join(bytes(COLOURS[c]) for c in row) for row in rows)
    header = struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)  # 8 bits a channel, RGBA
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


main()
