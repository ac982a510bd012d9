// Signed distances to the simple shapes the pictures are built from, in pixel
// units: negative inside, positive outside, zero on the edge. Combine them
// with min (union) and max (intersection); turn them into coverage with
// coverage_from_distance.
#pragma once

float distance_to_circle(float x, float y, float cx, float cy, float radius);
// An axis-aligned ellipse; approximate away from the edge, exact on it.
float distance_to_ellipse(float x, float y, float cx, float cy, float rx, float ry);
// An axis-aligned box with rounded corners, given by its centre and half sizes.
float distance_to_rounded_box(float x, float y, float cx, float cy, float half_w, float half_h, float radius);
// A line segment thickened to a capsule of the given radius.
float distance_to_capsule(float x, float y, float ax, float ay, float bx, float by, float radius);
// Smooth union: like min, with the crease rounded over `blend` pixels.
float smooth_union(float d1, float d2, float blend);

// The heart used by the heart pickup and the heart container: centred on
// (cx, cy), `size` pixels across at its widest.
float distance_to_heart(float x, float y, float cx, float cy, float size);
