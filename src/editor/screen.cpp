/*
 * Runs the editor's screen: a loop of turns in which keys and mouse change the shared Editor model
 * and the view redraws from it. Key and Mouse never rebuild the picture themselves; Update
 * compares the model with the copy last drawn from and calls Changed when they differ, which
 * refreshes the findings and loads a preview from a trial list in a scratch folder. Test-play and
 * the search for a win use that same folder, written anew by ReadyToPlay first. While a search
 * runs the level is held still, so that a run it finds still fits the level it is kept for.
 */
#include "editor/screen.h"

#include "editor/win_search.h"

#include "anim/anim.h"
#include "anim/pixels.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "check/images.h"
#include "core/fileread.h"
#include "core/files.h"
#include "core/frame.h"
#include "levels/acts.h"
#include "levels/levels.h"
#include "levels/names.h"
#include "loop/screen_loop.h"
#include "present/present.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The map's part of the frame, and the panel beside it.
const int VIEW_W = 512;
const int VIEW_H = 544;
const int PANEL_X = VIEW_W + 8;
// How far out the view zooms: each step halves the cells.
const int ZOOMS[] = {1, 2, 4, 8, 16, 32};
const int ZOOM_COUNT = sizeof ZOOMS / sizeof ZOOMS[0];
// How long a message of the editor's stays on the status line.
const int MESSAGE_MS = 4000;

const char* const HELP[] = {
    "Mouse: left paints with the tool, right erases",
    "Arrows: the cursor    Space, Enter: paint there",
    "Backspace: erase at the cursor",
    "1 wall  2 erase  3 start  4 troll  5 child  6 old man",
    "- and +: zoom out and in",
    "Ctrl+Z: undo    Ctrl+Y: redo    Ctrl+S: save",
    "F5 / F6: kills - / +    F7 / F8: time - / +",
    "Ctrl+arrows: the level's size    F2: its name",
    "Page Up / Down: the level before / after",
    "Ctrl+N: new level    Ctrl+D: copy of this level",
    "Ctrl+Delete: remove it  Ctrl+Page Up/Down: move it",
    "Tab: the next finding's cell",
    "T: test-play    Shift+T: test-play from the cursor",
    "   (Esc comes back here, P pauses it; a win is kept as proof)",
    "W: can this be won? (a search; Esc stops it)",
    "F1: this help    Esc: leave the editor",
};

// Owns a fresh temporary folder for as long as it lives. `path` stays empty when the folder could
// not be made, so users check it before writing. It cannot be copied, since two owners would both
// delete the same folder.
class Scratch {
  public:
    std::string path;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR counts only as an absolute path. A relative one would put the folder somewhere
        // under the working directory, which is the game's data folder.
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                              "/infamy-edit-XXXXXX";
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer
        // ending in a null character, not the string's own constant text.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr) {
            path = name.data();
        }
    }
    ~Scratch() {
        if (path.empty()) {
            return;
        }
        OpenFolder folder(path);
        std::vector<std::string> names;
        // The names are gathered first and deleted afterwards, because removing entries while
        // readdir walks the folder leaves it open what it returns next. A folder that did not open
        // gives a null `dir` and an empty list.
        while (dirent* e = folder.dir != nullptr ? readdir(folder.dir) : nullptr) {
            std::string n = e->d_name;
            if (n != "." && n != "..") {
                names.push_back(n);
            }
        }
        for (const std::string& n : names) {
            unlink((path + "/" + n).c_str());
        }
        // rmdir removes only an empty folder, so it has to come after the files are gone. The loop
        // above goes one level deep: whatever is written here must be plain files, not subfolders.
        rmdir(path.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

class EditorView {
  public:
    Editor& editor;
    FONT* font;
    const EditorPlays& plays;
    // Declared before `win` and `preview` on purpose of order: members are destroyed last to
    // first, so the search and the loaded preview are gone before their folder is deleted.
    Scratch scratch;
    WinSearch win;
    // The search's progress as last drawn, in steps of the bar.
    int drawn_progress = -1;
    std::unique_ptr<Levels> preview;
    // The pack's acts, read for as many levels as it has when they were read:
    // the act of the level edited gives the preview its backdrop and tiles.
    Acts pack_acts;
    // The level count at the last read. It starts at 0, so the first TakeAct for a pack with
    // levels reads the acts file.
    std::size_t acts_read_for = 0;
    // F2: the level's name being typed, until Enter sets it or Esc leaves it.
    bool naming = false;
    std::string typed;
    Animation troll{TROLL_ANIM}, child{CHILD_ANIM}, old{OLD_ANIM}, player{SLOW_ANIM};
    std::vector<Finding> findings;
    int cx = 0, cy = 0;
    int zoom = 0;
    // The view's top-left corner, in the level's pixels.
    int view_x = 0, view_y = 0;
    Tool tool = Tool::WALL;
    bool help = false;
    bool asking = false;
    bool leave = false;
    int next_finding = 0;
    std::string message;
    int message_left_ms = 0;
    // The buttons that began the stroke in progress, 0 between strokes. Mouse uses it to pair each
    // BeginStroke with one EndStroke.
    int mouse_held = 0;
    // Whatever was drawn from: redrawn when the model moves on.
    std::vector<EditLevel> drawn_levels;
    int drawn_current = -1;

    // Changed comes first because it fills the findings and the preview. The cursor then goes to
    // the level's start cell, or stays at (0, 0) when there is none, and Follow scrolls to it.
    EditorView(Editor& e, FONT* f, const EditorPlays& p) : editor(e), font(f), plays(p) {
        Changed();
        int sx, sy;
        if (editor.Level().Start(sx, sy)) {
            cx = sx;
            cy = sy;
        }
        Follow();
    }

    // At least one pixel: a 20-pixel tile at the last zoom step gives 20 / 32 = 0, and Mouse
    // divides by this width.
    int CellW() const { return std::max(1, editor.tile_w / ZOOMS[zoom]); }
    int CellH() const { return std::max(1, editor.tile_h / ZOOMS[zoom]); }

    void Say(const std::string& text) {
        message = text;
        message_left_ms = MESSAGE_MS;
    }

    // The preview and the findings again, after any change.
    void Changed() {
        // A smaller size or another level can leave the cursor outside, so it is pulled back to
        // the last column and row before anything uses it.
        const EditLevel& level = editor.Level();
        cx = std::min(cx, level.w - 1);
        cy = std::min(cy, level.h - 1);
        findings = editor.Findings();
        std::string why;
        // Dropped before the new one is tried, so that on either failure below `preview` is null
        // and DrawMap falls back to coloured cells instead of showing the old level.
        preview.reset();
        if (TooManyTargets(level)) {
            // The game's loader refuses such a list, ending the program:
            // the findings say so, and the level shows by its cells alone.
            Say("shown by its cells: more targets than the " + std::to_string(MAX_TARGETS) +
                " the game plays");
        } else if (!scratch.path.empty() && editor.WriteTrial(scratch.path, why)) {
            preview = std::make_unique<Levels>(scratch.path + "/" + LEVEL_LIST);
            TakeAct();
        } else {
            Say("cannot show the level: " + why);
        }
        // Taken even when no preview could be made. Otherwise Update would see a difference on the
        // next turn too, and would write the trial and repeat the message every turn.
        drawn_levels = editor.levels;
        drawn_current = editor.current;
    }

    static bool TooManyTargets(const EditLevel& level) {
        // Exactly MAX_TARGETS still passes; only one more is too many. Each comparison adds 0 or
        // 1, and the start cell does not count.
        long targets = 0;
        for (int y = 0; y < level.h; ++y) {
            for (int x = 0; x < level.w; ++x) {
                const CellKind kind = level.At(x, y);
                targets += kind == TROLL || kind == CHILD || kind == OLD_MAN;
            }
        }
        return targets > MAX_TARGETS;
    }

    // The preview's act: the pack's act of the level edited, as its first,
    // so that the level shows on its backdrop with its act's tiles.
    void TakeAct() {
        // Reading goes by the number of levels alone, so painting or choosing another level reuses
        // the acts already read. Without an acts file `problem` stays empty and the pack simply
        // has no acts, which is no error.
        if (acts_read_for != editor.levels.size()) {
            acts_read_for = editor.levels.size();
            pack_acts = Acts();
            const std::string file = BesideList(editor.pack.File(LEVEL_LIST), ACTS_FILE);
            std::string problem;
            if (access(file.c_str(), F_OK) == 0) {
                problem = PackFileProblem(editor.pack, ACTS_FILE);
                problem = !problem.empty() ? file + ": " + problem
                                           : pack_acts.Read(file, static_cast<int>(editor.levels.size()),
                                                            editor.tile_w, editor.tile_h);
            }
            if (!problem.empty()) {
                Say("shown without its acts: " + problem);
            }
        }
        const Act* act = pack_acts.Of(editor.current);
        preview->acts.acts.clear();
        if (act != nullptr) {
            // A copy, because pack_acts must keep the act's real place in the pack. The preview's
            // list holds a single level at index 0, so an act beginning at index 4 has to begin at
            // 0 here to cover it.
            Act first = *act;
            first.first = 0;
            preview->acts.acts.push_back(first);
        }
    }

    // The act of the level edited written beside the trial list, with the
    // files it names, so that test-play shows and plays the level in its
    // act's looks; none when the level has no act.
    bool WriteTrialAct(std::string& why) {
        const std::string file = scratch.path + "/" + ACTS_FILE;
        const Act* act = pack_acts.Of(editor.current);
        if (act == nullptr) {
            // An acts file may remain from test-playing another level, and this level would then
            // be played in that act's looks. When there is none, unlink fails harmlessly.
            unlink(file.c_str());
            return true;
        }
        // The act's own lines follow a new heading, since the trial list has just one level and
        // its act must begin at level 1 whatever its place in the pack.
        std::string text = "act 1\n";
        for (const std::string& line : act->lines) {
            text += line + "\n";
        }
        for (const std::string& name : act->files) {
            const std::string copy = scratch.path + "/" + name;
            if (IsFile(copy)) {
                continue;
            }
            std::string bytes;
            // Check, read and write in that order, stopping at the first that fails, so `why`
            // holds that step's reason. A name already in the scratch folder was skipped above and
            // is not copied again.
            why = PackFileProblem(editor.pack, name);
            if (!why.empty() ||
                !ReadWholeFile(editor.pack.File(name), MAX_PACK_FILE_BYTES, bytes, why) ||
                !ReplaceFile(copy, bytes, why)) {
                why = editor.pack.File(name) + ": " + why;
                return false;
            }
        }
        // Written after the files it names, so a copy that fails returns before the acts file is
        // replaced.
        if (!ReplaceFile(file, text, why)) {
            why = file + ": " + why;
            return false;
        }
        return true;
    }

    void StartNaming() {
        // Typing works on a copy: the level keeps its name until Enter hands `typed` to SetName,
        // so Esc has nothing to undo.
        naming = true;
        typed = editor.Level().name;
    }

    // A key while the name is typed: a character the font draws, Backspace,
    // Enter (the name set) or Esc (left as it was).
    void NamingKey(int k) {
        // Allegro's readkey packs the scancode above the low byte and the ASCII character into it.
        // Control keys are told by scancode, text by character.
        const int scancode = k >> 8;
        const int ascii = k & 0xff;
        if (scancode == KEY_ESC) {
            naming = false;
        } else if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) {
            naming = false;
            std::string refused = editor.SetName(typed);
            if (!refused.empty()) {
                Say("not named: " + refused);
            }
        } else if (scancode == KEY_BACKSPACE) {
            if (!typed.empty()) {
                typed.pop_back();
            }
        } else if (ascii >= ' ' && ascii <= '~' && typed.size() < MOST_NAME_CHARS) {
            // Only printable ASCII, ' ' to '~', gets here, and only below MOST_NAME_CHARS. Other
            // keys are dropped without a message, so no editor command runs while a name is typed.
            typed += static_cast<char>(ascii);
        }
    }

    // Keeps the cursor in view.
    void Follow() {
        // The cursor's cell is kept three cells from the view's edge, or a quarter of the view if
        // that is less. With 32-pixel cells the margin is 96: at column 20 and view_x 0, the
        // cell's right edge 672 passes 512 - 96 = 416, so view_x becomes 672 - 512 + 96 = 256 and
        // that edge lands on 416.
        const int px = cx * CellW(), py = cy * CellH();
        const int margin_x = std::min(VIEW_W / 4, 3 * CellW());
        const int margin_y = std::min(VIEW_H / 4, 3 * CellH());
        if (px < view_x + margin_x) {
            view_x = px - margin_x;
        } else if (px + CellW() > view_x + VIEW_W - margin_x) {
            view_x = px + CellW() - VIEW_W + margin_x;
        }
        if (py < view_y + margin_y) {
            view_y = py - margin_y;
        } else if (py + CellH() > view_y + VIEW_H - margin_y) {
            view_y = py + CellH() - VIEW_H + margin_y;
        }
        const int level_w = editor.Level().w * CellW(), level_h = editor.Level().h * CellH();
        // The margins may have scrolled past the level's ends, so this clamp comes last. A level
        // narrower than the view gives a negative limit, which the outer max turns into 0, keeping
        // it at the left.
        view_x = std::max(std::min(view_x, level_w - VIEW_W), 0);
        // A level lower than the view stands on its bottom edge: 320 pixels high gives view_y =
        // 320 - 544 = -224, so its top row is drawn at 224 and its last ends at 544.
        view_y = level_h <= VIEW_H ? level_h - VIEW_H : std::max(std::min(view_y, level_h - VIEW_H), 0);
    }

    // A positive `by` zooms out. The loop steps back while the next closer zoom already shows
    // everything: 20 x 15 cells of 32 pixels are 640 x 480 at full size, too wide, but 320 x 240
    // at half, so asking for a quarter ends at half.
    void Zoom(int by) {
        int z = std::max(0, std::min(ZOOM_COUNT - 1, zoom + by));
        // Never out further than the whole level fitting.
        while (by > 0 && z > 0 && editor.Level().w * std::max(1, editor.tile_w / ZOOMS[z - 1]) <= VIEW_W &&
               editor.Level().h * std::max(1, editor.tile_h / ZOOMS[z - 1]) <= VIEW_H) {
            --z;
        }
        zoom = z;
        Follow();
    }

    // Mouse passes cells it has not compared with the level's size, so the cursor moves only when
    // the editor's Paint returns true.
    void Paint(int x, int y, Tool t) {
        if (editor.Paint(x, y, t)) {
            cx = x;
            cy = y;
        }
    }

    // The level written into the scratch folder to be played: false, said
    // why, when it cannot be played as it stands.
    bool ReadyToPlay(const std::string& what) {
        // Only findings marked as errors stop play; the others are advice. `what` is the word that
        // completes the message, as in "cannot be played yet".
        for (const Finding& f : findings) {
            if (f.error) {
                Say("cannot be " + what + " yet: " + f.text);
                return false;
            }
        }
        std::string why;
        if (scratch.path.empty() || !editor.WriteTrial(scratch.path, why) ||
            !WriteTrialAct(why)) {
            Say("cannot be " + what + ": " + why);
            return false;
        }
        return true;
    }

    std::string TrialList() const { return scratch.path + "/" + LEVEL_LIST; }

    void TestPlay(bool from_cursor) {
        if (!ReadyToPlay("played")) {
            return;
        }
        // In the level's pixels at full tile size, not CellW, so the zoom has no effect: cell (3,
        // 2) with 32-pixel tiles gives (96, 64).
        Vec2f at(static_cast<float>(cx * editor.tile_w), static_cast<float>(cy * editor.tile_h));
        Demo won_run;
        bool won = plays.test_play(TrialList(), from_cursor ? &at : nullptr, &won_run);
        // Keys pressed during play would otherwise wait in the buffer and be taken as editor
        // commands on the next turn.
        clear_keybuf();
        std::string said;
        // A win from the cursor proves nothing about the level from its start, and test_play gives
        // no run for it, so only a full play is handed to Prove.
        if (won && !from_cursor) {
            editor.Prove(won_run, said);
        }
        Say(!won ? "back from test-play" : "won in test-play" + (said.empty() ? "" : "; " + said));
    }

    // W: the search starts on the level as it stands; edits wait for it.
    void AskWhetherWon() {
        if (ReadyToPlay("searched")) {
            win.Start(TrialList());
            // Shown gives -1 only without a search, so the first turn of the new one differs and
            // draws its bar. The empty message clears what was left on the status line.
            drawn_progress = -1;
            Say("");
        }
    }

    // While the search runs only the view moves: Escape stops it, and any
    // key that would change the level, or another level, says so.
    bool TakenWhileSearching(int scancode, bool ctrl) {
        // Returns whether Key may carry on with the key. For Esc that must be false, or the key
        // that stops the search would go on to leave the editor as well.
        if (scancode == KEY_ESC) {
            win.Stop();
            Say("search stopped");
            return false;
        }
        // Arrows count as view keys only without Ctrl, because Ctrl+arrows resize the level.
        const bool view_key = scancode == KEY_F1 || scancode == KEY_TAB ||
                              scancode == KEY_MINUS || scancode == KEY_MINUS_PAD ||
                              scancode == KEY_EQUALS || scancode == KEY_PLUS_PAD ||
                              (!ctrl && (scancode == KEY_LEFT || scancode == KEY_RIGHT ||
                                         scancode == KEY_UP || scancode == KEY_DOWN));
        if (!view_key) {
            Say("searching: the level waits (Esc stops the search)");
        }
        return view_key;
    }

    // The search's answer, once it comes: said, printed, a won run kept as
    // the proof and played back.
    void TakeAnswer(Turn& turn) {
        ProvingAnswer answer;
        // True once for each search: WinSearch hands over the answer and drops the search in the
        // same call, so the proof is kept and the run shown a single time.
        if (!win.Answered(answer)) {
            return;
        }
        turn.redraw = true;
        const std::string line = AnswerLine(editor.Level().map, answer);
        std::printf("%s\n", line.c_str());
        // Flushed so that the line is out before the run plays back, even when the output goes to
        // a pipe or a file, where it would be buffered.
        std::fflush(stdout);
        std::string said;
        if (answer.won) {
            editor.Prove(answer.run, said);
            plays.show_run(TrialList(), answer.run, answer.Text());
            clear_keybuf();
        }
        Say(answer.Text() + (said.empty() ? "" : "; " + said));
    }

    // The modes are tried in order: naming, the question about unsaved work, help, a running
    // search, then the commands. The first two swallow every key, so a letter typed into a name
    // cannot start a test-play.
    void Key(int k) {
        const int scancode = k >> 8;
        const bool ctrl = (key_shifts & KB_CTRL_FLAG) != 0;
        const bool shift = (key_shifts & KB_SHIFT_FLAG) != 0;
        EditLevel& level = editor.Level();
        if (naming) {
            NamingKey(k);
            return;
        }
        if (asking) {
            if (scancode == KEY_S) {
                std::string why;
                if (editor.Save(why)) {
                    leave = true;
                } else {
                    // A failed save also closes the question but does not leave, so the work stays
                    // open and the reason can be read on the status line.
                    Say("not saved: " + why);
                }
                asking = false;
            } else if (scancode == KEY_N) {
                leave = true;
            } else if (scancode == KEY_ESC) {
                asking = false;
            }
            return;
        }
        // Any key closes the help and then still does its work, except Esc, which would otherwise
        // leave the editor too. F1 is passed over because the switch below toggles the help:
        // closing it here would open it again there.
        if (help && scancode != KEY_F1) {
            help = false;
            if (scancode == KEY_ESC) {
                return;
            }
        }
        if (win.Searching() && !TakenWhileSearching(scancode, ctrl)) {
            return;
        }
        switch (scancode) {
        case KEY_ESC:
            if (editor.Dirty()) {
                asking = true;
            } else {
                leave = true;
            }
            return;
        case KEY_F1:
            help = !help;
            return;
        case KEY_F2:
            StartNaming();
            return;
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_UP:
        case KEY_DOWN: {
            int dx = scancode == KEY_LEFT ? -1 : scancode == KEY_RIGHT ? 1 : 0;
            int dy = scancode == KEY_UP ? -1 : scancode == KEY_DOWN ? 1 : 0;
            if (ctrl) {
                // Up makes the level taller: dy is -1 for Up, so the height asked for is h - (-1)
                // = h + 1. From 15 rows Ctrl+Up asks for 16 and Ctrl+Down for 14.
                editor.Resize(level.w + dx, level.h - dy);
            } else {
                cx = std::max(0, std::min(level.w - 1, cx + dx));
                cy = std::max(0, std::min(level.h - 1, cy + dy));
            }
            break;
        }
        case KEY_SPACE:
        case KEY_ENTER:
            Paint(cx, cy, tool);
            break;
        case KEY_BACKSPACE:
            Paint(cx, cy, Tool::ERASE);
            break;
        case KEY_1:
        case KEY_2:
        case KEY_3:
        case KEY_4:
        case KEY_5:
        case KEY_6:
            // Allegro numbers the digit keys in a row, so KEY_3 - KEY_1 is 2, the third tool.
            // TOOLS must keep the order the help text lists.
            tool = TOOLS[scancode - KEY_1];
            break;
        case KEY_MINUS:
        case KEY_MINUS_PAD:
            Zoom(+1);
            break;
        case KEY_EQUALS:
        case KEY_PLUS_PAD:
            Zoom(-1);
            break;
        case KEY_Z:
            // Undo is called only with Ctrl held, since && stops at the first false, and the
            // message appears only when it had nothing to take back. Plain Z does nothing; Redo
            // works alike.
            if (ctrl && !editor.Undo()) {
                Say("nothing to undo");
            }
            break;
        case KEY_Y:
            if (ctrl && !editor.Redo()) {
                Say("nothing to redo");
            }
            break;
        case KEY_S:
            if (ctrl) {
                std::string why;
                Say(editor.Save(why) ? "saved in " + editor.pack.folder : "not saved: " + why);
            }
            break;
        case KEY_F5:
        case KEY_F6:
            editor.SetKills(level.kills + (scancode == KEY_F6 ? 1 : -1));
            break;
        case KEY_F7:
        case KEY_F8:
            editor.SetTime(level.time + (scancode == KEY_F8 ? 1 : -1));
            break;
        case KEY_PGUP:
        case KEY_PGDN:
            if (ctrl) {
                editor.MoveLevel(scancode == KEY_PGUP ? -1 : 1);
            } else {
                editor.Choose(editor.current + (scancode == KEY_PGUP ? -1 : 1));
            }
            break;
        case KEY_N:
            if (ctrl) {
                editor.AddLevel();
            }
            break;
        case KEY_D:
            if (ctrl) {
                editor.DuplicateLevel();
            }
            break;
        case KEY_DEL:
            if (ctrl && !editor.RemoveLevel()) {
                Say("the pack's last level stays");
            }
            break;
        case KEY_TAB:
            JumpToFinding();
            break;
        case KEY_T:
            TestPlay(shift);
            break;
        case KEY_W:
            AskWhetherWon();
            break;
        default:
            break;
        }
        Follow();
    }

    void JumpToFinding() {
        // Findings about the level as a whole have a negative cx and no cell to go to, so they are
        // left out. The pointers stay good because `findings` is not rebuilt within this method.
        std::vector<const Finding*> placed;
        for (const Finding& f : findings) {
            if (f.cx >= 0) {
                placed.push_back(&f);
            }
        }
        if (placed.empty()) {
            Say(findings.empty() ? "no findings" : "the findings are of the level as a whole");
            return;
        }
        // The counter only grows and the remainder picks the entry: with three placed findings,
        // counts 0 to 4 give entries 0, 1, 2, 0, 1. It also stays in range when the list becomes
        // shorter.
        const Finding& f = *placed[static_cast<std::size_t>(next_finding++) % placed.size()];
        cx = f.cx;
        cy = f.cy;
        Say(f.text);
    }

    // The mouse: the cell under it, painted while a button is held.
    bool Mouse() {
        Placement p = FitFrame(SCREEN_W, SCREEN_H);
        // The frame can have no size on the screen, and the next step divides by it.
        if (p.w <= 0 || p.h <= 0) {
            return false;
        }
        // From the window's pixels to the frame's: when the frame is shown at twice its size from
        // p.x = 0, mouse_x 100 gives fx 50.
        const int fx = (mouse_x - p.x) * FRAME_W / p.w, fy = (mouse_y - p.y) * FRAME_H / p.h;
        // No painting while the search plays the level as it stands.
        const int buttons = win.Searching() ? 0 : mouse_b & 3;
        if (buttons == 0) {
            // Released, or a search has begun: the open stroke is closed once, and mouse_held
            // keeps later idle turns from closing it again.
            if (mouse_held != 0) {
                editor.EndStroke();
                mouse_held = 0;
            }
            return false;
        }
        // Leaving the map with the button down paints nothing but keeps the stroke open, so coming
        // back continues the same one.
        if (fx < 0 || fy < 0 || fx >= VIEW_W || fy >= VIEW_H) {
            return false;
        }
        const int x = (fx + view_x) / CellW(), y = (fy + view_y) / CellH();
        // The stroke must be open before its first Paint. Its buttons are fixed here, so pressing
        // or changing another button midway does not switch between painting and erasing; with
        // both down at the start, the left one decides.
        if (mouse_held == 0) {
            editor.BeginStroke();
            mouse_held = buttons;
        }
        Paint(x, y, (mouse_held & 1) != 0 ? tool : Tool::ERASE);
        return true;
    }

    void Update(Turn& turn) {
        while (keypressed()) {
            Key(readkey());
            turn.redraw = true;
        }
        // Mouse must stand first: with the operands swapped, a key that had already asked for a
        // redraw would short-circuit the call and the turn's painting would be lost.
        turn.redraw = Mouse() || turn.redraw;
        // Compared after all of the turn's input, so several edits cost one rebuild. Comparing
        // whole levels also catches undo, redo and moves in the list without each command having
        // to report them.
        if (editor.levels != drawn_levels || editor.current != drawn_current) {
            Changed();
            turn.redraw = true;
        }
        if (win.Searching()) {
            TakeAnswer(turn);
            RedrawSearchBar(turn);
        }
        if (message_left_ms > 0) {
            // Counted in the turns' own time: at 20 ms a turn, 4000 ms last 200 turns. The redraw
            // at the end is needed to wipe the text.
            message_left_ms -= turn.pace_ms;
            if (message_left_ms <= 0) {
                message.clear();
                turn.redraw = true;
            }
        }
    }

    // The bar again when it has grown by a step: not every turn, which
    // would take the search's cores for drawing.
    void RedrawSearchBar(Turn& turn) {
        // Whole steps from 0 to 100 while searching, with 101 added while judging: a quarter done
        // is 25, then 126. A search at its end (100) thus differs from judging at its start (101),
        // and the changed label is drawn.
        const int shown = win.Shown();
        if (shown != drawn_progress) {
            drawn_progress = shown;
            turn.redraw = true;
        }
    }

    void DrawMap(BITMAP* view) {
        const EditLevel& level = editor.Level();
        clear_to_color(view, makecol(255, 255, 255));
        const int cw = CellW(), ch = CellH();
        // The preview draws at full tile size, so it serves only the closest zoom. Farther out, or
        // without a preview, the cells are filled with their legend colours.
        if (zoom == 0 && preview != nullptr) {
            // As the level plays: its act's backdrop, its tiles and the
            // figures' first frames.
            preview->DrawBackground(view_x, view_y, 0, view);
            preview->Draw(view_x, view_y, 0, {}, view);
            for (int y = 0; y < level.h; ++y) {
                for (int x = 0; x < level.w; ++x) {
                    const Animation* figure = level.At(x, y) == TROLL     ? &troll
                                              : level.At(x, y) == CHILD   ? &child
                                              : level.At(x, y) == OLD_MAN ? &old
                                              : level.At(x, y) == START   ? &player
                                                                          : nullptr;
                    if (figure == nullptr || figure->frame_count == 0) {
                        continue;
                    }
                    // Targets stand at the middle of their cell, the player at its left edge,
                    // where TestPlay also puts him: for column 3 of 32 pixels that is 112 and 96.
                    // All have their feet on the cell's bottom line.
                    const int feet_x = x * cw + (level.At(x, y) == START ? 0 : cw / 2);
                    figure->Draw2(feet_x - view_x, (y + 1) * ch - view_y, 0, 1, view);
                }
            }
            // A wall cell with no wall beside it shows no tile in play, but
            // stands all the same.
            for (int y = 0; y < level.h; ++y) {
                for (int x = 0; x < level.w; ++x) {
                    // The level's left and right edges count as no wall, so a wall alone in a
                    // one-column level is outlined too. Walls above or below make no difference.
                    if (level.At(x, y) == WALL && (x == 0 || level.At(x - 1, y) != WALL) &&
                        (x + 1 == level.w || level.At(x + 1, y) != WALL)) {
                        rect(view, x * cw - view_x + 2, y * ch - view_y + 2,
                             (x + 1) * cw - view_x - 3, (y + 1) * ch - view_y - 3,
                             makecol(90, 90, 90));
                    }
                }
            }
        } else {
            for (int y = 0; y < level.h; ++y) {
                for (int x = 0; x < level.w; ++x) {
                    // Indexed by the cell's kind, so LEGEND has to list its entries in the order
                    // of CellKind.
                    const LegendEntry& e = LEGEND[level.At(x, y)];
                    if (e.kind != EMPTY) {
                        rectfill(view, x * cw - view_x, y * ch - view_y, (x + 1) * cw - view_x - 1,
                                 (y + 1) * ch - view_y - 1, makecol(e.r, e.g, e.b));
                    }
                }
            }
        }
        const int grid = makecol(200, 200, 220);
        // Narrower cells would be mostly grid: 32-pixel tiles keep it down to an eighth (4 pixels)
        // and lose it at a sixteenth (2).
        if (cw >= 4) {
            for (int x = 0; x <= level.w; ++x) {
                vline(view, x * cw - view_x, -view_y, level.h * ch - view_y, grid);
            }
            for (int y = 0; y <= level.h; ++y) {
                hline(view, -view_x, y * ch - view_y, level.w * cw - view_x, grid);
            }
        }
        for (const Finding& f : findings) {
            if (f.cx >= 0) {
                // One pixel outside the cell, while the cursor's double frame lies inside it, so
                // both can be seen when the cursor stands on a finding.
                rect(view, f.cx * cw - view_x - 1, f.cy * ch - view_y - 1,
                     (f.cx + 1) * cw - view_x, (f.cy + 1) * ch - view_y,
                     f.error ? makecol(255, 0, 0) : makecol(230, 150, 0));
            }
        }
        const int blue = makecol(0, 64, 255);
        rect(view, cx * cw - view_x, cy * ch - view_y, (cx + 1) * cw - view_x - 1,
             (cy + 1) * ch - view_y - 1, blue);
        rect(view, cx * cw - view_x + 1, cy * ch - view_y + 1, (cx + 1) * cw - view_x - 2,
             (cy + 1) * ch - view_y - 2, blue);
    }

    int LineH() const { return text_height(font) + 2; }

    // `text` from `y` down in the panel, broken at spaces to fit; the y
    // below it.
    int Text(BITMAP* frame, const std::string& text, int y, int colour) {
        const int width = FRAME_W - PANEL_X - 4;
        std::string rest = text;
        while (!rest.empty()) {
            std::size_t fit = rest.size();
            // A line too wide is cut at its last space, then at the one before, and so on; a word
            // with no space loses one character at a time. Stopping at 1 makes each pass use up at
            // least one character, so the outer loop ends however narrow the panel is.
            while (fit > 1 && text_length(font, rest.substr(0, fit).c_str()) > width) {
                std::size_t space = rest.rfind(' ', fit - 1);
                fit = space != std::string::npos && space > 0 ? space : fit - 1;
            }
            textout_ex(frame, font, rest.substr(0, fit).c_str(), PANEL_X, y, colour, -1);
            y += LineH();
            // Skips the space at the break so the next line does not begin with it: "kills 3 of 5
            // targets" cut at 12 leaves "targets" from 13.
            rest = rest.substr(std::min(rest.size(), fit + (fit < rest.size() && rest[fit] == ' ')));
        }
        return y;
    }

    void Draw(BITMAP* frame) {
        // A sub-bitmap shares the frame's pixels but clips to its own edges, so cells partly
        // scrolled out do not spill over. Destroying it leaves the frame's pixels alone.
        BITMAP* view = create_sub_bitmap(frame, 0, 0, VIEW_W, VIEW_H);
        DrawMap(view);
        destroy_bitmap(view);
        rectfill(frame, VIEW_W, 0, FRAME_W - 1, FRAME_H - 1, makecol(235, 235, 240));
        rectfill(frame, 0, VIEW_H, VIEW_W - 1, FRAME_H - 1, makecol(235, 235, 240));
        const int ink = makecol(20, 20, 40);
        const EditLevel& level = editor.Level();
        int y = 8;
        y = Text(frame, editor.pack.Title() + (editor.Dirty() ? " *" : ""), y, ink);
        y = Text(frame, "level " + std::to_string(editor.current + 1) + " of " +
                            std::to_string(editor.levels.size()) + ": " + level.map,
                 y, ink);
        y = DrawName(frame, y, ink);
        y = Text(frame, "kills " + std::to_string(level.kills) + " of " +
                            std::to_string(level.Targets()) + " targets",
                 y, ink);
        y = Text(frame, "time limit " + std::to_string(level.time) + " s", y, ink);
        y = Text(frame, "size " + std::to_string(level.w) + " x " + std::to_string(level.h), y, ink);
        y = Text(frame, std::string("tool: ") + ToolName(tool), y, ink);
        y = Text(frame, "cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ")", y, ink);
        y += LineH();
        y = Text(frame, findings.empty() ? "no findings" : "findings (Tab):", y, ink);
        for (const Finding& f : findings) {
            // Ends the list near the bottom to leave room for the key hint; findings not shown can
            // still be reached with Tab.
            if (y > FRAME_H - 3 * LineH()) {
                break;
            }
            std::string where = f.cx >= 0 ? "(" + std::to_string(f.cx) + ", " +
                                                std::to_string(f.cy) + ") "
                                          : "";
            y = Text(frame, where + f.text, y, f.error ? makecol(200, 0, 0) : makecol(160, 100, 0));
        }
        Text(frame, "F1: keys", FRAME_H - 2 * LineH(), ink);
        textout_ex(frame, font, message.c_str(), 8, VIEW_H + 8, ink, -1);
        win.Draw(frame, font, 8, VIEW_H + 8 + LineH(), VIEW_W - 16);
        // The boxes come last to lie over everything else, and help hides the question when both
        // are set.
        if (help) {
            DrawBox(frame, std::vector<std::string>(std::begin(HELP), std::end(HELP)));
        } else if (asking) {
            DrawBox(frame, {"This pack has unsaved changes.",
                            "S: save and leave   N: leave without saving   Esc: stay"});
        }
    }

    // The level's name, or the name being typed with what ends it.
    int DrawName(BITMAP* frame, int y, int ink) {
        if (naming) {
            y = Text(frame, "name: " + typed + "_", y, makecol(200, 0, 0));
            return Text(frame, "Enter: set it  Esc: as it was", y, ink);
        }
        const std::string& name = editor.Level().name;
        return Text(frame, "name: " + (name.empty() ? std::string("none (F2)") : name), y, ink);
    }

    void DrawBox(BITMAP* frame, const std::vector<std::string>& lines) {
        // The 24 pixels are 12 above and 12 below the text. Lines are drawn as given, without
        // breaking, so callers keep them short enough for the frame.
        const int h = static_cast<int>(lines.size()) * LineH() + 24;
        const int top = (FRAME_H - h) / 2;
        rectfill(frame, 12, top, FRAME_W - 12, top + h, makecol(0, 0, 255));
        rect(frame, 12, top, FRAME_W - 12, top + h, makecol(255, 255, 255));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            textout_ex(frame, font, lines[i].c_str(), 24, top + 12 + static_cast<int>(i) * LineH(),
                       makecol(255, 255, 255), -1);
        }
    }
};

} // namespace

void EditLevels(Editor& editor, FONT* font, Input& input, const EditorPlays& plays) {
    // Shared because both callbacks need the same view and std::function copies what it holds. The
    // scratch folder is deleted with the last of these copies.
    auto view = std::make_shared<EditorView>(editor, font, plays);
    Screen screen;
    screen.enter = [] { clear_keybuf(); };
    screen.update = [view](Turn& turn) {
        view->Update(turn);
        return view->leave ? Done() : Stay();
    };
    screen.draw = [view](BITMAP* frame) { view->Draw(frame); };
    RunScreens(screen, input);
    input.Latch(Action::QUIT);
}
