// Deterministic replay: the recording format keeps every frame exactly and
// refuses damaged files, and the committed play-through (title, climbing, a
// walker's hit, a death and the rebuild) replays to its recorded hashes, the same
// on every run.
//
// After a deliberate change of a game rule the expected hashes change too:
// `make playthrough` renews them (and the recording, when its route no longer
// holds); see "Changing a game rule" in docs/developing.md.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/game_state.h"
#include "headless/stand_in_services.h"
#include "platform/input_recording.h"
#include "tests/support/input_compare.h"
#include "tools/replay/playthrough_route.h"
#include "tools/replay/replay_runner.h"

namespace {

const std::string PLAYTHROUGH = std::string(QUILLET_SOURCE_DIR) + "/tests/data/playthrough.qrec";
const std::string EXPECTED = std::string(QUILLET_SOURCE_DIR) + "/tests/data/playthrough.expected";

std::vector<InputRecordingFrame> load_playthrough() {
    std::vector<InputRecordingFrame> frames;
    char error[256] = "";
    EXPECT_TRUE(read_recording(PLAYTHROUGH.c_str(), &frames, error, sizeof error)) << error;
    return frames;
}

TEST(Recording, FramesSurviveEncodingBitForBit) {
    std::vector<InputRecordingFrame> frames(3);
    memset(frames.data(), 0, frames.size() * sizeof(InputRecordingFrame));
    frames[0].dt = 1.0 / 60;
    frames[1].dt = 0.0;
    frames[1].input.key_z = ButtonState{true, 3};
    frames[1].input.key_f12 = ButtonState{true, -7};
    frames[2].dt = 2.75e-7;
    frames[2].input.key_left = ButtonState{false, 2};
    std::vector<uint8_t> bytes = encode_recording(frames);
    ASSERT_EQ(bytes.size(), RECORDING_HEADER_BYTES + 3 * RECORDING_FRAME_BYTES);
    EXPECT_EQ(memcmp(bytes.data(), "QREC\1\0\0\0\25\0\0\0", 12), 0);

    std::vector<InputRecordingFrame> back;
    char error[128];
    ASSERT_TRUE(parse_recording(bytes.data(), bytes.size(), &back, error, sizeof error)) << error;
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(memcmp(&back[i].dt, &frames[i].dt, sizeof(double)), 0);
        EXPECT_TRUE(same_buttons(back[i].input, frames[i].input)) << "frame " << i;
    }
}

TEST(Recording, DamagedFilesAreRefusedWithAReason) {
    std::vector<InputRecordingFrame> frames(2);
    memset(frames.data(), 0, frames.size() * sizeof(InputRecordingFrame));
    const std::vector<uint8_t> good = encode_recording(frames);
    struct Case {
        const char* what;
        size_t offset;  // byte to change, or SIZE_MAX to cut the last byte
        uint8_t value;
        const char* reason;
    };
    for (const Case& c :
         {Case{"magic", 0, 'X', "no QREC header"}, Case{"version", 4, 2, "unsupported"},
          Case{"button count", 8, 20, "unsupported"}, Case{"cut short", SIZE_MAX, 0, "inside a frame"},
          Case{"bad flag", RECORDING_HEADER_BYTES + 8, 2, "not 0 or 1"}}) {
        std::vector<uint8_t> bytes = good;
        if (c.offset == SIZE_MAX)
            bytes.pop_back();
        else
            bytes[c.offset] = c.value;
        std::vector<InputRecordingFrame> back;
        char error[128] = "";
        EXPECT_FALSE(parse_recording(bytes.data(), bytes.size(), &back, error, sizeof error)) << c.what;
        EXPECT_NE(strstr(error, c.reason), nullptr) << c.what << ": " << error;
        EXPECT_TRUE(back.empty()) << c.what;
    }
    std::vector<InputRecordingFrame> back;
    char error[128] = "";
    EXPECT_FALSE(parse_recording(good.data(), 5, &back, error, sizeof error));
}

TEST(Replay, ThePlaythroughShowsTitleClimbWalkerHitDeathAndRebuild) {
    std::vector<InputRecordingFrame> frames = load_playthrough();
    ASSERT_FALSE(frames.empty());
    const PlaythroughRoute route = follow_playthrough_route(frames);
    ASSERT_TRUE(route.player_throughout);
    EXPECT_TRUE(route.saw_title);
    EXPECT_TRUE(route.saw_playing);
    EXPECT_GT(route.highest, 20.0f) << "no climbing";
    EXPECT_GE(route.walker_hits, 1) << "no heart lost to a walker";
    EXPECT_TRUE(route.saw_dead);
    EXPECT_TRUE(route.rebuilt);
    EXPECT_TRUE(route.ended) << "the recording ends with Escape";
    EXPECT_TRUE(route_complete(route));
}

TEST(Replay, ThePlaythroughReplaysToItsHashesTheSameEveryTime) {
    std::vector<InputRecordingFrame> frames = load_playthrough();
    ASSERT_FALSE(frames.empty());
    std::ifstream expected_file(EXPECTED);
    std::string state_word, stream_word, state_hex, stream_hex;
    ASSERT_TRUE(expected_file >> state_word >> state_hex >> stream_word >> stream_hex) << EXPECTED;
    const uint64_t expected_state = strtoull(state_hex.c_str(), nullptr, 16);
    const uint64_t expected_stream = strtoull(stream_hex.c_str(), nullptr, 16);

    ReplayResult first = replay_frames(frames);
    ReplayResult second = replay_frames(frames);
    char got[80];
    snprintf(got, sizeof got, "state %016" PRIx64 "\nstream %016" PRIx64, first.state_hash,
             first.command_hash);
    EXPECT_EQ(first.state_hash, expected_state) << "replay gave:\n" << got;
    EXPECT_EQ(first.command_hash, expected_stream) << "replay gave:\n" << got;
    EXPECT_EQ(second.state_hash, first.state_hash);
    EXPECT_EQ(second.command_hash, first.command_hash);
    EXPECT_EQ(second.command_count, first.command_count);
    EXPECT_TRUE(first.ended_by_game);

    // The hashes see the input: two frames fewer is another run.
    frames.pop_back();
    frames.pop_back();
    ReplayResult shorter = replay_frames(frames);
    EXPECT_NE(shorter.state_hash, first.state_hash);
    EXPECT_NE(shorter.command_hash, first.command_hash);
}

// A player who quits anywhere and comes back plays on to the same end: the
// play-through cut at its middle (climbing), during the death countdown and
// on the rebuilt world's first frames, saved, loaded into a fresh block and
// played on, ends on the whole replay's hashes.
TEST(Replay, CutAtASavedWorldItEndsOnTheSameHashes) {
    const std::vector<InputRecordingFrame> frames = load_playthrough();
    ASSERT_FALSE(frames.empty());
    const ReplayResult whole = replay_frames(frames);
    const uint64_t middle = frames.size() / 2;
    // Where the death and the rebuild happen, from one run of its own.
    int dead_at = -1, rebuilt_at = -1;
    {
        std::vector<uint8_t> block(GAME_MEMORY_SIZE);
        const GameState* state = reinterpret_cast<const GameState*>(block.data());
        PlatformServices services = stand_in_services_reset(state);
        capture_settings().keep_commands = false;
        for (size_t i = 0; i < frames.size() && rebuilt_at < 0; ++i) {
            GameInput input = frames[i].input;
            const GameMode mode = state->mode;
            game_update_and_render(reinterpret_cast<GameMemory*>(block.data()), GAME_MEMORY_SIZE,
                                   frames[i].dt, &input, &services);
            if (mode != GameMode_Dead && state->mode == GameMode_Dead) dead_at = static_cast<int>(i) + 1;
            if (mode == GameMode_Dead && state->mode == GameMode_Playing)
                rebuilt_at = static_cast<int>(i) + 1;
        }
    }
    ASSERT_GT(dead_at, 0);
    ASSERT_GT(rebuilt_at, dead_at);
    for (const uint64_t cut :
         {middle, static_cast<uint64_t>(dead_at) + 5, static_cast<uint64_t>(rebuilt_at)}) {
        std::vector<uint8_t> saved;
        ReplaySplit first_part{};
        first_part.stop_after = cut;
        first_part.save_out = &saved;
        const ReplayResult before = replay_split(frames, first_part, nullptr);
        ASSERT_FALSE(saved.empty());
        ReplaySplit second_part{};
        second_part.load = &saved;
        second_part.first_frame = cut;
        second_part.stream_start = before.command_hash;
        std::string error;
        const ReplayResult after = replay_split(frames, second_part, &error);
        ASSERT_EQ(error, "") << cut;
        EXPECT_EQ(after.state_hash, whole.state_hash) << "cut at frame " << cut;
        EXPECT_EQ(after.command_hash, whole.command_hash) << "cut at frame " << cut;
        EXPECT_EQ(before.frames_run + after.frames_run, whole.frames_run);
    }
}

}  // namespace
