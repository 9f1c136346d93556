/*
 * Splits a text into lines with their ends, takes a line apart into name, value and comment, and
 * builds a line again around a new value. A writer that uses SplitLines, ParseNameValue and
 * NameValueText in that order can keep the line ends and trailing comments it was given. No state
 * is kept between calls.
 */
#include "core/namevalue.h"

std::string Trim(const std::string& text) {
    // A '\n' is not among these blanks, so the line end has to be off already, as SplitLines
    // leaves it.
    const char* const SPACE = " \t\r\f\v";
    std::string::size_type first = text.find_first_not_of(SPACE);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

std::vector<FileLine> SplitLines(const std::string& text) {
    std::vector<FileLine> lines;
    std::string::size_type at = text.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0
                                    ? BYTE_ORDER_MARK.size()
                                    : 0;
    while (at < text.size()) {
        std::string::size_type stop = text.find_first_of("\r\n", at);
        if (stop == std::string::npos) {
            lines.push_back({text.substr(at), ""});
            break;
        }
        std::string::size_type next = stop + 1;
        // A '\r' with a '\n' after it is one line end: "a\r\nb" gives "a" and "b" with no empty
        // line between them.
        if (text[stop] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        lines.push_back({text.substr(at, stop - at), text.substr(stop, next - stop)});
        at = next;
    }
    return lines;
}

// A '#' at the start of a value or after a blank starts a comment: no key
// name or value holds one, and "bind.fire = F  # my key" is the key F.
static std::string::size_type CommentStart(const std::string& value) {
    for (std::string::size_type at = value.find('#'); at != std::string::npos;
         at = value.find('#', at + 1)) {
        if (at == 0 || value[at - 1] == ' ' || value[at - 1] == '\t') {
            return at;
        }
    }
    return std::string::npos;
}

NameValueLine ParseNameValue(const std::string& line) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') {
        return {NameValueLine::NOTHING, "", "", ""};
    }
    std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || Trim(text.substr(0, equals)).empty()) {
        return {NameValueLine::MALFORMED, "", "", ""};
    }
    std::string value = text.substr(equals + 1);
    std::string comment;
    std::string::size_type hash = CommentStart(value);
    if (hash != std::string::npos) {
        // The blanks before the '#' stay with the comment, so its spacing survives a rewrite: in "
        // F  # my key" the '#' is at 4 and the last non-blank at 1, so the comment starts at 2. A
        // '#' at 0 is set apart because hash - 1 would wrap round and search the whole value.
        std::string::size_type before = hash == 0 ? std::string::npos
                                                  : value.find_last_not_of(" \t", hash - 1);
        comment = value.substr(before == std::string::npos ? 0 : before + 1);
        value = value.substr(0, hash);
    }
    return {NameValueLine::ENTRY, Trim(text.substr(0, equals)), Trim(value), comment};
}

std::string NameValueText(const std::string& name, const std::string& value,
                          const NameValueLine& old) {
    std::string comment = old.comment;
    if (!comment.empty() && comment[0] != ' ' && comment[0] != '\t') {
        comment = " " + comment;
    }
    return name + " = " + value + comment;
}

std::string Printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        // Unsigned, because a negative char would count as below 0x20 and UTF-8 bytes from 0x80 up
        // would come out as escapes.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            const char* const HEX = "0123456789abcdef";
            shown += std::string("\\x") + HEX[byte >> 4] + HEX[byte & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}

