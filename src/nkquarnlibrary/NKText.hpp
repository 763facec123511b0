#pragma once
// NKText: the library's text objects from a parameter record: a plain text, a
// shadow text (the main text over one copy of it per shadow offset) and a
// counting text (a number that runs to a new value in steps on its own
// timers). Every text is made by the system's text constructor, so each is a
// bitmap string or a platform text.
//
// Parameter record: `label` (the string), `x`, `y`, `width`, `height`, `font`,
// `size`, `align`; shadow texts also `shadowFont`, `shadowSize` (default
// `font` and `size`) and `shadowOffset` (one record {x, y} or a list of
// them); counting texts also `value` (0) and `stringFormat` ("%d").
// Defaults are written into the caller's record.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/AnchoredGroup.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKText {

// The string a text object of any kind shows, and assigning it.
std::string textOf(const nk::DisplayObject& text);
void setTextOf(nk::DisplayObject& text, const std::string& string);

// A shadow text: a group anchored as one block whose topmost child is the
// main text, over the shadow copies (the first offset's copy directly below
// the main text).
class ShadowText : public AnchoredGroup {
public:
    const nk::DisplayObjectPtr& main() const { return main_; }
    const std::vector<nk::DisplayObjectPtr>& textShadows() const { return shadows_; }
    // The last copy made; null without copies.
    nk::DisplayObjectPtr shadow() const { return shadows_.empty() ? nullptr : shadows_.back(); }

    std::string text() const { return textOf(*main_); }
    // The main text, then every copy in list order.
    void setText(const std::string& text);
    // Colours the main text only.
    bool setFillColor(const nk::Paint& paint) override;
    using nk::DisplayObject::setFillColor;
    void setShadowTextColor(nk::Color color);

private:
    friend std::shared_ptr<ShadowText> newShadowText(nk::TablePtr params);
    nk::DisplayObjectPtr main_;
    std::vector<nk::DisplayObjectPtr> shadows_;
};

// Writes `text` (= `label`) and `fontSize` (= `size`) into the record and
// hands the whole record to the system's text constructor.
nk::DisplayObjectPtr newText(nk::TablePtr params);
nk::DisplayObjectPtr newAutoAlignText(nk::TablePtr params);
// Stops with a message without `shadowOffset`. Takes no parent: the caller
// inserts the group.
std::shared_ptr<ShadowText> newShadowText(nk::TablePtr params);

// The count of a counting text, kept on its text object.
class Counter : public nk::Object {
public:
    Counter(std::weak_ptr<nk::DisplayObject> text, double value, std::string stringFormat)
        : text_(std::move(text)), value_(value), stringFormat_(std::move(stringFormat)) {}

    double value() const { return value_; }  // the running value while counting
    const std::string& stringFormat() const { return stringFormat_; }
    std::string getLabel(double value) const;

    // Counts from the current value to `value` in `updateTime` ms (0: at once),
    // one step every `updateTick` ms; the first step shows at once. A new
    // count cancels the one in progress (whose `onComplete` never runs).
    void setValue(double value, double updateTime = 0, double updateTick = 20,
                  std::function<void()> onComplete = {});
    void pause() { timers_.pauseAllTimers(); }
    void resume() { timers_.resumeAllTimers(); }
    void stop() { timers_.stopAllTimers(); }
    NKTimer::TimerControls& timers() { return timers_; }

private:
    struct Count {
        double target, increment, steps, step = 0, tick;
        std::function<void()> onComplete;
    };
    void runStep(Count count);
    void show(double value);

    std::weak_ptr<nk::DisplayObject> text_;
    double value_;
    std::string stringFormat_;
    NKTimer::TimerControls timers_;
};

// Counting texts: the text object made by `newAutoAlignText` or
// `newShadowText`, showing `value` through `stringFormat`, with a Counter.
nk::DisplayObjectPtr newUpdatableText(nk::TablePtr params);
nk::DisplayObjectPtr newUpdatableShadowText(nk::TablePtr params);
// The counter of a counting text; null for any other object.
std::shared_ptr<Counter> counterOf(nk::DisplayObject& text);

// `format` applied to one number, as the library's string formatting does: an
// integer conversion ("%d", "%03i", "%x") drops the fraction toward zero.
// Stops with a message for a format that cannot take one number.
std::string formatNumber(const std::string& format, double value);

}  // namespace NKText
