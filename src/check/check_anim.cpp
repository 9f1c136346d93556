// Animation files: a frame count, then an image name and a duration in
// animation ticks for every frame.
#include "check/checks.h"

#include "anim/anim.h"

// Walks an animation file word by word, reporting problems at their lines and going on wherever
// the next frame can still be found. A file that is absent, refused or empty, or whose frame count
// is unusable, ends the check at once, since nothing after it could be counted. TokenFile hands
// out the words, Images judges each named picture, and TakeNumber reads the durations so that one
// left out does not shift the frames after it.
void CheckAnimation(const std::string& file, Report& report, Images& images) {
    if (!IsFile(file)) {
        report.Error(file, 0, NotAFile(file, "the game loads this animation at the start of a run"));
        return;
    }
    TokenFile in(file);
    if (!in.refused.empty()) {
        report.Error(file, 0, in.refused);
        return;
    }
    if (in.AtEnd()) {
        report.Error(file, 1, "frame count is missing: the file is empty");
        return;
    }
    const Token& count_word = in.Take();
    int count;
    if (!ParseInt(count_word.text, count)) {
        report.Error(file, count_word.line, "frame count " + NotANumber(count_word.text));
        return;
    }
    if (count <= 0) {
        report.Error(file, count_word.line, "frame count " + count_word.text + " is not 1 or more");
        return;
    }
    long long tic_sum = 0;
    bool durations_sound = true;
    for (int i = 1; i <= count; ++i) {
        std::string frame = "frame " + std::to_string(i);
        if (in.AtEnd()) {
            report.Error(file, in.last_line,
                         frame + " of " + std::to_string(count) +
                             ": image name is missing at the end of the file");
            return;
        }
        // Asked after the end of the file, because Peek needs a word to stand on. A count above
        // MAX_FRAMES is therefore told only once the words for the extra frame are really there.
        if (i > MAX_FRAMES) {
            report.Error(file, in.Peek().line,
                         "more than " + std::to_string(MAX_FRAMES) +
                             " frames: the game refuses the file");
            return;
        }
        const Token& name = in.Take();
        const ImageResult& image = images.Check(name.text);
        if (!image.ok) {
            report.Error(file, name.line,
                         frame + ": image " + Quoted(name.text) + " " + image.problem);
        }
        int tics = 0, line = 0;
        NumberRead read = TakeNumber(in, file, frame + ": duration", report, tics, line);
        if (read == GOT && tics < 0) {
            report.Error(file, line, frame + ": duration " + std::to_string(tics) + " is below 0");
        }
        // One bad duration makes the total meaningless. With durations 0, x, 0 the sum is 0, but x
        // has been reported already, so the check for an all-zero cycle stays quiet.
        durations_sound = durations_sound && read == GOT && tics >= 0;
        tic_sum += tics > 0 ? tics : 0;
        // MISSING with words left means the next word names an image, so the loop goes on and
        // takes it as the next frame's.
        if (read == MISSING && in.AtEnd()) {
            return;
        }
    }
    // The cycle would be 0 ticks long, with no frame to show at any time.
    if (durations_sound && tic_sum == 0) {
        report.Error(file, count_word.line,
                     "every frame lasts 0 ticks: at least one needs a duration above 0");
    }
    if (!in.AtEnd()) {
        report.Warning(file, in.Peek().line,
                       "text after the last frame is ignored by the game: " +
                           Quoted(in.Peek().text));
    }
}
