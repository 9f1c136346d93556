# The Debian package as a player gets it. `make deb`'s script builds it from a
# clean copy of the tree, lintian reports no error and no warning, and dpkg -i
# installs it. /usr/games/infamy, run under Xvfb with a fresh HOME once by root
# and once by an ordinary user, shows its title and, played to the table on a
# copy of the data whose one level needs no kills, keeps `highscores` and
# `gamewon` in $HOME/.local/share/infamy (a folder of mode 0700) and writes
# nothing under /usr or into the data copy. man -l renders the manual page, and
# dpkg -r leaves nothing of the game's own.
#
# It installs a package and makes a user, so it needs root and skips
# elsewhere; runs on one machine take turns (a lock), and whatever a run set up
# is undone when it ends, or by the next run if it was killed.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg-buildpackage lintian setpriv useradd man; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done

PACKAGE=infamy
PLAYER=infamy-pkgtest
LOCK=/run/lock/infamy-package-test.lock
# Names what a run has set up, until it is undone.
LEFT=/run/lock/infamy-package-test.left
DATA=/usr/share/games/infamy

Installed() { dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q 'ok installed'; }

# dpkg, waiting while another dpkg or apt holds dpkg's lock.
Dpkg() {
    local deadline=$((SECONDS + 300))
    until dpkg "$@" >"$WORK/dpkg.log" 2>&1; do
        grep -q 'lock' "$WORK/dpkg.log" && [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 1
    done
}
DpkgOrFail() { Dpkg "$@" || fail "dpkg $* failed: $(tail -5 "$WORK/dpkg.log")"; }

UndoSetUp() {
    [ -e "$LEFT" ] || return 0
    if grep -qx package "$LEFT" && Installed; then
        Dpkg -r "$PACKAGE" || { note "could not remove $PACKAGE: $(tail -3 "$WORK/dpkg.log")"; return 0; }
    fi
    if grep -qx user "$LEFT" && id "$PLAYER" >/dev/null 2>&1; then
        userdel "$PLAYER" || { note "could not remove the user $PLAYER"; return 0; }
    fi
    rm -f "$LEFT"
}
trap 'status=$?; stop_game; UndoSetUp; on_exit $status' EXIT
trap 'exit 143' TERM INT HUP

# ------------------------------------------------------------ the package

# On as many cores as CTest sets aside for this test (PROCESSORS), so the
# scenarios beside it are not starved.
note "building the package"
DEB_BUILD_OPTIONS="parallel=${E2E_PACKAGE_JOBS:-4}" \
    "$INFAMY_SOURCE/scripts/build-deb" "$WORK/deb" >"$WORK/build.log" 2>&1 ||
    fail "the package did not build: $(tail -20 "$WORK/build.log")"
version=$(sed -n '1s/^infamy (\([^)]*\)).*/\1/p' "$INFAMY_SOURCE/debian/changelog")
deb=$(echo "$WORK/deb/${PACKAGE}_${version}_"*.deb)
[ -f "$deb" ] || fail "no ${PACKAGE}_${version}_<arch>.deb in $WORK/deb: $(ls "$WORK/deb")"
grep -qE 'Depends: .*liballegro4' <(dpkg-deb -f "$deb") || fail "the package does not depend on Allegro"

# lintian keeps its caches in TMPDIR and leaves them there.
TMPDIR=$WORK lintian --fail-on error,warning -I "$deb" >"$WORK/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$WORK/lintian.log")"
note "lintian: $(grep -c '^[EW]:' "$WORK/lintian.log") errors or warnings;" \
    "informational: $(grep '^I:' "$WORK/lintian.log" | cut -d' ' -f3 | sort -u | tr '\n' ' ')"

# ------------------------------------------------------------ installing

exec 8>"$LOCK"
flock -w 1200 8 || fail "another package test held $LOCK for 20 minutes"
UndoSetUp
Installed && skip "$PACKAGE is installed on this machine already; the test would replace it"
id "$PLAYER" >/dev/null 2>&1 && skip "a user $PLAYER exists already"

echo package >"$LEFT"
DpkgOrFail -i "$deb"
note "installed $(dpkg-query -W -f='${Package} ${Version}' "$PACKAGE")"
[ -x /usr/games/infamy ] || fail "no /usr/games/infamy"
[ -f "$DATA/font.dat" ] || fail "no data in $DATA"
[ "$(/usr/games/infamy --version)" = "infamy $version" ] ||
    fail "--version prints '$(/usr/games/infamy --version)', not 'infamy $version'"
dpkg-query -L "$PACKAGE" | sort >"$WORK/owned"
# --help names this install's folders.
env -u XDG_DATA_HOME HOME=/home/somebody /usr/games/infamy --help >"$WORK/help.txt"
grep -qE "^  data +$DATA\$" "$WORK/help.txt" &&
    grep -qE '^  scores +/home/somebody/.local/share/infamy/$' "$WORK/help.txt" ||
    fail "--help does not name the package's folders: $(grep -A3 '^Files' "$WORK/help.txt")"

MANWIDTH=80 man --warnings -l /usr/share/man/man6/infamy.6.gz >"$WORK/man.txt" 2>"$WORK/man.err" ||
    fail "the manual page does not render: $(cat "$WORK/man.err")"
[ ! -s "$WORK/man.err" ] || fail "the manual page renders with warnings: $(cat "$WORK/man.err")"
grep -q '^NAME' "$WORK/man.txt" && grep -q -- '--data-dir' "$WORK/man.txt" ||
    fail "the manual page lacks its sections: $(head -20 "$WORK/man.txt")"

echo user >>"$LEFT"
useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PLAYER"
uid=$(id -u "$PLAYER")
gid=$(id -g "$PLAYER")

# The data copy and the message-box stub must be reachable by the player.
chmod 0711 "$WORK"
chmod 0666 "$XMESSAGE_LOG"
copy=$WORK/data-copy
cp -r "$DATA" "$copy"
GAME_DATA=$copy
make_floor_map "$copy/one.bmp"
write_levels one.bmp 0 90
chmod -R a+rX "$copy"
ListCopy() { (cd "$copy" && find . -printf '%p %s %T@\n' | sort); }
ListCopy >"$WORK/copy.before"
touch "$WORK/stamp"

start_display

# ------------------------------------------------------------ playing

# PlayToTheTable WHO [COMMAND...]: plays the one level and enters AAA into the
# table as WHO, with a fresh HOME; COMMAND runs the game as that user.
PlayToTheTable() {
    local who=$1 home=$WORK/home-$1
    shift
    mkdir -p "$home"
    [ "$who" = root ] || chown "$uid:$gid" "$home"
    note "playing as $who"
    start_game "$@" /usr/bin/env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" \
        /usr/games/infamy --data-dir "$copy"
    wait_window
    screen_matches "$copy/splash.bmp" "$ABOVE_PROMPT"
    key_tap Return

    # Won at once, and the last level: the marker, the closing picture (gone at
    # once if Enter is still held as it starts), then the initials.
    local state=$home/.local/share/infamy
    wait_file "$state/gamewon"
    ClosingOrInitials() {
        ScreenMatchesNow closing "$SHOTS/closing.expected.png" "$ABOVE_PROMPT" && return 0
        region_has_colour 800x30+0+30 0,0,0 100 "$LAST_SHOT"
    }
    expected_screen "$copy/wingame.bmp" "$SHOTS/closing.expected.png"
    wait_for "the closing picture or the initials" ClosingOrInitials
    if ScreenMatchesNow closing "$SHOTS/closing.expected.png" "$ABOVE_PROMPT"; then
        wait_prompt "$copy/wingame.bmp" 0,0,0
        key_tap Return
    fi
    local letters=800x40+0+245
    wait_for "the initials screen" region_has_colour 800x30+0+30 0,0,0 100
    wait_for "the first candidate letter" region_has_colour "$letters" 255,0,0 20
    tap_and_wait_change Return "$letters"
    tap_and_wait_change Return "$letters"
    key_tap Return
    wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
    wait_for "the new row in red" region_has_colour 800x30+0+100 255,0,0 100
    wait_file "$state/highscores"

    local table owner
    table=$(cat -A "$state/highscores")
    [[ $table =~ ^AAA\ (90|89)\ \$$ ]] || fail "$who: highscores holds '$table'"
    printf 'toggle ' | cmp -s - "$state/gamewon" || fail "$who: gamewon holds '$(cat -A "$state/gamewon")'"
    [ "$(stat -c %a "$state")" = 700 ] || fail "$who: $state has mode $(stat -c %a "$state")"
    owner=$(stat -c %u "$state/highscores")
    [ "$owner" = "$(id -u "$who")" ] || fail "$who: highscores belongs to user $owner"
    ls -A "$state" | grep -q '\.tmp$' && fail "$who: a temporary file was left in $state"
    key_tap Return
    expect_exit 0
    expect_no_xmessage

    local written
    written=$(find /usr -xdev -newer "$WORK/stamp" \( -name 'highscores*' -o -name 'gamewon*' \
        -o -name '*.tmp' -o -path "$DATA/*" \) -print 2>/dev/null)
    [ -z "$written" ] || fail "$who: the game wrote under /usr: $written"
    dpkg --verify "$PACKAGE" >"$WORK/verify.log" 2>&1 ||
        fail "$who: the package's files changed: $(cat "$WORK/verify.log")"
    ListCopy | diff "$WORK/copy.before" - >"$WORK/copy.diff" ||
        fail "$who: the data copy changed: $(cat "$WORK/copy.diff")"
}

PlayToTheTable root
PlayToTheTable "$PLAYER" /usr/bin/setpriv --reuid="$uid" --regid="$gid" --clear-groups

# ------------------------------------------------------------ removing

DpkgOrFail -r "$PACKAGE"
Installed && fail "$PACKAGE is still installed after dpkg -r"
left=
while IFS= read -r path; do
    # Shared folders (/usr/share/icons/hicolor/...) stay; the game's own go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ $path == *infamy* ]]; }; then
        left+=" $path"
    fi
done <"$WORK/owned"
[ -z "$left" ] || fail "dpkg -r left:$left"
sed -i '/^package$/d' "$LEFT"
