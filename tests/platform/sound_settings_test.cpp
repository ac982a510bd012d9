// The player's gain on the mixed stream, the sound keys and sound.conf.
#include "platform/sound_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Settings go through three paths here: into a fixed-point gain applied to 16-bit samples, through
// key presses that return changed settings, and out to text and back. The parser reports bad lines
// through a plain function pointer, so collect can only store them in this global. The read helper
// empties it before each parse, so a test must look at the complaints before it reads again.
std::vector<std::string> complaints;
void collect(const char* line) {
    complaints.push_back(line);
}

TEST(SoundGain, FullVolumeLeavesEverySampleAsItIs) {
    std::vector<int16_t> samples(4096);
    // The fixed seed gives the same samples on every run; the two extremes are then set by hand,
    // as the random ones may miss them.
    std::mt19937 random(7);
    for (int16_t& s : samples) s = static_cast<int16_t>(random());
    samples[0] = -32768;
    samples[1] = 32767;
    std::vector<int16_t> mixed = samples;
    SoundSettings settings = default_sound_settings();
    // 65536 stands for a gain of exactly one.
    EXPECT_EQ(sound_gain(settings), 65536);
    apply_sound_gain(samples.data(), samples.size(), sound_gain(settings));
    EXPECT_EQ(memcmp(samples.data(), mixed.data(), samples.size() * 2), 0);
}

TEST(SoundGain, MutedIsSilenceAndHalfVolumeFollowsTheEar) {
    int16_t samples[4] = {32767, -32768, 1000, -1000};
    apply_sound_gain(samples, 4, sound_gain(SoundSettings{100, true}));
    for (int16_t s : samples) EXPECT_EQ(s, 0);

    int16_t loud[4] = {32767, -32768, 1000, -1000};
    // The gain goes with the square of the volume: 0.5 * 0.5 * 65536 = 16384.
    EXPECT_EQ(sound_gain(SoundSettings{50, false}), 16384);  // a quarter
    apply_sound_gain(loud, 4, sound_gain(SoundSettings{50, false}));
    // 32767 / 4 is 8191.75, and the fraction is dropped, not rounded up.
    EXPECT_EQ(loud[0], 8191);
    EXPECT_EQ(loud[1], -8192);
    EXPECT_EQ(loud[2], 250);
    EXPECT_EQ(loud[3], -250);
    EXPECT_EQ(sound_gain(SoundSettings{0, false}), 0);
}

TEST(SoundKeys, MuteTogglesAndTheVolumeStepsWithinItsRange) {
    SoundSettings s = default_sound_settings();
    s = after_sound_key(s, SoundKey_Mute);
    EXPECT_TRUE(s.muted);
    s = after_sound_key(s, SoundKey_Mute);
    EXPECT_FALSE(s.muted);
    s = after_sound_key(s, SoundKey_Louder);
    EXPECT_EQ(s.volume, 100);
    s = after_sound_key(SoundSettings{100, true}, SoundKey_Quieter);
    EXPECT_EQ(s.volume, 90);
    EXPECT_FALSE(s.muted) << "a volume key is heard";
    s = SoundSettings{10, false};
    // The first press reaches 0 and the second must stay there, not go to -10.
    s = after_sound_key(after_sound_key(s, SoundKey_Quieter), SoundKey_Quieter);
    EXPECT_EQ(s.volume, 0);
    // A volume off the steps (written in the file) comes onto them.
    EXPECT_EQ(after_sound_key(SoundSettings{73, false}, SoundKey_Louder).volume, 80);
    // Down from 73 goes to the next multiple of ten, 70, and not by a full ten to 63.
    EXPECT_EQ(after_sound_key(SoundSettings{73, false}, SoundKey_Quieter).volume, 70);
}

SoundSettings read(const std::string& text) {
    SoundSettings s = default_sound_settings();
    complaints.clear();
    read_sound_settings(&s, text.data(), text.size(), "sound.conf", collect);
    return s;
}

TEST(SoundFile, WhatIsWrittenReadsBack) {
    char text[256];
    size_t length = format_sound_settings(SoundSettings{30, true}, text, sizeof text);
    SoundSettings s = read(std::string(text, length));
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(s.volume, 30);
    EXPECT_TRUE(s.muted);
}

TEST(SoundFile, BadLinesAreNamedAndLeaveTheirSettingAlone) {
    SoundSettings s = read("volume = 40\nvolume = 140\nvolume = loud\nmuted = maybe\nbass = 3\nmuted\n");
    EXPECT_EQ(s.volume, 40);
    EXPECT_FALSE(s.muted);
    const std::vector<std::string> expected = {
        "sound.conf:2: volume is a whole number from 0 to 100, not \"140\"; ignored",
        "sound.conf:3: volume is a whole number from 0 to 100, not \"loud\"; ignored",
        "sound.conf:4: muted is yes or no, not \"maybe\"; ignored",
        "sound.conf:5: no setting is called \"bass\" (volume, muted); ignored",
        "sound.conf:6: not \"name = value\"; ignored",
    };
    EXPECT_EQ(complaints, expected);
}

}  // namespace
