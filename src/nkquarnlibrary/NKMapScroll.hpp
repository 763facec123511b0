#pragma once
// The map scroll (module "nkquarnlibrary.NKMapScroll"): `addMapScrolling`
// turns a display group, typically a map larger than the screen, into a view
// inside a fixed viewport: one finger pans it, a quick release flings it, two
// fingers zoom it, code glides it to a point. The map is wrapped in a new
// group (`scrollGroup`) with a touch-catching hit area under it, scroll bars
// whose sliders follow it (and may fade and be dragged), on request a mask
// and a touch overlay that lets single taps reach the map's own items.
//
// The owner goes on using the same group. Its children are shifted once so
// that the group's origin is the centre of its content, and it scales about
// that centre. The map scroll itself (the `MapScroll` below, found with `of`)
// is kept in the map's record and owns everything it registers: the hit area
// and slider handlers, the fling, the focus move, the fade's wait, the
// overlay's listener on the stage root and its suspend handler. All of them
// go when the map leaves the display. One fling runs at a time in the whole
// module; the module holds it weakly.
//
// Speeds are points per ms, the fling loses a tenth per frame; a focus move
// takes 25 frames. Viewport and screen rectangles are in content coordinates.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SystemEvents.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKScrollListFrameStep.hpp"

namespace NKMapScroll {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKMapScroll";
inline constexpr double kFriction = 0.9;
inline constexpr double kZoomSensitivity = 1.1;
inline constexpr double kZoomSpeed = 1.05;
inline constexpr double kFlingMaxTouchMs = 250;
inline constexpr double kFlingStopSpeed = 0.25;
inline constexpr int kFocusSteps = 25;
inline constexpr double kFadeInMs = 150, kFadeDelayMs = 500, kFadeOutMs = 500;
inline constexpr double kOverlayEdgeBand = 5;

struct Borders {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    double centerX() const { return (xMin + xMax) / 2; }
    double centerY() const { return (yMin + yMax) / 2; }
};

struct ZoomLimits {
    std::optional<double> min, max;
    bool limitByLargerSide = false;
};

// An image given for a track or the arrows: {file, width, height, xOffset, yOffset}.
struct BarImage {
    std::string file;
    double width = 0, height = 0, xOffset = 0, yOffset = 0;
};

struct BarParams {
    double width = 10;  // thickness; the corner radius is half of it
    nk::Color slider{75 / 255.0f, 75 / 255.0f, 75 / 255.0f, 1};
    double xOffset = 0, yOffset = 0;
    bool fade = false;
    std::optional<BarImage> customArrow, bottomBarBG, sideBarBG;
    // From `customBarParams`: nil gives the defaults (5 thick, grey 175, fading);
    // a record's missing fields give 10, grey 75 and no fading.
    static BarParams from(const nk::Value& customBarParams);
};

// `cancelled` is true when a newer focus move replaced this one.
using FocusCallback = std::function<void(bool cancelled)>;

class MapScroll : public nk::Object {
public:
    std::string typeName() const override { return "mapScroll"; }

    // ---- the display structure (null once it has gone) ----
    nk::GroupPtr map() const { return map_.lock(); }
    nk::GroupPtr scrollGroup() const { return scrollGroup_.lock(); }
    nk::GroupPtr nonMaskGroup() const { return nonMaskGroup_.lock(); }
    nk::DisplayObjectPtr hitArea() const { return hitArea_.lock(); }
    nk::DisplayObjectPtr overlay() const { return overlay_.lock(); }
    nk::GroupPtr barGroup() const { return barGroup_.lock(); }
    nk::DisplayObjectPtr bottomBar() const { return bottomBar_.lock(); }
    nk::DisplayObjectPtr sideBar() const { return sideBar_.lock(); }
    nk::DisplayObjectPtr bottomSlider() const { return bottomSlider_.lock(); }
    nk::DisplayObjectPtr sideSlider() const { return sideSlider_.lock(); }
    nk::DisplayObjectPtr bottomArrow() const { return bottomArrow_.lock(); }
    nk::DisplayObjectPtr sideArrow() const { return sideArrow_.lock(); }

    // ---- state ----
    const Borders& scrollBorders() const { return borders_; }
    double xOffset() const { return xOffset_; }
    double yOffset() const { return yOffset_; }
    bool limitByLargerSide() const { return zoomLimits_.limitByLargerSide; }
    bool mapControl() const { return mapControl_; }
    bool barControl() const { return barControl_; }
    bool zoomEnabled() const { return zoomEnabled_; }
    bool barsVisible() const { return barsVisible_; }
    bool fadeEnabled() const { return bars_.fade; }
    double xProportion() const { return xProportion_; }
    double yProportion() const { return yProportion_; }
    std::size_t numTouches() const { return touches_.size(); }
    int overlayTouches() const { return overlayTouches_; }
    bool hasFirstTouch() const { return firstTouch_.has_value(); }
    bool focusing() const { return focusStep_.running(); }
    bool flinging() const { return flingStep_.running(); }
    // Handlers registered for the life of the map: the overlay's two.
    bool listensOnStage() const { return stageListener_ != 0; }
    bool listensForSuspend() const { return suspendHandler_ != 0; }

    // ---- operations ----
    void zoom(double scale);
    double getMaxZoomOut() const;
    void focusOnPoint(double x, double y, FocusCallback callback = {});
    void focusOnItem(const nk::DisplayObject& item, FocusCallback callback = {});
    void enableMapControl();
    void disableMapControl();
    void canZoom(bool enabled) { zoomEnabled_ = enabled; }
    void resetMapScrollTouches();
    void hideBars();
    void showBars();
    void enableBarControl();
    void disableBarControl();
    // The clamped move; false when the map is no longer on the display.
    bool moveGroup(double dx, double dy);
    // The one fling of the module, speeds in points per ms.
    void startMovementWithSpeed(double xSpeed, double ySpeed);
    static void stopMovementWithSpeed();

private:
    friend void addMapScrolling(const nk::GroupPtr&, const nk::TablePtr&, const nk::Value&, const nk::Value&,
                                const nk::Value&, bool);
    struct Tracked {
        nk::TouchId id;
        nk::DisplayEvent event;  // its last event
    };
    struct Point {
        double x, y;
    };
    struct FlingStart {
        double time, x, y;
    };

    // set-up (NKMapScroll.cpp, NKMapScrollBars.cpp)
    void anchorMapAtItsCentre(nk::Group& map);
    void buildTracks();
    std::shared_ptr<nk::DisplayObject> track(bool bottom);
    void buildSliders();
    void buildArrows();
    void buildOverlay();
    void release();
    // moves
    void fixPosition();
    void moveSliders(double dx, double dy);
    void restartFade();
    void fadeFrame(double time);
    void flingFrame(double time);
    void focusFrame();
    void stopFocusMove(bool cancelled);
    // touches (NKMapScrollTouch.cpp)
    bool hitAreaTouch(const nk::DisplayEvent& e);
    void takeUp(const nk::DisplayEvent& e);
    void remember(const nk::DisplayEvent& e);
    void forget(nk::TouchId id);
    Tracked* tracked(nk::TouchId id);
    void zoomControl();
    bool overlayTouch(const nk::DisplayEvent& e);
    bool inEdgeBand(const nk::DisplayEvent& e) const;
    void dropFirstTouch(nk::TouchId id);
    bool sliderTouch(const nk::DisplayEvent& e, bool side);
    void attachSliderControl();
    // The viewport's point in the wrapper's coordinates.
    nk::Point local(double x, double y) const;

    std::weak_ptr<nk::Group> map_, scrollGroup_, nonMaskGroup_, barGroup_;
    std::weak_ptr<nk::DisplayObject> hitArea_, overlay_, bottomBar_, sideBar_, bottomSlider_, sideSlider_,
        bottomArrow_, sideArrow_;
    Borders borders_;
    ZoomLimits zoomLimits_;
    BarParams bars_;
    double xOffset_ = 0, yOffset_ = 0;
    double xProportion_ = 1, yProportion_ = 1;
    bool mapControl_ = false, barControl_ = false, zoomEnabled_ = false, barsVisible_ = true;

    // hit area
    nk::ListenerId hitListener_ = 0;
    std::vector<Tracked> touches_;  // in the order they were taken up
    std::optional<Point> lastDrag_;
    std::optional<FlingStart> flingStart_;
    std::optional<double> pinchReference_;
    // fling
    NKScrollList::FrameStep flingStep_;
    double flingX_ = 0, flingY_ = 0;
    std::optional<double> flingLastTime_;
    // focus move
    NKScrollList::FrameStep focusStep_;
    double focusStepX_ = 0, focusStepY_ = 0, focusX_ = 0, focusY_ = 0;
    int focusStepsDone_ = 0;
    bool focusRestoresMap_ = false, focusRestoresBars_ = false;
    FocusCallback focusCallback_;
    // bars
    nk::ListenerId bottomSliderListener_ = 0, sideSliderListener_ = 0;
    std::optional<double> bottomSliderCoord_, sideSliderCoord_;
    nk::TransitionHandlePtr fadeIn_, fadeOut_;
    NKScrollList::FrameStep fadeWait_;
    double fadeDue_ = 0;
    // overlay
    int overlayTouches_ = 0;
    std::optional<nk::DisplayEvent> firstTouch_;
    nk::Bounds overlayRect_;
    nk::ListenerId stageListener_ = 0;
    nk::SystemEvents::Id suspendHandler_ = 0;
};
using MapScrollPtr = std::shared_ptr<MapScroll>;

// Stops with "ERROR : NKMapScroll : addMapScrolling - ..." naming the argument:
// no group, a group without a parent, `borders` missing a key or empty
// (`xMin` >= `xMax` or `yMin` >= `yMax`), no `zoomParams`.
void addMapScrolling(const nk::GroupPtr& group, const nk::TablePtr& borders, const nk::Value& customBarParams,
                     const nk::Value& maskParams, const nk::Value& zoomParams, bool useOverlay);

// The map scroll of a map (null when the group has none).
MapScrollPtr of(nk::DisplayObject& map);

nk::Value moduleValue();

}  // namespace NKMapScroll
