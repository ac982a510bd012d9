// quillet_make_playthrough: writes the committed play-through recording by
// letting a small controller play the game instead of a person.
//
//   quillet_make_playthrough OUTPUT.qrec
//
// The controller waits on the title, starts with z, then searches forward in
// short segments of random key combinations, keeping the segment that scores
// best: first for height (climbing), then for reaching walkers until one hurts
// the player, and on until the last heart is gone. It then sits through the
// death screen and the rebuild, reloads the assets and presses Escape. The
// search restores the game's block between tries (the block's pointers point
// into the block itself, so a copy put back at the same address is whole).
// The frames written are exactly those of the kept segments, through the same
// format as quillet_record writes, so quillet_replay reproduces the run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "tools/replay/input_recording.h"
#include "tools/replay/replay_runner.h"

namespace {

struct Rng {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(s >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Key levels held for a whole segment (x and z can also be tapped).
struct Segment {
    bool left, right, up, down, s;
    int z;  // 0 up, 1 held, 2 tapped at the start
    int x;  // 0 up, 1 held, 2 tapped at the start
    int frames;
    double dt;
};

struct Session {
    uint8_t* block;
    GameState* state;
    GameInput input;
    PlatformServices services;
    std::vector<RecordedFrame> frames;
    bool ended;
};

void set_key(ButtonState* b, bool down) {
    if (b->ended_down != down) {
        b->ended_down = down;
        b->half_transitions += 1;
    }
}

bool frame(Session* s, double dt, bool record) {
    if (record) s->frames.push_back(RecordedFrame{dt, s->input});
    bool go_on = game_update_and_render(reinterpret_cast<GameMemory*>(s->block), GAME_MEMORY_SIZE, dt,
                                        &s->input, &s->services);
    if (!go_on) s->ended = true;
    return go_on;
}

void play_segment(Session* s, const Segment& g, bool record) {
    for (int i = 0; i < g.frames; ++i) {
        set_key(&s->input.key_left, g.left);
        set_key(&s->input.key_right, g.right);
        set_key(&s->input.key_up, g.up);
        set_key(&s->input.key_down, g.down);
        set_key(&s->input.key_s, g.s);
        set_key(&s->input.key_z, g.z == 1 || (g.z == 2 && i < 2));
        set_key(&s->input.key_x, g.x == 1 || (g.x == 2 && i < 2));
        frame(s, g.dt, record);
    }
}

Segment random_segment(Rng* rng) {
    static const double dts[] = {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.0171, 0.0162, 1.0 / 30};
    Segment g{};
    int h = rng->below(3);
    g.left = h == 1;
    g.right = h == 2;
    g.up = rng->below(3) == 0;
    g.down = rng->below(6) == 0;
    g.s = rng->below(8) == 0;
    g.z = rng->below(3);
    g.x = rng->below(4) == 0 ? 1 + rng->below(2) : 0;
    g.frames = 10 + rng->below(20);
    g.dt = dts[rng->below(6)];
    return g;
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
    if (goal == Goal_Climb) return p->body.y;
    double s = -nearest_walker(state, p);
    if (p->player.hearts < hearts_before) s += 100.0 * (hearts_before - p->player.hearts);
    if (state->mode == GameMode_Dead) s += 1000.0;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillet_make_playthrough OUTPUT.qrec\n");
        return 2;
    }
    Session s{};
    s.block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    uint8_t* saved = static_cast<uint8_t*>(malloc(GAME_MEMORY_SIZE));
    if (!s.block || !saved) return 1;
    s.state = reinterpret_cast<GameState*>(s.block);
    s.services = replay_services_reset(s.block);
    Rng rng{20261215};

    // The title screen, then z.
    for (int i = 0; i < 45; ++i) frame(&s, 1.0 / 60, true);
    play_segment(&s, Segment{false, false, false, false, false, 1, 0, 12, 1.0 / 60}, true);

    Goal goal = Goal_Climb;
    int walker_hits = 0;
    const char* names[] = {"climb", "walker", "die"};
    for (int round = 0; round < 400 && s.state->mode != GameMode_Dead; ++round) {
        Entity* p = player_of(s.state);
        int hearts = p->player.hearts;
        GameInput saved_input = s.input;
        memcpy(saved, s.block, GAME_MEMORY_SIZE);
        Segment best{};
        double best_score = -1e18;
        for (int attempt = 0; attempt < 24; ++attempt) {
            Segment g = random_segment(&rng);
            play_segment(&s, g, false);
            double sc = score(s.state, goal, hearts);
            if (sc > best_score) best_score = sc, best = g;
            memcpy(s.block, saved, GAME_MEMORY_SIZE);
            s.input = saved_input;
        }
        play_segment(&s, best, true);
        p = player_of(s.state);
        if (goal == Goal_Climb && p->body.y > 12.0f) goal = Goal_Walker;
        if (goal != Goal_Climb && p->player.hearts < hearts && nearest_walker(s.state, p) < 3.0f) {
            walker_hits += 1;
            goal = Goal_Die;
        }
        fprintf(stderr, "round %3d goal %-6s frames %5zu player (%.2f, %.2f) hearts %d mode %d\n", round,
                names[goal], s.frames.size(), p->body.x, p->body.y, p->player.hearts, s.state->mode);
    }
    if (s.state->mode != GameMode_Dead) {
        fprintf(stderr, "the controller did not die within its rounds\n");
        return 1;
    }
    // The death screen counts down on real time; then the rebuild and a little
    // play, a reload (F5), and Escape.
    for (int i = 0; i < 200; ++i) frame(&s, 1.0 / 60, true);
    play_segment(&s, Segment{false, true, false, false, false, 0, 0, 30, 1.0 / 60}, true);
    set_key(&s.input.key_f5, true);
    frame(&s, 1.0 / 60, true);
    set_key(&s.input.key_f5, false);
    for (int i = 0; i < 10; ++i) frame(&s, 1.0 / 60, true);
    set_key(&s.input.key_escape, true);
    frame(&s, 1.0 / 60, true);

    std::vector<uint8_t> bytes = encode_recording(s.frames);
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
        fprintf(stderr, "cannot write '%s'\n", argv[1]);
        return 1;
    }
    fprintf(stderr, "%zu frames, %d walker hits, ended by Escape: %s\n", s.frames.size(), walker_hits,
            s.ended ? "yes" : "no");
    free(saved);
    free(s.block);
    return 0;
}
