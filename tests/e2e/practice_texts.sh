# What practice and the screens say: a practised level's head-up display
# says it is practice where a run's shows its score, and its pause says that
# Esc goes back to the list of levels where a run's says it quits. With the
# accept and quit keys bound to F and Q, the practice list's help and the
# pictures' prompt name them, where the game's own keys keep the game's own
# words.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/quiet.bmp"
write_levels quiet.bmp 1 600 quiet.bmp 1 600

# Where the words are, in the frame: the head-up display's middle (the level
# and the score), the paused frame's help, the practice list's help.
HUD_MIDDLE=300x24+250+20
PAUSE_HELP=800x30+0+300
LIST_HELP=800x30+0+495
PAUSED_BAND=800x80+0+250
Paused() { region_has_colour "$PAUSED_BAND" 255,255,255 100 && ! hud_shown "$HUD_RIGHT"; }
PracticeList() { region_has_colour 800x30+0+100 255,0,0 100; }

# differ NAME A B REGION: screenshots A and B differ in the frame's REGION.
differ() {
    local n
    n=$(differing_pixels "$SHOTS/$2.png" "$SHOTS/$3.png" "$(frame_region "$4")")
    [ "$n" -gt 50 ] || fail "$1: $2 and $3 show the same ($n pixels differ)"
}

note "a run's level and its pause"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/splash.bmp" 0,0,0
screenshot title-prompt-own
leave_title
wait_hud "level 1" "$HUD_RIGHT"
screenshot run-hud
key_tap p
wait_for "the paused frame" Paused
screenshot run-pause
escape_to_exit 0

note "practice of level 1 and its pause"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap l
wait_for "the practice list" PracticeList
screenshot list-own
key_tap Return
wait_hud "practice of level 1" "$HUD_RIGHT"
screenshot practice-hud
differ "the head-up display" run-hud practice-hud "$HUD_MIDDLE"
key_tap p
wait_for "practice's paused frame" Paused
screenshot practice-pause
differ "the pause's help" run-pause practice-pause "$PAUSE_HELP"
key_tap Escape
wait_for "back on the practice list" PracticeList
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
close_to_exit

note "accept and quit on F and Q"
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'bind.accept = F\nbind.quit = Q\n' >"$SETTINGS_FILE"
start_game
wait_window
TITLE_REGION=$TITLE_ABOVE_CONTROLS
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_REGION"
wait_prompt "$GAME_DATA/splash.bmp" 0,0,0
screenshot title-prompt-bound
differ "the title's prompt" title-prompt-own title-prompt-bound "$PROMPT_BAND"
key_tap l
wait_for "the practice list" PracticeList
screenshot list-bound
differ "the practice list's help" list-own list-bound "$LIST_HELP"
key_tap q
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_REGION"
key_tap q
expect_exit 0
expect_no_xmessage
