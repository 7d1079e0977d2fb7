#!/bin/sh
# Makes the program's pictures once; the results are committed. Run from this folder.
#   icon-128.ico   the program's icon, 32 x 32 and 16 x 16: a lens over a strip of sky and land
#   banner-129.bmp the page banner, 640 x 120 in 256 colours
set -e

for size in 32 16; do
    convert -size ${size}x${size} xc:none \
        -fill '#2f6fb0' -draw "roundrectangle 0,$((size / 4)) $((size - 1)),$((size * 3 / 4)) 2,2" \
        -fill '#7fb56a' -draw "rectangle 1,$((size / 2)) $((size - 2)),$((size * 3 / 4 - 1))" \
        -fill none -stroke '#f4f4f4' -strokewidth $((size / 16 + 1)) \
        -draw "circle $((size / 2)),$((size / 2)) $((size / 2)),$((size / 5))" \
        PNG32:icon-$size.png
done
convert icon-32.png icon-16.png icon-128.ico
rm -f icon-32.png icon-16.png

# A sky gradient over a band of hills, the program's name on the left.
convert -size 640x120 gradient:'#9cc8ee'-'#2b5d95' \
    -fill '#4f7f48' -draw 'path "M 0,120 L 0,88 C 120,60 220,104 330,82 C 440,60 540,92 640,74 L 640,120 Z"' \
    -fill '#3d6638' -draw 'path "M 0,120 L 0,104 C 160,86 300,116 460,96 C 540,86 600,100 640,94 L 640,120 Z"' \
    -fill white -font DejaVu-Sans-Bold -pointsize 34 -annotate +24+52 'Orbisnap' \
    -fill '#e8f0f8' -font DejaVu-Sans -pointsize 14 -annotate +26+74 'Panorama wizard' \
    -colors 256 -type Palette -compress none BMP3:banner-129.bmp
