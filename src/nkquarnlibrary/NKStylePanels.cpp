// The panel constructors of the style builder: gradients, backgrounds,
// borders, boxes, headers and holders.
#include <cmath>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleDefaults.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKStyle {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

std::shared_ptr<nk::Rect> filledRect(double w, double h, const nk::Paint& paint) {
    auto r = nk::Rect::create(w, h);
    r->setFillColor(paint);
    return r;
}

// An unknown word counts as "up", the same direction a gradient without an orientation gets.
nk::Paint::Direction directionOf(const std::string& word) {
    if (word == "down") return nk::Paint::Direction::Down;
    if (word == "left") return nk::Paint::Direction::Left;
    if (word == "right") return nk::Paint::Direction::Right;
    return nk::Paint::Direction::Up;
}

// A new record with the style's fields and the sizes of the params where given.
TablePtr sizedCopy(const TablePtr& style, const TablePtr& params) {
    // The copy is handed to `tiledImage` as its params record, so sizes meant for one panel do not
    // end up in the style. It is shallow: nested records are still those of the style.
    TablePtr copy = NKTable::shallowcopy(style);
    for (const char* k : {"width", "height"}) {
        if (params->has(k)) copy->set(k, params->get(k));
    }
    return copy;
}

// Runs `build`; a failure (or no image) stops with `message`, a line break and the failure's text.
template <class F>
nk::DisplayObjectPtr imageOrStop(const std::string& message, F&& build) {
    // The missing image is thrown inside the `try` so that it takes the same path as a real
    // failure, giving the message with "no image" on its second line. Errors of other types pass
    // through unchanged.
    try {
        nk::DisplayObjectPtr image = build();
        if (!image) throw nk::Error("no image");
        return image;
    } catch (const nk::Error& e) {
        throw nk::Error(message + "\n" + e.what());
    }
}

}  // namespace

namespace detail {

// The style supplies the colours and direction, the params the size. The object is not positioned
// here.
nk::DisplayObjectPtr gradient(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().gradient);
    TablePtr style = styleFor(params, "gradient", "newGradient", v);
    auto paint = nk::Paint::linear(colorOf(style->get("initialColor")), colorOf(style->get("finalColor")),
                                   directionOf(style->get("orientation").asString("up")));
    return filledRect(detail::number(params, "width"), detail::number(params, "height"), paint);
}

// Tries three kinds in a fixed order: tiled, a single image, then a plain colour. Width and height
// matter to the tiled and coloured kinds but are not passed on for a single image. The caller has
// to position the result.
nk::DisplayObjectPtr background(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().background);
    TablePtr style = styleFor(params, "background", "newBackground", v);
    if (style->get("tiled").truthy()) return tiledImage(sizedCopy(style, params), v);
    if (style->has("image")) {
        if (style->get("constrainScale").truthy()) return v.image(style->get("image"));
        return newBackgroundImage(style->get("image"));
    }
    // A size in the params comes before the style's own. If a size or the colour is missing the
    // result is null, which `box` turns into a failure.
    Value w = params->has("width") ? params->get("width") : style->get("width");
    Value h = params->has("height") ? params->get("height") : style->get("height");
    if (!style->has("color") || !w.isNumber() || !h.isNumber()) return nullptr;
    return filledRect(w.asNumber(), h.asNumber(), nk::Paint::solid(colorOf(style->get("color"))));
}

// Places up to four edges and four corners around an area of W by H whose centre is the group's
// origin, so positions run from -W/2 to W/2 and from -H/2 to H/2. Pieces that the style lacks are
// skipped; a piece whose image cannot be made stops the whole border.
nk::GroupPtr border(TablePtr params, const Version& v) {
    auto group = nk::Group::create();
    const auto& d = v.defaults();
    params = complete(std::move(params), d.border);
    TablePtr style = styleFor(params, "border", "newBorder", v);
    double W = detail::number(params, "width"), H = detail::number(params, "height");
    auto filler = nk::Rect::create(W, H);
    filler->setVisible(false);
    group->insert(filler);

    enum class Kind { Top, Bottom, Left, Right, TopLeft, TopRight, BottomRight, BottomLeft };
    // The order is also the drawing order: corners come last and so lie over the ends of the
    // edges.
    const std::pair<const char*, Kind> pieces[] = {
        {"topBorder", Kind::Top},           {"bottomBorder", Kind::Bottom},        {"leftBorder", Kind::Left},
        {"rightBorder", Kind::Right},       {"topLeftCorner", Kind::TopLeft},      {"topRightCorner", Kind::TopRight},
        {"bottomRightCorner", Kind::BottomRight}, {"bottomLeftCorner", Kind::BottomLeft}};
    for (const auto& [key, kind] : pieces) {
        Value piece = style->get(key);
        if (!piece.isTable()) continue;
        // The piece is copied because the computed length is written into it below. In the style's
        // own record that length would look like a given one, and the next border of another size
        // would reuse it.
        TablePtr r = complete(NKTable::shallowcopy(piece.asTable()), d.borderPiece);
        double top = detail::number(r, "insetTop"), right = detail::number(r, "insetRight");
        double bottom = detail::number(r, "insetBottom"), left = detail::number(r, "insetLeft");
        bool horizontalEdge = kind == Kind::Top || kind == Kind::Bottom;
        bool verticalEdge = kind == Kind::Left || kind == Kind::Right;
        double length = 0;
        if (horizontalEdge) {
            // Without a length of its own an edge fills what the insets leave: W 200 with insets
            // 10 and 15 gives 175. The result is stored in the record because both the tiling and
            // the scaling read it from there.
            length = r->has("width") ? detail::number(r, "width") : W - left - right;
            r->set("width", length);
        } else if (verticalEdge) {
            length = r->has("height") ? detail::number(r, "height") : H - top - bottom;
            r->set("height", length);
        }
        auto image = imageOrStop("ERROR : NKStyle : newBorder - cant find border image", [&]() -> nk::DisplayObjectPtr {
            if (r->get("tiled").truthy()) return nk::DisplayObjectPtr(tiledImage(r, v));
            auto img = v.image(r->get("image"));
            if (img && r->get("scaled").truthy()) {
                // Scales act along the image's own axes, so after an odd number of quarter turns
                // the width on screen is governed by the y scale. For 90 degrees, a content width
                // of 20 and a target of 100, the factor 5 goes to the y scale. Comparing with 0
                // rather than 1 also covers -90 degrees, where the remainder is -1.
                bool odd = v.laterFields && static_cast<long long>(std::llround(img->rotation() / 90)) % 2 != 0;
                // Both sizes are measured before either scale changes, and the tests for a
                // positive size below prevent a division by zero.
                double cw = img->contentWidth(), ch = img->contentHeight();
                if (r->has("width") && cw > 0) {
                    double s = detail::number(r, "width") / cw;
                    odd ? img->setYScale(s) : img->setXScale(s);
                }
                if (r->has("height") && ch > 0) {
                    double s = detail::number(r, "height") / ch;
                    odd ? img->setXScale(s) : img->setYScale(s);
                }
            }
            return img;
        });
        if (v.laterFields) {
            // Multiplied onto the scale reached so far, so fitting to a length is kept; -1 mirrors
            // the piece without resizing it.
            image->setXScale(image->xScale() * detail::number(r, "xScale", 1));
            image->setYScale(image->yScale() * detail::number(r, "yScale", 1));
        }
        group->insert(image);
        // Measured after all scaling, since the positions below need the size as displayed.
        double w = image->contentWidth(), h = image->contentHeight();
        double x = 0, y = 0;
        switch (kind) {
            case Kind::Top:
            case Kind::Bottom:
                // Half the piece's height keeps its outer side on the border of the area: with H
                // 100 and a piece 10 high, the top edge is centred at -45.
                y = kind == Kind::Top ? -H / 2 + h / 2 : H / 2 - h / 2;
                // One inset is enough to place a computed length. With W 200, left 10 and right 30
                // the length is 160 and x is -100 + 80 + 10 = -10, so the edge runs from -90 to 70
                // and leaves 30 on the right. If the length was given, the left inset takes
                // precedence; with no insets the edge stays centred.
                if (left != 0) x = -W / 2 + length / 2 + left;
                else if (right != 0) x = W / 2 - length / 2 - right;
                break;
            case Kind::Left:
            case Kind::Right:
                x = kind == Kind::Left ? -W / 2 + w / 2 : W / 2 - w / 2;
                // The same rule for the vertical edges, with the top inset taking precedence over
                // the bottom one.
                if (top != 0) y = -H / 2 + length / 2 + top;
                else if (bottom != 0) y = H / 2 - length / 2 - bottom;
                break;
            // A corner is moved inwards by both of its insets: with W 200, a width of 20 and left
            // 5, x is -100 + 10 + 5 = -85.
            case Kind::TopLeft: x = -W / 2 + w / 2 + left; y = -H / 2 + h / 2 + top; break;
            case Kind::TopRight: x = W / 2 - w / 2 - right; y = -H / 2 + h / 2 + top; break;
            case Kind::BottomRight: x = W / 2 - w / 2 - right; y = H / 2 - h / 2 - bottom; break;
            case Kind::BottomLeft: x = -W / 2 + w / 2 + left; y = H / 2 - h / 2 - bottom; break;
        }
        image->setPosition(x, y);
    }
    group->setPosition(detail::number(params, "x"), detail::number(params, "y"));
    return group;
}

// Puts a background, reduced by the insets, under an optional border of full size. The style must
// name a background or a colour; the background comes first if it has both.
std::shared_ptr<Box> box(TablePtr params, const Version& v) {
    auto box = std::make_shared<Box>();
    const auto& d = v.defaults();
    params = complete(std::move(params), d.box);
    TablePtr style = styleFor(params, "box", "newBox", v);
    // Fills the gaps in the style record itself, which is why the returned value is not needed.
    complete(style, d.boxStyle);
    Value inset = style->get("inset");
    double l = inset["left"].asNumber(), t = inset["top"].asNumber(), r = inset["right"].asNumber(),
           b = inset["bottom"].asNumber();
    double W = detail::number(params, "width"), H = detail::number(params, "height");
    double bw = W - l - r, bh = H - t - b;
    if (style->has("background")) {
        box->background_ =
            background(Table::record({{"style", style->get("background")}, {"width", bw}, {"height", bh}}), v);
        if (!box->background_) detail::fail("newBox", "the background style " +
                                                          NKUtil::injectiveToString(style->get("background")) +
                                                          " gave no background");
    } else if (style->has("color")) {
        box->background_ = filledRect(bw, bh, nk::Paint::solid(colorOf(style->get("color"))));
    } else {
        detail::fail("newBox", "the box style has neither background nor color");
    }
    box->insert(box->background_);
    // Uneven insets shift the centre by half their difference. With W 200, left 20 and right 10
    // the background is 170 wide and centred at 5, so it runs from -80 to 90.
    box->background_->setPosition((l - r) / 2, (t - b) / 2);
    if (style->has("border")) {
        // Uses the full size, not the reduced one, and is inserted after the background so that it
        // is drawn on top.
        box->border_ =
            border(Table::record({{"style", style->get("border")}, {"x", 0}, {"y", 0}, {"width", W}, {"height", H}}), v);
        box->insert(box->border_);
    }
    box->setPosition(detail::number(params, "x"), detail::number(params, "y"));
    return box;
}

}  // namespace detail

nk::DisplayObjectPtr newGradient(TablePtr params) { return detail::gradient(std::move(params), detail::current()); }
nk::DisplayObjectPtr newBackground(TablePtr params) { return detail::background(std::move(params), detail::current()); }
nk::GroupPtr newBorder(TablePtr params) { return detail::border(std::move(params), detail::current()); }
std::shared_ptr<Box> newBox(TablePtr params) { return detail::box(std::move(params), detail::current()); }

namespace {

// The label of a header or holder: a text whose style IDs resolve in the default sheet.
TablePtr labelParams(const TablePtr& params, const TablePtr& style, const char* alignKey, const detail::Version& v) {
    auto p = Table::record({{"label", params->get("label")}, {"style", style->get("text")},
                            {"shadowStyle", style->get("shadowText")}, {"shadowOffset", style->get("shadowOffset")},
                            {"width", style->get("textWidth")}, {"height", style->get("textHeight")}});
    // The two callers keep the alignment under different names: "textAlign" for a header, "align"
    // for a holder.
    if (v.laterFields) p->set("align", style->get(alignKey));
    return p;
}

}  // namespace

void Header::setText(const std::string& text) { NKText::setTextOf(*label_, text); }

namespace detail {

// Builds the background first and the label over it, then centres the pair before the group gets
// its position. The label's offsets come from the style and apply inside the group.
std::shared_ptr<Header> header(TablePtr params, const Version& v) {
    auto header = std::make_shared<Header>();
    const auto& d = v.defaults();
    params = complete(std::move(params), d.header);
    TablePtr style = styleFor(params, "header", "newHeader", v);
    complete(style, d.headerStyle);
    auto background = imageOrStop("ERROR : NKStyle : newHeader - Cant find header background image", [&] {
        // The width and height of the params have an effect on a tiled background alone; a single
        // image is built from the style's image record.
        if (style->get("tiled").truthy()) return nk::DisplayObjectPtr(tiledImage(sizedCopy(style, params), v));
        return v.image(style->get("image"));
    });
    header->insert(background);
    auto lp = labelParams(params, style, "textAlign", v);
    lp->set("x", style->get("xOffset"));
    lp->set("y", style->get("yOffset"));
    header->label_ = text(lp, v);
    header->insert(header->label_);
    centreOnContents(*header);
    header->setPosition(detail::number(params, "x"), detail::number(params, "y"));
    return header;
}

}  // namespace detail

// As with the level bar's label, position and anchor are restored after the change, so values of
// different lengths stay fixed at the same point of the holder.
void Holder::setValue(const std::string& text) {
    double x = label_->x(), y = label_->y(), ax = label_->anchorX(), ay = label_->anchorY();
    NKText::setTextOf(*label_, text);
    label_->setPosition(x, y);
    label_->setAnchor(ax, ay);
}

namespace detail {

std::shared_ptr<Holder> holder(TablePtr params, const Version& v) {
    auto holder = std::make_shared<Holder>();
    const auto& d = v.defaults();
    params = complete(std::move(params), d.holder);
    TablePtr style = styleFor(params, "holder", "newHolder", v);
    complete(style, d.holderStyle);
    holder->background_ = imageOrStop("ERROR : NKStyle : newHolder - Cant find holder background",
                                      [&] { return v.image(style->get("image")); });
    // At the origin, so the label offsets below are distances from this point.
    holder->background_->setPosition(0, 0);
    holder->insert(holder->background_);
    auto lp = labelParams(params, style, "align", v);
    // Unlike a header, a holder lets its style choose the label's reference point and anchors,
    // which `setValue` later preserves.
    lp->set("referencePoint", style->get("referencePoint"));
    lp->set("anchorX", style->get("anchorX"));
    lp->set("anchorY", style->get("anchorY"));
    lp->set("x", style->get("xOffset"));
    lp->set("y", style->get("yOffset"));
    holder->label_ = text(lp, v);
    holder->insert(holder->label_);
    // Done once both parts are in the group and before it is positioned; `setValue` does not
    // centre again, so a longer value leaves the holder where it is.
    centreOnContents(*holder);
    holder->setPosition(detail::number(params, "x"), detail::number(params, "y"));
    return holder;
}

}  // namespace detail

std::shared_ptr<Header> newHeader(TablePtr params) { return detail::header(std::move(params), detail::current()); }
std::shared_ptr<Holder> newHolder(TablePtr params) { return detail::holder(std::move(params), detail::current()); }

}  // namespace NKStyle
