// The `name = value` text files a person edits (the settings file, a pack's
// pack.txt): their lines taken apart the one way both are read.
#pragma once

#include <string>
#include <vector>

// One line of a file as it stands: its text and the line end after it
// ("\n", "\r\n", "\r", or "" for a last line without one).
struct FileLine {
    std::string text;
    std::string end;
};

// Editors on every system write these files: each of the three line ends
// ends a line. A UTF-8 byte-order mark some of them put first is no part of a
// line.
const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";
std::vector<FileLine> SplitLines(const std::string& text);

// One line taken apart; `kind` says what it holds. Blank lines and lines
// starting with '#' hold nothing; `comment` is what follows the value from
// the blanks before its '#' on (a '#' at the start of a value or after a
// blank starts a comment).
struct NameValueLine {
    enum Kind { NOTHING, ENTRY, MALFORMED } kind;
    std::string name;
    std::string value;
    std::string comment;
};
NameValueLine ParseNameValue(const std::string& line);
// The line of `name` with `value` and the old line's comment, as a writer puts
// it back: a comment that stood right after the '=' ("name =# note") gets a
// blank before it, or it would be read as part of the new value.
std::string NameValueText(const std::string& name, const std::string& value,
                          const NameValueLine& old);

// `text` without the blanks at either end.
std::string Trim(const std::string& text);

// Bytes that would move the terminal's cursor, clear its line or end the
// text early shown as escapes, so a complaint reads as the file holds it.
std::string Printable(const std::string& text);
