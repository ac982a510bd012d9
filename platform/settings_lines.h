// The lines of the player's settings files (keys.conf, sound.conf under
// $XDG_CONFIG_HOME/quillet/): "name = value", one setting a line.
//
// Blank lines and lines whose first non-blank character is # are skipped.
// Spaces and tabs around the name and the value do not count; the name is
// folded to lower case, the value is kept as written. A line without "=", or
// with nothing before it, is malformed; what a name means and which values
// it takes is the reader's business (key_bindings.h, sound_settings.h).
// Reading only: the files are the player's and no line is ever written back
// but sound.conf's own, by the player's own keys.
#pragma once

#include <cstddef>

enum SettingsLineKind {
    SettingsLine_Blank,  // empty or a comment
    SettingsLine_Setting,
    SettingsLine_Malformed,
};

constexpr size_t SETTINGS_NAME_SIZE = 32;
constexpr size_t SETTINGS_VALUE_SIZE = 128;

struct SettingsLine {
    SettingsLineKind kind;
    int line_number;  // from 1
    char name[SETTINGS_NAME_SIZE];
    char value[SETTINGS_VALUE_SIZE];  // cut to fit; a value that long is wrong anyway
};

// Reads the line starting at *cursor (up to end) and moves *cursor past its
// newline; false at the end of the text. line_number counts the lines read.
bool next_settings_line(const char** cursor, const char* end, int* line_number, SettingsLine* line);
