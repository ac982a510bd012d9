// Mute, volume and their file; see sound_settings.h.
#include "platform/sound_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/settings_lines.h"

namespace {

int clamp_volume(int volume) {
    return volume < 0 ? 0 : volume > FULL_VOLUME ? FULL_VOLUME : volume;
}

// A whole number, nothing else; false otherwise.
bool read_whole_number(const char* text, long* number) {
    char* end = nullptr;
    *number = strtol(text, &end, 10);
    // Needs at least one digit and nothing after the number: "" and "50%" both fail. An
    // overflowing number comes back as the limit of long, which the caller's range check must
    // catch.
    return end != text && *end == 0;
}

}  // namespace

SoundSettings default_sound_settings() {
    return SoundSettings{FULL_VOLUME, false};
}

// The gain grows with the square of the volume: half of FULL_VOLUME gives 16384, a quarter of the
// amplitude. Full volume gives exactly 65536, the value apply_sound_gain leaves untouched.
int32_t sound_gain(SoundSettings settings) {
    if (settings.muted) return 0;
    int32_t volume = clamp_volume(settings.volume);
    const int64_t full_squared = static_cast<int64_t>(FULL_VOLUME) * FULL_VOLUME;
    return static_cast<int32_t>(static_cast<int64_t>(volume) * volume * 65536 / full_squared);
}

// count is in samples, so a stereo frame counts as two.
void apply_sound_gain(int16_t* samples, size_t count, int32_t gain) {
    if (gain == 65536) return;
    if (gain <= 0) {
        memset(samples, 0, count * sizeof *samples);
        return;
    }
    // With a gain below 65536 the product fits 32 bits and the result fits 16. Division rounds
    // toward zero: -3 at gain 16384 becomes 0, where a shift would leave -1.
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>((static_cast<int32_t>(samples[i]) * gain) / 65536);
}

SoundSettings after_sound_key(SoundSettings settings, SoundKey key) {
    switch (key) {
        case SoundKey_Mute:
            // The volume is kept while muted, so unmuting brings the old level back.
            settings.muted = !settings.muted;
            break;
        case SoundKey_Quieter:
        case SoundKey_Louder: {
            int step = key == SoundKey_Louder ? VOLUME_STEP : -VOLUME_STEP;
            // A volume the file set off the steps comes back onto them.
            int volume = clamp_volume(settings.volume);
            // With a step of 10, a volume of 47 has on_step 40. Louder starts from 40 and lands on
            // 50; quieter starts from 50 and lands on 40.
            int on_step = (volume / VOLUME_STEP) * VOLUME_STEP;
            if (on_step != volume && step > 0) volume = on_step;
            if (on_step != volume && step < 0) volume = on_step + VOLUME_STEP;
            settings.volume = clamp_volume(volume + step);
            // Both volume keys unmute, even when the volume is already at its limit and does not
            // change.
            settings.muted = false;
            break;
        }
        case SoundKey_None:
        default:
            break;
    }
    return settings;
}

// Changes only what a valid line names, so the caller fills in defaults first. A bad line is
// reported, counted and passed over; when a setting appears twice, the last valid line wins.
int read_sound_settings(SoundSettings* settings, const char* text, size_t size, const char* file,
                        ReportLine* report) {
    const char* cursor = text;
    const char* end = text + size;
    int line_number = 0;
    int bad = 0;
    SettingsLine line;
    while (next_settings_line(&cursor, end, &line_number, &line)) {
        if (line.kind == SettingsLine_Blank) continue;
        char why[512] = "";
        long number = 0;
        if (line.kind == SettingsLine_Malformed) {
            snprintf(why, sizeof why, "not \"name = value\"; ignored");
        } else if (strcmp(line.name, "volume") == 0) {
            // The range is checked on the long, before the cast could cut a large number down to
            // one that looks valid.
            if (read_whole_number(line.value, &number) && number >= 0 && number <= FULL_VOLUME) {
                settings->volume = static_cast<int32_t>(number);
                continue;
            }
            snprintf(why, sizeof why, "volume is a whole number from 0 to 100, not \"%s\"; ignored",
                     line.value);
        } else if (strcmp(line.name, "muted") == 0) {
            // Values keep their case, so "Yes" is refused although the name "Muted" is accepted.
            if (strcmp(line.value, "yes") == 0 || strcmp(line.value, "no") == 0) {
                settings->muted = line.value[0] == 'y';
                continue;
            }
            snprintf(why, sizeof why, "muted is yes or no, not \"%s\"; ignored", line.value);
        } else {
            snprintf(why, sizeof why, "no setting is called \"%s\" (volume, muted); ignored", line.name);
        }
        char complaint[4800];
        snprintf(complaint, sizeof complaint, "%s:%d: %s", file, line.line_number, why);
        // The report is optional; bad lines are counted without it.
        if (report) report(complaint);
        ++bad;
    }
    return bad;
}

// Writes text that read_sound_settings takes back, the first line being skipped as a comment. size
// must be at least 1.
size_t format_sound_settings(SoundSettings settings, char* text, size_t size) {
    int length = snprintf(text, size,
                          "# Quillet's sound, written when you change it with M, minus or equals.\n"
                          "volume = %d\n"
                          "muted = %s\n",
                          static_cast<int>(clamp_volume(settings.volume)), settings.muted ? "yes" : "no");
    if (length < 0) return 0;
    // snprintf returns the length it wanted, not what it wrote, so for text that was cut the count
    // is size - 1.
    return static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
}
