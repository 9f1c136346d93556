# The build draws the application icon in every size a desktop asks for, as a
# square PNG with a see-through background around an opaque badge, and the
# install puts each into the hicolor theme, where the desktop entry's
# "Icon=infamy" finds it. Needs no display.
set -euo pipefail

INFAMY_SOURCE=${INFAMY_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
INFAMY_BUILD=${INFAMY_BUILD:-$INFAMY_SOURCE/build}
IDENTIFY=/usr/bin/identify # real ImageMagick; /usr/local/bin may hold a stand-in
CONVERT=/usr/bin/convert
WORK=$(mktemp -d "${TMPDIR:-/tmp}/infamy-icons.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: icons: $*" >&2
    exit 1
}

# pixel FILE X Y: the pixel as srgba(r,g,b,a).
pixel() { "$CONVERT" "$1" -format "%[pixel:p{$2,$3}]" info:; }

# The component install writes its own manifest, so a player's
# install_manifest.txt (used by make uninstall) stays as it was.
cmake --install "$INFAMY_BUILD" --component Unspecified --prefix "$WORK/prefix" >"$WORK/install.log" ||
    fail "the install failed: $(cat "$WORK/install.log")"

for size in 16 32 48 64 128 256; do
    built=$INFAMY_BUILD/icons/infamy-$size.png
    installed=$WORK/prefix/share/icons/hicolor/${size}x$size/apps/infamy.png
    [ -f "$built" ] || fail "$built was not built"
    [ -f "$installed" ] || fail "no $installed after the install"
    cmp -s "$built" "$installed" || fail "$installed is not the built icon"
    read -r format geometry channels < <("$IDENTIFY" -format '%m %wx%h %[channels]\n' "$built")
    [ "$format" = PNG ] || fail "$built is $format, not PNG"
    [ "$geometry" = "${size}x$size" ] || fail "$built is $geometry, not ${size}x$size"
    [[ $channels == *a ]] || fail "$built has no alpha channel ($channels)"
    last=$((size - 1)) middle=$((size / 2))
    for corner in "0 0" "$last 0" "0 $last" "$last $last"; do
        [[ $(pixel "$built" $corner) == *",0)" ]] || fail "$built is not see-through at ($corner)"
    done
    for point in "$middle 1" "1 $middle" "$middle $middle"; do
        [[ $(pixel "$built" $point) == *",1)" ]] || fail "$built is not opaque at ($point)"
    done
    # No pink fringe: the mask colour has all become alpha.
    pink=$("$CONVERT" "$built" -background black -alpha remove -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' \
        -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$pink" = 0 ] || fail "$built has $pink magenta pixels left"
done
echo "icons: 6 sizes built and installed"
