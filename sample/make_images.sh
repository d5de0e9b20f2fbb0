#!/bin/sh
# Draws the sample game's pictures with ImageMagick. The PNGs are committed; run this only
# to change them. Colours the end-to-end test looks for are noted beside each picture.
# Words the player reads come from cfg\loc.xml through script texts, not from the pictures
# (the splash pages excepted).
set -eu
out=$(cd "$(dirname "$0")" && pwd)/data/img
mkdir -p "$out"
font=DejaVu-Sans-Bold
# Plain 8-bit RGBA files without gamma or colour-profile chunks, so that every loader shows the
# colours as written.
png="-strip -depth 8 -define png:exclude-chunks=gAMA,cHRM,bKGD,sRGB,iCCP"

# Splash pages, full screen: night blue (#141a3c), then dark brown (#2a1408); their words are
# texts of cfg\loc.xml drawn over them.
convert -size 1024x768 xc:'#141a3c' $png "PNG32:$out/splash_studio.png"
convert -size 1024x768 xc:'#2a1408' $png "PNG32:$out/splash_title.png"

# Loading-screen page (#202020) and the cup that turns on it.
convert -size 1024x768 xc:'#202020' $png "PNG32:$out/loading.png"
convert -size 64x64 xc:none -fill '#f4c27a' -draw 'roundrectangle 12,20 44,58 6,6' \
    -fill none -stroke '#f4c27a' -strokewidth 5 -draw 'arc 36,28 58,50 -90,90' \
    $png "PNG32:$out/loading_cup.png"

# The main menu: a deep green room (#1e3a2e) with a counter.
convert -size 1024x768 xc:'#1e3a2e' -fill '#2c5040' -draw 'rectangle 0,600 1023,767' \
    -fill '#f4c27a' -draw 'rectangle 0,596 1023,604' $png "PNG32:$out/menu_bg.png"

# A menu button (#c8873a) with a light rim; the script darkens it until the mouse is over it.
convert -size 200x50 xc:none -fill "#c8873a" -stroke "#f8e0b0" -strokewidth 3 \
    -draw "roundrectangle 2,2 197,47 14,14" $png "PNG32:$out/button.png"

# Panels for the player screen, the options, the tutorial and the pause menu (#101828).
convert -size 560x440 xc:none -fill 'rgba(16,24,40,0.92)' -stroke '#f4c27a' -strokewidth 4 \
    -draw 'roundrectangle 2,2 557,437 20,20' $png "PNG32:$out/panel.png"

# The list's and the edit field's ground (#f0e6d0).
convert -size 280x200 xc:'#f0e6d0' -fill none -stroke '#806040' -strokewidth 2 \
    -draw 'rectangle 1,1 278,198' $png "PNG32:$out/list_bg.png"
# The list's scroll bar: 24x24 cells, plain on the left and lit on the right, for the up arrow,
# the down arrow and the slider, one row each.
convert -size 48x72 xc:none -stroke '#806040' -strokewidth 2 \
    -fill '#c8873a' -draw 'rectangle 1,1 22,22' -draw 'rectangle 1,25 22,46' \
    -draw 'roundrectangle 3,51 20,68 4,4' \
    -fill '#f4c27a' -draw 'rectangle 25,1 46,22' -draw 'rectangle 25,25 46,46' \
    -draw 'roundrectangle 27,51 44,68 4,4' \
    -fill '#281808' -stroke none -draw 'polygon 6,16 12,7 18,16' -draw 'polygon 30,16 36,7 42,16' \
    -draw 'polygon 6,32 12,41 18,32' -draw 'polygon 30,32 36,41 42,32' \
    $png "PNG32:$out/scroll.png"
convert -size 300x40 xc:'#f0e6d0' -fill none -stroke '#806040' -strokewidth 2 \
    -draw 'rectangle 1,1 298,38' $png "PNG32:$out/edit_bg.png"

# Slider track (#806040) and thumb (#f4c27a, 20 wide).
convert -size 240x8 xc:'#806040' $png "PNG32:$out/slider_track.png"
convert -size 20x28 xc:none -fill '#f4c27a' -stroke '#fff4dc' -strokewidth 2 \
    -draw 'roundrectangle 1,1 18,26 5,5' $png "PNG32:$out/slider_thumb.png"

# Check box: four 32x32 frames side by side: empty, empty lit, ticked (#40c060), ticked lit.
convert -size 128x32 xc:none \
    -fill '#f0e6d0' -stroke '#806040' -strokewidth 3 \
    -draw 'rectangle 2,2 29,29' -draw 'rectangle 66,2 93,29' \
    -fill '#fff8e8' -stroke '#f4c27a' \
    -draw 'rectangle 34,2 61,29' -draw 'rectangle 98,2 125,29' \
    -fill '#40c060' -stroke none -draw 'rectangle 72,8 87,23' -draw 'rectangle 104,8 119,23' \
    $png "PNG32:$out/checkbox.png"

# The cafe: wall (#6b4226) above a counter (#3b2414); guests stand in front of the counter.
convert -size 1024x768 xc:'#6b4226' -fill '#3b2414' -draw 'rectangle 0,520 1023,767' \
    -fill '#8a5a36' -draw 'rectangle 0,510 1023,530' \
    -fill '#5a3620' -draw 'rectangle 60,150 260,330' -draw 'rectangle 480,150 680,330' \
    -fill '#a8c8e0' -draw 'rectangle 70,160 250,320' -draw 'rectangle 490,160 670,320' \
    $png "PNG32:$out/cafe_bg.png"

# Guests: three 100x180 figures side by side, in blue (#3060d0), purple (#9040b0) and teal
# (#20a0a0); each raises a white order bubble.
guest() {
    echo "-fill $1 -draw 'roundrectangle $(($2 + 20)),70 $(($2 + 80)),178 16,16'" \
         "-fill '#f0c8a0' -draw 'circle $(($2 + 50)),48 $(($2 + 50)),24'"
}
eval convert -size 300x180 xc:none $(guest "'#3060d0'" 0) $(guest "'#9040b0'" 100) \
    $(guest "'#20a0a0'" 200) $png "PNG32:$out/guests.png"
convert -size 48x40 xc:none -fill white -stroke '#404040' -strokewidth 2 \
    -draw 'roundrectangle 2,2 45,30 8,8' -fill '#5a3010' -stroke none \
    -draw 'rectangle 16,9 30,24' $png "PNG32:$out/bubble.png"

# The coffee machine (#b0b8c0) in a 160x260 frame whose top 100 pixels are left clear for its
# steam, and one soft puff of steam.
convert -size 160x260 xc:none -fill '#b0b8c0' -stroke '#50585f' -strokewidth 3 \
    -draw 'roundrectangle 10,100 150,256 12,12' -fill '#303840' -draw 'rectangle 50,180 110,220' \
    -fill '#d02020' -stroke none -draw 'circle 130,120 130,114' $png "PNG32:$out/machine.png"
convert -size 32x32 xc:none -fill 'rgba(255,255,255,0.5)' -draw 'circle 16,16 16,4' \
    -blur 0x3 $png "PNG32:$out/steam.png"

# The time bar's frame and its fill (#40c060).
convert -size 308x28 xc:'#202020' -fill none -stroke '#f0e0c0' -strokewidth 2 \
    -draw 'rectangle 1,1 306,26' $png "PNG32:$out/bar_frame.png"
convert -size 300x20 xc:'#40c060' $png "PNG32:$out/bar_fill.png"

# Cursors: an arrow and a pointing hand, both with their hot spot at the top left.
convert -size 32x32 xc:none -fill '#fff4dc' -stroke '#202020' -strokewidth 2 \
    -draw 'polygon 1,1 1,24 8,18 13,29 18,27 13,16 22,16' $png "PNG32:$out/cursor.png"
convert -size 32x32 xc:none -fill '#f4c27a' -stroke '#202020' -strokewidth 2 \
    -draw 'polygon 1,1 1,24 8,18 13,29 18,27 13,16 22,16' $png "PNG32:$out/cursor_hand.png"
