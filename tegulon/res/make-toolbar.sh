#!/bin/sh
# Makes Toolbar.bmp: one 16 x 15 picture per tool-bar button of the editor, in the buttons' order,
# each a short mark on the grey of the bar.
set -e
cd "$(dirname "$0")"
marks="Op Sv DX Se HL H= H+ H- H| Re Po Or An Bk Fr X Zo All # -- Co Li"
cells=""
i=0
for mark in $marks; do
    convert -size 16x15 xc:'#c0c0c0' -font DejaVu-Sans-Bold -pointsize 7 -fill '#202060' \
        -gravity center -annotate +0+0 "$mark" "cell$i.png"
    cells="$cells cell$i.png"
    i=$((i + 1))
done
convert $cells +append -type truecolor BMP3:Toolbar.bmp
rm -f $cells
