/*
 * Scrolls images through a ring of slots, each holding an image info and, while needed, a live
 * image. create() checks the parameters, scales the sense to length 1 and calls initialize(),
 * which fills the screen from its right or bottom edge backwards until an image lands outside,
 * then completes the ring to whole cycles of infos. After that moveBackground() makes, removes and
 * shifts images, finding the neighbour of an empty slot by index with wrap-around. An image's
 * record carries the offsets drawn when it was made, and these space the image placed next to it.
 */
#include "nkquarnlibrary/NKMovingBackground.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Image.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKMovingBackground {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "NKMovingBackground";

// A number is used as it stands and a missing offset is 0. A table gives a random value from min
// to max: {10, 30} with a draw of 0.5 gives 10 + 0.5 * 20 = 20.
double drawOffset(const Value& offset) {
    if (!offset.isTable()) return offset.asNumber(0);
    double lo = offset["min"].asNumber(0), hi = offset["max"].asNumber(0);
    return lo + nk::rt().random() * (hi - lo);
}

// Half the scaled size. The tests and placements below take an image's position as its centre.
double halfWidth(const nk::DisplayObject& o) { return o.width() * o.xScale() / 2; }
double halfHeight(const nk::DisplayObject& o) { return o.height() * o.yScale() / 2; }
double offsetOf(const nk::DisplayObject& o, const char* key) {
    return const_cast<nk::DisplayObject&>(o).record().get(key).asNumber(0);
}

}  // namespace

// Touching the edge from outside already counts as out: with screenLeft 0, an image 100 wide is
// out at x = -50.
bool MovingBackground::isOut(const nk::DisplayObject& image) const {
    const auto& s = NKScreenDimensions::screen();
    double x = this->x() + image.x(), y = this->y() + image.y();
    double hw = halfWidth(image), hh = halfHeight(image);
    return x >= s.screenRight + hw || x <= s.screenLeft - hw || y <= s.screenTop - hh || y >= s.screenBottom + hh;
}

bool MovingBackground::hasLeft(const nk::DisplayObject& image) const {
    if (!isOut(image)) return false;
    // An image waiting beyond the edge the strip moves from is about to come
    // in: removing it there would open a gap for a frame.
    double motion = (senseX_ != 0 ? senseX_ : senseY_) * velocity_;
    if (motion == 0) return true;
    const auto& s = NKScreenDimensions::screen();
    if (senseX_ != 0) {
        double x = this->x() + image.x(), hw = halfWidth(image);
        return motion < 0 ? x <= s.screenLeft - hw : x >= s.screenRight + hw;
    }
    double y = this->y() + image.y(), hh = halfHeight(image);
    return motion < 0 ? y <= s.screenTop - hh : y >= s.screenBottom + hh;
}

bool MovingBackground::passesGap(const nk::DisplayObject& p) const {
    const auto& s = NKScreenDimensions::screen();
    if (senseX_ > 0) return p.x() + halfWidth(p) >= s.screenLeft;
    if (senseX_ < 0) return p.x() - halfWidth(p) <= s.screenRight;
    if (senseY_ > 0) return p.y() + halfHeight(p) >= s.screenTop;
    // Needs no test of its own, because create() accepts exactly one non-zero axis.
    return p.y() - halfHeight(p) <= s.screenBottom;
}

// The first complete source wins, in the order file, image sheet, newImage; a file without both
// sizes falls through to the next.
nk::DisplayObjectPtr MovingBackground::makeImage(std::size_t slot) {
    const TablePtr& info = slots_[slot];
    nk::DisplayObjectPtr image;
    if (info->get("file").isString() && info->get("width").isNumber() && info->get("height").isNumber()) {
        image = nk::Image::fromFile(info->get("file").asString(), info->get("width").asNumber(),
                                    info->get("height").asNumber());
        if (image) image->setAnchor(0.5, 0.5);
    } else if (!info->get("imageSheet").isNil() && !info->get("sheetInfo").isNil() && !info->get("imageName").isNil()) {
        image = NKUtil::imageFromImageSheet(info->get("imageSheet"), info->get("sheetInfo"),
                                                        info->get("imageName"));
        if (image) image->setAnchor(0.5, 0.5);
    } else if (info->get("newImage").isFunction()) {
        // The function receives the info and its first result is used. No anchor is set here, so
        // it has to return an object positioned by its centre.
        image = nk::arg(info->get("newImage").call({Value(info)}), 0).as<nk::DisplayObject>();
    } else {
        throw nk::Error("ERROR: NKMovingBackground - Images info not provided correctly");
    }
    if (!image) throw nk::Error(nk::errorText(kModule, "moveBackground", "an image info makes no image"));
    double ox = drawOffset(info->get("offsetX"));
    double oy = drawOffset(info->get("offsetY"));
    // Kept on the image because the placement of its neighbour reads them later; a fresh draw
    // there would give a different number.
    image->record().set("offsetX", ox);
    image->record().set("offsetY", oy);
    return image;
}

// slots_, images_ and list_ grow together, so one index means the same slot in each (list_ counts
// from 1). The new slot shares its info table with slot `info` and starts without an image.
void MovingBackground::appendSlot(std::size_t info) {
    slots_.push_back(slots_[info]);
    images_.emplace_back();
    list_->append(Value(slots_[info]));
}

bool MovingBackground::infoToImage(std::size_t slot) {
    const auto& s = NKScreenDimensions::screen();
    auto image = makeImage(slot);
    const nk::DisplayObject* before = slot > 0 ? images_[slot - 1].get() : nullptr;
    if (senseX_ != 0) {
        // With screenRight 320 and images 100 wide, the first centre is 270; an offset of 10 on it
        // puts the next at 270 - (10 + 50 + 50) = 160.
        double x = before ? before->x() - (offsetOf(*before, "offsetX") + halfWidth(*before) + halfWidth(*image))
                          : s.screenRight - halfWidth(*image);
        image->setPosition(x, s.centerY);
    } else {
        double y = before ? before->y() - (offsetOf(*before, "offsetY") + halfHeight(*before) + halfHeight(*image))
                          : s.screenBottom - halfHeight(*image);
        image->setPosition(s.centerX, y);
    }
    insert(image);
    images_[slot] = image;
    return isOut(*image);
}

void MovingBackground::initialize() {
    // Slots 0 to infoCount_ - 1 exist already and stay empty here. The first slot filled therefore
    // has no image before it and starts at the screen edge.
    for (std::size_t info = 0;; info = (info + 1) % infoCount_) {
        appendSlot(info);
        std::size_t slot = slots_.size() - 1;
        bool out = infoToImage(slot);
        // An image that advances the fill by nothing would keep it going for ever.
        const auto& image = *images_[slot];
        double extent = senseX_ != 0 ? halfWidth(image) : halfHeight(image);
        if (extent == 0 && offsetOf(image, senseX_ != 0 ? "offsetX" : "offsetY") == 0) {
            throw nk::Error(nk::errorText(kModule, "new", "image info " + std::to_string(info + 1) +
                                                              " has no extent along the axis and no offset"));
        }
        if (out) break;
    }
    // Index of the info used last. With 3 infos and 5 images made there are 8 slots, so last = (8
    // - 1 - 3) % 3 = 1 and info 2 is appended, giving 9. Whole cycles keep the infos in order
    // where the ring wraps.
    std::size_t last = (slots_.size() - 1 - infoCount_) % infoCount_;
    for (std::size_t i = last + 1; i < infoCount_; ++i) appendSlot(i);
    // The fill ended on a complete cycle, so the loop above added nothing; another cycle of empty
    // slots follows.
    if (last + 1 == infoCount_) {
        for (std::size_t i = 0; i < infoCount_; ++i) appendSlot(i);
    }
}

void MovingBackground::setVelocity(double velocity) {
    // Flips for opposite signs, such as 3 to -2 (product -6); a product of 0 leaves sign_ alone.
    if (velocity * velocity_ < 0) sign_ = -sign_;
    velocity_ = velocity;
}

void MovingBackground::moveBackground(std::optional<double> velocity) {
    if (velocity) setVelocity(*velocity);
    const auto& s = NKScreenDimensions::screen();
    std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!images_[i]) {
            // Higher slots lie further left or up. With a positive sign_ an empty slot is filled
            // behind the slot before it, otherwise behind the slot after it; both ends wrap.
            std::size_t pred = sign_ > 0 ? (i == 0 ? n - 1 : i - 1) : (i + 1 == n ? 0 : i + 1);
            const auto& p = images_[pred];
            if (p && !isOut(*p) && passesGap(*p)) {
                auto image = makeImage(i);
                if (senseX_ != 0) {
                    // The sign picks the side: p at 30 and both images 100 wide, with no offset,
                    // give -70 for sign_ 1 and 130 for sign_ -1.
                    image->setPosition(p->x() - sign_ * (offsetOf(*p, "offsetX") + halfWidth(*p) + halfWidth(*image)),
                                       s.centerY + offsetOf(*p, "offsetY"));
                } else {
                    image->setPosition(s.centerX + offsetOf(*p, "offsetX"),
                                       p->y() - sign_ * (offsetOf(*p, "offsetY") + halfHeight(*p) + halfHeight(*image)));
                }
                insert(image);
                images_[i] = image;
            }
        } else if (hasLeft(*images_[i])) {
            images_[i]->removeSelf();
            // The slot is free again, but is refilled in a later call at the earliest, as the
            // branch above has been passed.
            images_[i].reset();
        }
        // The sense has length 1, so velocity_ is the distance in points for one call.
        if (images_[i]) images_[i]->translate(senseX_ * velocity_, senseY_ * velocity_);
    }
}

std::size_t MovingBackground::liveImages() const {
    return static_cast<std::size_t>(std::count_if(images_.begin(), images_.end(), [](const auto& i) { return i != nullptr; }));
}

MovingBackgroundPtr create(const TablePtr& params) {
    if (!params) throw nk::Error(nk::errorText(kModule, "new", "missing params"));
    Value images = params->get("images");
    if (!images.isTable() || images.asTable()->length() == 0) {
        throw nk::Error(nk::errorText(kModule, "new", "list of images is empty"));
    }
    Value senseValue = params->get("sense");
    TablePtr sense = senseValue.isTable() ? senseValue.asTable() : Table::make();
    double sx = sense->get("x").asNumber(0), sy = sense->get("y").asNumber(0);
    // Equal when both are zero or both are not; a missing sense gives two zeros and stops here
    // too.
    if ((sx != 0) == (sy != 0)) throw nk::Error(nk::errorText(kModule, "new", "Sense must be either vertical or horizontal"));
    // The functions are stored in the sense table itself, so a strong pointer in them would form a
    // cycle and the table would never be freed.
    std::weak_ptr<Table> weakSense = sense;
    auto norm = [weakSense]() {
        auto s = weakSense.lock();
        return s ? std::hypot(s->get("x").asNumber(0), s->get("y").asNumber(0)) : 0.0;
    };
    sense->set("norm", Value(nk::makeFunction1([norm](const nk::Values&) { return Value(norm()); }, "norm")));
    sense->set("normalize", Value(nk::makeFunction([norm, weakSense](const nk::Values&) {
        auto s = weakSense.lock();
        double length = norm();
        if (s && length > 0) {
            s->set("x", s->get("x").asNumber(0) / length);
            s->set("y", s->get("y").asNumber(0) / length);
        }
        return nk::Values{};
    }, "normalize")));
    // Must run before senseX_ and senseY_ are read: {x = -5} has length 5 and becomes -1.
    sense->get("normalize").call();

    auto bg = std::make_shared<MovingBackground>();
    bg->list_ = images.asTable();
    // Taken before initialize(), which appends to this same list.
    bg->infoCount_ = bg->list_->length();
    for (std::size_t i = 1; i <= bg->infoCount_; ++i) {
        Value info = bg->list_->get(static_cast<double>(i));
        // An entry that is no table becomes an empty info, on which makeImage() stops when it
        // comes to that slot.
        bg->slots_.push_back(info.isTable() ? info.asTable() : Table::make());
        bg->images_.emplace_back();
    }
    bg->senseX_ = sense->get("x").asNumber(0);
    bg->senseY_ = sense->get("y").asNumber(0);
    bg->sign_ = (bg->senseX_ != 0 ? bg->senseX_ : bg->senseY_) < 0 ? -1 : 1;
    bg->velocity_ = params->get("velocity").asNumber(0);
    bg->initialize();
    // Weak for the same reason as above: the strip's own record holds these functions.
    std::weak_ptr<MovingBackground> weak = bg;
    bg->record().set("moveBackground", Value(nk::makeFunction([weak](const nk::Values& a) {
        auto self = weak.lock();
        // Without a number the current velocity stays, whereas setVelocity below takes a missing
        // one as 0.
        if (self) self->moveBackground(nk::arg(a, 0).isNumber() ? std::optional<double>(nk::arg(a, 0).asNumber()) : std::nullopt);
        return nk::Values{};
    }, "moveBackground")));
    bg->record().set("setVelocity", Value(nk::makeFunction([weak](const nk::Values& a) {
        if (auto self = weak.lock()) self->setVelocity(nk::arg(a, 0).asNumber(0));
        return nk::Values{};
    }, "setVelocity")));
    return bg;
}

Value moduleValue() {
    NKRequire::require("nkquarnlibrary.NKUtil");
    auto m = Table::make();
    m->set("new", Value(nk::makeFunction1([](const nk::Values& args) -> Value {
        Value p = nk::arg(args, 0);
        // Anything but a table is passed as null, which create() reports as missing params.
        return Value(create(p.isTable() ? p.asTable() : nullptr));
    }, "new")));
    nk::rt().setGlobal("NKMovingBackground", Value(m));
    return Value(m);
}

}  // namespace NKMovingBackground
