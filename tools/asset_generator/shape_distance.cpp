// Signed distance functions; see shape_distance.h.
#include "shape_distance.h"

#include <cmath>

float distance_to_circle(float x, float y, float cx, float cy, float radius) {
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - radius;
}

float distance_to_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // First-order distance: the implicit value divided by its gradient length.
    float px = (x - cx) / rx, py = (y - cy) / ry;
    float k = std::sqrt(px * px + py * py);
    if (k < 1e-6f) return -std::fmin(rx, ry);
    float gx = px / (rx * k), gy = py / (ry * k);
    float g = std::sqrt(gx * gx + gy * gy);
    return (k - 1.0f) / g;
}

float distance_to_rounded_box(float x, float y, float cx, float cy, float half_w, float half_h,
                              float radius) {
    float qx = std::fabs(x - cx) - half_w + radius;
    float qy = std::fabs(y - cy) - half_h + radius;
    float ox = std::fmax(qx, 0.0f), oy = std::fmax(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0f) - radius;
}

float distance_to_capsule(float x, float y, float ax, float ay, float bx, float by, float radius) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f ? (px * dx + py * dy) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey) - radius;
}

float smooth_union(float d1, float d2, float blend) {
    float h = 0.5f + 0.5f * (d2 - d1) / blend;
    h = h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h);
    return d2 + (d1 - d2) * h - blend * h * (1.0f - h);
}

float distance_to_heart(float x, float y, float cx, float cy, float size) {
    // A square standing on one corner with a round lobe on each upper side:
    // s is the square's side, the lobes are circles of diameter s.
    float s = size / 1.7071068f;
    float half_diagonal = s * 0.70710678f;
    // Put the square's centre so that the heart's height is centred on cy.
    float top = -half_diagonal * 0.5f - s * 0.5f;  // relative to the square's centre
    float bottom = half_diagonal;
    float sy = cy - (top + bottom) * 0.5f;
    float px = x - cx, py = y - sy;
    // Rotate by 45 degrees into the square's own frame.
    float u = (px + py) * 0.70710678f, v = (py - px) * 0.70710678f;
    float corner = s * 0.06f;
    float square = distance_to_rounded_box(u, v, 0.0f, 0.0f, s * 0.5f, s * 0.5f, corner);
    float lobe_offset = half_diagonal * 0.5f;
    float left = distance_to_circle(px, py, -lobe_offset, -lobe_offset, s * 0.5f);
    float right = distance_to_circle(px, py, lobe_offset, -lobe_offset, s * 0.5f);
    return smooth_union(std::fmin(left, right), square, s * 0.12f);
}
