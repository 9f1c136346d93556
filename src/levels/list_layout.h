// The level list's layout, as every reader of it but the game's own loader
// takes it (the pack's guards, the checker, the editor): the left, middle and
// right tiles' names, the level count, then each level's map name, kill count
// and time limit. The words stand apart by any white space, each with its line
// for a message (core/tokens.h); a word's place alone says what it is.
#pragma once

#include "core/tokens.h"

#include <cstddef>
#include <string>

constexpr int LIST_TILES = 3;
// What each tile of the list is, in the list's order.
constexpr const char* TILE_ROLES[LIST_TILES] = {"left", "middle", "right"};
// The tile whose size is the cells' size.
constexpr int MIDDLE_TILE = 1;

// One level's words; a null word is one the file ends before.
class ListRecord {
  public:
    const Token* map = nullptr;
    const Token* kills = nullptr;
    const Token* time = nullptr;
};

class ListLayout {
  public:
    // The list's words, read bounded as the game reads it: `refused` says why
    // it is not read at all, `last_line` is where a missing word is told.
    TokenFile words;

    explicit ListLayout(const std::string& file) : words(file) {}

    // The word at `at` (from 0), or null past the end.
    const Token* Word(std::size_t at) const {
        return at < words.tokens.size() ? &words.tokens[at] : nullptr;
    }
    // The name of tile `t` (0 left, 1 middle, 2 right).
    const Token* Tile(int t) const { return Word(static_cast<std::size_t>(t)); }
    const Token* CountWord() const { return Word(LIST_TILES); }
    // The level count when its word is a whole number (ParseInt), else -1.
    int Count() const {
        int count = 0;
        return CountWord() != nullptr && ParseInt(CountWord()->text, count) ? count : -1;
    }
    // Where the first level's words start.
    static constexpr std::size_t FIRST_RECORD = LIST_TILES + 1;
    static constexpr std::size_t RECORD_WORDS = 3;
    // The words of the level whose map name stands at `at`.
    ListRecord RecordAt(std::size_t at) const { return {Word(at), Word(at + 1), Word(at + 2)}; }
    // The words of level `i` (from 0).
    ListRecord Record(int i) const {
        return RecordAt(FIRST_RECORD + RECORD_WORDS * static_cast<std::size_t>(i));
    }
};
