#pragma once
// The style builder's level bars, page markers, list views and line-spaced
// texts. Each constructor takes one params record, completes it in place and
// resolves its style as the rest of NKStyle does.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTimer.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_scrollview.hpp"

namespace NKStyle {

// A level label with a masked fill that moves to a percentage and rolls over
// to the next level. Requests made while a change is under way wait in
// `actionBuffer` and run one at a time, oldest first.
class LevelBar : public nk::Group, public NKTransitionImproved::TweenControls, public NKTimer::TimerControls {
public:
    std::string typeName() const override { return "levelBar"; }

    nk::DisplayObjectPtr levelTextLabel;
    nk::DisplayObjectPtr fill;
    double minX = 0, maxX = 0;  // the fill's x at 0 % and at 100 %
    std::string levelStringFormat;
    std::deque<std::function<void()>> actionBuffer;
    std::vector<nk::Value> sounds;  // every sound record played, in order
    bool isBusy = false;
    std::optional<double> currentPercent;
    struct Rules {
        bool laterRequestFields = true;  // notAnimated, timeFactor and onStart are read
        bool stopEndsRequests = false;   // stop leaves the bar idle with an empty queue
    };
    Rules rules;

    std::string levelString(double level) const;
    // Shows levelString(level), keeping the label's position and anchor.
    void setLevelString(double level);
    // A number, or a record {percent, callback, sound, soundVolume, notAnimated, timeFactor, onStart}.
    void setPercentComplete(const nk::Value& percentOrParams, std::function<void()> callback = {});
    // A number, or a record {level, callback, sound, soundVolume, barSound, barSoundVolume, onStart}.
    void levelUp(const nk::Value& levelOrParams, std::function<void()> callback = {});
    void addCallbackToActionBuffer(std::function<void()> routine) { actionBuffer.push_back(std::move(routine)); }
    // The oldest queued routine, removed from the queue; empty when none.
    std::function<void()> getCallbackFromActionBuffer();
    void pause();
    void resume();
    // Ends every timer, tween and sound for good; a change under way leaves the bar
    // busy unless the rules end the requests too.
    void stop();
    void stopAllSounds();

private:
    // A fill movement for the request record `r`, the bar being idle.
    void startMovement(const nk::TablePtr& r, std::function<void()> callback);
};
using LevelBarPtr = std::shared_ptr<LevelBar>;
LevelBarPtr newLevelBar(nk::TablePtr params);

// A row of page dots with a highlight.
class PageMarker : public nk::Group {
public:
    std::vector<nk::DisplayObjectPtr> markers;
    nk::DisplayObjectPtr currentMarker;
    // Moves the highlight to dot `index` (from 1); others, and indexes that are
    // not whole numbers, are ignored.
    void setIndex(double index);
};
using PageMarkerPtr = std::shared_ptr<PageMarker>;
PageMarkerPtr newPageMarker(nk::TablePtr params);

// A multi-line text whose lines sit `lineSpacing` apart.
class LineSpacedText : public nk::Group {
public:
    std::vector<nk::DisplayObjectPtr> lines;
    nk::DisplayObjectPtr addLine();
    void setLineText(std::size_t index, const std::string& text);
    void clearLine(std::size_t index);
    // Line i takes the i-th piece between line breaks (runs of breaks count
    // as one); lines after the last piece are cleared and kept for reuse.
    void setText(const std::optional<std::string>& text);
    using nk::Group::setFillColor;
    void setFillColor(double r, double g, double b, double a = 1);

private:
    friend std::shared_ptr<LineSpacedText> newLineSpacedText(nk::TablePtr params);
    nk::TablePtr params_;
    double spacing_ = 20;
};
using LineSpacedTextPtr = std::shared_ptr<LineSpacedText>;
std::shared_ptr<LineSpacedText> newLineSpacedText(nk::TablePtr params);

// A scroll list of NKScrollList set up from a table-view style; nothing for an
// orientation other than "horizontal" and "vertical".
nk::Value newTableView(nk::TablePtr params);
// The widget core's scroll view from a deep copy of the scroll-view style with
// `top`, `left`, `width`, `height`, `scrollWidth` and `scrollHeight` from the params.
widget::ScrollViewPtr newScrollView(nk::TablePtr params);
// A parallax group of NKParallax from the parallax style record itself.
nk::Value newParallax(nk::TablePtr params);
// The resolved style record of type `cell`.
nk::TablePtr getCellStyle(const nk::Value& styleOrIndex, const nk::Value& styleSheet = {});

}  // namespace NKStyle
