# A run's sound as a player hears it, captured through ALSA's file plugin: no
# click anywhere (a sound that stops, at a level's end, at time up, at mute, at
# a pause, at the end of the game, fades out instead of being cut on a sounding
# sample), and a quiet bed of music on every picture screen once its sting has
# rung out.
source "$(dirname "$0")/lib.sh"

# A jump between two samples of more than this fraction of full scale, into or
# out of quiet (within QUIET of silence), is a click.
CLICK_JUMP=0.02
QUIET=0.002
# Louder than silence, and much softer than the levels' music: the bed.
BED_RMS_LOW=0.002
BED_RMS_HIGH=0.05
CLICKS=$INFAMY_BUILD/tests/infamy-sound-clicks

# no_clicks WHAT: the capture so far has no click.
no_clicks() {
    local report
    report=$("$CLICKS" "$SOUND_CAPTURE" 0 "$CLICK_JUMP" "$QUIET")
    note "$1: $(tail -1 <<<"$report")"
    grep -q '^clicks 0 ' <<<"$report" || fail "clicks in $1: $report"
}

# bed_heard PICTURE: once PICTURE is up and its sting has rung out (2.5 s of
# sound after its prompt), a second of what follows is soft music, not silence.
bed_heard() {
    local from
    from=$(($(captured_bytes) + $(sound_bytes 1.5)))
    wait_captured $((from + $(sound_bytes 1)))
    local rms
    rms=$(sound_rms "$from" 1)
    note "under $1 after its sting: RMS $rms"
    louder_than "$rms" "$BED_RMS_LOW" || fail "$1 falls silent after its sting: RMS $rms"
    quieter_than "$rms" "$BED_RMS_HIGH" || fail "the bed under $1 is no quiet bed: RMS $rms"
}

# at WHAT: notes where in the capture WHAT happens, to read a click's time by.
at() { note "$1 at $(awk -v b="$(captured_bytes)" -v r=$((SOUND_RATE * SOUND_FRAME_BYTES)) 'BEGIN { printf "%.3f", b / r }') s of the capture"; }

start_display
make_game_folder generated
LevelPlaying() { hud_shown "$HUD_RIGHT"; }

# 1. The title, a level with its music, M twice, P twice, the clock's last
#    seconds, time up, its picture; Escape.
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 14
sound_capture
start_game
wait_window
wait_captured "$(sound_bytes 1)"
leave_title
wait_for "the level" LevelPlaying
at "M"
key_tap m
wait_file "$SETTINGS_FILE" '^muted = yes$'
wait_captured $(($(captured_bytes) + $(sound_bytes 0.5)))
at "M again"
key_tap m
wait_file "$SETTINGS_FILE" '^muted = no$'
wait_captured $(($(captured_bytes) + $(sound_bytes 0.5)))
at "P"
key_tap p
Paused() { region_has_colour 800x80+0+250 255,255,255 100 && ! LevelPlaying; }
wait_for "the paused frame" Paused
wait_captured $(($(captured_bytes) + $(sound_bytes 0.5)))
at "P again"
key_tap p
wait_for "the level to go on" LevelPlaying
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
at "the time-up picture seen"
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
bed_heard "the time-up picture"
at "Escape"
escape_to_exit 0
no_clicks "a level with mute, pause and time up"

# 2. A fall into the abyss: its picture.
make_pit_map "$GAME_DATA/pit.bmp"
write_levels pit.bmp 5 60
sound_capture
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/abyss.bmp" "$ABOVE_LINES"
wait_prompt "$GAME_DATA/abyss.bmp" 255,0,0
bed_heard "the abyss picture"
escape_to_exit 0
no_clicks "a fall into the abyss"

# 3. A level won at once and the last one after a shot: the win picture, the
#    closing picture, the initials and the table, each with music under it.
make_floor_map "$GAME_DATA/one.bmp"
make_troll_map "$GAME_DATA/two.bmp"
write_levels one.bmp 0 30 two.bmp 1 200
sound_capture
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
bed_heard "the win picture"
key_tap Return
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
key_up space
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
# The closing piece plays out and the bed takes over under the picture.
wait_captured $(($(captured_bytes) + $(sound_bytes 12)))
bed_heard "the closing picture, after its piece"
key_tap Return
wait_for "the initials screen" region_has_colour 800x30+0+30 0,0,0 100
bed_heard "the initials screen"
accept_initials
wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
bed_heard "The Hall of Infamy"
key_tap Return
expect_exit 0
no_clicks "a won game, from the title to the table"
expect_no_xmessage
