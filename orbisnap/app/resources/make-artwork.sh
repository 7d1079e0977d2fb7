#!/bin/sh
# Makes the program's pictures once; the results are committed. Run from this folder.
#   icon-128.ico   the program's icon, 32 x 32 and 16 x 16: a lens over a strip of sky and land
#   banner-129.bmp the page banner, 640 x 120 in 256 colours
#   icon-48.png, icon-256.png   the same icon for the desktop's menus
#   tool-130.bmp ... tool-136.bmp   the review page's tool buttons, 20 x 20
#   resolution-145.bmp, resolution-146.bmp and their masks 155, 156; refresh-147/148/149.bmp
#   sample-158.jpg ... sample-165.jpg   the progress page's sample photographs
set -e

icon() {
    size=$1
    convert -size ${size}x${size} xc:none \
        -fill '#2f6fb0' -draw "roundrectangle 0,$((size / 4)) $((size - 1)),$((size * 3 / 4)) 2,2" \
        -fill '#7fb56a' -draw "rectangle 1,$((size / 2)) $((size - 2)),$((size * 3 / 4 - 1))" \
        -fill none -stroke '#f4f4f4' -strokewidth $((size / 16 + 1)) \
        -draw "circle $((size / 2)),$((size / 2)) $((size / 2)),$((size / 5))" \
        PNG32:icon-$size.png
}
for size in 32 16 48 256; do icon $size; done
convert icon-32.png icon-16.png icon-128.ico
rm -f icon-32.png icon-16.png

# A sky gradient over a band of hills, the program's name on the left.
convert -size 640x120 gradient:'#9cc8ee'-'#2b5d95' \
    -fill '#4f7f48' -draw 'path "M 0,120 L 0,88 C 120,60 220,104 330,82 C 440,60 540,92 640,74 L 640,120 Z"' \
    -fill '#3d6638' -draw 'path "M 0,120 L 0,104 C 160,86 300,116 460,96 C 540,86 600,100 640,94 L 640,120 Z"' \
    -fill white -font DejaVu-Sans-Bold -pointsize 34 -annotate +24+52 'Orbisnap' \
    -fill '#e8f0f8' -font DejaVu-Sans -pointsize 14 -annotate +26+74 'Panorama wizard' \
    -colors 256 -type Palette -compress none BMP3:banner-129.bmp

# Pictures on magenta are drawn without anti-aliasing: a pixel blended with the magenta would be
# no longer transparent, and show as a pink fringe.
# Tool buttons on magenta (transparent): zoom out, zoom in, flip, 2D, 3D, (unused 135), reset zoom.
tool() {
    convert -size 20x20 xc:magenta +antialias -fill '#303030' -stroke '#303030' "$@" -type TrueColor BMP3:"$name"
}
name=tool-130.bmp tool -fill none -strokewidth 2 -draw 'circle 8,8 8,3' -draw 'line 12,12 17,17' -draw 'line 6,8 10,8'
name=tool-131.bmp tool -fill none -strokewidth 2 -draw 'circle 8,8 8,3' -draw 'line 12,12 17,17' -draw 'line 6,8 10,8' -draw 'line 8,6 8,10'
name=tool-132.bmp tool -draw 'polygon 10,2 16,9 4,9' -draw 'polygon 10,18 16,11 4,11'
name=tool-133.bmp tool -fill none -draw 'rectangle 2,5 17,14' -stroke none -fill '#303030' -font DejaVu-Sans -pointsize 8 -annotate +4+13 '2D'
name=tool-134.bmp tool -fill none -draw 'ellipse 10,5 7,2 0,360' -draw 'ellipse 10,15 7,2 0,180' -draw 'line 3,5 3,15' -draw 'line 17,5 17,15'
name=tool-135.bmp tool -fill none -draw 'rectangle 4,4 15,15'
name=tool-136.bmp tool -fill none -strokewidth 2 -draw 'circle 8,8 8,3' -draw 'line 12,12 17,17' -draw 'point 8,8'

# Resolution buttons, 64 x 48: a globe for the web, a printer for print; masks white where opaque.
convert -size 64x48 xc:magenta +antialias -fill '#2f6fb0' -draw 'circle 32,24 32,4' \
    -fill none -stroke '#9cc8ee' -draw 'ellipse 32,24 8,20 0,360' -draw 'line 12,24 52,24' -type TrueColor BMP3:resolution-146.bmp
convert -size 64x48 xc:magenta +antialias -fill '#505050' -draw 'rectangle 10,16 54,36' -fill white -draw 'rectangle 18,4 46,18' \
    -draw 'rectangle 18,30 46,44' -type TrueColor BMP3:resolution-145.bmp
for n in 145 146; do
    convert resolution-$n.bmp -fill black -opaque magenta -fill white +opaque black -type TrueColor BMP3:mask-$((n + 10)).bmp
done
convert -size 20x20 xc:magenta +antialias -fill none -stroke '#2f6fb0' -strokewidth 2 -draw 'arc 3,3 17,17 30,330' \
    -fill '#2f6fb0' -stroke none -draw 'polygon 17,3 17,10 11,9' -type TrueColor BMP3:refresh-147.bmp
convert refresh-147.bmp -fill '#c0c0c0' -opaque magenta -type TrueColor BMP3:refresh-148.bmp
# The same arrow in grey, for a refresh that print mode leaves unused.
convert refresh-147.bmp -fill '#a0a0a0' -opaque '#2f6fb0' -type TrueColor BMP3:refresh-149.bmp

# Sample photographs: procedural landscapes, 200 x 150, small JPEGs.
n=0
for colours in '#9cc8ee-#2b5d95' '#f6c27a-#a04a2a' '#d8e4f0-#6f8faf' '#fbe8a6-#d26a3a' \
               '#b8e0f0-#3a7a9a' '#e0d0f0-#5a4a8a' '#c8f0c8-#3a7a4a' '#f0f0e0-#8a8a6a'; do
    convert -size 200x150 gradient:"$colours" \( -size 200x150 -seed $((n + 1)) plasma:fractal -blur 0x2 -colorspace Gray \) \
        -compose Multiply -composite -fill '#3d6638' \
        -draw "path 'M 0,150 L 0,$((100 + n * 3)) C 60,$((80 + n * 2)) 120,120 200,$((95 - n)) L 200,150 Z'" \
        -quality 80 sample-$((158 + n)).jpg
    n=$((n + 1))
done
