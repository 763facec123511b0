/*
 * Builds a scrolling list and moves a small set of row objects over a longer list of records.
 * newList turns the parameters into records_ and the first rows; after that, control comes from
 * touches, which a row's listener passes through onTouch to began, moved and ended of its list. A
 * drag sets the y of the rows group directly, ended hands over to glideFrame, and glideFrame or
 * scrollTo hands over to the tween of bounceTo. updateRender has to follow these moves, and it
 * relies on the rows group holding consecutive records in child order.
 */
#include "nkquarnlibrary/NKTableView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKTableView {

using nk::DisplayObjectPtr;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

struct ModuleState {
    std::weak_ptr<ListView> current;
    bool selectionMode = false;
};

nk::Transitions& transitions() { return nk::rt().service<nk::Transitions>(); }

[[noreturn]] void fail(const std::string& text) { nk::stop("NKTableView", "newList", text); }

// A whole number is shown without a fraction, so 3 gives "3", while 2.5 goes through
// std::to_string and gives "2.500000". Nil gives an empty label, other kinds the name of their
// kind.
std::string label(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) {
        double n = v.asNumber();
        return n == std::floor(n) ? std::to_string(static_cast<long long>(n)) : std::to_string(n);
    }
    return v.isNil() ? "" : v.kindName();
}

// White bold text of the element, its left edge near 20.
DisplayObjectPtr defaultContent(const Value& element) {
    nk::TextOptions options;
    options.text = label(element);
    options.font = nk::kSystemFontBold;
    options.fontSize = 16;
    auto text = nk::Text::create(options);
    text->setFillColor(nk::Color{1, 1, 1, 1});
    text->setPosition(std::floor(text->width() / 2) + 20, 24);
    return text;
}

DisplayObjectPtr image(const TablePtr& params, const char* key) {
    auto made = nk::Image::fromFile(params->get(key).asString(""), params->get("bgWidth").asNumber(0),
                                    params->get("bgHeight").asNumber(0));
    if (!made) fail(std::string("cannot load the ") + key + " image " + params->get(key).asString(""));
    made->setPosition(made->width() / 2 + params->get("offsetX").asNumber(0), 0);
    return made;
}

}  // namespace

// ---- rows ----

void Row::showPressed(bool pressed) {
    // Without a pressed image nothing changes, so the default image is not hidden with nothing to
    // take its place.
    if (!over_) return;
    if (default_) default_->setVisible(!pressed);
    over_->setVisible(pressed);
}

// Children go in from back to front: default image, pressed image, content last. Row::content
// takes the last child and render replaces just that one, so a child added after the content would
// be swapped out in its place.
RowPtr newListItem(const TablePtr& params) {
    auto row = std::make_shared<Row>();
    if (params->get("default").isString()) {
        row->default_ = image(params, "default");
        row->insert(row->default_);
    }
    if (params->get("over").isString()) {
        row->over_ = image(params, "over");
        row->over_->setVisible(false);
        row->insert(row->over_);
    }
    row->id_ = params->get("id").asInt(0);
    Value callback = params->get("callback");
    row->insert(callback.isFunction() ? callback.call1({params->get("data")}).as<nk::DisplayObject>()
                                      : defaultContent(params->get("data")));
    if (!row->content()) row->insert(nk::Group::create());
    Value color = params->get("backgroundColor");
    if (color.isTable()) {
        // Measured once the images and content are in, then put behind them at position 1. render
        // does not resize it when the row takes another record.
        auto back = nk::Rect::create(std::max(row->width(), 1.0), std::max(row->height(), 1.0));
        back->setAnchor(0.5, 0);
        back->setFillColor(nk::Color{static_cast<float>(color[1].asNumber(0)), static_cast<float>(color[2].asNumber(0)),
                                     static_cast<float>(color[3].asNumber(0)), 1});
        row->insertAt(1, back);
    }
    // The row holds this listener, so a shared pointer in it would keep the row alive for good.
    // The lock keeps the row through the whole call, even if a release handler removes it from the
    // list.
    std::weak_ptr<Row> weak = row;
    row->addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    });
    return row;
}

// A touch on a row whose list is gone or removed is left unhandled. Without focus, later phases
// are swallowed; with it, whatever is neither began nor moved ends the touch, so the focus is
// given back.
bool Row::onTouch(nk::DisplayEvent& e) {
    auto list = list_.lock();
    if (!list || list->removed()) return false;
    if (e.phase == "began") {
        list->began(*this, e);
        return true;
    }
    if (!isFocus_) return true;
    if (e.phase == "moved") {
        list->moved(e);
        return true;
    }
    return list->ended(*this, e);
}

// ---- the list ----

RowPtr ListView::row(std::size_t position) const {
    return std::static_pointer_cast<Row>(rows_->childAt(position));
}

// The record number counts from 1, as row ids do, while records_ counts from 0. The parameters are
// copied because data and id differ per row and must not end up in the shared renderParams_.
RowPtr ListView::buildRow(std::size_t record) {
    auto p = Table::make();
    renderParams_->forEach([&](const Value& k, const Value& v) { p->set(k, v); });
    const Record& r = records_[record - 1];
    p->set("data", r.objectData);
    p->set("id", static_cast<double>(record));
    // With no callback, newListItem labels the header with its category instead of passing it to a
    // function meant for data elements.
    if (r.header) p->set("callback", Value());
    auto made = newListItem(p);
    made->list_ = weakSelf();
    return made;
}

// Swaps the content and the id; the images, background and listener stay with the row object. The
// caller still has to set its y and its place among the children.
void ListView::render(Row& row, std::size_t record) {
    const Record& r = records_[record - 1];
    Value callback = renderParams_->get("callback");
    DisplayObjectPtr content = !r.header && callback.isFunction() ? callback.call1({r.objectData}).as<nk::DisplayObject>()
                                                                  : defaultContent(r.objectData);
    row.remove(row.content());
    row.insert(content ? content : nk::Group::create());
    row.id_ = static_cast<int>(record);
}

void ListView::updateRender() {
    const std::size_t n = records_.size();
    // Rows trade places only when there are more records than row objects, and with fewer than two
    // there is no second-to-last row to measure.
    if (numRender_ == n || numRender_ < 2) return;
    // Both values are in the rows group's own coordinates, where the visible part runs from -o to
    // window: with viewSize_ 412 and y -100, from 100 to 512.
    const double o = rows_->y(), window = viewSize_ - o;
    auto first = [&] { return row(1); };
    auto secondLast = [&] { return row(numRender_ - 1); };
    auto last = [&] { return row(numRender_); };
    // Testing the second-to-last row keeps a spare one below the window. With nine rows of 60 it
    // is record 8, from 420 to 480; 480 < 512, so the top row moves to 540 and takes record 540 /
    // 60 + 1 = 10. The next test, 540 < 512, ends the loop, as does reaching record n.
    if (secondLast()->y() + rowSize_ < window) {
        while (secondLast()->y() + rowSize_ < window && static_cast<std::size_t>(last()->id()) != n) {
            double y = last()->y() + rowSize_;
            auto moving = first();
            render(*moving, static_cast<std::size_t>(std::lround(y / rowSize_)) + 1);
            rows_->insert(moving);
            moving->setY(y);
        }
    } else if (first()->y() > -o) {
        // The way back: with the window's top at 100 and record 3 first at 120, the last row moves
        // to 60 as record 2. Record 1 is the stop, so no row goes above y 0.
        while (first()->y() > -o && first()->id() != 1) {
            double y = first()->y() - rowSize_;
            auto moving = last();
            render(*moving, static_cast<std::size_t>(std::lround(y / rowSize_)) + 1);
            rows_->insertAt(1, moving);
            moving->setY(y);
        }
    }
}

// The glide and any older tween are ended first, or two of them would set the y of the rows at
// once.
void ListView::bounceTo(double y, double ms) {
    velocity_ = 0;
    glide_.stop();
    if (tween_) transitions().discard(*tween_);
    nk::TransitionParams move;
    move.set("y", y);
    move.time = ms;
    move.transition = nk::easing::outQuad;
    std::weak_ptr<ListView> weak = weakSelf();
    move.onComplete = [weak] {
        if (auto self = weak.lock()) self->follow_.stop();
    };
    tween_ = transitions().to(rows_, std::move(move));
    // Rows keep recycling while the tween moves them.
    follow_.start([weak](const nk::FrameInfo&) {
        if (auto self = weak.lock()) self->updateRender();
    });
}

// Speed is in points per ms, but friction applies once per frame: at 0.5 and a 16 ms frame it
// drops to 0.45 and the rows move 7.2, from -100 to floor(-92.8) = -93.
void ListView::glideFrame(const nk::FrameInfo& frame) {
    bool last = false;
    // The frame goes on with speed 0 instead of returning, so rows that came to rest past an end
    // still get the bounce checks below.
    if (std::abs(velocity_) < kMinSpeed) {
        velocity_ = 0;
        last = true;
    }
    const double dt = frame.time - lastTime_;
    lastTime_ = frame.time;
    velocity_ *= kFriction;
    rows_->setY(std::floor(rows_->y() + velocity_ * dt));
    updateRender();
    const std::size_t n = records_.size();
    const double y = rows_->y(), height = static_cast<double>(n) * rowSize_;
    const double rest = rows_->record().get("yInit").asNumber(0);
    if (n > 0 && row(1)->id() == 1 && y > 0) {
        bounceTo(rest, kBounceMs);
        return;
    }
    if (n > 0 && static_cast<std::size_t>(row(rows_->numChildren())->id()) == n && y < 0) {
        // Half a row of overshoot is let through before the bounce. With viewSize_ 412 and 20 rows
        // of 60 the limit is 412 - 1200 - 30 = -818, and the bounce goes to -788, where the last
        // row ends at the window's lower edge.
        if (height > viewSize_ && y < viewSize_ - height - rowSize_ / 2) {
            bounceTo(std::ceil(viewSize_ - height), kBounceMs);
            return;
        }
        if (height < viewSize_) {
            bounceTo(rest, kBounceMs);
            return;
        }
    }
    if (last) glide_.stop();
}

// Focus sends the rest of this touch to the row even when the finger leaves it. Whatever moves the
// rows is ended before the drag, so a touch catches a gliding or bouncing list where it stands.
void ListView::began(Row& touched, const nk::DisplayEvent& e) {
    nk::rt().service<nk::Stage>().setFocus(touched.self(), e.id);
    touched.isFocus_ = true;
    startPos_ = prevPos_ = e.y;
    delta_ = 0;
    velocity_ = 0;
    if (tween_) transitions().discard(*tween_);
    tween_.reset();
    follow_.stop();
    glide_.stop();
    std::weak_ptr<ListView> weak = weakSelf();
    // Measures the speed of the rows and not of the finger, so a drag slowed past an end also
    // gives a slower glide. The list's first sample only records a position, and a dt of 0 is left
    // out because it divides.
    track_.start([weak](const nk::FrameInfo& frame) {
        auto self = weak.lock();
        if (!self) return;
        const double dt = frame.time - self->prevTime_;
        self->prevTime_ = frame.time;
        if (self->prevY_ && dt > 0) self->velocity_ = (self->rows_->y() - *self->prevY_) / dt;
        self->prevY_ = self->rows_->y();
    });
    if (touched.over_) {
        pressing_ = std::static_pointer_cast<Row>(touched.self());
        startTime_ = nk::rt().now();
        // The delay keeps a touch that turns into a scroll from flashing the pressed image, as
        // moved stops this step. The row shown before is reset first, then the step ends itself.
        highlight_.start([weak](const nk::FrameInfo&) {
            auto self = weak.lock();
            if (!self || nk::rt().now() - self->startTime_ <= kHighlightDelayMs) return;
            if (auto shown = self->lastShown_.lock()) shown->showPressed(false);
            if (auto pressed = self->pressing_.lock()) {
                pressed->showPressed(true);
                self->lastShown_ = pressed;
            }
            self->highlight_.stop();
        });
    }
}

void ListView::moved(const nk::DisplayEvent& e) {
    highlight_.stop();
    auto pressed = pressing_.lock();
    if (pressed && !selectionMode()) pressed->showPressed(false);
    delta_ = e.y - prevPos_;
    prevPos_ = e.y;
    const std::size_t n = records_.size();
    const double y = rows_->y();
    const bool pastTop = row(1)->id() == 1 && y > top_;
    const bool pastBottom = static_cast<std::size_t>(row(rows_->numChildren())->id()) == n && y < bottom_;
    // The end checks use the y from before this move; when one holds, a drag of 10 moves the rows
    // by 5.
    rows_->setY(y + (pastTop || pastBottom ? delta_ / 2 : delta_));
    updateRender();
}

bool ListView::ended(Row& touched, const nk::DisplayEvent& e) {
    // glideFrame takes its first dt from here; otherwise its first step would span the time since
    // an earlier glide.
    lastTime_ = e.time;
    const double drag = e.y - startPos_;
    track_.stop();
    std::weak_ptr<ListView> weak = weakSelf();
    // Started before onRelease is called, so a handler that calls scrollTo or cleanUp still ends
    // the glide. Its speed is the last one track_ measured.
    glide_.start([weak](const nk::FrameInfo& frame) {
        if (auto self = weak.lock()) self->glideFrame(frame);
    });
    bool answer = true;
    nk::Bounds b = touched.contentBounds();
    // Only net travel counts: down at 200 and up at 209 is a tap, up at 210 is not, and a drag
    // away and back is one again.
    const bool tap = b.contains(e.x, e.y) && -kTapTravel < drag && drag < kTapTravel;
    if (tap && !records_[static_cast<std::size_t>(touched.id_) - 1].header) {
        auto shown = lastShown_.lock();
        // A tap shorter than the highlight delay has not shown its row yet, so the pressed look
        // moves here from the row shown before.
        if (shown && shown.get() != &touched && touched.over_) {
            touched.showPressed(true);
            shown->showPressed(false);
            lastShown_ = std::static_pointer_cast<Row>(touched.self());
        }
        Value onRelease = renderParams_->get("onRelease");
        if (onRelease.isFunction()) {
            nk::DisplayEvent copy = e;
            copy.target = &touched;
            auto record = Table::make();
            record->set("name", copy.name);
            record->set("phase", copy.phase);
            record->set("x", copy.x);
            record->set("y", copy.y);
            record->set("xStart", copy.xStart);
            record->set("yStart", copy.yStart);
            record->set("time", copy.time);
            record->set("target", Value(touched.self()));
            record->set("id", touched.id_);
            // The handler's answer becomes the result of the touch event; without a handler or a
            // tap it stays true.
            answer = onRelease.call1({Value(record)}).truthy();
        }
    }
    if (touched.over_ && !selectionMode()) touched.showPressed(false);
    highlight_.stop();
    nk::rt().service<nk::Stage>().releaseFocus(e.id);
    touched.isFocus_ = false;
    return answer;
}

void ListView::scrollTo(double y, double ms) {
    yVal_ = y;
    if (records_.empty()) return;
    const double height = static_cast<double>(records_.size()) * rowSize_;
    // The min keeps this at or below 0 for a list shorter than the window, as std::clamp needs
    // ordered bounds. With lowest -788, a y of 1000 goes to -788 and a y of -50 to 0.
    const double lowest = std::min(0.0, std::ceil(viewSize_ - height));
    bounceTo(std::clamp(-y, lowest, 0.0), ms);
}

void ListView::stopAll() {
    highlight_.stop();
    track_.stop();
    glide_.stop();
    follow_.stop();
    if (tween_) transitions().discard(*tween_);
    tween_.reset();
}

void ListView::cleanUp() {
    stopAll();
    while (numChildren() > 0) removeAt(numChildren());
}

ListViewPtr newList(const TablePtr& params) {
    Value data = params->get("data");
    if (!data.isTable()) fail("data must be a list");
    if (params->has("over") && !params->get("default").isString()) fail("over needs default");
    if (params->get("default").isString() && !(params->get("bgWidth").isNumber() && params->get("bgHeight").isNumber())) {
        fail("default needs bgWidth and bgHeight");
    }
    if (params->has("onRelease") && !params->get("onRelease").isFunction()) fail("onRelease must be a function");

    auto list = std::make_shared<ListView>();
    list->rowSize_ = params->get("rowSize").asNumber(60);
    list->top_ = params->get("top").asNumber(20);
    list->bottom_ = params->get("bottom").asNumber(48);

    // Records: without categories one per element; with them a header row per category, then its elements.
    TablePtr elements = data.asTable();
    Value cat = params->get("cat");
    std::vector<std::pair<Value, bool>> ordered;
    if (cat.isString() || params->get("order").isTable()) {
        TablePtr order = params->get("order").isTable() ? params->get("order").asTable() : Table::make();
        // The order goes back into the caller's params, and categories found in the data are
        // appended to that same table, so a table passed as order grows.
        params->set("order", order);
        auto known = [&](const Value& c) {
            for (std::size_t i = 1; i <= order->length(); ++i) {
                if (order->get(Value(static_cast<double>(i))) == c) return true;
            }
            return false;
        };
        for (std::size_t i = 1; i <= elements->length(); ++i) {
            Value c = elements->get(Value(static_cast<double>(i)))[cat];
            if (!c.isNil() && !known(c)) order->append(c);
        }
        // A full pass over the elements per category keeps their data order within it. Categories
        // A, B, A without a given order make header A, elements 1 and 3, header B, element 2. An
        // element without a category gets no row.
        for (std::size_t k = 1; k <= order->length(); ++k) {
            Value c = order->get(Value(static_cast<double>(k)));
            ordered.emplace_back(c, true);
            for (std::size_t i = 1; i <= elements->length(); ++i) {
                Value e = elements->get(Value(static_cast<double>(i)));
                if (e[cat] == c) ordered.emplace_back(e, false);
            }
        }
    } else {
        for (std::size_t i = 1; i <= elements->length(); ++i) ordered.emplace_back(elements->get(Value(static_cast<double>(i))), false);
    }
    // updateRender works out a record from y by division, so headers and elements must keep this
    // even spacing.
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        list->records_.push_back({ordered[k].first, ordered[k].second, static_cast<double>(k) * list->rowSize_});
    }

    list->setY(list->top_);
    list->rows_ = nk::Group::create();
    list->insert(list->rows_);
    list->viewSize_ = NKScreenDimensions::screen().screenHeight - list->top_ - list->bottom_;
    // With a screen height of 480 and the default sizes, 480 - 20 - 48 = 412 and ceil(412 / 60) +
    // 2 = 9 rows; five records get only five.
    list->numRender_ = std::min(static_cast<std::size_t>(std::ceil(list->viewSize_ / list->rowSize_)) + 2,
                                list->records_.size());
    list->renderParams_ = Table::make();
    for (const char* key : {"default", "over", "onRelease", "top", "bottom", "bgWidth", "bgHeight", "offsetX",
                            "backgroundColor", "callback"}) {
        list->renderParams_->set(key, params->get(key));
    }
    // Set before the rows are built, so a callback run by buildRow can already reach the list
    // through currentList.
    nk::rt().service<ModuleState>().current = list;
    for (std::size_t k = 1; k <= list->numRender_; ++k) {
        auto made = list->buildRow(k);
        list->rows_->insert(made);
        made->setPosition(0, list->records_[k - 1].yInit);
    }
    list->rows_->record().set("yInit", list->rows_->y());
    std::weak_ptr<ListView> weak = list;
    list->onRemoved([weak](nk::DisplayObject&) {
        if (auto self = weak.lock()) self->stopAll();
    });
    return list;
}

ListViewPtr currentList() { return nk::rt().service<ModuleState>().current.lock(); }

bool selectionMode() { return nk::rt().service<ModuleState>().selectionMode; }

void ListView::enableSelected() { nk::rt().service<ModuleState>().selectionMode = true; }

nk::Value moduleValue() {
    auto m = Table::make();
    m->set("newList", Value(nk::makeFunction1([](const nk::Values& a) {
               Value p = nk::arg(a, 0);
               if (!p.isTable()) fail("data must be a list");
               auto list = newList(p.asTable());
               std::weak_ptr<ListView> weak = list;
               auto op = [&](const char* name, std::function<void(ListView&, const nk::Values&)> body) {
                   // The list's own record stores these functions, so they hold the list weakly;
                   // once it is gone, a call does nothing.
                   list->record().set(name, Value(nk::makeFunction([weak, body](const nk::Values& args) {
                                          if (auto self = weak.lock()) body(*self, args);
                                          return nk::Values{};
                                      }, name)));
               };
               op("scrollTo", [](ListView& l, const nk::Values& args) {
                   // Argument 0 is the list itself, so y and the duration are arguments 1 and 2.
                   l.scrollTo(nk::arg(args, 1).asNumber(0), nk::arg(args, 2).asNumber(kBounceMs));
               });
               op("enableSelected", [](ListView& l, const nk::Values&) { l.enableSelected(); });
               op("cleanUp", [](ListView& l, const nk::Values&) { l.cleanUp(); });
               return Value(list);
           }, "newList")));
    m->set("newListItem", Value(nk::makeFunction1([](const nk::Values& a) {
               Value p = nk::arg(a, 0);
               return p.isTable() ? Value(newListItem(p.asTable())) : Value();
           }, "newListItem")));
    return Value(m);
}

}  // namespace NKTableView
