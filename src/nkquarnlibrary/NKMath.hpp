#pragma once
// Geometry, random, vector and bit functions. Content coordinates: y grows
// downwards. Bit positions count from 1 (the least significant bit).
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKMath {

struct Point {
    double x = 0;
    double y = 0;
};

// An edge rectangle: top < bottom.
struct EdgeRect {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// An edge rectangle with its corners in order around it: v1 (left, top),
// v2 (right, top), v3 (right, bottom), v4 (left, bottom).
struct ObjectRect : EdgeRect {
    Point v1, v2, v3, v4;
};

struct WeightedEntry {
    nk::Value number;  // the value to return
    double freq = 0;   // a non-negative weight
};

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadiansToDegrees = 180 / kPi;
inline constexpr double kDegreesToRadians = kPi / 180;

// ---- geometry ----
double distanceBetweenTwoPoints(const Point& p1, const Point& p2);
// Points on the edges are inside.
bool pPointInTriangle(const Point& p, const Point& t1, const Point& t2, const Point& t3);
bool pPointInRect(const Point& p, const Point& r1, const Point& r2, const Point& r3, const Point& r4);
// The circle line is outside.
bool pPointInCircle(const Point& p, const Point& c, double r);
// Where p projects onto the line: 0 at p1, 1 at p2.
double closestPointOnLineU(const Point& p, const Point& p1, const Point& p2);
Point closestPointOnLineSegment(const Point& p, const Point& p1, const Point& p2);
double distanceToLineSegment(const Point& p, const Point& p1, const Point& p2);
// A box with A top-left, B top-right, C bottom-left, D bottom-right.
double distanceToBox(const Point& p, const Point& A, const Point& B, const Point& C, const Point& D);
double distanceToRect(const Point& p, const ObjectRect& r);
// Touching edges count as overlap.
bool rectIntersectsRect(const EdgeRect& r1, const EdgeRect& r2);

// ---- random (the runtime's one generator) ----
double normalRandom(double initial, double final, int count = 25);
// Nil when every weight is 0.
nk::Value drawNumberFromDistribution(const std::vector<WeightedEntry>& entries);
// The same over a list of records {number, freq}.
nk::Value drawNumberFromDistribution(const nk::TablePtr& entries);
Point drawPointOnElipsis(double a, double b, double angleStart, double angleVar, double fi);

// ---- numbers and vectors ----
double factorial(double n);
double vectorNorm(const Point& v);
void normalizeVector(Point& v);
// In place; returns v.
Point& rotateVector(Point& v, double angle);
// The smallest prime strictly greater than n, for n from 0 to 112.
std::optional<int> nextPrime(int n);

// ---- bits: bit sets are non-negative whole numbers; results are new numbers ----
double bitMask(std::initializer_list<bool> bits);
double bitMask(const std::vector<bool>& bits);
bool getBit(double bits, int i);
double modifyBit(const std::function<int(int bit, bool val)>& f, double bits, int i, bool val);
double setBit(double bits, int i, bool val);
double andBit(double bits, int i, bool val);
double orBit(double bits, int i, bool val);
double xandBit(double bits, int i, bool val);
double xorBit(double bits, int i, bool val);
// (bits, firstIndex, lastIndex), or (bits, lastIndex) when the third is not a
// number. Stops with a message on wrong arguments.
std::vector<std::pair<int, bool>> bitRange(double bits, const nk::Value& second, const nk::Value& third = {});

// Load-time work of the module: the constant and table globals.
void defineGlobals();

}  // namespace NKMath
