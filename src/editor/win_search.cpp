#include "editor/win_search.h"

#include "core/datafiles.h"
#include "proving/tolerance.h"

#include <algorithm>

void WinSearch::Start(const std::string& level_list) {
    // The level is loaded here, on the thread that loads and frees the
    // game's files; the search plays copies of it.
    Run loaded(level_list);
    search = std::make_unique<ProvingSearch>(loaded, 0, 0, Tolerance::FreshSeed());
}

void WinSearch::Stop() {
    search.reset();
}

bool WinSearch::Answered(ProvingAnswer& answer) {
    if (search == nullptr || !search->Done()) {
        return false;
    }
    answer = search->Answer();
    search.reset();
    return true;
}

namespace {

// The steps the bar grows by.
const int BAR_STEPS = 100;

} // namespace

int WinSearch::Shown() const {
    if (search == nullptr) {
        return -1;
    }
    return static_cast<int>(search->Progress() * BAR_STEPS) + (search->Judging() ? BAR_STEPS + 1 : 0);
}

void WinSearch::Draw(BITMAP* frame, FONT* font, int x, int y, int w) const {
    if (search == nullptr) {
        return;
    }
    const int ink = makecol(20, 20, 40);
    const char* what = search->Judging() ? "Judging its timing" : "Searching for a win";
    const char* stop = "Esc: stop";
    // The label, the bar and the key on one line.
    const int bar_x = x + text_length(font, "Searching for a win") + 12;
    const int bar_w = w - (bar_x - x) - text_length(font, stop) - 12;
    const int h = std::max(6, text_height(font) - 2);
    textout_ex(frame, font, what, x, y, ink, -1);
    textout_ex(frame, font, stop, x + w - text_length(font, stop), y, ink, -1);
    const int filled =
        static_cast<int>(std::clamp(search->Progress(), 0.0, 1.0) * std::max(0, bar_w - 4));
    rect(frame, bar_x, y, bar_x + bar_w - 1, y + h - 1, ink);
    if (filled > 0) {
        rectfill(frame, bar_x + 2, y + 2, bar_x + 1 + filled, y + h - 3, makecol(0, 160, 60));
    }
}

std::string AnswerLine(const std::string& map, const ProvingAnswer& answer) {
    return map + ": " + answer.Text();
}
