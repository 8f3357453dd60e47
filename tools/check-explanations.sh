#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens every level explanation (data/*tekst*.rtf) in LibreOffice, headless, and checks that it
# reads the same words as the text the file was made from (tools/explanations/*.txt): so the
# files open correctly in an ordinary word processor, accents and all. Not part of the test
# command; installs LibreOffice Writer (Debian's libreoffice-writer-nogui) when it is missing.
#   bash tools/check-explanations.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if ! command -v soffice >/dev/null; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
        libreoffice-writer-nogui
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A profile of its own, so that a running LibreOffice of the user does not take the job.
soffice -env:UserInstallation=file://"$out"/profile --headless --convert-to txt:Text \
    --outdir "$out" "$root"/data/*tekst*.rtf >/dev/null 2>&1

python3 - "$root" "$out" <<'PY'
import pathlib, re, sys

root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])

def words(text):
    # Letters and digits only: list labels, punctuation and layout do not count.
    return re.findall(r"[^\W_]+", text)

def source_words(markup):
    text = re.sub(r"\{(?:red|yellow|orange|green):(.+?)\}", r"\1", markup)
    text = text.replace("**", "")
    text = re.sub(r"(?m)^(#{1,2} |- |\d+\) )", "", text)
    return words(text)

failures = 0
rtfs = sorted((root / "data").glob("*tekst*.rtf"))
for rtf in rtfs:
    converted = out / (rtf.stem + ".txt")
    source = root / "tools" / "explanations" / (rtf.stem + ".txt")
    if not converted.exists():
        print(f"FAIL {rtf.name}: LibreOffice could not open it")
        failures += 1
        continue
    got = words(converted.read_text(encoding="utf-8-sig"))
    # LibreOffice writes the numbers of numbered list items; the source has them as "1)".
    got = [w for w in got if not re.fullmatch(r"\d+", w)]
    want = [w for w in source_words(source.read_text(encoding="utf-8"))
            if not re.fullmatch(r"\d+", w)]
    if got != want:
        at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
        print(f"FAIL {rtf.name}: word {at}: LibreOffice reads {got[at:at+5]}, "
              f"the text says {want[at:at+5]}")
        failures += 1
    else:
        print(f"ok   {rtf.name}: {len(got)} words")
print(f"{len(rtfs) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
PY
