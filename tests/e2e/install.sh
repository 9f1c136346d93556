# Installed into a prefix, the game starts through PREFIX/bin/infamy from any
# directory and finds its data beside its real location; the desktop entry and
# the AppStream metadata are valid and share one id, the icons are in the
# theme, the manual page renders, and uninstalling leaves no file behind.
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
metainfo=$(echo "$prefix"/share/metainfo/*.metainfo.xml)
[ -f "$metainfo" ] || fail "no AppStream metainfo file in share/metainfo"
app_id=$(basename "$metainfo" .metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" >"$WORK/appstream.log" 2>&1 ||
    fail "the AppStream metadata is not valid: $(cat "$WORK/appstream.log")"
grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metainfo file's id is not $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo file does not launch $app_id.desktop"
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry is not valid"
MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/infamy.6" >"$WORK/man.txt" 2>"$WORK/man.err" ||
    fail "the manual page does not render: $(cat "$WORK/man.err")"
[ ! -s "$WORK/man.err" ] || fail "the manual page renders with warnings: $(cat "$WORK/man.err")"
grep -q "infamy $("$prefix/bin/infamy" --version | sed 's/^infamy //')" "$WORK/man.txt" ||
    fail "the manual page does not show the game's version"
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
