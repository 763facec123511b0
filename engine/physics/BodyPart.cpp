/*
 * Turns a loosely typed record into a body part and decides whether a part can become a Box2D
 * fixture. Faults travel as optional strings, with nullopt for none, so the first one found ends
 * the work and climbs to the caller. Reading checks kinds and whole-number ranges field by field,
 * then hands the filled part to the same shape and range checks that a part built in code goes
 * through. A fault becomes a stop only in the two functions that return no fault themselves.
 */
#include "engine/physics/BodyPart.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"

namespace nk::physics {

namespace {

std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A number field: absent keeps `out`; anything but a number is a fault.
std::optional<std::string> readNumber(const Value& record, const char* key, double& out) {
    Value v = nk::get(record, key);
    if (v.isNil()) return std::nullopt;
    if (!v.isNumber()) return std::string("'") + key + "' must be a number";
    out = v.asNumber();
    return std::nullopt;
}

// A filter field: a whole number within the field's type.
template <class Int>
std::optional<std::string> readFilterField(const Value& filter, const char* key, Int& out) {
    // Starting from the current value lets an absent field pass through the conversion unchanged:
    // a missing maskBits goes in as 65535 and comes out as 65535.
    double v = out;
    if (auto fault = readNumber(filter, key, v)) return fault;
    auto whole = nk::toInteger<Int>(v);
    if (!whole) {
        return std::string("'") + key + "' must be " +
               nk::wholeNumberRange<long>(std::numeric_limits<Int>::lowest(), std::numeric_limits<Int>::max()) +
               ", not " + numberText(v);
    }
    // Written only after the conversion has succeeded, so a refused number leaves the field as it
    // was.
    out = *whole;
    return std::nullopt;
}

std::optional<std::string> outOfRange(const char* key, double v, double lo, double hi) {
    // Both ends are included: a bounce of 1 passes and 1.01 does not. NaN and the infinities are
    // refused here too.
    if (std::isfinite(v) && v >= lo && v <= hi) return std::nullopt;
    return std::string("'") + key + "' must be a number from " + numberText(lo) + " to " + numberText(hi) +
           ", not " + numberText(v);
}

// The checks build on each other: the count must be right before pairs are indexed, and the
// coordinates finite before distances and areas mean anything.
std::optional<std::string> polygonFault(const std::vector<double>& s) {
    std::size_t n = s.size() / 2;
    // Seven numbers fail as an odd count, four fail because they make only two vertices.
    if (s.size() % 2 != 0 || n < 3 || n > kMaxPolygonVertices) {
        return "'shape' must list 3 to " + std::to_string(kMaxPolygonVertices) + " vertices as x, y pairs, not " +
               std::to_string(s.size()) + " numbers";
    }
    for (double v : s) {
        if (!std::isfinite(v) || std::abs(v) > kMaxPartReach) {
            return "'shape' holds " + numberText(v) + ", outside -" + numberText(kMaxPartReach) + " to " +
                   numberText(kMaxPartReach);
        }
    }
    double reach = 0;
    for (std::size_t i = 0; i < n; ++i) {
        reach = std::max(reach, std::hypot(s[2 * i], s[2 * i + 1]));
        // Every pair is compared, not just neighbours, so a vertex repeated further round the
        // outline is caught as well. With 8 vertices that is 28 pairs.
        for (std::size_t j = i + 1; j < n; ++j) {
            if (std::hypot(s[2 * i] - s[2 * j], s[2 * i + 1] - s[2 * j + 1]) < kMinVertexDistance) {
                return "'shape' has vertices " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                       " closer than " + numberText(kMinVertexDistance) + " points";
            }
        }
    }
    // Convex: every turn goes the same way (straight runs allowed).
    int sign = 0;
    double twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n, k = (i + 2) % n;
        // Cross product of the edge i to j with the edge j to k; its sign is the direction of the
        // turn. For (0,0), (10,0), (10,10) it is 10 * 10 - 0 * 0 = 100, a positive turn.
        double cross = (s[2 * j] - s[2 * i]) * (s[2 * k + 1] - s[2 * j + 1]) -
                       (s[2 * j + 1] - s[2 * i + 1]) * (s[2 * k] - s[2 * j]);
        int turn = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        // Only a change of direction is refused, so the vertices may be listed either way round.
        if (turn != 0 && sign != 0 && turn != sign) return std::string("'shape' must be a convex polygon");
        if (turn != 0) sign = turn;
        // Shoelace sum over the edges. A square from (0,0) to (10,10) adds 0, 100, 100 and 0, so
        // its area is 200 / 2 = 100.
        twiceArea += s[2 * i] * s[2 * j + 1] - s[2 * j] * s[2 * i + 1];
    }
    double area = std::abs(twiceArea) / 2;
    // The second bound grows with distance from the origin: at a reach of 1000 it asks for 1e-4 *
    // 1000 * 1000 = 100 square points, so a 5 by 5 square out there is refused.
    if (area < kMinArea || area < kMinAreaShareOfReach * reach * reach) {
        return "'shape' encloses " + numberText(area) + " square points, too little for its size (collinear points?)";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readBodyPart(const Value& record, BodyPart& part) {
    if (!record.isTable()) return std::string("not a record");
    if (Value shape = nk::get(record, "shape"); !shape.isNil()) {
        if (!shape.isTable()) return std::string("'shape' must be a list of numbers");
        const TablePtr& list = shape.asTable();
        std::size_t n = list->length();
        // Counted before reading, so a huge list is refused without copying it.
        if (n > 2 * kMaxPolygonVertices || list->entries().size() != n) {
            return "'shape' must list 3 to " + std::to_string(kMaxPolygonVertices) + " vertices as x, y pairs";
        }
        part.shape.clear();
        part.shape.reserve(n);
        // List positions start at 1, as do the entry numbers in the message.
        for (std::size_t i = 1; i <= n; ++i) {
            Value v = list->get(static_cast<double>(i));
            if (!v.isNumber()) return "'shape' must be a list of numbers; entry " + std::to_string(i) + " is not";
            part.shape.push_back(v.asNumber());
        }
    }
    // Pairs each key with a pointer to its member, so one loop serves all four and an absent key
    // keeps the member's default.
    for (auto [key, field] : {std::pair{"radius", &BodyPart::radius}, {"density", &BodyPart::density},
                              {"friction", &BodyPart::friction}, {"bounce", &BodyPart::bounce}}) {
        if (auto fault = readNumber(record, key, part.*field)) return fault;
    }
    if (Value filter = nk::get(record, "filter"); !filter.isNil()) {
        if (!filter.isTable()) return std::string("'filter' must be a record");
        if (auto f = readFilterField(filter, "categoryBits", part.filter.categoryBits)) return f;
        if (auto f = readFilterField(filter, "maskBits", part.filter.maskBits)) return f;
        if (auto f = readFilterField(filter, "groupIndex", part.filter.groupIndex)) return f;
    }
    // Judged by truthiness, so no kind of value is a fault here.
    part.isSensor = nk::get(record, "isSensor").truthy();
    return bodyPartFault(part);
}

BodyPart bodyPartFromRecord(const Value& record) {
    BodyPart part;
    if (auto fault = readBodyPart(record, part)) nk::stop("physics", "addBody", "a body part is refused: " + *fault);
    return part;
}

std::optional<std::string> bodyPartFault(const BodyPart& part) {
    // The shape decides what the part is: with vertices present the radius is not checked, and
    // with none the part is a circle and needs a radius.
    if (part.shape.empty()) {
        if (auto f = outOfRange("radius", part.radius, kMinRadius, kMaxPartReach)) return f;
    } else if (auto f = polygonFault(part.shape)) {
        return f;
    }
    // Zero lies below kMinDensity, so it has to skip the range check to be accepted. Negative
    // numbers and NaN still reach it and are refused.
    if (part.density != 0) {
        if (auto f = outOfRange("density", part.density, kMinDensity, kMaxDensity)) return f;
    }
    if (auto f = outOfRange("friction", part.friction, 0, kMaxFriction)) return f;
    return outOfRange("bounce", part.bounce, 0, 1);
}

void checkBodyPart(const BodyPart& part) {
    if (auto fault = bodyPartFault(part)) nk::stop("physics", "addBody", "a body part is refused: " + *fault);
}

}  // namespace nk::physics
