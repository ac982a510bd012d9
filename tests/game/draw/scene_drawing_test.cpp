// The scene's command stream, frame by frame through game_update_and_render:
// the view, which tiles, labels and entities are submitted and where, the
// blink and tether rules, the hearts row, the overlays and the frame order.
#include "game/draw/scene_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "game/draw/stroke_font.h"
#include "game/entity_store.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float SCALE = 2.0f / 17.0f;  // both axes, for the 17 x 9.5625 camera
constexpr float NEAR = 1e-6f;

struct Rect {
    float x, y, w, h;
};

Rect rect_of(const DrawCommand& c) {
    const float* k = c.textured_quad.corners;
    return Rect{k[0], k[1], k[2] - k[0], k[5] - k[1]};
}

bool is_quad(const DrawCommand& c, int32_t slot) {
    return c.kind == DrawCommandKind_TexturedQuad && c.textured_quad.slot == slot;
}

bool close(float a, float b, float tolerance = NEAR) {
    return std::fabs(a - b) <= tolerance;
}

// Quads of one slot whose width is the given one: tells tiles, the player
// and the anchor apart although they share the tile image.
std::vector<Rect> quads(const std::vector<DrawCommand>& cmds, int32_t slot, float width) {
    std::vector<Rect> out;
    for (const DrawCommand& c : cmds)
        if (is_quad(c, slot) && close(rect_of(c).w, width, 1e-5f)) out.push_back(rect_of(c));
    return out;
}

std::vector<DrawCommand> capsules_with_radius(const std::vector<DrawCommand>& cmds, float radius) {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : cmds)
        if (c.kind == DrawCommandKind_Capsule && close(c.capsule.radius, radius, 1e-7f)) out.push_back(c);
    return out;
}

// What draw_glyph submits for these arguments, to compare a scene's strokes with.
std::vector<DrawCommand> glyph_strokes(float x, float y, float w, float h, char c, float r, float g, float b,
                                       float radius) {
    const std::vector<DrawCommand> saved = captured_calls().commands;
    capture_clear();
    PlatformServices services = stand_in_services_reset();
    draw_glyph(&services, x, y, w, h, glyph_masks[static_cast<uint8_t>(c)], r, g, b, 1.0f, radius);
    std::vector<DrawCommand> strokes = captured_calls().commands;
    captured_calls().commands = saved;
    return strokes;
}

void expect_strokes_near(const std::vector<DrawCommand>& expected, const std::vector<DrawCommand>& got) {
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(expected[i].capsule.x0, got[i].capsule.x0, NEAR) << i;
        EXPECT_NEAR(expected[i].capsule.y0, got[i].capsule.y0, NEAR) << i;
        EXPECT_NEAR(expected[i].capsule.x1, got[i].capsule.x1, NEAR) << i;
        EXPECT_NEAR(expected[i].capsule.y1, got[i].capsule.y1, NEAR) << i;
    }
}

// A world after its first frame, on the title screen, with the generated
// pickups and walkers removed so that each test places its own.
struct SceneTest : ::testing::Test {
    GameFixture game;
    Entity* player = nullptr;
    Entity* anchor = nullptr;
    Entity* camera = nullptr;

    void SetUp() override {
        run_frame(&game, 0.0);
        for (EntityKind kind : {EntityKind_HeartPickup, EntityKind_Walker})
            for (Entity* e : find_entities(game.state, kind)) free_entity(game.state, e);
        player = find_entity(game.state, EntityKind_Player);
        anchor = find_entity(game.state, EntityKind_Anchor);
        camera = game.state->camera;
        ASSERT_NE(nullptr, player);
        ASSERT_NE(nullptr, anchor);
        ASSERT_NE(nullptr, camera);
    }

    // One more frame without time passing; returns its commands.
    std::vector<DrawCommand> redraw(double dt = 0.0) {
        capture_clear();
        run_frame(&game, dt);
        return captured_calls().commands;
    }

    Entity* place(EntityKind kind, float x, float y, float size) {
        Entity* e = alloc_entity(game.state, kind);
        e->body.x = e->body.prev_x = x;
        e->body.y = e->body.prev_y = y;
        e->body.width = e->body.height = size;
        if (kind == EntityKind_Walker) e->walker.hit_points = 3;
        return e;
    }

    void move_camera_bottom_to(float y, float height = 9.5625f) {
        camera->body.y = camera->body.prev_y = y;
        camera->body.height = height;
    }
};

TEST(SceneStart, FirstFrameShowsTheBottomOfTheShaft) {
    GameFixture game;
    run_frame(&game, 0.0);
    const GameState* s = game.state;
    const std::vector<DrawCommand> cmds = captured_calls().commands;

    EXPECT_EQ(8.0f, s->view_center_x);
    EXPECT_FLOAT_EQ(3.01f, s->view_center_y);
    EXPECT_EQ(SCALE, s->view_scale_x);
    EXPECT_EQ(SCALE, s->view_scale_y);

    // The scene opens with the tiles, bottom row first, left to right.
    ASSERT_GT(cmds.size(), 7u);
    ASSERT_TRUE(is_quad(cmds[6], 1));
    const Rect first = rect_of(cmds[6]);
    EXPECT_NEAR(-0.949412f, first.x, NEAR);
    EXPECT_NEAR(-0.362353f, first.y, NEAR);
    EXPECT_NEAR(0.134118f, first.w, NEAR);
    EXPECT_NEAR(0.134118f, first.h, NEAR);

    // Only chunk 0, rows 0 to 8, every wall of them.
    const std::vector<Rect> tiles = quads(cmds, 1, SCALE * 1.14f);
    std::set<int> rows;
    for (const Rect& t : tiles) rows.insert(static_cast<int>(std::lround(t.y / SCALE + 3.01f + 0.07f)));
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), rows);
    size_t walls = 0;
    for (int i = 0; i < 9 * 16; ++i) walls += s->tile_map.chunks[0].tiles[i] != 0;
    EXPECT_EQ(walls, tiles.size());

    // Chunk 0's label follows its tiles, although it lies above the view.
    const size_t label_at = 6 + tiles.size();
    const std::vector<DrawCommand> label = glyph_strokes(SCALE * (-0.4f - 8.0f), SCALE * (13.0f - 3.01f),
                                                         SCALE * 0.3f, SCALE * 0.3f, '0', 1, 0, 0, 0.005f);
    ASSERT_GE(cmds.size(), label_at + label.size());
    expect_strokes_near(
        label, std::vector<DrawCommand>(cmds.begin() + label_at, cmds.begin() + label_at + label.size()));
    EXPECT_NEAR(1.175294f, label.back().capsule.y0, NEAR);  // the bottom bar

    const std::vector<Rect> players = quads(cmds, 1, SCALE * 0.8f);
    ASSERT_EQ(1u, players.size());
    EXPECT_NEAR(-0.047059f, players[0].x, NEAR);
    EXPECT_NEAR(-0.235294f, players[0].y, NEAR);
    EXPECT_NEAR(0.094118f, players[0].w, NEAR);
    EXPECT_NEAR(0.105882f, players[0].h, NEAR);

    // Every textured quad carries the simulation time; the frame ends with its one Flush.
    for (const DrawCommand& c : cmds) {
        if (c.kind == DrawCommandKind_TexturedQuad) {
            EXPECT_EQ(s->sim_time, c.textured_quad.time);
        }
    }
    EXPECT_EQ(DrawCommandKind_Flush, cmds.back().kind);
}

TEST_F(SceneTest, WalksTheBucketsTheCameraSpansInOrder) {
    // Bucket 1 (rows 4..7) is walked after bucket 0, which holds the player.
    place(EntityKind_HeartPickup, 4.5f, 6.0f, 0.4f);
    const std::vector<DrawCommand> cmds = redraw();
    std::vector<size_t> player_at, pickup_at;
    for (size_t i = 0; i < cmds.size(); ++i) {
        if (is_quad(cmds[i], 1) && close(rect_of(cmds[i]).w, SCALE * 0.8f, 1e-5f)) player_at.push_back(i);
        if (is_quad(cmds[i], 2) && close(rect_of(cmds[i]).w, SCALE * 0.4f, 1e-5f)) pickup_at.push_back(i);
    }
    ASSERT_EQ(1u, player_at.size());
    ASSERT_EQ(1u, pickup_at.size());
    EXPECT_LT(player_at[0], pickup_at[0]);
    const Rect pickup = rect_of(cmds[pickup_at[0]]);
    EXPECT_NEAR((4.5f - 8.0f - 0.2f) * SCALE, pickup.x, NEAR);
    EXPECT_NEAR((6.0f - 3.01f) * SCALE, pickup.y, NEAR);
}

TEST_F(SceneTest, CameraAboveChunkZeroSkipsIt) {
    // A quarter above 20, so that row 19 is in only by the 1.5-row margin.
    move_camera_bottom_to(20.25f);
    const std::vector<DrawCommand> cmds = redraw();
    // Rows from 1.5 below the camera's bottom to 1 above its top (29.8125): 19 to 30.
    std::set<int> rows;
    const float vy = game.state->view_center_y;
    for (const Rect& t : quads(cmds, 1, SCALE * 1.14f))
        rows.insert(static_cast<int>(std::lround(t.y / SCALE + vy + 0.07f)));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(19, *rows.begin());
    EXPECT_EQ(30, *rows.rbegin());
    // Only chunk 1's label, the two strokes of "1".
    const std::vector<DrawCommand> labels = capsules_with_radius(cmds, 0.005f);
    const std::vector<DrawCommand> label = glyph_strokes(SCALE * (-0.4f - 8.0f), SCALE * (29.0f - vy),
                                                         SCALE * 0.3f, SCALE * 0.3f, '1', 1, 0, 0, 0.005f);
    // The title prompt also uses radius 0.005, but in white.
    std::vector<DrawCommand> red;
    for (const DrawCommand& c : labels)
        if (c.capsule.color.g == 0.0f) red.push_back(c);
    expect_strokes_near(label, red);
}

TEST_F(SceneTest, UpperChunksAreLabelledWithHexLetters) {
    move_camera_bottom_to(160.0f, 96.0f);  // spans chunks 10 to 15
    const std::vector<DrawCommand> cmds = redraw();
    const float sx = game.state->view_scale_x;
    const float sy = game.state->view_scale_y;
    const float vx = game.state->view_center_x;
    const float vy = game.state->view_center_y;
    // The tall camera scales the two axes differently.
    const std::vector<Rect> tiles = quads(cmds, 1, sx * 1.14f);
    ASSERT_FALSE(tiles.empty());
    for (const Rect& t : tiles) EXPECT_NEAR(sy * 1.14f, t.h, NEAR);

    std::vector<DrawCommand> red;
    for (const DrawCommand& c : capsules_with_radius(cmds, 0.005f))
        if (c.capsule.color.g == 0.0f) red.push_back(c);
    std::vector<DrawCommand> expected;
    for (int c = 10; c <= 15; ++c) {
        const std::vector<DrawCommand> g =
            glyph_strokes(sx * (-0.4f - vx), sy * (16.0f * c + 13.0f - vy), sx * 0.3f, sy * 0.3f,
                          static_cast<char>('a' + c - 10), 1, 0, 0, 0.005f);
        expected.insert(expected.end(), g.begin(), g.end());
    }
    expect_strokes_near(expected, red);
}

TEST_F(SceneTest, PlayerBlinksWhileItsTetherStays) {
    anchor->anchor.held = false;
    anchor->body.x = anchor->body.prev_x = 5.0f;
    anchor->body.y = anchor->body.prev_y = 2.0f;
    const struct {
        int32_t invulnerable_steps;
        size_t sprites;
    } cases[] = {{60, 1}, {59, 0}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invulnerable_steps);
        player->player.invulnerable_steps = c.invulnerable_steps;
        const std::vector<DrawCommand> cmds = redraw();
        EXPECT_EQ(c.sprites, quads(cmds, 1, SCALE * 0.8f).size());
        EXPECT_EQ(1u, capsules_with_radius(cmds, SCALE * 0.08f).size());
    }
}

TEST_F(SceneTest, NoTetherWhileTheAnchorIsHeld) {
    ASSERT_TRUE(anchor->anchor.held);
    EXPECT_TRUE(capsules_with_radius(redraw(), SCALE * 0.08f).empty());
}

TEST_F(SceneTest, WalkerBlinksWhileHurt) {
    place(EntityKind_Walker, 4.0f, 1.0f, 1.2f)->walker.hurt_steps = 31;
    EXPECT_TRUE(quads(redraw(), 4, SCALE * 1.2f).empty());
    find_entity(game.state, EntityKind_Walker)->walker.hurt_steps = 30;
    EXPECT_EQ(1u, quads(redraw(), 4, SCALE * 1.2f).size());
}

// Positions are blended between the previous and the current ones, but
// whether an entity is drawn at all depends on its current box only.
TEST_F(SceneTest, DrawsInterpolatedPositionsAndCullsByCurrentOnes) {
    game.state->interp_alpha = 0.25f;
    camera->body.y = camera->body.prev_y + 1.0f;  // -0.77125, centre blends to 3.26
    player->body.x = 9.0f;
    player->body.y = 2.01f;
    anchor->anchor.held = false;
    anchor->body.prev_x = 4.0f;
    anchor->body.prev_y = 2.0f;
    anchor->body.x = 6.0f;
    anchor->body.y = 3.0f;
    // Would blend into view at y 6, but its current bottom is above the camera's top.
    Entity* leaving = place(EntityKind_HeartPickup, 5.0f, 5.0f, 0.4f);
    leaving->body.y = 9.0f;

    const std::vector<DrawCommand> cmds = redraw();
    EXPECT_FLOAT_EQ(3.26f, game.state->view_center_y);

    const std::vector<Rect> players = quads(cmds, 1, SCALE * 0.8f);
    ASSERT_EQ(1u, players.size());
    EXPECT_NEAR(-0.0176471f, players[0].x, NEAR);
    EXPECT_NEAR(-0.235294f, players[0].y, NEAR);

    const std::vector<DrawCommand> tether = capsules_with_radius(cmds, SCALE * 0.08f);
    ASSERT_EQ(1u, tether.size());
    EXPECT_NEAR(0.0294118f, tether[0].capsule.x0, NEAR);
    EXPECT_NEAR(-0.182353f, tether[0].capsule.y0, NEAR);
    EXPECT_NEAR(-0.411765f, tether[0].capsule.x1, NEAR);
    EXPECT_NEAR(-0.0952941f, tether[0].capsule.y1, NEAR);
    EXPECT_EQ(1.0f, tether[0].capsule.color.r);
    EXPECT_EQ(1.0f, tether[0].capsule.color.a);

    const std::vector<Rect> anchors = quads(cmds, 1, SCALE * 0.4f);
    ASSERT_EQ(1u, anchors.size());
    EXPECT_NEAR((4.5f - 8.0f - 0.2f) * SCALE, anchors[0].x, NEAR);

    EXPECT_TRUE(quads(cmds, 2, SCALE * 0.4f).empty());
}

TEST_F(SceneTest, EntityIsDrawnOnlyFromTheWalkedBucketsAndWhenItReachesIntoView) {
    const struct {
        float camera_bottom;  // 20 and above: the first bucket walked is 5 (rows 20..23)
        float walker_y;       // the walker is 1.2 tall
        size_t drawn;
    } cases[] = {
        {20.0f, 19.5f, 0},   // reaches into view, but its bottom is in bucket 4
        {20.0f, 20.0f, 1},   // same box one half up, in bucket 5
        {21.0f, 20.0f, 1},   // top at 21.2 above the camera's bottom
        {21.25f, 20.0f, 0},  // top at 21.2 below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera_bottom << " " << c.walker_y);
        move_camera_bottom_to(c.camera_bottom);
        Entity* walker = place(EntityKind_Walker, 5.0f, c.walker_y, 1.2f);
        EXPECT_EQ(c.drawn, quads(redraw(), 4, SCALE * 1.2f).size());
        free_entity(game.state, walker);
    }
}

TEST_F(SceneTest, HeartsRowShowsFilledHeartsThenContainers) {
    std::vector<DrawCommand> row;
    for (const DrawCommand& c : redraw())
        if ((is_quad(c, 2) || is_quad(c, 3)) && c.textured_quad.corners[1] == 0.4925f) row.push_back(c);
    ASSERT_EQ(10u, row.size());
    for (size_t j = 0; j < row.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(j < 3 ? 2 : 3, row[j].textured_quad.slot);
        EXPECT_NEAR(0.07f, rect_of(row[j]).w, NEAR);
        EXPECT_NEAR(0.07f, rect_of(row[j]).h, NEAR);
    }
    EXPECT_NEAR(-1.0f, rect_of(row[0]).x, NEAR);
    EXPECT_NEAR(-0.93f, rect_of(row[1]).x, NEAR);
    EXPECT_NEAR(-0.86f, rect_of(row[2]).x, NEAR);
    EXPECT_NEAR(-0.37f, rect_of(row[9]).x, NEAR);
    EXPECT_NEAR(-0.3f, row[9].textured_quad.corners[2], NEAR);
    EXPECT_NEAR(0.5625f, row[9].textured_quad.corners[5], NEAR);

    player->player.max_hearts = 0;
    for (const DrawCommand& c : redraw())
        EXPECT_FALSE(is_quad(c, 3) || (is_quad(c, 2) && c.textured_quad.corners[1] == 0.4925f));
}

TEST_F(SceneTest, TitleShowsPictureAndText) {
    const std::vector<DrawCommand> cmds = redraw();
    const std::vector<Rect> picture = quads(cmds, 0, 1.6f);
    ASSERT_EQ(1u, picture.size());
    EXPECT_NEAR(-0.8f, picture[0].x, NEAR);
    EXPECT_NEAR(-0.4f, picture[0].y, NEAR);
    EXPECT_NEAR(0.8f, picture[0].h, NEAR);

    // "Quillet": seven cells 0.1 wide at a pen advance of 0.15.
    const std::vector<DrawCommand> title = capsules_with_radius(cmds, 0.02f);
    ASSERT_FALSE(title.empty());
    float left = 1, right = -1, bottom = 1, top = -1;
    for (const DrawCommand& c : title) {
        left = std::min({left, c.capsule.x0, c.capsule.x1});
        right = std::max({right, c.capsule.x0, c.capsule.x1});
        bottom = std::min({bottom, c.capsule.y0, c.capsule.y1});
        top = std::max({top, c.capsule.y0, c.capsule.y1});
        EXPECT_EQ(1.0f, c.capsule.color.g);
    }
    EXPECT_NEAR(-0.5f, left, NEAR);
    EXPECT_NEAR(0.5f, right, NEAR);
    EXPECT_NEAR(0.0f, bottom, NEAR);
    EXPECT_NEAR(0.25f, top, NEAR);

    // The title and the prompt come after the world and the hearts row, just before the Flush.
    EXPECT_EQ(DrawCommandKind_Flush, cmds.back().kind);
    EXPECT_EQ(DrawCommandKind_Capsule, cmds[cmds.size() - 2].kind);
    EXPECT_EQ(0.005f, cmds[cmds.size() - 2].capsule.radius);
}

std::vector<DrawCommand> countdown_strokes(const std::vector<DrawCommand>& cmds) {
    std::vector<DrawCommand> digit;
    for (const DrawCommand& c : capsules_with_radius(cmds, 0.02f))
        if (c.capsule.y0 < -0.01f && c.capsule.color.g == 0.0f) digit.push_back(c);
    return digit;
}

bool shows_you_died(const std::vector<DrawCommand>& cmds) {
    for (const DrawCommand& c : capsules_with_radius(cmds, 0.02f))
        if (c.capsule.color.g == 0.0f && c.capsule.y0 >= 0.0f) return true;
    return false;
}

TEST_F(SceneTest, DeathScreenCountsDownAndClearsWhenTimeRunsOut) {
    // The last heart goes to a walker standing on the player.
    game.state->mode = GameMode_Playing;
    player->player.hearts = 1;
    place(EntityKind_Walker, 8.0f, 1.01f, 1.2f);
    const struct {
        double dt;
        char digit;  // 0: no overlay
    } frames[] = {{1.0 / 60.0, '3'}, {1.0, '2'}, {1.0, '1'}, {0.5, '0'}, {0.5, 0}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.dt);
        const std::vector<DrawCommand> cmds = redraw(f.dt);
        EXPECT_EQ(DrawCommandKind_Flush, cmds.back().kind);
        if (f.digit == 0) {
            EXPECT_EQ(GameMode_Playing, game.state->mode);
            EXPECT_FALSE(shows_you_died(cmds));
            EXPECT_TRUE(countdown_strokes(cmds).empty());
            continue;
        }
        ASSERT_EQ(GameMode_Dead, game.state->mode);
        EXPECT_TRUE(shows_you_died(cmds));
        const std::vector<DrawCommand> expected =
            glyph_strokes(0.0f, -0.3f, 0.1f, 0.1f, f.digit, 1, 0, 0, 0.02f);
        const std::vector<DrawCommand> digit = countdown_strokes(cmds);
        ASSERT_EQ(expected.size(), digit.size());
        EXPECT_EQ(0, std::memcmp(expected.data(), digit.data(), digit.size() * sizeof(DrawCommand)));
    }
}

// A timer the frame's own countdown never produces must still index inside
// the glyph table; such a timer shows no digit.
TEST_F(SceneTest, CountdownDigitStaysInsideTheTableForAnyTimer) {
    game.state->mode = GameMode_Dead;
    for (float timer : {500.0f, 1e30f, 3.4e38f}) {
        SCOPED_TRACE(timer);
        game.state->mode_timer = timer;
        const std::vector<DrawCommand> cmds = redraw();
        EXPECT_TRUE(shows_you_died(cmds));
        EXPECT_TRUE(countdown_strokes(cmds).empty());
        EXPECT_EQ(DrawCommandKind_Flush, cmds.back().kind);
    }
}

TEST(SceneFrames, FirstFrameUploadsClearsDrawsAndFlushesOnce) {
    GameFixture game;
    run_frame(&game, 0.0);
    const std::vector<DrawCommand>& cmds = captured_calls().commands;
    ASSERT_GT(cmds.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(DrawCommandKind_UploadImage, cmds[i].kind) << i;
        EXPECT_EQ(i, cmds[i].upload_image.slot);
    }
    EXPECT_EQ(DrawCommandKind_Clear, cmds[5].kind);
    for (size_t i = 6; i + 1 < cmds.size(); ++i) {
        EXPECT_NE(DrawCommandKind_Clear, cmds[i].kind) << i;
        EXPECT_NE(DrawCommandKind_Flush, cmds[i].kind) << i;
        EXPECT_NE(DrawCommandKind_UploadImage, cmds[i].kind) << i;
    }
    EXPECT_EQ(DrawCommandKind_Flush, cmds.back().kind);
}

TEST(SceneFrames, EscapeFrameClearsAndDrawsNothingMore) {
    GameFixture game;
    start_playing(&game);
    capture_clear();
    set_key(&game.input.key_escape, true);
    EXPECT_FALSE(run_frame(&game, 1.0 / 60.0));
    const std::vector<DrawCommand>& cmds = captured_calls().commands;
    ASSERT_EQ(1u, cmds.size());
    EXPECT_EQ(DrawCommandKind_Clear, cmds[0].kind);
}

}  // namespace
