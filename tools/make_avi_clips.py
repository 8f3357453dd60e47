#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the game's animation data/dna2.avi (a turning DNA helix: 12 frames, 28 x 124, RLE8)
and the small clips that the AVI reader's tests read (tests/media/avi_clips/).

Nothing at hand writes RLE8 AVI files, so this script does: RIFF chunks, the stream headers,
the palette, the frames and an idx1 index. Only the Python standard library is used, and the
output is the same on every run.

    python3 tools/make_avi_clips.py
"""

import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLIPS = os.path.join(ROOT, "tests", "media", "avi_clips")

BI_RGB = 0
BI_RLE8 = 1


def chunk(fourcc, data):
    """A RIFF chunk: its id, its size, its data and a pad byte to an even length."""
    out = fourcc + struct.pack("<I", len(data)) + data
    return out + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, fourcc, payload):
    return kind + struct.pack("<I", len(payload) + 4) + fourcc + payload


def avih(usec_per_frame, frames, width, height, streams=1, with_index=True):
    flags = 0x10 if with_index else 0  # AVIF_HASINDEX
    return chunk(b"avih", struct.pack("<10I4I", usec_per_frame, 0, 0, flags, frames, 0, streams,
                                      0, width, abs(height), 0, 0, 0, 0))


def strh(kind, handler, scale, rate, length, width=0, height=0, sample_size=0):
    return chunk(b"strh", struct.pack("<4s4sIHHIIIIIIII4h", kind, handler, 0, 0, 0, 0, scale,
                                      rate, 0, length, 0, 0xFFFFFFFF, sample_size, 0, 0, width,
                                      abs(height)))


def bitmap_info(width, height, bits, compression, palette=()):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 0, 0,
                         len(palette), 0)
    return header + b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)


def avi(width, height, bits, compression, frames, usec_per_frame, palette=(), handler=b"DIB ",
        with_index=True, suffix=b"dc"):
    """A clip with one video stream; frames are the chunk data of each frame."""
    strf = chunk(b"strf", bitmap_info(width, height, bits, compression, palette))
    strl = riff_list(b"LIST", b"strl",
                     strh(b"vids", handler, usec_per_frame, 1000000, len(frames), width, height)
                     + strf)
    hdrl = riff_list(b"LIST", b"hdrl",
                     avih(usec_per_frame, len(frames), width, height, with_index=with_index)
                     + strl)
    movi_data = b""
    index = b""
    for data in frames:
        offset = 4 + len(movi_data)  # from the "movi" id
        index += struct.pack("<4sIII", b"00" + suffix, 0x10, offset, len(data))
        movi_data += chunk(b"00" + suffix, data)
    movi = riff_list(b"LIST", b"movi", movi_data)
    body = hdrl + movi + (chunk(b"idx1", index) if with_index else b"")
    return b"RIFF" + struct.pack("<I", len(body) + 4) + b"AVI " + body


def dib_rows(rows, bytes_of_row, top_down):
    """The frame data of an uncompressed DIB: rows padded to 4 bytes, bottom row first unless
    the bitmap is top-down."""
    order = rows if top_down else list(reversed(rows))
    out = b""
    for row in order:
        data = bytes_of_row(row)
        out += data + b"\0" * (-len(data) % 4)
    return out


# RLE8 ----------------------------------------------------------------------------------------

def rle8_row(row):
    """One row in RLE8: runs of two or more as encoded runs, other stretches as literals (three
    or more bytes, padded to a word) or single runs."""
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        j = i
        while j < n and row[j] == row[i] and j - i < 255:
            j += 1
        if j - i >= 2:
            out += bytes([j - i, row[i]])
            i = j
            continue
        k = i
        while k < n and k - i < 255 and not (k + 1 < n and row[k] == row[k + 1]):
            k += 1
        if k - i >= 3:
            out += bytes([0, k - i]) + bytes(row[i:k]) + (b"\0" if (k - i) % 2 else b"")
        else:
            for value in row[i:k]:
                out += bytes([1, value])
        i = k
    return bytes(out)


def rle8_frame(rows):
    """A whole frame in RLE8: rows bottom-up, each ended by end-of-line, the last by
    end-of-bitmap."""
    out = b""
    for n, row in enumerate(reversed(rows)):
        out += rle8_row(row) + (b"\0\1" if n == len(rows) - 1 else b"\0\0")
    return out


# Test clips ----------------------------------------------------------------------------------

def test_palette(count):
    return [(i * 15 % 256, (255 - i * 15) % 256, i * 53 % 256) for i in range(count)]


def index8(x, y, f):
    return (x + 3 * y + 5 * f) % 16


def rgb24(x, y, f):
    return (40 * x + f, 60 * y, 200 - 10 * f)


def rgb555(x, y, f):
    return ((x * 7 + f) % 32, (y * 11 + 3) % 32, (x + y + 20 * f) % 32)


def rgb32(x, y, f):
    return (x * 100 + f, y * 100 + 7, 255 - f)


RLE_FRAME0 = [
    [1, 1, 1, 1, 1, 1, 1, 1, 1, 1],
    [2, 2, 2, 3, 3, 3, 4, 4, 4, 4],
    [1, 2, 3, 4, 5, 9, 9, 9, 9, 9],
    [5, 5, 6, 7, 8, 6, 6, 6, 6, 6],
    [7, 7, 7, 7, 7, 7, 7, 7, 7, 7],
    [1, 2, 3, 4, 5, 6, 7, 8, 9, 10],
]


def test_clips():
    clips = {}

    def grid(width, height, frame, colour):
        return [[colour(x, y, frame) for x in range(width)] for y in range(height)]

    for name, height in (("dib8.avi", 3), ("dib8_topdown.avi", -3)):
        frames = [dib_rows(grid(5, 3, f, index8), bytes, height < 0) for f in range(2)]
        clips[name] = avi(5, height, 8, BI_RGB, frames, 200000, test_palette(16),
                          with_index=height > 0, suffix=b"db")

    def bgr(row):
        return b"".join(bytes([b, g, r]) for (r, g, b) in row)

    clips["dib24.avi"] = avi(3, 2, 24, BI_RGB,
                             [dib_rows(grid(3, 2, f, rgb24), bgr, False) for f in range(2)],
                             40000, suffix=b"db")

    def x555(row):
        return b"".join(struct.pack("<H", (r << 10) | (g << 5) | b) for (r, g, b) in row)

    clips["dib16.avi"] = avi(3, 2, 16, BI_RGB,
                             [dib_rows(grid(3, 2, 0, rgb555), x555, False)], 100000)

    def bgrx(row):
        return b"".join(bytes([b, g, r, 0]) for (r, g, b) in row)

    clips["dib32_topdown.avi"] = avi(2, -2, 32, BI_RGB,
                                     [dib_rows(grid(2, 2, 0, rgb32), bgrx, True)], 100000)

    rle_frames = [
        rle8_frame(RLE_FRAME0),
        # From the bottom-left: move 3 right and 1 up, a run of two 12s; end of line; move 6
        # right and 2 up, the literal 13 14 15; end of bitmap.
        bytes([0, 2, 3, 1, 2, 12, 0, 0, 0, 2, 6, 2, 0, 3, 13, 14, 15, 0, 0, 1]),
        b"",  # an empty chunk: the previous frame again
        # Move to x 8 of the top row; a run of four 11s of which two fall outside the frame.
        bytes([0, 2, 8, 5, 4, 11, 0, 1]),
    ]
    clips["rle8_delta.avi"] = avi(10, 6, 8, BI_RLE8, rle_frames, 125000, test_palette(16),
                                  handler=b"RLE ")

    whole = clips["dib8.avi"]
    clips["truncated.avi"] = whole[: len(whole) * 7 // 10]

    clips["wrong_fourcc.avi"] = avi(3, 2, 24, struct.unpack("<I", b"MJPG")[0],
                                    [bytes(range(18))], 40000, handler=b"MJPG")

    # One audio stream and its sound chunks, no video.
    wave = struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8)
    strl = riff_list(b"LIST", b"strl",
                     strh(b"auds", b"\0\0\0\0", 1, 8000, 800, sample_size=1) + chunk(b"strf",
                                                                                      wave))
    hdrl = riff_list(b"LIST", b"hdrl", avih(100000, 0, 0, 0, with_index=False) + strl)
    movi = riff_list(b"LIST", b"movi", chunk(b"00wb", bytes(400)) + chunk(b"00wb", bytes(400)))
    body = hdrl + movi
    clips["audio_only.avi"] = b"RIFF" + struct.pack("<I", len(body) + 4) + b"AVI " + body

    # A video stream with a sound stream beside it.
    video = riff_list(b"LIST", b"strl",
                      strh(b"vids", b"DIB ", 40000, 1000000, 1, 3, 2)
                      + chunk(b"strf", bitmap_info(3, 2, 24, BI_RGB)))
    hdrl = riff_list(b"LIST", b"hdrl", avih(40000, 1, 3, 2, streams=2, with_index=False) + video
                     + strl)
    movi = riff_list(b"LIST", b"movi", chunk(b"00db", bytes(24)) + chunk(b"01wb", bytes(400)))
    body = hdrl + movi
    clips["two_streams.avi"] = b"RIFF" + struct.pack("<I", len(body) + 4) + b"AVI " + body
    return clips


# The helix -----------------------------------------------------------------------------------

HELIX_WIDTH = 28
HELIX_HEIGHT = 124
HELIX_FRAMES = 12

PANEL_GREY = (107, 107, 107)
HELIX_PALETTE = [
    PANEL_GREY,
    (40, 60, 110), (70, 100, 170), (120, 160, 230), (200, 225, 255),  # backbone, far to near
    (150, 40, 40), (230, 70, 70),    # adenine: far, near
    (40, 70, 150), (80, 130, 240),   # thymine
    (30, 120, 40), (70, 200, 80),    # guanine
    (150, 130, 30), (240, 210, 60),  # cytosine
]
PAIRS = [(5, 7), (9, 11), (7, 5), (11, 9), (5, 7), (11, 9), (9, 11), (7, 5)]


def helix_frame(frame):
    pixels = [[0] * HELIX_WIDTH for _ in range(HELIX_HEIGHT)]
    depth = [[-9.0] * HELIX_WIDTH for _ in range(HELIX_HEIGHT)]
    centre = (HELIX_WIDTH - 1) / 2
    radius = 10.0
    pitch = 62.0  # two turns over the height
    groove = 0.8 * math.pi  # the second strand trails the first: minor and major grooves
    turn = 2 * math.pi * frame / HELIX_FRAMES

    def plot(x, y, z, colour):
        xi = int(round(x))
        if 0 <= xi < HELIX_WIDTH and 0 <= y < HELIX_HEIGHT and z > depth[y][xi]:
            depth[y][xi] = z
            pixels[y][xi] = colour

    for y in range(HELIX_HEIGHT):
        angle = 2 * math.pi * y / pitch + turn
        ends = []
        for offset in (0.0, groove):
            a = angle + offset
            ends.append((centre + radius * math.sin(a), math.cos(a)))
        # Base pairs every fifth row, drawn first so that the backbones pass in front.
        if y % 5 == 2:
            (x0, z0), (x1, z1) = ends
            left, right = PAIRS[(y // 5) % len(PAIRS)]
            steps = max(1, int(abs(x1 - x0)))
            for s in range(steps + 1):
                t = s / steps
                x = x0 + (x1 - x0) * t
                z = (z0 + (z1 - z0) * t) - 0.05
                base = left if t < 0.5 else right
                plot(x, y, z, base + (1 if z > 0 else 0))
        for x, z in ends:
            shade = 1 + min(3, int((z + 1) * 2))  # 1..4, far to near
            for dx in (-1, 0, 1):
                plot(x + dx, y, z - abs(dx) * 0.01, shade if dx == 0 else max(1, shade - 1))
    return pixels


def dna_clip():
    frames = [rle8_frame(helix_frame(f)) for f in range(HELIX_FRAMES)]
    return avi(HELIX_WIDTH, HELIX_HEIGHT, 8, BI_RLE8, frames, 100000, HELIX_PALETTE,
               handler=b"RLE ")


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)
    print(f"{os.path.relpath(path, ROOT)}: {len(data)} bytes")


def main():
    os.makedirs(CLIPS, exist_ok=True)
    write(os.path.join(ROOT, "data", "dna2.avi"), dna_clip())
    for name, data in sorted(test_clips().items()):
        write(os.path.join(CLIPS, name), data)


if __name__ == "__main__":
    main()
