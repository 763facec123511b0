/*
 * Builds text objects from parameter records, runs number counts on them and formats the numbers.
 * A shadow text is a group whose main text and copies are all made through the plain text's path,
 * and strings are read and written through one pair of functions that dispatch on the object's
 * type. A counting text first gets its label from its value and format, then a counter stored in
 * its own record. Each step of a count formats the running value and writes it back through that
 * same dispatch.
 */
#include "nkquarnlibrary/NKText.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKText {

namespace {

constexpr const char* kCounterKey = "NKText.counter";

// The counting shadow text's default offset: one record shared by every text.
struct Defaults {
    nk::TablePtr updatable = nk::Table::record({{"value", 0}, {"stringFormat", "%d"}});
    nk::TablePtr updatableShadow = nk::Table::record(
        {{"value", 0}, {"stringFormat", "%d"}, {"shadowOffset", nk::Table::record({{"x", 0}, {"y", 0}})}});
};

nk::TablePtr orEmpty(nk::TablePtr params) { return params ? params : nk::Table::make(); }

// A missing x or y of an offset counts as 0.
double offsetAlong(const nk::TablePtr& offset, const char* axis) {
    return offset ? offset->get(axis).asNumber(0) : 0;
}

// Copies just the named keys into a new record, so what newText writes (`text`, `fontSize`) lands
// there and not in the caller's record.
nk::TablePtr textFields(const nk::TablePtr& p, std::initializer_list<const char*> keys) {
    auto record = nk::Table::make();
    for (const char* key : keys) record->set(key, p->get(key));
    return record;
}

// An empty table has neither key, so it counts as a list of no offsets and gives a shadow text
// without copies.
bool isSingleOffset(const nk::TablePtr& offset) { return offset->has("x") || offset->has("y"); }

}  // namespace

std::string textOf(const nk::DisplayObject& text) {
    if (auto* t = dynamic_cast<const nk::Text*>(&text)) return t->text();
    if (auto* b = dynamic_cast<const glyphkiln::BitmapString*>(&text)) return b->text();
    if (auto* s = dynamic_cast<const ShadowText*>(&text)) return s->text();
    return {};
}

// An object of none of the three kinds is left as it is. For a shadow text the call comes back
// here once for the main text and once per copy.
void setTextOf(nk::DisplayObject& text, const std::string& string) {
    if (auto* t = dynamic_cast<nk::Text*>(&text)) {
        t->setText(string);
    } else if (auto* b = dynamic_cast<glyphkiln::BitmapString*>(&text)) {
        b->setText(string);
    } else if (auto* s = dynamic_cast<ShadowText*>(&text)) {
        s->setText(string);
    }
}

// ---- shadow texts ----

void ShadowText::setText(const std::string& text) {
    setTextOf(*main_, text);
    for (const auto& copy : shadows_) setTextOf(*copy, text);
    // Comes last because the new strings can change the block's size.
    reanchor();
}

bool ShadowText::setFillColor(const nk::Paint& paint) { return main_->setFillColor(paint); }

void ShadowText::setShadowTextColor(nk::Color color) {
    for (const auto& copy : shadows_) copy->setFillColor(color);
}

nk::DisplayObjectPtr newText(nk::TablePtr params) {
    params = orEmpty(std::move(params));
    params->set("text", params->get("label"));
    params->set("fontSize", params->get("size"));
    return NKBitmapText::displayNewText(params);
}

nk::DisplayObjectPtr newAutoAlignText(nk::TablePtr params) { return newText(std::move(params)); }

std::shared_ptr<ShadowText> newShadowText(nk::TablePtr params) {
    params = orEmpty(std::move(params));
    nk::Value offsets = params->get("shadowOffset");
    if (!offsets.isTable()) nk::stop("NKText", "newShadowText", "shadowOffset is required");
    auto group = std::make_shared<ShadowText>();
    // The copies add their offsets to `x` and `y`, so both must be numbers before the loop.
    NKTable::insertDefaultKeys(params, nk::Table::record({{"x", 0}, {"y", 0}}));

    group->main_ = newText(textFields(params, {"label", "x", "y", "width", "height", "align", "font", "size"}));
    // Every insert goes to the bottom position and pushes the earlier children up. With offsets A
    // and B the order from the bottom is B, A, main.
    group->insertAt(1, group->main_);

    nk::TablePtr list = offsets.asTable();
    if (isSingleOffset(list)) list = nk::Table::list({offsets});
    // A missing or false shadow font or size falls back to the main text's.
    nk::Value shadowFont = params->get("shadowFont").truthy() ? params->get("shadowFont") : params->get("font");
    nk::Value shadowSize = params->get("shadowSize").truthy() ? params->get("shadowSize") : params->get("size");
    for (std::size_t i = 1; i <= list->length(); ++i) {
        nk::TablePtr offset = list->get(static_cast<double>(i)).asTable();
        auto fields = textFields(params, {"label", "width", "height", "align"});
        // With `x` 100 and an offset of {x = 2}, the copy stands at x 102 and keeps the main
        // text's y.
        fields->set("x", params->get("x").asNumber() + offsetAlong(offset, "x"));
        fields->set("y", params->get("y").asNumber() + offsetAlong(offset, "y"));
        fields->set("font", shadowFont);
        fields->set("size", shadowSize);
        auto copy = newText(fields);
        group->insertAt(1, copy);
        group->shadows_.push_back(copy);
    }
    group->reanchor();
    return group;
}

// ---- counting texts ----

std::string Counter::getLabel(double value) const { return formatNumber(stringFormat_, value); }

void Counter::show(double value) {
    // Once the text object is gone this does nothing, though the count itself can still run on.
    if (auto text = text_.lock()) setTextOf(*text, getLabel(value));
}

void Counter::setValue(double value, double updateTime, double updateTick, std::function<void()> onComplete) {
    double steps = 1;
    // From 0 to 100 in 1000 ms with a tick of 20 gives 50 steps of 2: 2 shows at once and 100
    // after 49 ticks. A tick below 1 or no time leaves one step, straight to the target. The step
    // count may be fractional: 50 ms by 20 gives 2.5, and the third step ends the count.
    if (updateTick >= 1 && updateTime > 0) steps = updateTime / updateTick;
    timers_.stopAllTimers();
    runStep({value, (value - value_) / steps, steps, 0, updateTick, std::move(onComplete)});
}

void Counter::runStep(Count count) {
    count.step += 1;
    if (count.step >= count.steps) {
        // The last step takes the target itself, not the running sum, so rounding or a fractional
        // step count cannot leave the value beside it. The value is stored before `onComplete`
        // runs, so a count started there begins from the target.
        show(count.target);
        value_ = count.target;
        if (count.onComplete) count.onComplete();
        return;
    }
    value_ += count.increment;
    show(value_);
    // The timer's callback holds the counter weakly, since the counter owns the timers and a
    // strong pointer would tie them in a cycle. shared_from_this needs a counter owned by a
    // shared_ptr, as withCounter makes it.
    std::weak_ptr<Counter> self = std::static_pointer_cast<Counter>(shared_from_this());
    // Read before `count` is moved into the callback, because the order in which arguments are
    // evaluated is not fixed.
    double tick = count.tick;
    timers_.startTimer(tick, [self, count = std::move(count)](const NKPausableTimer::TimerEvent&) {
        if (auto counter = self.lock()) counter->runStep(count);
    });
}

namespace {
nk::DisplayObjectPtr withCounter(const nk::DisplayObjectPtr& text, const nk::TablePtr& params) {
    auto counter = std::make_shared<Counter>(text, params->get("value").asNumber(),
                                             params->get("stringFormat").asString());
    // The text's record owns the counter and the counter points back weakly, so neither keeps the
    // other alive in a loop.
    text->record().set(kCounterKey, counter);
    return text;
}

void completeCounting(const nk::TablePtr& params, const nk::TablePtr& defaults) {
    NKTable::insertDefaultKeys(params, defaults);
    // Replaces any `label` the caller gave: value 5 with "%d" starts as "5".
    params->set("label", formatNumber(params->get("stringFormat").asString(""), params->get("value").asNumber()));
}
}  // namespace

nk::DisplayObjectPtr newUpdatableText(nk::TablePtr params) {
    params = orEmpty(std::move(params));
    completeCounting(params, nk::rt().service<Defaults>().updatable);
    return withCounter(newAutoAlignText(params), params);
}

nk::DisplayObjectPtr newUpdatableShadowText(nk::TablePtr params) {
    params = orEmpty(std::move(params));
    completeCounting(params, nk::rt().service<Defaults>().updatableShadow);
    return withCounter(newShadowText(params), params);
}

std::shared_ptr<Counter> counterOf(nk::DisplayObject& text) {
    return text.record().get(kCounterKey).as<Counter>();
}

// ---- formatting ----

std::string formatNumber(const std::string& format, double value) {
    // Text around the directive is copied as it stands: "Score %03d%%" with 7 gives "Score 007%".
    // A format without a directive returns just its text.
    std::string out;
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t start = i++;
        while (i < format.size() && std::string_view("-+ #0123456789.").find(format[i]) != std::string_view::npos) ++i;
        // Holds the percent sign, flags, width and precision without the conversion letter:
        // "%05.1f" gives "%05.1", with `f` read next.
        std::string directive = format.substr(start, i - start);
        if (i >= format.size() || ++conversions > 1)
            nk::stop("NKText", "formatNumber", "\"" + format + "\" cannot format one number");
        char conversion = format[i];
        char buf[512];
        if (std::string_view("dicouxX").find(conversion) != std::string_view::npos) {
            double whole = std::trunc(value);
            // Written as a negated comparison so that NaN stops here too; the bound keeps the cast
            // to long long within range.
            if (!(std::fabs(whole) < 9.2e18))
                nk::stop("NKText", "formatNumber", nk::Value(value).toString() + " has no integer representation");
            // The argument is a long long, so "ll" goes in before the letter: "%03i" becomes
            // "%03lld".
            std::string c = conversion == 'i' ? "d" : std::string(1, conversion);
            std::snprintf(buf, sizeof buf, (directive + "ll" + c).c_str(), static_cast<long long>(whole));
        } else if (std::string_view("eEfFgGaA").find(conversion) != std::string_view::npos) {
            std::snprintf(buf, sizeof buf, (directive + conversion).c_str(), value);
        } else if (conversion == 's') {
            std::snprintf(buf, sizeof buf, (directive + 's').c_str(), nk::Value(value).toString().c_str());
        } else {
            nk::stop("NKText", "formatNumber", "\"" + format + "\" cannot format one number");
        }
        out += buf;
    }
    return out;
}

}  // namespace NKText
