// The capsule stroke as plain triangles, for the peer that has no shader of
// ours: the same shape and the same soft edge as the renderer's capsule
// program, built as geometry with a coverage per vertex.
//
// The capsule program covers a point fully up to a third of the radius from
// the stroke's centre line (or a cap's centre) and fades linearly to nothing
// at the radius. Here that is an inner capsule of a third of the radius at
// full coverage and a ring out to the radius whose outer vertices have none,
// each round cap a fan of PEER_CAPSULE_CAP_SEGMENTS segments. It is not
// pixel-identical to the shader (the caps are polygons), only the same work.
// End points that coincide give a shape of zero area, as in the renderer.
#pragma once

constexpr int PEER_CAPSULE_CAP_SEGMENTS = 8;
// Two rows of four vertices across the ends; per cap a centre and an inner
// and an outer arc.
constexpr int PEER_CAPSULE_MAX_VERTICES = 8 + 2 * (1 + 2 * (PEER_CAPSULE_CAP_SEGMENTS + 1));
constexpr int PEER_CAPSULE_MAX_INDICES = 18 + 2 * 9 * PEER_CAPSULE_CAP_SEGMENTS;

struct PeerCapsuleVertex {
    float x, y;      // renderer space
    float coverage;  // 1 inside, 0 on the outer edge
};

struct PeerCapsule {
    PeerCapsuleVertex vertices[PEER_CAPSULE_MAX_VERTICES];
    int indices[PEER_CAPSULE_MAX_INDICES];
    int vertex_count;
    int index_count;
};

PeerCapsule peer_capsule(float x0, float y0, float x1, float y1, float radius);
