# Installed into a prefix, the game starts through PREFIX/bin/infamy from any
# directory and finds its data beside its real location; the desktop entry is
# valid, the icons are in the theme, and uninstalling leaves no file behind.
source "$(dirname "$0")/lib.sh"

prefix=$WORK/prefix
# Installing writes CMake's manifest into the build folder; keep a player's own.
manifest=$INFAMY_BUILD/install_manifest.txt
[ -e "$manifest" ] && cp "$manifest" "$WORK/manifest.saved"
RestoreManifest() {
    if [ -e "$WORK/manifest.saved" ]; then cp "$WORK/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
}

cmake --install "$INFAMY_BUILD" --prefix "$prefix" >"$WORK/install.log" || {
    RestoreManifest
    fail "install failed: $(tail -5 "$WORK/install.log")"
}
cp "$manifest" "$WORK/manifest"
RestoreManifest

[ -L "$prefix/bin/infamy" ] || fail "no launcher symlink at bin/infamy"
[ -x "$prefix/lib/infamy/infamy" ] || fail "no game at lib/infamy/infamy"
[ -f "$prefix/lib/infamy/data/splash.bmp" ] || fail "no data beside the installed game"
desktop-file-validate "$prefix/share/applications/infamy.desktop" || fail "the desktop entry is not valid"
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/infamy.png
    [ -f "$icon" ] || fail "no ${size}px icon"
    [ "$("$CONVERT" "$icon" -format '%wx%h' info:)" = "${size}x$size" ] || fail "$icon is not ${size}x$size"
done

start_display
start_game "$prefix/bin/infamy"
wait_window
screen_matches "$prefix/lib/infamy/data/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
expect_no_xmessage

"$INFAMY_SOURCE/scripts/uninstall" "$WORK/manifest" >"$WORK/uninstall.log" || fail "uninstall failed"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "uninstall left files behind: $left"
[ ! -e "$prefix/lib/infamy" ] || fail "uninstall left the game's folder"
