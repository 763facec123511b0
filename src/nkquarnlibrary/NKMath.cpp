/*
 * Plane geometry, random draws and bit arithmetic for the rest of the program. Points double as
 * vectors, and the distance functions build on one another: a point is projected on a line,
 * clamped to the segment, and the shortest distance over the edges is taken. The bit functions
 * keep their bits in a double and number them from 1, the lowest; the writing ones go through
 * `modifyBit`. The functions keep no state of their own, but the random ones draw from the
 * runtime, which must be running. `defineGlobals` publishes the angle constants and a table of
 * primes to it.
 */
#include "nkquarnlibrary/NKMath.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKMath {

namespace {
Point minus(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y; }

// Must stay in ascending order, because `nextPrime` returns the first entry above its argument.
constexpr int kPrimesTo113[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67,
                                71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113};
}  // namespace

double distanceBetweenTwoPoints(const Point& p1, const Point& p2) { return vectorNorm(minus(p2, p1)); }

// Writes p as t1 + u * (t3 - t1) + v * (t2 - t1) and tests the weights. For corners (0,0), (4,0),
// (0,4) and p (1,1), u and v are both 0.25, so p is inside. Points on an edge count as inside. The
// corners must not lie on one line, or the divisor is 0.
bool pPointInTriangle(const Point& p, const Point& t1, const Point& t2, const Point& t3) {
    Point e = minus(t3, t1), g = minus(t2, t1), w = minus(p, t1);
    double ee = dot(e, e), eg = dot(e, g), gg = dot(g, g), ew = dot(e, w), gw = dot(g, w);
    double inv = 1 / (ee * gg - eg * eg);
    double u = (gg * ew - eg * gw) * inv;
    double v = (ee * gw - eg * ew) * inv;
    return u >= 0 && v >= 0 && u + v <= 1;
}

bool pPointInRect(const Point& p, const Point& r1, const Point& r2, const Point& r3, const Point& r4) {
    // The first two triangles split the shape along the diagonal r1 to r3, so the corners must be
    // given in order around it.
    return pPointInTriangle(p, r1, r2, r3) || pPointInTriangle(p, r1, r3, r4) ||
           pPointInTriangle(p, r2, r3, r4);
}

bool pPointInCircle(const Point& p, const Point& c, double r) {
    Point d = minus(p, c);
    // Comparing squares saves the root. The circle itself is outside: (3,4) from the centre with r
    // 5 gives 25 < 25, false.
    return dot(d, d) < r * r;
}

// Gives the position of p's projection along the line: 0 at p1, 1 at p2, beyond that outside the
// segment. For p1 (0,0), p2 (10,0) and p (15,3) it is 1.5, which `closestPointOnLineSegment`
// clamps to 1, giving (10,0). p1 and p2 must differ, or it divides 0 by 0.
double closestPointOnLineU(const Point& p, const Point& p1, const Point& p2) {
    Point line = minus(p2, p1);
    return dot(minus(p, p1), line) / dot(line, line);
}

Point closestPointOnLineSegment(const Point& p, const Point& p1, const Point& p2) {
    double u = std::clamp(closestPointOnLineU(p, p1, p2), 0.0, 1.0);
    return {p1.x + u * (p2.x - p1.x), p1.y + u * (p2.y - p1.y)};
}

double distanceToLineSegment(const Point& p, const Point& p1, const Point& p2) {
    return distanceBetweenTwoPoints(p, closestPointOnLineSegment(p, p1, p2));
}

// The corners come in rows, A B above or below C D, so the sides are AB, CD, AC and BD, unlike
// `distanceToRect`, which goes around. A point inside gets its distance to the nearest side, not
// 0.
double distanceToBox(const Point& p, const Point& A, const Point& B, const Point& C, const Point& D) {
    return std::min({distanceToLineSegment(p, A, B), distanceToLineSegment(p, C, D),
                     distanceToLineSegment(p, A, C), distanceToLineSegment(p, B, D)});
}

double distanceToRect(const Point& p, const ObjectRect& r) {
    return std::min({distanceToLineSegment(p, r.v1, r.v2), distanceToLineSegment(p, r.v2, r.v3),
                     distanceToLineSegment(p, r.v3, r.v4), distanceToLineSegment(p, r.v4, r.v1)});
}

bool rectIntersectsRect(const EdgeRect& r1, const EdgeRect& r2) {
    // Rectangles that merely touch count as intersecting. Top must not exceed bottom, as y grows
    // downwards.
    return !(r2.left > r1.right || r2.right < r1.left || r2.top > r1.bottom || r2.bottom < r1.top);
}

// Averages `count` uniform draws: 1 gives an even spread, more gather around the middle. `count`
// must be at least 1, as it is the divisor.
double normalRandom(double initial, double final, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += initial + (final - initial) * nk::rt().random();
    return sum / count;
}

// Walks the entries, taking each weight off r until one covers the rest. With weights 1 and 3 and
// r = 2.5, the first leaves 1.5 and the second is drawn. Entries of weight 0 are never drawn; an
// empty list gives an empty value.
nk::Value drawNumberFromDistribution(const std::vector<WeightedEntry>& entries) {
    double total = 0;
    for (const auto& e : entries) total += e.freq;
    double r = total * nk::rt().random();
    for (const auto& e : entries) {
        if (e.freq > 0 && e.freq >= r) return e.number;
        r -= e.freq;
    }
    return {};
}

nk::Value drawNumberFromDistribution(const nk::TablePtr& entries) {
    std::vector<WeightedEntry> typed;
    for (std::size_t i = 1; i <= entries->length(); ++i) {
        nk::Value e = entries->get(i);
        typed.push_back({e["number"], e["freq"].asNumber()});
    }
    return drawNumberFromDistribution(typed);
}

Point drawPointOnElipsis(double a, double b, double angleStart, double angleVar, double fi) {
    double theta = angleStart + angleVar * nk::rt().random();
    // The ellipse point (a cos, b sin) turned by fi, with y flipped for content coordinates.
    double x = a * std::cos(theta), y = b * std::sin(theta);
    return {x * std::cos(fi) - y * std::sin(fi), -(x * std::sin(fi) + y * std::cos(fi))};
}

// Anything below 2 gives 1, and results above 170 overflow to infinity.
double factorial(double n) {
    double product = 1;
    for (double i = 2; i <= n; ++i) product *= i;
    return product;
}

double vectorNorm(const Point& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The vector must not be zero, or both parts become NaN.
void normalizeVector(Point& v) {
    double norm = vectorNorm(v);
    v.x /= norm;
    v.y /= norm;
}

Point& rotateVector(Point& v, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // The new x waits in a local because the next line still needs the old `v.x`.
    double x = c * v.x - s * v.y;
    v.y = s * v.x + c * v.y;
    v.x = x;
    return v;
}

std::optional<int> nextPrime(int n) {
    // Above 112 the table has no larger prime. The result is strictly greater than n: 7 gives 11.
    if (n < 0 || n > 112) return std::nullopt;
    for (int p : kPrimesTo113) {
        if (p > n) return p;
    }
    return std::nullopt;
}

// The first element is bit 1, so {true, false, true} gives 1 + 4 = 5.
double bitMask(const std::vector<bool>& bits) {
    double out = 0, weight = 1;
    for (bool b : bits) {
        if (b) out += weight;
        weight *= 2;
    }
    return out;
}

double bitMask(std::initializer_list<bool> bits) { return bitMask(std::vector<bool>(bits)); }

bool getBit(double bits, int i) {
    // Shifts bit i to the units place: for bits 5 and i 3, floor(5 / 4) is 1, which is odd, so the
    // bit is set.
    return std::fmod(std::floor(bits / std::ldexp(1.0, i - 1)), 2.0) == 1;
}

// Splits the number into the parts above and below bit i and puts f's result between them. Setting
// bit 2 of 5 gives 4 + 1 * 2 + 1 = 7. `bits` must not be negative.
double modifyBit(const std::function<int(int bit, bool val)>& f, double bits, int i, bool val) {
    double upper = std::ldexp(1.0, i), lower = std::ldexp(1.0, i - 1);
    double above = std::floor(bits / upper) * upper;
    double below = std::fmod(bits, lower);
    return above + f(getBit(bits, i) ? 1 : 0, val) * lower + below;
}

double setBit(double bits, int i, bool val) {
    return modifyBit([](int, bool v) { return v ? 1 : 0; }, bits, i, val);
}
double andBit(double bits, int i, bool val) {
    return modifyBit([](int b, bool v) { return b == 1 && v ? 1 : 0; }, bits, i, val);
}
double orBit(double bits, int i, bool val) {
    return modifyBit([](int b, bool v) { return b == 1 || v ? 1 : 0; }, bits, i, val);
}
double xandBit(double bits, int i, bool val) {
    return modifyBit([](int b, bool v) { return (b == 1) == v ? 1 : 0; }, bits, i, val);
}
double xorBit(double bits, int i, bool val) {
    return modifyBit([](int b, bool v) { return (b == 1) != v ? 1 : 0; }, bits, i, val);
}

// With one index it lists bits 1 to `second`, with two it lists `second` to `third`, ends
// included. `bitRange` of 5 with `second` 3 gives (1, true), (2, false), (3, true).
std::vector<std::pair<int, bool>> bitRange(double bits, const nk::Value& second, const nk::Value& third) {
    auto typeError = [](const char* argument, const nk::Value& got) {
        nk::stopWith(std::string("NKMath : bitRange : ERROR : type error in argument ") + argument +
                     " : expected number, got " + NKUtil::injectiveToString(got) + " instead.");
    };
    nk::Value first = 1, last = second;
    if (third.isNumber()) {
        if (!second.isNumber()) typeError("firstIndex", second);
        first = second;
        last = third;
    }
    if (last.isNumber() && first.asNumber() > last.asNumber()) {
        char text[160];
        std::snprintf(text, sizeof text, "NKMath : bitRange : ERROR : index interval [%lld,%lld] is empty.",
                      static_cast<long long>(first.asNumber()), static_cast<long long>(last.asNumber()));
        nk::stopWith(text);
    }
    if (!last.isNumber()) typeError("lastIndex", last);
    std::vector<std::pair<int, bool>> out;
    for (int i = first.asInt(); i <= last.asInt(); ++i) out.emplace_back(i, getBit(bits, i));
    return out;
}

void defineGlobals() {
    auto& rt = nk::rt();
    rt.setGlobal("kRadiansToDegrees", kRadiansToDegrees);
    rt.setGlobal("kDegreesToRadians", kDegreesToRadians);
    auto primes = nk::Table::make();
    // The loop covers exactly the range in which `nextPrime` has a result, so the dereference
    // holds; widening it needs a longer prime table.
    for (int n = 0; n <= 112; ++n) primes->set(n, *nextPrime(n));
    rt.setGlobal("nextPrime", primes);
}

}  // namespace NKMath
