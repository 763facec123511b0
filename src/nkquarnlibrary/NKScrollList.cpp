#include "nkquarnlibrary/NKScrollList.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Stage.hpp"

namespace NKScrollList {

using nk::Table;
using nk::TablePtr;
using nk::Value;

nk::DisplayObjectPtr ScrollList::item(std::size_t index) const {
    return index >= 1 && index <= items_.size() ? items_[index - 1].object : nullptr;
}

bool ScrollList::isHeader(std::size_t index) const {
    return index >= 1 && index <= items_.size() && items_[index - 1].header;
}

void ScrollList::scrollTo(double offset) {
    offset_ = std::clamp(offset, minOffset_, maxOffset_);
    if (vertical_) {
        content_->setY(centre_ + offset_);
    } else {
        content_->setX(centre_ + offset_);
    }
}

void ScrollList::focusItem(std::size_t index) {
    if (index < 1 || index > items_.size()) return;
    scrollTo(-items_[index - 1].centre);
    if (focusEnabled_) focused_ = index;
}

std::size_t ScrollList::nearestToCentre() const {
    std::size_t best = 0;
    double bestDistance = INFINITY;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        double d = std::abs(items_[i].centre + offset_);
        if (d < bestDistance) {
            bestDistance = d;
            best = i + 1;
        }
    }
    return best;
}

bool ScrollList::onTouch(nk::DisplayEvent& e) {
    auto& stage = nk::rt().service<nk::Stage>();
    if (e.phase == "began") {
        dragging_ = e.id;
        dragStartOffset_ = offset_;
        dragStartAt_ = along(e.x, e.y);
        stage.setFocus(self(), e.id);
        return true;
    }
    if (!dragging_ || *dragging_ != e.id) return false;
    if (e.phase == "moved") {
        scrollTo(dragStartOffset_ + along(e.x, e.y) - dragStartAt_);
        return true;
    }
    // ended or cancelled
    dragging_.reset();
    stage.releaseFocus(e.id);
    if (focusEnabled_) focusItem(nearestToCentre());
    return true;
}

ScrollListPtr build(const TablePtr& params, bool vertical) {
    params->set("orientation", Value(vertical ? Table::record({{"x", 0}, {"y", 1}})
                                              : Table::record({{"x", 1}, {"y", 0}})));
    Value numItems = params->get("numItems"), callback = params->get("itemCallback");
    Value centerX = params->get("centerX"), centerY = params->get("centerY");
    if (!numItems.isNumber() || !callback.isFunction() || !centerX.isNumber() || !centerY.isNumber()) {
        throw nk::Error(kMissingArguments);
    }
    auto list = std::make_shared<ScrollList>();
    list->vertical_ = vertical;
    list->focusEnabled_ = !params->get("disableFocus").truthy();
    list->centre_ = vertical ? centerY.asNumber() : centerX.asNumber();
    list->content_ = nk::Group::create();
    list->insert(list->content_);
    list->content_->setPosition(centerX.asNumber(), centerY.asNumber());

    const double spacing = params->get(vertical ? "yOffset" : "xOffset").asNumber(0);
    const double beforeHeader = params->get("headerPreviousOffSet").asNumber(0);
    const double afterHeader = params->get("headerNextOffSet").asNumber(0);
    double cursor = 0;
    for (int i = 1; i <= numItems.asInt(); ++i) {
        nk::Values made = callback.call({Value(i)});
        auto object = nk::arg(made, 0).as<nk::DisplayObject>();
        if (!object) continue;
        bool header = nk::arg(made, 1).truthy();
        if (header && !list->items_.empty()) cursor += beforeHeader;
        list->content_->insert(object);
        // Place the item by its drawn box, whatever its anchor or origin.
        nk::Bounds box = object->localMatrix().applyBounds(object->localBounds());
        if (box.empty()) box = nk::Bounds::of(object->x(), object->y(), object->x(), object->y());
        double extent = vertical ? box.height() : box.width();
        double centre = cursor + extent / 2;
        double shiftAlong = centre - (vertical ? (box.yMin + box.yMax) / 2 : (box.xMin + box.xMax) / 2);
        double shiftAcross = -(vertical ? (box.xMin + box.xMax) / 2 : (box.yMin + box.yMax) / 2);
        if (vertical) {
            object->translate(shiftAcross, shiftAlong);
        } else {
            object->translate(shiftAlong, shiftAcross);
        }
        list->items_.push_back({object, centre, header});
        cursor += extent + spacing;
        if (header) cursor += afterHeader;
    }

    if (!list->items_.empty()) {
        // First item's centre no further than the far border, last one's no
        // nearer than the near border.
        double farBorder = params->get(vertical ? "bottomBorder" : "rightBorder").asNumber(list->centre_);
        double nearBorder = params->get(vertical ? "topBorder" : "leftBorder").asNumber(list->centre_);
        list->maxOffset_ = farBorder - list->centre_ - list->items_.front().centre;
        list->minOffset_ = std::min(nearBorder - list->centre_ - list->items_.back().centre, list->maxOffset_);
        std::size_t initial = list->focusEnabled_
                                  ? static_cast<std::size_t>(std::clamp<int>(params->get("initialFocus").asInt(1), 1,
                                                                             static_cast<int>(list->items_.size())))
                                  : 1;
        list->focusItem(initial);
    }

    Value maskFile = params->get("scrollMaskFile");
    if (maskFile.isString()) {
        if (auto mask = nk::Mask::load(nk::rt().pathForFile(maskFile.asString(), nk::Directory::Resource))) {
            list->setMask(mask);
        }
        list->setMaskX(centerX.asNumber());
        list->setMaskY(centerY.asNumber());
    }
    std::weak_ptr<ScrollList> weak = list;
    list->addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    });
    return list;
}

ScrollListPtr newHorizontalScrollList(const TablePtr& params) { return build(params, false); }
ScrollListPtr newVerticalScrollList(const TablePtr& params) { return build(params, true); }

nk::Value moduleValue() {
    auto exported = [](const char* name, ScrollListPtr (*make)(const TablePtr&)) {
        return Value(nk::makeFunction1([make](const nk::Values& args) -> Value {
            Value p = nk::arg(args, 0);
            if (!p.isTable()) throw nk::Error(kMissingArguments);
            return Value(make(p.asTable()));
        }, name));
    };
    auto m = Table::make();
    m->set("newHorizontalScrollList", exported("newHorizontalScrollList", newHorizontalScrollList));
    m->set("newVerticalScrollList", exported("newVerticalScrollList", newVerticalScrollList));
    return Value(m);
}

}  // namespace NKScrollList
