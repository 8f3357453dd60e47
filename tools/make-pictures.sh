#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the game's pictures from our own drawings in tools/pictures/: the SVG pictures are
# copied to data/, the JPEG and bitmap pictures rendered from their SVG sources.
set -euo pipefail
cd "$(dirname "$0")/.."
src=tools/pictures
out=data

cmake -S . -B build/tools -G Ninja -DBRIXEL_TESTS=OFF -DBRIXEL_BENCH=OFF >/dev/null
cmake --build build/tools --target svg_render >/dev/null
render() { QT_QPA_PLATFORM=offscreen build/tools/bin/svg_render "$@"; }

for f in notice_cow notice_money notice_frust icon language flag_nl flag_en flag_de flag_es flag_fr \
         glyph_start glyph_advance glyph_selall glyph_clear glyph_refresh; do
    cp "$src/$f.svg" "$out/$f.svg"
done
render "$src/logo.svg" "$out/logo.jpg" 62 54 white
render "$src/about_logo.svg" "$out/about_logo.jpg" 282 46 white
render "$src/about_picture.svg" "$out/about_picture.jpg" 127 107 white
render "$src/biohazard.svg" "$out/biohazard.bmp" 24 24 white
echo "make-pictures: pictures written to $out/"
