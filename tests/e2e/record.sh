# Recording never destroys an old demo before the run it records has begun:
# without a display, or with a data folder that is refused, the old demo
# stays byte for byte. A place a demo cannot go (a device such as /dev/full,
# a missing folder, the data folder, the game's own state and settings files,
# also through a link) is refused before any window, status 2.
# A write that fails during the run (a file-size limit, as on a full disk) is
# said on stderr, and the game ends with status 1. Played, the run's demo
# takes the old one's place; a relative one stays where the game was started.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
quiet_level
OLD=$WORK/old.demo
printf 'infamy-demo 1\nlevels 00000001\nskipping no\n' >"$OLD"
cp "$OLD" "$WORK/old.copy"
cp "$GAME_DATA/levels" "$WORK/levels.copy"
old_kept() {
    cmp -s "$WORK/old.copy" "$OLD" || fail "$1: the old demo changed: $(head -c 200 "$OLD")"
    [ -z "$(ls "$WORK" | grep '\.tmp$')" ] || fail "$1: a temporary file is left: $(ls "$WORK")"
}
# run_game [ENV...] -- ARG...: the game without the scenario's helpers; $status.
run_game() {
    status=0
    env "$@" >"$WORK/run.out" 2>"$WORK/run.err" || status=$?
}

run_game -u DISPLAY "$GAME_DIR/infamy" --record "$OLD"
[ "$status" = 1 ] || fail "without a display: status $status, not 1"
old_kept "without a display"
run_game "$GAME_DIR/infamy" --record "$OLD" --data-dir "$WORK/none"
[ "$status" = 2 ] || fail "with a missing data folder: status $status, not 2"
old_kept "with a missing data folder"

while IFS='|' read -r where flags said; do
    # shellcheck disable=SC2086
    run_game -u DISPLAY "$GAME_DIR/infamy" --record "$where" $flags
    [ "$status" = 2 ] || fail "--record $where: status $status, not 2: $(cat "$WORK/run.err")"
    [ "$(cat "$WORK/run.err")" = "infamy: $where: cannot record a demo there: $said" ] ||
        fail "--record $where said '$(cat "$WORK/run.err")'"
done <<CASES
/dev/full||not a plain file
$WORK/missing/run.demo||No such file or directory
$GAME_DATA/levels|--data-dir $GAME_DATA|inside the data folder '$GAME_DATA', among the game's own files
$GAME_DATA/run.demo||inside the data folder '$GAME_DATA/', among the game's own files
CASES
cmp -s "$WORK/levels.copy" "$GAME_DATA/levels" || fail "the level list changed"
[ ! -e "$GAME_DATA/run.demo" ] || fail "a demo was made in the data folder"

# A demo named by a link is judged where the link leads, as the write
# follows it: a link to the level list, to the table in the data folder or
# to the settings file is refused before any window, status 2. (The check
# once looked at the link's own folder: Enter and Esc then left the demo in
# the level list, and the next start failed.)
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'timer = on  # mine\n' >"$SETTINGS_FILE"
cp "$SETTINGS_FILE" "$WORK/settings.copy"
printf 'AAA 10\n' >"$GAME_DATA/highscores"
EndedOrWindow() { ! game_running || WindowVisible; }
while IFS='|' read -r link to said; do
    ln -sfn "$to" "$link"
    start_game --data-dir "$GAME_DATA" --record "$link"
    wait_for "the game to refuse the demo or open its window" EndedOrWindow
    if game_running; then
        wait_window
        leave_title
        wait_hud "the level's head-up display"
        escape_to_exit 0
        fail "--record $link ($to) was taken"
    else
        expect_exit 2
        [ "$(cat "$GAME_ERR")" = "infamy: $link: cannot record a demo there: $said" ] ||
            fail "--record $link said '$(cat "$GAME_ERR")'"
    fi
done <<CASES
$WORK/my.demo|$GAME_DATA/levels|inside the data folder '$GAME_DATA', among the game's own files
$WORK/table.demo|$GAME_DATA/highscores|inside the data folder '$GAME_DATA', among the game's own files
$WORK/settings.demo|$SETTINGS_FILE|it is the game's own file '$SETTINGS_FILE'
$WORK/linked.demo|$WORK/settings.demo|it is the game's own file '$SETTINGS_FILE'
CASES
cmp -s "$WORK/levels.copy" "$GAME_DATA/levels" || fail "the level list changed"
[ "$(cat "$GAME_DATA/highscores")" = "AAA 10" ] || fail "the table changed"
cmp -s "$WORK/settings.copy" "$SETTINGS_FILE" || fail "the settings file changed"
rm "$GAME_DATA/highscores" "$SETTINGS_FILE"

# Under a file-size limit of 0 the demo's first line cannot be written; the
# game's stderr goes through a pipe, which the limit does not touch.
cat >"$WORK/limited" <<LIMITED
#!/bin/bash
( ulimit -f 0; exec "$GAME_DIR/infamy" "\$@" ) 2> >(cat >&2)
LIMITED
chmod +x "$WORK/limited"
start_game "$WORK/limited" --record "$OLD"
wait_window
leave_title
wait_hud "the level's head-up display"
escape_to_exit 1
expect_stderr "^infamy: $OLD: cannot write the demo: File too large$"
old_kept "with no room for the demo"

# Played, the new demo takes the old one's place, from its start to its end.
start_game --record "$OLD"
wait_window
leave_title
wait_hud "the level's head-up display"
escape_to_exit 0
head -1 "$OLD" | grep -qx 'infamy-demo 1' || fail "the new demo does not start as one: $(head -2 "$OLD")"
tail -1 "$OLD" | grep -q '^finish score 0 ' || fail "the new demo has no end: $(tail -2 "$OLD")"
[ -z "$(ls "$WORK" | grep '\.tmp$')" ] || fail "a temporary file is left: $(ls "$WORK")"

# A demo named from where the game was started stays there, though the game
# works in its data folder.
start_game --record here.demo
wait_window
leave_title
wait_hud "the level's head-up display"
escape_to_exit 0
[ -s "$ELSEWHERE/here.demo" ] || fail "no demo where the game was started: $(ls "$ELSEWHERE")"
[ ! -e "$GAME_DATA/here.demo" ] || fail "the demo went into the data folder"
