/*
 * Paints one colour over a whole display tree by walking groups recursively and setting the fill
 * on the leaves, with a flag that leaves text alone.
 */
#include "nkquarnlibrary/NKGraphicsUtils.hpp"

#include "engine/display/Group.hpp"

namespace NKGraphicsUtils {

namespace {
void fill(nk::DisplayObject& object, const nk::Paint& colour, bool skipTexts) {
    // Tested before the group test, so a text object that is itself a group is skipped together
    // with its children. It also applies to the object passed in at the top.
    if (skipTexts && object.textString()) return;
    if (object.isGroup()) {
        // A copy: a fill may not change the children, but a listener might.
        auto children = static_cast<nk::Group&>(object).children();
        for (const auto& c : children) fill(*c, colour, skipTexts);
        return;
    }
    object.setFillColor(colour);
}

// Channels start at argument 1 because argument 0 is the object. A missing channel counts as 1, so
// passing the object alone paints opaque white.
nk::Paint colourOf(const nk::Values& a) {
    auto ch = [&](std::size_t i, double d) { return static_cast<float>(nk::arg(a, i).asNumber(d)); };
    return nk::Paint::solid({ch(1, 1), ch(2, 1), ch(3, 1), ch(4, 1)});
}
}  // namespace

void setGroupFillColor(nk::DisplayObject& object, const nk::Paint& colour) { fill(object, colour, false); }
void setGroupFillColorNoText(nk::DisplayObject& object, const nk::Paint& colour) { fill(object, colour, true); }

nk::Value moduleValue() {
    auto wrap = [](bool skipTexts) {
        return nk::makeFunction([skipTexts](const nk::Values& a) -> nk::Values {
            // A first argument that is no display object is ignored without an error.
            if (auto o = nk::arg(a, 0).as<nk::DisplayObject>()) fill(*o, colourOf(a), skipTexts);
            return {};
        });
    };
    return nk::Table::record({{"setGroupFillColor", wrap(false)}, {"setGroupFillColorNoText", wrap(true)}});
}

}  // namespace NKGraphicsUtils
