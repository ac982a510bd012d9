// The peer's capsule geometry; see peer_capsule.h.
#include "bench/peer_capsule.h"

#include <cmath>

namespace {

struct Builder {
    PeerCapsule* out;

    int vertex(float x, float y, float coverage) {
        out->vertices[out->vertex_count] = PeerCapsuleVertex{x, y, coverage};
        return out->vertex_count++;
    }
    void triangle(int a, int b, int c) {
        out->indices[out->index_count++] = a;
        out->indices[out->index_count++] = b;
        out->indices[out->index_count++] = c;
    }
    void quad(int a, int b, int c, int d) {  // a b on one side, c d on the other
        triangle(a, b, c);
        triangle(b, d, c);
    }

    // Half a disc around (cx, cy) facing (nx, ny), from the side (px, py) to
    // its opposite.
    void cap(float cx, float cy, float nx, float ny, float px, float py, float inner, float outer) {
        const float pi = 3.14159265f;
        int centre = vertex(cx, cy, 1.0f);
        int previous_inner = -1, previous_outer = -1;
        for (int k = 0; k <= PEER_CAPSULE_CAP_SEGMENTS; ++k) {
            float angle = pi * (float)k / (float)PEER_CAPSULE_CAP_SEGMENTS;
            float dx = px * std::cos(angle) + nx * std::sin(angle);
            float dy = py * std::cos(angle) + ny * std::sin(angle);
            int i = vertex(cx + dx * inner, cy + dy * inner, 1.0f);
            int o = vertex(cx + dx * outer, cy + dy * outer, 0.0f);
            if (k > 0) {
                triangle(centre, previous_inner, i);
                quad(previous_inner, i, previous_outer, o);
            }
            previous_inner = i;
            previous_outer = o;
        }
    }
};

}  // namespace

PeerCapsule peer_capsule(float x0, float y0, float x1, float y1, float radius) {
    PeerCapsule capsule;
    capsule.vertex_count = 0;
    capsule.index_count = 0;
    Builder b{&capsule};

    float dx = x1 - x0, dy = y1 - y0;
    float length = (float)std::sqrt((double)(dx * dx + dy * dy));
    float nx = length > 0.0f ? dx / length : 0.0f, ny = length > 0.0f ? dy / length : 0.0f;
    float px = ny, py = -nx;  // across, as the renderer turns it
    float inner = radius / 3.0f;

    // Across each end: outer edge, inner edge, inner edge, outer edge.
    const float offsets[4] = {radius, inner, -inner, -radius};
    const float coverages[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    int start[4], end[4];
    for (int k = 0; k < 4; ++k) {
        start[k] = b.vertex(x0 + px * offsets[k], y0 + py * offsets[k], coverages[k]);
        end[k] = b.vertex(x1 + px * offsets[k], y1 + py * offsets[k], coverages[k]);
    }
    for (int k = 0; k < 3; ++k) b.quad(start[k], start[k + 1], end[k], end[k + 1]);

    b.cap(x1, y1, nx, ny, px, py, inner, radius);
    b.cap(x0, y0, -nx, -ny, -px, -py, inner, radius);
    return capsule;
}
