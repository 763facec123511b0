// Building a scroll list from its parameter record, and the module record
// with the operations that scripts call on the list.
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"

namespace NKScrollList {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// An absent key and a value that is not a number both give nullopt, so a border set to 0 stays
// distinct from a border that was not given. The touch code depends on that difference: an absent
// border puts no limit on a drag.
std::optional<double> number(const TablePtr& params, const char* key) {
    Value v = params->get(key);
    return v.isNumber() ? std::optional<double>(v.asNumber()) : std::nullopt;
}

// `animated` of a script: absent or false at once, true the standard move, a number that many ms.
double animationMs(const Value& animated) {
    // Numbers are tested first, so a script's 0 means a move of 0 ms and is not judged by
    // truthiness.
    if (animated.isNumber()) return animated.asNumber();
    return animated.truthy() ? kFocusMoveMs : 0;
}

}  // namespace

// Checks the record before the list is made, then lays out the items, covers them with a touch
// overlay, positions the group, applies the mask, loads what the screen can show and at last sets
// the focus. The later steps need the earlier ones: the overlay is sized from the laid items, and
// the focus goes to an item that must already have its place.
ScrollListPtr build(const TablePtr& params, bool vertical) {
    // This writes into the caller's own table, ahead of the checks, and replaces any orientation
    // it held.
    params->set("orientation", Value(vertical ? Table::record({{"x", 0}, {"y", 1}})
                                              : Table::record({{"x", 1}, {"y", 0}})));
    Value numItems = params->get("numItems"), callback = params->get("itemCallback");
    Value centerX = params->get("centerX"), centerY = params->get("centerY");
    if (!numItems.isNumber() || !callback.isFunction() || !centerX.isNumber() || !centerY.isNumber()) {
        nk::stopWith(kMissingArguments);
    }
    auto list = std::make_shared<ScrollList>();
    // ox_ and oy_ are factors of 1 or 0. Touch distances are multiplied by them, so movement
    // across the list's direction drops out: in a vertical list a drag of (7, 20) counts as (0,
    // 20).
    list->ox_ = vertical ? 0 : 1;
    list->oy_ = vertical ? 1 : 0;
    list->centerX_ = centerX.asNumber();
    list->centerY_ = centerY.asNumber();
    // The order is left, right, top, bottom, and each entry may be empty.
    list->border_ = {number(params, "leftBorder"), number(params, "rightBorder"), number(params, "topBorder"),
                     number(params, "bottomBorder")};
    list->disableFocus_ = params->get("disableFocus").truthy();
    // Free mode clamps between a lower and an upper border, and borderPair() would put 0 in place
    // of a missing one, so one of each kind is demanded here.
    if (list->disableFocus_) {
        if (!list->border_.left && !list->border_.top) {
            nk::stop("NKScrollList", "newScrollList", "free mode needs leftBorder or topBorder");
        }
        if (!list->border_.right && !list->border_.bottom) {
            nk::stop("NKScrollList", "newScrollList", "free mode needs rightBorder or bottomBorder");
        }
    }
    list->xOffset_ = params->get("xOffset").asNumber(0);
    list->yOffset_ = params->get("yOffset").asNumber(0);
    list->headerPrevious_ = params->get("headerPreviousOffSet").asNumber(0);
    list->headerNext_ = params->get("headerNextOffSet").asNumber(0);
    list->itemCallback_ = callback;
    list->headerCallback_ = params->get("sectionHeaderCallback");
    list->sizeCallback_ = params->get("sectionSizeCallback");

    const int count = numItems.asInt(0);
    const int initial = params->get("initialFocus").asInt(1);
    const bool lazy = !params->get("disableLazy").truthy();
    // The start index is checked here only for lazy creation, which builds outward from it. With 5
    // items, an initialFocus of 6 stops a lazy build, while a count below 1 stops either kind.
    if (count < 1 || (lazy && (initial < 1 || initial > count))) nk::stopWith(kIndexOutOfBounds);
    list->target_ = list->loaded_ = count;
    list->lowest_ = 1;

    list->items_ = nk::Group::create();
    list->headers_ = nk::Group::create();
    list->insert(list->items_);
    list->record().set("itemsGroup", Value(list->items_));
    if (lazy) {
        list->createLazily(initial);
    } else if (list->headerCallback_.isFunction() && list->sizeCallback_.isFunction()) {
        // Sections need both callbacks. With only one of them the list is laid out as a plain one.
        list->layOutSections(count);
    } else {
        // Items 1 to count are made in order, all in section 1, and share one px, py pair that
        // starts at the group's origin.
        double px = 0, py = 0;
        for (int i = 1; i <= count; ++i) list->place(list->makeItem(i, 1), i, 1, px, py);
    }
    // The headers become a child of the items' group, so a single translate of items_ moves both.
    list->items_->insert(list->headers_);

    // Measured before the overlay goes in, in the group's own coordinates, which are also the
    // overlay's. An empty result becomes a rectangle of zero size at the origin.
    nk::Bounds laid = list->items_->localBounds();
    if (laid.empty()) laid = nk::Bounds::of(0, 0, 0, 0);
    auto overlay = nk::Rect::create(laid.width(), laid.height());
    overlay->setAnchor(0, 0);
    overlay->setPosition(laid.xMin, laid.yMin);
    // The overlay is not drawn but still takes touches, so one handler sees every touch on it and
    // passes taps on to the item below.
    overlay->setVisible(false);
    overlay->setHitTestable(true);
    list->items_->insert(overlay);
    list->overlay_ = overlay;
    list->complete_ = true;
    // The list holds the overlay, and the overlay holds this listener. A shared pointer in the
    // capture would close that circle and keep the list alive for good.
    std::weak_ptr<ScrollList> weak = list;
    overlay->addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto self = weak.lock();
        return self && self->onOverlayTouch(e);
    });

    list->items_->setPosition(list->centerX_, list->centerY_);
    Value maskFile = params->get("scrollMaskFile");
    if (maskFile.isString()) {
        // When the mask cannot be loaded the list simply stays unmasked.
        if (auto mask = nk::Mask::load(nk::rt().pathForFile(maskFile.asString(), nk::Directory::Resource))) {
            list->setMask(mask);
        }
        list->setMaskX(list->centerX_);
        list->setMaskY(list->centerY_);
    }

    const auto& screen = NKScreenDimensions::screen();
    // The condition does the work: lazyLoad is repeated until it reports nothing more to load. On
    // a screen of 320 by 480 it is asked for (160, 240) here and for (-160, -240) in the next
    // loop, half a screen each way.
    while (list->lazyLoad(screen.screenWidth / 2, screen.screenHeight / 2)) {
    }
    while (list->lazyLoad(-screen.screenWidth / 2, -screen.screenHeight / 2)) {
    }
    list->focusOnNumber(initial);
    // A list taken off the display must not go on moving, so its motion ends with the removal.
    list->onRemoved([weak](nk::DisplayObject&) {
        if (auto self = weak.lock()) self->endMotion();
    });
    return list;
}

ScrollListPtr newHorizontalScrollList(const TablePtr& params) { return build(params, false); }
ScrollListPtr newVerticalScrollList(const TablePtr& params) { return build(params, true); }

namespace {

// The operations of a list for scripts, called with the list first.
void exposeOperations(const ScrollListPtr& list) {
    // These functions are stored in the list's own record, so they hold it weakly to avoid keeping
    // it alive. Once the list has gone, a call returns nil. They act on the captured list and not
    // on argument 0, which is why the arguments are read from 1.
    std::weak_ptr<ScrollList> weak = list;
    auto op = [&](const char* name, std::function<Value(ScrollList&, const nk::Values&)> body) {
        list->record().set(name, Value(nk::makeFunction1([weak, body](const nk::Values& a) {
                               auto self = weak.lock();
                               return self ? body(*self, a) : Value();
                           }, name)));
    };
    op("focusOnItem", [](ScrollList& l, const nk::Values& a) {
        Value target = nk::arg(a, 1);
        if (target.isNumber()) {
            l.focusOnNumber(target.asInt(0), animationMs(nk::arg(a, 2)));
        } else {
            l.focusOnItem(target.as<nk::DisplayObject>(), animationMs(nk::arg(a, 2)));
        }
        return Value();
    });
    op("addItemToList", [](ScrollList& l, const nk::Values& a) {
        // (index, section, item, animated, animation) or, without a section, (index, item, animated, animation).
        Value third = nk::arg(a, 3);
        // The third argument tells the two forms apart. In (2, item, true) it is a boolean, so the
        // section is 1 and nothing shifts; in (2, 1, item, true) it is the item, so the section is
        // 1 as given and the later arguments move up by one.
        bool sectioned = !(third.isNil() || third.isBoolean());
        int shift = sectioned ? 1 : 0;
        l.addItemToList(nk::arg(a, 1).asInt(0), sectioned ? nk::arg(a, 2).asInt(1) : 1,
                        nk::arg(a, 2 + shift).as<nk::DisplayObject>(), nk::arg(a, 3 + shift).truthy(),
                        nk::arg(a, 4 + shift));
        return Value();
    });
    op("removeItemFromList", [](ScrollList& l, const nk::Values& a) {
        Value second = nk::arg(a, 2);
        // Here the second argument decides: (3, true) removes item 3 of section 1, (3, 2, true)
        // removes item 3 of section 2.
        bool sectioned = !(second.isNil() || second.isBoolean());
        int shift = sectioned ? 1 : 0;
        l.removeItemFromList(nk::arg(a, 1).asInt(0), sectioned ? second.asInt(1) : 1, nk::arg(a, 2 + shift).truthy(),
                             nk::arg(a, 3 + shift));
        return Value();
    });
    op("alignWithMinBorder", [](ScrollList& l, const nk::Values&) {
        l.alignWithMinBorder();
        return Value();
    });
    op("alignWithMaxBorder", [](ScrollList& l, const nk::Values&) {
        l.alignWithMaxBorder();
        return Value();
    });
    op("getFocusedItem", [](ScrollList& l, const nk::Values&) { return Value(l.getFocusedItem()); });
    op("getItems", [](ScrollList& l, const nk::Values&) {
        // A new table is filled on each call, so a script that changes it does not change the
        // list.
        auto items = Table::make();
        for (const auto& o : l.getItems()) items->append(Value(o));
        return Value(items);
    });
    if (list->freeMode()) {
        op("moveGroup", [](ScrollList& l, const nk::Values& a) {
            l.moveGroup(nk::arg(a, 1).asNumber(0), nk::arg(a, 2).asNumber(0));
            return Value();
        });
    }
}

}  // namespace

nk::Value moduleValue() {
    auto exported = [](const char* name, ScrollListPtr (*make)(const TablePtr&)) {
        return Value(nk::makeFunction1([make](const nk::Values& args) -> Value {
            Value first = nk::arg(args, 0);
            TablePtr params;
            // Two ways of calling are accepted: a single parameter record, or (numItems,
            // itemCallback, scrollMaskFile, params, disableFocus).
            if (first.isTable()) {
                params = first.asTable();
            } else {
                Value given = nk::arg(args, 3);
                if (!given.isTable()) nk::stopWith(kMissingArguments);
                params = given.asTable();
                // The positional values overwrite entries of the same name in the caller's table,
                // even where the argument is absent.
                params->set("numItems", first);
                params->set("itemCallback", nk::arg(args, 1));
                params->set("scrollMaskFile", nk::arg(args, 2));
                params->set("disableFocus", nk::arg(args, 4));
            }
            auto list = make(params);
            // The operations are attached only here, so a list that C++ code makes through
            // newHorizontalScrollList or newVerticalScrollList does not carry them.
            exposeOperations(list);
            return Value(list);
        }, name));
    };
    auto m = Table::make();
    m->set("newHorizontalScrollList", exported("newHorizontalScrollList", newHorizontalScrollList));
    m->set("newVerticalScrollList", exported("newVerticalScrollList", newVerticalScrollList));
    return Value(m);
}

}  // namespace NKScrollList
