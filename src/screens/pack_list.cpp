/*
 * Keeps a cursor over the packs found and draws the part of the list around it, with the
 * description of the pack under the cursor. ChoosePack hands moving, choosing and drawing to the
 * shared list screen as functions that all work on the caller's menu, so the cursor is still where
 * the player left it afterwards.
 */
#include "screens/pack_list.h"

#include "core/fittext.h"
#include "core/frame.h"
#include "loop/list_screen.h"

#include <algorithm>

void PackMenu::Move(int step) {
    int n = static_cast<int>(packs.size());
    if (n > 0) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again. With three packs, Up from 0 gives -1, then 2, the last one.
        cursor = ((cursor + step) % n + n) % n;
    }
}

int PackMenu::Chosen() const {
    return packs.empty() ? -1 : cursor;
}

// An empty author or version is left out together with the words around it.
std::string PackMenu::Text(const Pack& pack) {
    std::string text = pack.Title();
    if (!pack.author.empty()) {
        text += "  by " + pack.author;
    }
    if (!pack.version.empty()) {
        text += "  (version " + pack.version + ")";
    }
    return text;
}

// The heading, the lines and the description below them, and the help.
static const int FIRST_LINE_Y = 90;
static const int LINE_STEP = 36;
// Eight lines from 90, 36 apart, end at 342, above the description; its three lines, 30 apart, end
// at 450, above the help.
static const int LINES_SHOWN = 8;
static const int DESCRIPTION_Y = 390;
static const int DESCRIPTION_LINES = 3;
static const int HELP_Y = 500;
static const int TEXT_WIDTH = FRAME_W - 80;

// A line of the font's width at most, cut with "..." where it is longer.
static std::string Fitted(const std::string& text, FONT* f) {
    if (text_length(f, text.c_str()) <= TEXT_WIDTH) {
        return text;
    }
    std::string cut = text;
    // The dots are measured with the text, so the finished line fits, not just the part before
    // them.
    while (!cut.empty() && text_length(f, (cut + "...").c_str()) > TEXT_WIDTH) {
        cut.pop_back();
    }
    return cut + "...";
}

void DrawPackMenu(BITMAP* back, FONT* f, const PackMenu& menu, const Bindings& bindings) {
    int black = makecol(0, 0, 0);
    int red = makecol(255, 0, 0);
    int x = FRAME_W / 2;
    clear_to_color(back, makecol(255, 255, 255));
    textout_centre_ex(back, f, "Level packs", x, 20, black, -1);
    if (menu.packs.empty()) {
        textout_centre_ex(back, f, "No level packs yet", x, 200, black, -1);
        int y = 260;
        std::vector<std::string> lines = {"Put a pack's folder in"};
        for (const std::string& folder : menu.folders) {
            lines.push_back(folder);
        }
        lines.push_back("or install one with infamy --install-pack FILE.zip");
        for (const std::string& line : lines) {
            textout_centre_ex(back, f, Fitted(line, f).c_str(), x, y, black, -1);
            y += 30;
        }
        textout_centre_ex(back, f, ListHelp(bindings, f, false).c_str(), x, HELP_Y, black, -1);
        // Leaving here matters: the code below looks up the pack under the cursor, which an empty
        // list does not have.
        return;
    }
    int count = static_cast<int>(menu.packs.size());
    // The cursor stays in view, as near the middle as the ends allow.
    int first = std::max(0, std::min(menu.cursor - LINES_SHOWN / 2, count - LINES_SHOWN));
    for (int i = first; i < std::min(count, first + LINES_SHOWN); ++i) {
        textout_centre_ex(back, f, Fitted(PackMenu::Text(menu.packs[i]), f).c_str(), x,
                          FIRST_LINE_Y + LINE_STEP * (i - first), i == menu.cursor ? red : black,
                          -1);
    }
    std::vector<std::string> about =
        FitLines(menu.packs[menu.cursor].description, f, TEXT_WIDTH);
    for (int i = 0; i < std::min(static_cast<int>(about.size()), DESCRIPTION_LINES); ++i) {
        textout_centre_ex(back, f, about[i].c_str(), x, DESCRIPTION_Y + 30 * i, black, -1);
    }
    textout_centre_ex(back, f, ListHelp(bindings, f, true).c_str(), x, HELP_Y, black, -1);
}

int ChoosePack(PackMenu& menu, FONT* f, Input& input) {
    return ChooseInList({[&menu](int step) { menu.Move(step); }, [&menu] { return menu.Chosen(); }},
                        [&menu, f, &input](BITMAP* frame) {
                            DrawPackMenu(frame, f, menu, input.bindings);
                        },
                        input);
}
