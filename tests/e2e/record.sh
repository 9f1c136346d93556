# Recording never destroys an old demo before the run it records has begun:
# without a display, or with a data folder that is refused, the old demo
# stays byte for byte. A place a demo cannot go (a device such as /dev/full,
# a missing folder, the data folder) is refused before any window, status 2.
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
