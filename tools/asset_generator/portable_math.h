// Sine, cosine, exponential, logarithm, power and arc tangent built only from
// IEEE addition, multiplication, division and exact scaling. The C library's
// versions may differ in the last bit between builds (constant folding) and
// between processors (its FMA variants); these give the same bits everywhere,
// which keeps the generated files byte-identical on every machine. Accurate
// to about 1e-13 relative, far beyond what an 8-bit pixel or a 16-bit sample
// can show. Not fast, not for huge arguments.
#pragma once

double portable_sin(double x);
double portable_cos(double x);
double portable_exp(double x);
// Natural logarithm of x > 0.
double portable_log(double x);
// base^exponent for base > 0; 0 for base == 0.
double portable_pow(double base, double exponent);
double portable_atan2(double y, double x);

// Single-precision conveniences for the pictures.
inline float portable_sinf(float x) {
    return static_cast<float>(portable_sin(x));
}
inline float portable_cosf(float x) {
    return static_cast<float>(portable_cos(x));
}
inline float portable_expf(float x) {
    return static_cast<float>(portable_exp(x));
}
inline float portable_powf(float base, float exponent) {
    return static_cast<float>(portable_pow(base, exponent));
}
inline float portable_atan2f(float y, float x) {
    return static_cast<float>(portable_atan2(y, x));
}
