#!/bin/sh
# Draws the sample game's pictures with ImageMagick. The PNGs are committed; run this only
# to change them. Colours the end-to-end test looks for are noted beside each picture.
set -eu
out=$(cd "$(dirname "$0")" && pwd)/data/img
mkdir -p "$out"
font=DejaVu-Sans-Bold
# Plain 8-bit RGBA files without gamma or colour-profile chunks, so that every loader shows the
# colours as written.
png="-strip -depth 8 -define png:exclude-chunks=gAMA,cHRM,bKGD,sRGB,iCCP"

# Splash pages, full screen.
convert -size 1024x768 xc:'#141a3c' -fill '#e8d9a8' -font $font -pointsize 72 \
    -gravity center -annotate +0-40 'Tarnwick Games' \
    -pointsize 28 -annotate +0+50 'presents' $png "PNG32:$out/splash_studio.png"
convert -size 1024x768 xc:'#2a1408' -fill '#f4c27a' -font $font -pointsize 96 \
    -gravity center -annotate +0-20 'Orvelle JUX' \
    -fill '#c08850' -pointsize 26 -annotate +0+80 'a little cafe' $png "PNG32:$out/splash_title.png"

# Loading-screen page.
convert -size 1024x768 xc:'#202020' -fill '#a0a0a0' -font $font -pointsize 48 \
    -gravity center -annotate +0+0 'Loading...' $png "PNG32:$out/loading.png"

# The cafe: wall (#6b4226) above a counter (#3b2414).
convert -size 1024x768 xc:'#6b4226' -fill '#3b2414' -draw 'rectangle 0,520 1023,767' \
    -fill '#8a5a36' -draw 'rectangle 0,510 1023,530' \
    -fill '#f0e0c0' -font $font -pointsize 36 -gravity north -annotate +0+30 'Click the cup' \
    $png "PNG32:$out/cafe_bg.png"

# The cup: white china on a transparent ground, so only its pixels take clicks.
convert -size 160x160 xc:none -fill '#fafafa' -stroke '#b0b0b0' -strokewidth 3 \
    -draw 'roundrectangle 20,40 120,150 18,18' \
    -fill none -stroke '#fafafa' -strokewidth 14 -draw 'arc 100,65 150,125 -90,90' \
    -fill '#5a3010' -stroke none -draw 'ellipse 70,46 46,8 0,360' $png "PNG32:$out/cup.png"

# Steam that turns above the cup.
convert -size 64x64 xc:none -fill 'rgba(255,255,255,0.7)' \
    -draw 'circle 32,14 32,4' -draw 'circle 50,36 50,28' -draw 'circle 18,46 18,38' \
    $png "PNG32:$out/steam.png"

# The order lamp: red while waiting (#d02020), green once served (#20c040).
convert -size 96x96 xc:none -fill '#d02020' -draw 'circle 48,48 48,4' $png "PNG32:$out/lamp_red.png"
convert -size 96x96 xc:none -fill '#20c040' -draw 'circle 48,48 48,4' $png "PNG32:$out/lamp_green.png"

# The pause button and the pause panel with its turning clock hand.
convert -size 140x48 xc:'#203040' -fill '#e0e8f0' -font $font -pointsize 24 \
    -gravity center -annotate +0+0 'PAUSE' $png "PNG32:$out/pause_button.png"
# The button that switches between the window and the full screen.
convert -size 140x48 xc:'#203040' -fill '#e0e8f0' -font $font -pointsize 20 \
    -gravity center -annotate +0+0 'WINDOW' $png "PNG32:$out/screen_button.png"
convert -size 420x260 xc:'rgba(16,24,40,0.85)' -fill '#e0e8f0' -font $font -pointsize 40 \
    -gravity north -annotate +0+24 'Paused' -pointsize 20 -annotate +0+210 'click to go on' \
    $png "PNG32:$out/pause_panel.png"
convert -size 80x80 xc:none -fill '#e0e8f0' -draw 'rectangle 38,6 42,40' \
    -draw 'circle 40,40 40,34' $png "PNG32:$out/clock_hand.png"
