#!/bin/sh
# Converts the program's pictures from the freely licensed sets that Debian
# ships. Run once by hand when a picture changes; the PNGs it writes are
# committed under resources/, so a build never needs these packages.
#   apt-get install iso-flags-svg tango-icon-theme librsvg2-bin imagemagick
# Usage: tools/picturegen/convert.sh [repo root]
set -eu

ROOT=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
OUT=$ROOT/resources
FLAGS=/usr/share/iso-flags-svg/country-4x3
TANGO=/usr/share/icons/Tango
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# svg width height: rendered with both sides given, so a 4:3 flag is
# stretched to the button's proportions rather than cropped.
render() {
    rsvg-convert -w "$2" -h "$3" "$1" -o "$WORK/r.png"
}

# Flattened on white without an alpha channel: the places these go are white
# picture boxes, and the flag strip wants plain 24-bit pictures.
rgb() {
    convert "$WORK/r.png" -background white -alpha remove -alpha off -define png:color-type=2 "PNG24:$1"
}

# Keeps the alpha channel (window icons and pictures drawn over any colour).
rgba() {
    convert "$WORK/r.png" -define png:color-type=6 "PNG32:$1"
}

# A picture of size w x h with the artwork (size s) centred on white.
centred_rgb() { # svg w h s out
    rsvg-convert -w "$4" -h "$4" "$1" -o "$WORK/a.png"
    convert -size "$2x$3" xc:white "$WORK/a.png" -gravity center -composite \
        -alpha off -define png:color-type=2 "PNG24:$5"
}

mkdir -p "$OUT/flags" "$OUT/pictures" "$OUT/hicolor"
for pair in aud:au cad:ca chf:ch cny:cn eur:eu gbp:gb jpy:jp nzd:nz usd:us; do
    render "$FLAGS/${pair#*:}.svg" 44 28
    rgb "$OUT/flags/${pair%%:*}.png"
done
centred_rgb "$TANGO/scalable/categories/gnome-globe.svg" 44 28 26 "$OUT/flags/all.png"

render "$FLAGS/my.svg" 22 14; rgb "$OUT/pictures/flag-my-small.png"
render "$FLAGS/my.svg" 46 30; rgb "$OUT/pictures/flag-my.png"
render "$FLAGS/gb.svg" 46 30; rgb "$OUT/pictures/flag-gb.png"

# Icon groups. Tango draws 16, 24 and 32 pixels by hand; 48 comes from the
# scalable drawing.
group() { # name context icon
    mkdir -p "$OUT/icons/$1"
    for size in 16 24 32; do
        convert "$TANGO/${size}x${size}/$2/$3.png" -define png:color-type=6 "PNG32:$OUT/icons/$1/$size.png"
    done
    render "$TANGO/scalable/$2/$3.svg" 48 48
    rgba "$OUT/icons/$1/48.png"
}
group SETICO apps office-calendar
group ZMYCRVN apps help-browser
group ZDONATE emblems emblem-favorite
group ZAUTHOR apps system-users

# The program picture: 42 x 42, 24-bit, on the banner's white.
render "$TANGO/scalable/apps/office-calendar.svg" 42 42; rgb "$OUT/pictures/bitmap100.png"

picture() { # context icon size out
    if [ "$3" = 32 ]; then
        convert "$TANGO/32x32/$1/$2.png" -define png:color-type=6 "PNG32:$4"
    else
        render "$TANGO/scalable/$1/$2.svg" "$3" "$3"
        rgba "$4"
    fi
}
picture emblems emblem-favorite 32 "$OUT/pictures/donate.png"
picture actions view-refresh 32 "$OUT/pictures/flip.png"
picture actions format-justify-fill 32 "$OUT/pictures/menu.png"
picture apps system-software-update 32 "$OUT/pictures/updater.png"
picture actions contact-new 32 "$OUT/pictures/account.png"
picture apps system-users 90 "$OUT/pictures/team.png"
picture emotes face-smile-big 41 "$OUT/pictures/donation-title.png"

# Larger sizes of the program icon for the desktop's hicolor theme.
for size in 64 128 256; do
    render "$TANGO/scalable/apps/office-calendar.svg" $size $size
    rgba "$OUT/hicolor/$size.png"
done
