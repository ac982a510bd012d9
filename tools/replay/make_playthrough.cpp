// quillet_make_playthrough: writes the committed play-through recording by
// letting a small controller play the game instead of a person.
//
//   quillet_make_playthrough OUTPUT.qrec [EXPLORATION_ROUNDS] [SEED]
//
// The controller waits on the title, starts with z, then searches forward in
// short segments of random key combinations, keeping the segment that scores
// best: first for height (climbing), then for reaching walkers until one hurts
// the player, and on until the last heart is gone. It then sits through the
// death screen and the rebuild, reloads the assets and presses Escape. The
// search restores the game's block between tries (the block's pointers point
// into the block itself, so a copy put back at the same address is whole).
// The frames written are exactly those of the kept segments, through the same
// format as quillet_record writes, so quillet_replay reproduces the run; they
// are written only when their replay shows the whole route
// (playthrough_route.h). `make playthrough` runs this when the committed
// recording's route no longer holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "game/game_state.h"
#include "headless/headless_game.h"
#include "headless/stand_in_services.h"
#include "platform/input_recording.h"
#include "tools/replay/playthrough_route.h"

namespace {

struct Rng {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(s >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

struct Session {
    HeadlessGame game;
    std::vector<InputRecordingFrame> frames;
    bool ended;
};

void frame(Session* s, double dt, bool record) {
    if (record) s->frames.push_back(InputRecordingFrame{dt, s->game.input});
    if (!run_frame(&s->game, dt)) s->ended = true;
}

// One try of the search: a few segments of keys, all at one dt.
struct Try {
    Segment parts[3];
    int part_count;
    double dt;
};

void play(Session* s, const Segment* parts, int count, double dt, bool record) {
    for (int p = 0; p < count; ++p) {
        for (int i = 0; i < parts[p].frames; ++i) {
            hold_keys(&s->game.input, parts[p].keys);
            frame(s, dt, record);
        }
    }
}

void play_try(Session* s, const Try& t, bool record) {
    play(s, t.parts, t.part_count, t.dt, record);
}

// Random keys held for 10 to 29 frames, z and x possibly only tapped for the
// first two; or a climb: the anchor thrown up, left to land, then a pull on
// the tether, walking one way or not.
Try random_try(Rng* rng) {
    static const double dts[] = {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.0171, 0.0162, 1.0 / 30};
    int h = rng->below(3);
    unsigned walk = h == 1 ? Key_Left : h == 2 ? Key_Right : 0u;
    unsigned held = walk;
    if (rng->below(3) == 0) held |= Key_Up;
    if (rng->below(6) == 0) held |= Key_Down;
    if (rng->below(8) == 0) held |= Key_S;
    unsigned tapped = 0;
    int z = rng->below(3);  // up, held or tapped
    if (z == 1) held |= Key_Z;
    if (z == 2) tapped |= Key_Z;
    int x = rng->below(4) == 0 ? 1 + rng->below(2) : 0;
    if (x == 1) held |= Key_X;
    if (x == 2) tapped |= Key_X;
    int frames = 10 + rng->below(20);
    Try t{};
    t.dt = dts[rng->below(6)];
    if (rng->below(3) == 0) {
        frames = 60 + rng->below(60);
        t.parts[0] = Segment{2, Key_Up | Key_X};
        t.parts[1] = Segment{43, 0};
        t.parts[2] = Segment{frames - 45, Key_X | walk};
        t.part_count = 3;
        return t;
    }
    t.parts[0] = Segment{2, held | tapped};
    t.parts[1] = Segment{frames - 2, held};
    t.part_count = 2;
    return t;
}

Entity* player_of(GameState* state) {
    return state->kind_lists[EntityKind_Player - 1];
}

float nearest_walker(GameState* state, const Entity* player) {
    float best = 1e9f;
    for (uint32_t i = 0; i < state->entity_count; ++i) {
        const Entity& e = state->entities[i];
        if (e.kind != EntityKind_Walker) continue;
        float dx = e.body.x - player->body.x, dy = e.body.y - player->body.y;
        best = fminf(best, sqrtf(dx * dx + dy * dy));
    }
    return best;
}

enum Goal { Goal_Climb, Goal_Walker, Goal_Die };

double score(GameState* state, Goal goal, int hearts_before) {
    Entity* p = player_of(state);
    if (!p) return -1e9;
    // Height only counts where the player rests (standing or hanging): a
    // line that is high in mid-air is about to fall.
    bool resting = fabsf(p->body.vy) < 0.01f;
    if (goal == Goal_Climb)
        return p->body.y - (resting ? 0.0 : 4.0) + 0.25 * p->player.anchor->body.y + 2.0 * p->player.hearts -
               (state->mode == GameMode_Dead ? 1e6 : 0.0);
    double s = -nearest_walker(state, p) - 10.0 * p->player.hearts;
    if (p->player.hearts < hearts_before) s += 100.0 * (hearts_before - p->player.hearts);
    if (state->mode == GameMode_Dead) s += 1000.0;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: quillet_make_playthrough OUTPUT.qrec [EXPLORATION_ROUNDS] [SEED]\n");
        return 2;
    }
    const int exploration_rounds = argc > 2 ? atoi(argv[2]) : 6000;
    Session s{};
    s.game = headless_game_open();
    if (!s.game.block) return 1;
    capture_settings().keep_commands = false;
    capture_settings().hash_stream = false;
    Rng rng{argc > 3 ? strtoull(argv[3], nullptr, 0) : 7ull};

    // The title screen, then z.
    for (int i = 0; i < 45; ++i) frame(&s, 1.0 / 60, true);
    const Segment z_held{12, Key_Z};
    play(&s, &z_held, 1, 1.0 / 60, true);

    // Exploration by archive: the places where the player has come to rest
    // (one column by half a row each) are kept with the shortest play that
    // reached them. Each round picks a kept place, favouring high and little
    // tried ones, plays a few random segments from it and keeps every new
    // place reached. A hurt next to a walker ends the climb; from there a
    // beam of tries seeks the walkers until the last heart is gone. Only the
    // GameState part of the block is in use, so only that is copied.
    struct Line {
        std::vector<uint8_t> state;
        GameInput input;
        std::vector<InputRecordingFrame> frames;
        double score;
        int walker_hits;
        int tries;
    };
    const size_t state_bytes = sizeof(GameState);
    auto capture = [&](Line* line) {
        line->state.assign(s.game.block, s.game.block + state_bytes);
        line->input = s.game.input;
        line->frames = s.frames;
    };
    auto restore = [&](const Line& line) {
        memcpy(s.game.block, line.state.data(), state_bytes);
        s.game.input = line.input;
        s.frames = line.frames;
    };
    auto walker_hurt = [&](int hearts_before) {
        Entity* p = player_of(s.game.state);
        return p->player.hearts < hearts_before && nearest_walker(s.game.state, p) < 3.0f;
    };
    std::map<std::pair<int, int>, Line> archive;
    Line start{};
    capture(&start);
    start.walker_hits = 0;
    archive[{0, 0}] = start;
    Line hurt{};
    bool found_walker = false;
    for (int round = 0; round < exploration_rounds && !found_walker; ++round) {
        // Pick: the highest rows first, with fewer tries preferred.
        Line* pick = nullptr;
        double best = -1e18;
        for (auto& entry : archive) {
            double w = entry.first.second * 1.0 - 2.0 * sqrt(entry.second.tries) + rng.below(100) * 0.03;
            if (w > best) best = w, pick = &entry.second;
        }
        pick->tries += 1;
        restore(*pick);
        for (int segment = 0; segment < 3 && !found_walker; ++segment) {
            Entity* p = player_of(s.game.state);
            int hearts = p->player.hearts;
            play_try(&s, random_try(&rng), true);
            if (s.game.state->mode == GameMode_Dead) break;
            p = player_of(s.game.state);
            if (walker_hurt(hearts)) {
                capture(&hurt);
                hurt.walker_hits = 1;
                found_walker = true;
                break;
            }
            if (fabsf(p->body.vy) > 0.01f || p->player.hearts < 3) continue;
            std::pair<int, int> place{static_cast<int>(p->body.x), static_cast<int>(p->body.y * 2)};
            auto it = archive.find(place);
            if (it == archive.end() || it->second.frames.size() > s.frames.size()) {
                Line line{};
                capture(&line);
                if (it != archive.end()) line.tries = it->second.tries;
                archive[place] = std::move(line);
            }
        }
        if (round % 50 == 0) {
            int top = 0;
            for (auto& entry : archive) top = std::max(top, entry.first.second / 2);
            fprintf(stderr, "round %5d: %zu places, highest row %d\n", round, archive.size(), top);
        }
    }
    if (!found_walker) {
        // No walker within reach of the search: go on from the highest place
        // reached and die some other way (long falls).
        fprintf(stderr, "the controller never reached a walker; dying from the highest place instead\n");
        auto highest = archive.begin();
        for (auto it = archive.begin(); it != archive.end(); ++it)
            if (it->first.second > highest->first.second) highest = it;
        hurt = highest->second;
        hurt.walker_hits = 0;
    }
    archive.clear();
    std::vector<Line> beam(1, hurt);
    restore(hurt);
    Goal goal = Goal_Die;
    const char* names[] = {"climb", "walker", "die"};
    bool died = false;
    for (int round = 0; round < 2000 && !died; ++round) {
        std::vector<Line> next;
        for (const Line& line : beam) {
            for (int attempt = 0; attempt < 6; ++attempt) {
                restore(line);
                Entity* p = player_of(s.game.state);
                int hearts = p->player.hearts;
                play_try(&s, random_try(&rng), true);
                Line out;
                capture(&out);
                out.walker_hits = line.walker_hits + (walker_hurt(hearts) ? 1 : 0);
                out.score = score(s.game.state, goal, hearts) + 50.0 * out.walker_hits;
                if (s.game.state->mode == GameMode_Dead) out.score += 1e6;
                next.push_back(std::move(out));
            }
        }
        std::sort(next.begin(), next.end(), [](const Line& a, const Line& b) { return a.score > b.score; });
        next.resize(std::min<size_t>(next.size(), 6));
        beam = std::move(next);
        restore(beam[0]);
        Entity* p = player_of(s.game.state);
        died = s.game.state->mode == GameMode_Dead;
        fprintf(stderr,
                "round %3d goal %-6s frames %5zu player (%.2f, %.2f) hearts %d walker hits %d mode %d\n",
                round, names[goal], s.frames.size(), p->body.x, p->body.y, p->player.hearts,
                beam[0].walker_hits, s.game.state->mode);
    }
    int walker_hits = beam[0].walker_hits;
    if (!died) {
        fprintf(stderr, "the controller did not die within its rounds\n");
        return 1;
    }
    // The death screen counts down on real time; then the rebuild and a little
    // play, a reload (F5), and Escape.
    for (int i = 0; i < 200; ++i) frame(&s, 1.0 / 60, true);
    const Segment walk_on{30, Key_Right};
    play(&s, &walk_on, 1, 1.0 / 60, true);
    set_key(&s.game.input.key_f5, true);
    frame(&s, 1.0 / 60, true);
    set_key(&s.game.input.key_f5, false);
    for (int i = 0; i < 10; ++i) frame(&s, 1.0 / 60, true);
    set_key(&s.game.input.key_escape, true);
    frame(&s, 1.0 / 60, true);
    headless_game_close(&s.game);

    // What the replay test asks of the recording, checked before it is written.
    const PlaythroughRoute route = follow_playthrough_route(s.frames);
    if (!route_complete(route)) {
        fprintf(stderr,
                "the recorded play does not show the whole route (highest row %.1f, walker hits %d)\n",
                static_cast<double>(route.highest), route.walker_hits);
        return 1;
    }
    std::vector<uint8_t> bytes = encode_recording(s.frames);
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
        fprintf(stderr, "cannot write '%s'\n", argv[1]);
        return 1;
    }
    fprintf(stderr, "%zu frames, %d walker hits, ended by Escape: %s\n", s.frames.size(), walker_hits,
            s.ended ? "yes" : "no");
    return 0;
}
