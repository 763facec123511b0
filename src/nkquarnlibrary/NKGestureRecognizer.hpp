#pragma once
// Gesture recognition over a group: taps and swipes in eight directions made
// with one or more fingers at once. A recognition starts with a finger that
// begins inside `group` (a box one full width and height on each side of its
// origin); fingers join it as they move. It is reported to `callback(name,
// fingers, touches)` once every finger taking part carries the same gesture,
// and ends silently when they are all up without agreement. The recognizer
// listens on `parentGroup`, handles its touches and switches multitouch on.
#include <memory>
#include <set>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKGestureRecognizer {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGestureRecognizer";

// The gesture a finger's move makes (dx, dy from where it began), "" for none.
std::string classifyMove(double dx, double dy);

class GestureRecognizer : public nk::Object {
public:
    explicit GestureRecognizer(const nk::TablePtr& params);
    ~GestureRecognizer() override;
    std::string typeName() const override { return "gestureRecognizer"; }

    nk::DisplayObjectPtr group() const { return group_.lock(); }
    nk::DisplayObjectPtr parentGroup() const { return parentGroup_.lock(); }
    bool startRecognizing() const { return startRecognizing_; }
    // Touch id -> the latest event record of each finger taking part.
    const nk::TablePtr& touches() const { return touches_; }
    const std::set<nk::TouchId>& touchIDs() const { return touchIDs_; }

    // Stops with an error when `group` or `parentGroup` is missing.
    void start();
    void stop(bool keepMultiTouchEnabled = false);
    // The touch handler: the event as a record; always handles the touch.
    bool touchEventListener(const nk::TablePtr& event);
    void analiseGestures();
    void resetRecognitionIfNeeded();

private:
    void unlisten();
    std::weak_ptr<nk::DisplayObject> group_, parentGroup_;
    nk::Value callback_;
    nk::Value listener_;  // registered on parentGroup while started
    bool startRecognizing_ = false;
    nk::TablePtr touches_;
    std::set<nk::TouchId> touchIDs_;
};
using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

GestureRecognizerPtr newGestureRecognizer(const nk::TablePtr& params);

// The module record {new}; loading sets the gesture globals (kGestureEvent, kGestureTap, kGestureSwipe...).
nk::Value load();

}  // namespace NKGestureRecognizer
