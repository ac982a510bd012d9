// The lines of the player's settings files; see settings_lines.h.
#include "platform/settings_lines.h"

#include <cstring>

namespace {

bool is_blank(char c) {
    // Counting the carriage return as blank lets files with CRLF line ends read the same as those
    // with plain newlines.
    return c == ' ' || c == '\t' || c == '\r';
}

// Copies [from, to) without its outer blanks into out, cut to size.
void copy_trimmed(const char* from, const char* to, char* out, size_t size, bool lower) {
    while (from < to && is_blank(*from)) ++from;
    while (to > from && is_blank(to[-1])) --to;
    size_t length = static_cast<size_t>(to - from);
    // One byte is kept for the terminator: a 32-byte name holds 31 characters. size must not be 0.
    if (length >= size) length = size - 1;
    for (size_t i = 0; i < length; ++i) {
        char c = from[i];
        out[i] = lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[length] = 0;
}

}  // namespace

// True means a line was read, blank and malformed ones included, so callers must look at kind. The
// text needs no terminator, and a final newline adds no extra line: "a=1\n" is one line.
bool next_settings_line(const char** cursor, const char* end, int* line_number, SettingsLine* line) {
    const char* start = *cursor;
    if (start >= end) return false;
    const char* stop = static_cast<const char*>(memchr(start, '\n', static_cast<size_t>(end - start)));
    if (stop == nullptr) stop = end;
    *cursor = stop < end ? stop + 1 : end;
    *line_number += 1;

    // Clears the caller's reused line, so a blank one carries no name or value from before.
    memset(line, 0, sizeof *line);
    line->line_number = *line_number;
    const char* first = start;
    while (first < stop && is_blank(*first)) ++first;
    if (first == stop || *first == '#') {
        line->kind = SettingsLine_Blank;
        return true;
    }
    // The first "=" splits the line: "a = b = c" has the value "b = c".
    const char* equals = static_cast<const char*>(memchr(first, '=', static_cast<size_t>(stop - first)));
    copy_trimmed(first, equals ? equals : stop, line->name, sizeof line->name, true);
    if (equals == nullptr || line->name[0] == 0) {
        line->kind = SettingsLine_Malformed;
        return true;
    }
    copy_trimmed(equals + 1, stop, line->value, sizeof line->value, false);
    line->kind = SettingsLine_Setting;
    return true;
}
