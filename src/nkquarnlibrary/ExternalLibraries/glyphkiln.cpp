/*
 * Builds a bitmap string that is laid out when returned; the constructor lays out the empty text,
 * and a non-empty `text` lays it out again.
 */
#include "nkquarnlibrary/ExternalLibraries/glyphkiln.hpp"

namespace glyphkiln {

BitmapStringPtr newString(const StringParams& p) {
    double size = p.fontSize ? *p.fontSize : (p.font ? p.font->base : 0);
    auto s = std::make_shared<BitmapString>(p.font, size, p.align, p.width, p.height);
    s->setText(p.text);
    if (p.parent) p.parent->insert(s);
    if (p.x) s->setX(*p.x);
    if (p.y) s->setY(*p.y);
    return s;
}

}  // namespace glyphkiln
