// The font, the picture screens, the sounds, and the high-score table and
// the game-won marker, the state files the game reads as words.
#include "check/checks.h"

#include "core/fileread.h"
#include "core/fontcheck.h"
#include "core/wavcheck.h"

#include <iterator>
#include <unistd.h>
#include <vector>

void CheckFont(Report& report) {
    if (!IsFile(FONT_FILE)) {
        report.Error(FONT_FILE, 0, NotAFile(FONT_FILE, "the game draws all its text with this font"));
        return;
    }
    // The game's own check: a file it refuses, the checker refuses with its reason.
    std::string why;
    DATAFILE* data = LoadFontDatafile(FONT_FILE, why);
    if (data == nullptr) {
        report.Error(FONT_FILE, 0, "cannot be read as the game's font: " + why);
        return;
    }
    unload_datafile(data);
}

void CheckPictures(Report& report, Images& images) {
    const int SCREEN_WIDTH = 800;
    const int SCREEN_HEIGHT = 600;
    for (const char* picture : PICTURES) {
        const ImageResult& r = images.Check(picture);
        if (!r.ok) {
            report.Error(picture, 0, r.problem);
        } else if (r.w != SCREEN_WIDTH || r.h != SCREEN_HEIGHT) {
            report.Note(picture, 0,
                        "is " + std::to_string(r.w) + " x " + std::to_string(r.h) +
                            ", not the screen's 800 x 600");
        }
    }
}

void CheckSounds(Report& report) {
    std::vector<const char*> files(std::begin(EFFECT_FILES), std::end(EFFECT_FILES));
    files.insert(files.end(), std::begin(MUSIC_FILES), std::end(MUSIC_FILES));
    for (const char* file : files) {
        if (!IsFile(file)) {
            report.Error(file, 0, NotAFile(file, "the game loads every sound at start-up"));
            continue;
        }
        // The game's own check, then the library's reader, as the game loads it.
        std::string why;
        SAMPLE* sample = WavFileIsSound(file, why) ? load_wav(file) : nullptr;
        if (sample == nullptr) {
            report.Error(file, 0, "cannot be loaded as a sound" + (why.empty() ? "" : ": " + why));
            continue;
        }
        destroy_sample(sample);
    }
}

// The game reads alternate names and scores and stops at the first name whose
// score it cannot read.
void CheckHighScores(Report& report) {
    if (!IsFile(TABLE_FILE)) {
        return;
    }
    TokenFile in(TABLE_FILE, true);
    int entries = 0;
    while (!in.AtEnd()) {
        const Token& name = in.Take();
        ++entries;
        if (entries == KEPT_ROWS + 1) {
            report.Warning(
                TABLE_FILE, name.line,
                "more than seven entries: the game shows and keeps only the first seven");
        }
        int score;
        if (in.AtEnd()) {
            report.Warning(TABLE_FILE, name.line,
                           Quoted(name.text) + " has no score after it: the game scores it 0");
            break;
        }
        const Token& word = in.Take();
        if (!ParseInt(word.text, score)) {
            report.Warning(TABLE_FILE, word.line,
                           Quoted(word.text) + " is not a score for " + Quoted(name.text) +
                               ": the game scores it 0 and stops reading the table here");
            break;
        }
    }
}

void CheckGameWon(Report& report) {
    if (!IsFile(MARKER_FILE)) {
        return;
    }
    TokenFile in(MARKER_FILE, true);
    if (in.AtEnd()) {
        report.Note(MARKER_FILE, 1, "is empty, so level skipping stays locked");
    } else if (in.Peek().text != "toggle") {
        report.Note(MARKER_FILE, in.Peek().line,
                    "its first word is " + Quoted(in.Peek().text) +
                        ", not 'toggle', so level skipping stays locked");
    }
}
