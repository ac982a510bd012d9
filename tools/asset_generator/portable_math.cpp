// Reproducible elementary functions; see portable_math.h.
#include "portable_math.h"

#include <cmath>

namespace {

const double PI = 3.14159265358979323846;
const double HALF_PI = 1.57079632679489661923;
const double LN2 = 0.69314718055994530942;

// Taylor series of sin on [-pi/2, pi/2].
double sin_series(double r) {
    double r2 = r * r, term = r, sum = r;
    for (int n = 1; n <= 11; ++n) {
        term = -term * r2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

}  // namespace

double portable_sin(double x) {
    // Into [-pi, pi], then fold into [-pi/2, pi/2] with sin(pi - r) = sin(r).
    double turns = std::floor(x / (2.0 * PI) + 0.5);
    double r = x - turns * (2.0 * PI);
    if (r > HALF_PI) r = PI - r;
    if (r < -HALF_PI) r = -PI - r;
    return sin_series(r);
}

double portable_cos(double x) {
    return portable_sin(x + HALF_PI);
}

double portable_exp(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    double k = std::floor(x / LN2 + 0.5);
    double r = x - k * LN2;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term = term * r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double portable_log(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1)
    if (m < 0.70710678118654752) {
        m *= 2.0;
        exponent -= 1;
    }
    // log(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    double s = (m - 1.0) / (m + 1.0);
    double s2 = s * s, power = s, sum = 0.0;
    for (int n = 0; n < 12; ++n) {
        sum += power / (2.0 * n + 1.0);
        power *= s2;
    }
    return 2.0 * sum + exponent * LN2;
}

double portable_pow(double base, double exponent) {
    if (base <= 0.0) return 0.0;
    return portable_exp(exponent * portable_log(base));
}

namespace {

// atan on [-1, 1]: halve the angle twice, then a short series.
double atan_unit(double t) {
    for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
    double t2 = t * t, power = t, sum = 0.0;
    for (int n = 0; n < 14; ++n) {
        sum += (n % 2 ? -power : power) / (2.0 * n + 1.0);
        power *= t2;
    }
    return 4.0 * sum;
}

}  // namespace

double portable_atan2(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    double ax = std::fabs(x), ay = std::fabs(y);
    double angle = ay <= ax ? atan_unit(ay / ax) : HALF_PI - atan_unit(ax / ay);
    if (x < 0.0) angle = PI - angle;
    return y < 0.0 ? -angle : angle;
}
