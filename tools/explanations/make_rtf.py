#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the level explanations data/<prefix>tekst.rtf, tekst2.rtf and tekst3.rtf from the
texts beside this script (<prefix>tekst*.txt), so that all fifteen share one layout.

The texts use a small markup, one block per line group:
    # Title                    centred, large, green
    ## Heading                 bold, blue
    - item                     a bulleted list item
    1) item                    a numbered list item
    any other lines            a paragraph (lines are joined; an empty line ends it)
and inside a block: **bold** and {red:coloured text} with red, yellow, orange or green.

The RTF is what WordPad writes: Windows-1252 with \\'hh escapes, \\uN for anything else, lists
with \\pntext labels, so that every word processor and our own reader show it alike.

    python3 tools/explanations/make_rtf.py
"""
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent.parent / "data"

COLOURS = {  # colour table index: (name, rgb)
    1: ("title", (0, 110, 0)),
    2: ("heading", (0, 0, 128)),
    3: ("red", (204, 0, 0)),
    4: ("yellow", (184, 144, 0)),
    5: ("orange", (230, 115, 0)),
    6: ("green", (0, 128, 0)),
}
INDEX = {name: i for i, (name, _) in COLOURS.items()}

BODY = r"\fs20"  # 10 points


def escape(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            try:
                b = ch.encode("cp1252")
                out.append("\\'%02x" % b[0])
            except UnicodeEncodeError:
                code = ord(ch)
                if code > 0xFFFF:
                    raise ValueError("character outside the basic plane: %r" % ch)
                out.append("\\u%d?" % (code if code < 0x8000 else code - 0x10000))
    return "".join(out)


def inline(text):
    """Escapes text and turns **bold** and {colour:text} into RTF groups."""
    pattern = re.compile(r"\*\*(.+?)\*\*|\{(red|yellow|orange|green):(.+?)\}")
    out, pos = [], 0
    for m in pattern.finditer(text):
        out.append(escape(text[pos:m.start()]))
        if m.group(1) is not None:
            out.append(r"{\b " + inline(m.group(1)) + "}")
        else:
            out.append(r"{\b\cf%d " % INDEX[m.group(2)] + escape(m.group(3)) + "}")
        pos = m.end()
    out.append(escape(text[pos:]))
    return "".join(out)


def blocks(source):
    """Yields (kind, text) for each block of the markup."""
    para = []
    for raw in source.splitlines():
        line = raw.strip()
        if not line:
            if para:
                yield "p", " ".join(para)
                para = []
            continue
        m = re.match(r"^(#{1,2}) (.*)$|^- (.*)$|^(\d+)\) (.*)$", line)
        if m and para:
            yield "p", " ".join(para)
            para = []
        if m and m.group(1):
            yield ("title" if len(m.group(1)) == 1 else "heading"), m.group(2)
        elif m and m.group(3) is not None:
            yield "bullet", m.group(3)
        elif m and m.group(4):
            yield "number " + m.group(4), m.group(5)
        else:
            para.append(line)
    if para:
        yield "p", " ".join(para)


def rtf(source):
    out = [
        r"{\rtf1\ansi\ansicpg1252\deff0\deflang1033",
        r"{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fnil\fcharset2 Symbol;}}",
        "{\\colortbl ;" + "".join(r"\red%d\green%d\blue%d;" % rgb for _, rgb in COLOURS.values())
        + "}",
        r"{\*\generator Brixel make_rtf.py;}\viewkind4\uc1",
    ]
    for kind, text in blocks(source):
        if kind == "title":
            out.append(r"\pard\qc\sa160\cf1\b\fs32 " + inline(text) + r"\cf0\b0" + BODY + r"\par")
        elif kind == "heading":
            out.append(r"\pard\sb200\sa80\cf2\b\fs24 " + inline(text) + r"\cf0\b0" + BODY + r"\par")
        elif kind == "bullet":
            out.append(r"\pard{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'b7}}\fi-280\li560\sa60"
                       + BODY + r"{\pntext\f1\'b7\tab}" + inline(text) + r"\par")
        elif kind.startswith("number "):
            n = kind.split()[1]
            out.append(r"\pard{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart%s\pndec{\pntxta .}}" % n
                       + r"\fi-280\li560\sa60" + BODY + r"{\pntext\f0 %s.\tab}" % n
                       + inline(text) + r"\par")
        else:
            out.append(r"\pard\sa100" + BODY + " " + inline(text) + r"\par")
    out.append("}")
    return "\r\n".join(out) + "\r\n"


def main():
    sources = sorted(HERE.glob("*tekst*.txt"))
    if not sources:
        raise SystemExit("no explanation texts beside " + str(HERE))
    for src in sources:
        target = DATA / (src.stem + ".rtf")
        target.write_bytes(rtf(src.read_text(encoding="utf-8")).encode("ascii"))
        print("wrote", target.relative_to(DATA.parent))


if __name__ == "__main__":
    main()
