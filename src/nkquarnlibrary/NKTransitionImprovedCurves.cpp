/*
 * Maps curve names to functions through one constant table that pairs each name with its bounce
 * partner and with the same easing in two argument orders. Lookups scan that table: the two
 * function getters answer an unknown name with linear, while `partner` and `isCurve` report it as
 * unknown.
 */
#include "nkquarnlibrary/NKTransitionImprovedCurves.hpp"

namespace NKTransitionImproved {
namespace {

namespace e = nk::easing;

// The engine's order over the library's function F.
template <e::Function F>
double reordered(double t, double b, double c, double d) {
    return F(t, d, b, c);
}

struct Entry {
    std::string_view name;
    std::string_view partner;
    Curve curve;
    e::Function easing;
};

#define NK_CURVE(n, p) Entry{#n, #p, reordered<e::n>, e::n}
#define NK_FAMILY(f) NK_CURVE(in##f, out##f), NK_CURVE(out##f, in##f), NK_CURVE(inOut##f, inOut##f)

// Linear must stay first, since an unknown name gets entry 0. One linear entry and ten families of
// three make 31; fewer entries than `kCurveCount` would leave null functions behind empty names.
const Entry kCurves[kCurveCount] = {
    NK_CURVE(linear, linear),
    NK_FAMILY(Quad), NK_FAMILY(Cubic), NK_FAMILY(Quart), NK_FAMILY(Quint), NK_FAMILY(Expo),
    NK_FAMILY(Sine), NK_FAMILY(Circ), NK_FAMILY(Elastic), NK_FAMILY(Back), NK_FAMILY(Bounce),
};

#undef NK_FAMILY
#undef NK_CURVE

const std::string_view* names() {
    static const auto table = [] {
        struct Names {
            std::string_view n[kCurveCount];
        } out{};
        for (int i = 0; i < kCurveCount; ++i) out.n[i] = kCurves[i].name;
        return out;
    }();
    return table.n;
}

const Entry* find(std::string_view name) {
    for (const Entry& entry : kCurves) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace

Curve curve(std::string_view name) {
    const Entry* entry = find(name);
    return entry ? entry->curve : kCurves[0].curve;
}

nk::easing::Function easing(std::string_view name) {
    const Entry* entry = find(name);
    return entry ? entry->easing : kCurves[0].easing;
}

bool isCurve(std::string_view name) { return find(name) != nullptr; }

std::string_view partner(std::string_view name) {
    const Entry* entry = find(name);
    return entry ? entry->partner : std::string_view{};
}

const std::string_view* curveNames() { return names(); }

}  // namespace NKTransitionImproved
