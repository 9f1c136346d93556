#include "core/fittext.h"

#include <algorithm>

namespace {

const std::string ELLIPSIS = "...";
// A word is not shortened below this: fewer characters say nothing.
const std::size_t SHORTEST_WORD = 12;

int Width(FONT* font, const std::string& text) {
    return text_length(font, text.c_str());
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string::size_type at = 0;
    while (at < text.size()) {
        std::string::size_type space = text.find(' ', at);
        std::string::size_type end = space == std::string::npos ? text.size() : space;
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return words;
}

// The longest start of `word` that fits `width`, ending after a '/' when
// one falls in its second half; 0 when not even a character fits.
std::size_t PieceLength(FONT* font, const std::string& word, int width) {
    std::size_t fits = 0;
    while (fits < word.size() && Width(font, word.substr(0, fits + 1)) <= width) {
        ++fits;
    }
    std::string::size_type slash = fits == 0 ? std::string::npos : word.rfind('/', fits - 1);
    if (fits < word.size() && slash != std::string::npos && slash + 1 > fits / 2) {
        return slash + 1;
    }
    return fits;
}

std::vector<std::string> Broken(const std::vector<std::string>& words, FONT* font, int width) {
    std::vector<std::string> lines;
    std::string line;
    for (std::string word : words) {
        std::string longer = line.empty() ? word : line + " " + word;
        if (Width(font, longer) <= width) {
            line = longer;
            continue;
        }
        if (Width(font, word) > width) {
            // A word too long for any line fills the rest of this one first.
            std::string lead = line.empty() ? "" : line + " ";
            while (Width(font, lead + word) > width) {
                std::size_t piece = PieceLength(font, word, width - Width(font, lead));
                if (piece == 0 && lead.empty()) {
                    piece = 1;
                }
                if (piece > 0 || !lead.empty()) {
                    lines.push_back(lead + word.substr(0, piece));
                }
                word = word.substr(piece);
                lead.clear();
            }
            line = word;
            continue;
        }
        lines.push_back(line);
        line = word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// `word` without `cut` of its characters, taken from a third of the way in:
// its end, a file's name, is what tells most.
std::string Shortened(const std::string& word, std::size_t cut) {
    std::size_t keep =
        word.size() > cut + ELLIPSIS.size() ? word.size() - cut - ELLIPSIS.size() : SHORTEST_WORD;
    keep = std::max(keep, SHORTEST_WORD);
    std::size_t head = keep / 3;
    return word.substr(0, head) + ELLIPSIS + word.substr(word.size() - (keep - head));
}

} // namespace

std::vector<std::string> FitLines(const std::string& text, FONT* font, int width,
                                  std::size_t most) {
    std::vector<std::string> words = Words(text);
    std::vector<std::string> lines = Broken(words, font, width);
    while (lines.size() > most) {
        auto longest = std::max_element(
            words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        if (longest == words.end() || longest->size() <= SHORTEST_WORD + ELLIPSIS.size()) {
            lines.resize(most);
            if (!lines.empty()) {
                std::string& last = lines.back();
                while (!last.empty() && Width(font, last + ELLIPSIS) > width) {
                    last.pop_back();
                }
                last += ELLIPSIS;
            }
            break;
        }
        // The fewest characters cut that make the text fit, or as many as
        // the word can lose, then the next longest word.
        const std::string whole = *longest;
        std::size_t low = 1, high = whole.size();
        while (low < high) {
            std::size_t cut = (low + high) / 2;
            *longest = Shortened(whole, cut);
            if (Broken(words, font, width).size() <= most) {
                high = cut;
            } else {
                low = cut + 1;
            }
        }
        *longest = Shortened(whole, low);
        lines = Broken(words, font, width);
    }
    return lines;
}

bool FontDraws(const std::string& text) {
    for (unsigned char c : text) {
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    return true;
}
