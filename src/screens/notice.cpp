/*
 * Breaks the given lines to the frame's width, draws them as one block centred on the dimmed
 * frame, and can keep that picture up for a set time.
 */
#include "screens/notice.h"

#include "core/fittext.h"
#include "core/frame.h"
#include "loop/screen_loop.h"
#include "screens/pause.h"

void DrawNotice(BITMAP* frame, FONT* font, const std::vector<std::string>& lines) {
    const int MARGIN = 40;
    DimFrame(frame);
    std::vector<std::string> fitted;
    for (const std::string& line : lines) {
        for (const std::string& part : FitLines(line, font, FRAME_W - 2 * MARGIN)) {
            fitted.push_back(part);
        }
    }
    // Lines are one and a half letter heights apart: letters 20 high give a step of 30. The block
    // is centred by the count after breaking, not by the lines passed in.
    int step = text_height(font) + text_height(font) / 2;
    int y = (FRAME_H - step * static_cast<int>(fitted.size())) / 2;
    int white = makecol(255, 255, 255);
    for (const std::string& line : fitted) {
        textout_centre_ex(frame, font, line.c_str(), FRAME_W / 2, y, white, -1);
        y += step;
    }
}

void ShowNotice(const std::vector<std::string>& lines, FONT* font, Input& input, int ms) {
    RunScreens(Still([&](BITMAP* frame) { DrawNotice(frame, font, lines); }, ms), input);
}
