// The player's settings files on the desktop; see player_settings.h.
#include "platform/sdl/player_settings.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/pad_bindings.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/saved_world_file.h"

namespace {

// Windows has no XDG folders and no HOME: the settings sit beside the world
// in %APPDATA%\Quillet (saved_world_file_windows.cpp).
bool settings_folder(char* folder, size_t size) {
#if defined(_WIN32)
    // The folder is the saved world's own, so a failure here counts as no settings folder and its
    // reason in error is dropped.
    char error[256];
    return saved_world_folder(folder, size, error, sizeof error);
#endif
    const char* xdg = getenv("XDG_CONFIG_HOME");
    int n;
    if (xdg && xdg[0]) {
        n = snprintf(folder, size, "%s/quillet", xdg);
    } else {
        const char* home = getenv("HOME");
        if (!home || !home[0]) return false;
        n = snprintf(folder, size, "%s/.config/quillet", home);
    }
    // snprintf returns the length it wanted, not what it stored, so a path that was cut short is
    // refused instead of naming some other folder. With a size of 4096, 4095 characters fit and
    // 4096 do not.
    return n > 0 && static_cast<size_t>(n) < size;
}

void report_to_stderr(const char* line) {
    fprintf(stderr, "Quillet: %s\n", line);
}

// The file's bytes in text; false when there is none to read (a file that
// is there and cannot be read says why).
bool read_settings_file(const char* name, char* path, size_t path_size, std::vector<uint8_t>* text) {
    char folder[4096];
    if (!settings_folder(folder, sizeof folder)) return false;
    // path is filled for the caller too, which passes it on to the parser so that a bad line can
    // be reported with its file. The callers' 4200 bytes hold the longest folder (4095), the slash
    // and "sound.conf" (10).
    int n = snprintf(path, path_size, "%s/%s", folder, name);
    if (n < 0 || static_cast<size_t>(n) >= path_size) return false;
    char error[256] = "";
    // The saved world's reader does the work, so a settings file must also be a regular file of at
    // most MAX_SAVED_WORLD_BYTES. A missing file comes back as None and is passed over silently.
    SavedWorldRead read = read_saved_world(path, text, error, sizeof error);
    if (read == SavedWorldRead_Failed) fprintf(stderr, "Quillet: %s: %s; the defaults count\n", path, error);
    return read == SavedWorldRead_Bytes;
}

}  // namespace

void load_keyboard_settings(Keyboard* keyboard) {
    // The defaults go in before the file is looked for, so the early return below leaves a
    // complete keyboard.
    set_default_keyboard(keyboard);
    char path[4200];
    std::vector<uint8_t> text;
    if (!read_settings_file("keys.conf", path, sizeof path, &text)) return;
    read_key_bindings(&keyboard->bindings, reinterpret_cast<const char*>(text.data()), text.size(), path,
                      sdl_key_from_name, report_to_stderr);
}

PadBindings load_pad_settings() {
    PadBindings bindings = default_pad_bindings();
    char path[4200];
    std::vector<uint8_t> text;
    if (!read_settings_file("pads.conf", path, sizeof path, &text)) return bindings;
    // The text has no terminating zero, so its length must go with it.
    read_pad_bindings(&bindings, reinterpret_cast<const char*>(text.data()), text.size(), path,
                      sdl_pad_button_from_name, report_to_stderr);
    return bindings;
}

SoundSettings load_sound_settings() {
    SoundSettings settings = default_sound_settings();
    char path[4200];
    std::vector<uint8_t> text;
    if (!read_settings_file("sound.conf", path, sizeof path, &text)) return settings;
    read_sound_settings(&settings, reinterpret_cast<const char*>(text.data()), text.size(), path,
                        report_to_stderr);
    return settings;
}

void save_sound_settings(SoundSettings settings) {
    char folder[4096];
    if (!settings_folder(folder, sizeof folder)) {
        fprintf(stderr,
                "Quillet: the sound setting cannot be kept: neither XDG_CONFIG_HOME nor HOME is set\n");
        return;
    }
    char text[256];
    size_t length = format_sound_settings(settings, text, sizeof text);
    char error[512] = "";
    // The writer makes the folder when it is missing, so the first press of a sound key can create
    // it.
    if (!write_file_atomically(folder, "sound.conf", reinterpret_cast<const uint8_t*>(text), length, error,
                               sizeof error))
        fprintf(stderr, "Quillet: the sound setting cannot be kept: %s\n", error);
}
