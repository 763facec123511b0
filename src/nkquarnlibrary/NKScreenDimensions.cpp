/*
 * Computes the visible area once per runtime and publishes it both as a struct and as globals.
 * `screen` calls `load` first, so callers need no set-up order, and a flag in the shared state
 * makes later loads return at once.
 */
#include "nkquarnlibrary/NKScreenDimensions.hpp"

#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKOldFunctions.hpp"

namespace NKScreenDimensions {

namespace {
struct State {
    bool loaded = false;
    Screen screen;
};

}  // namespace

void load() {
    auto& state = nk::rt().service<State>();
    if (state.loaded) return;
    state.loaded = true;
    auto& stage = nk::rt().service<nk::Stage>();

    nk::TablePtr old = NKOldFunctions::record();

    Screen& s = state.screen;
    const auto& m = stage.metrics();
    // Read before `setReportedContentSize` below, since the old record must keep the platform's
    // first values.
    double contentWidth = stage.contentWidth(), contentHeight = stage.contentHeight();
    s.centerX = stage.contentCenterX();
    s.centerY = stage.contentCenterY();
    s.screenX = m.originX;
    s.screenY = m.originY;
    // The origin counts once for each side: a content width of 320 with an origin of -20 gives a
    // width of 360, from -20 to 340.
    s.screenWidth = contentWidth - 2 * s.screenX;
    s.screenHeight = contentHeight - 2 * s.screenY;
    s.screenLeft = s.screenX;
    s.screenRight = s.screenX + s.screenWidth;
    s.screenTop = s.screenY;
    s.screenBottom = s.screenY + s.screenHeight;

    old->set("display", nk::Table::record({{"contentWidth", contentWidth}, {"contentHeight", contentHeight}}));
    stage.setReportedContentSize(s.screenWidth, s.screenHeight);

    // That tablet's system bar covers the bottom of the visible area.
    if (nk::rt().service<nk::DeviceProfile>().model == "Kindle Fire") {
        // The top stays put, so losing 10 points at the bottom moves the centre up by half of
        // that.
        s.screenBottom -= 10;
        s.screenHeight -= 10;
        s.centerY -= 5;
    }

    // The globals are copies, written after the correction above so that they agree with `screen`.
    auto& rt = nk::rt();
    rt.setGlobal("centerX", s.centerX);
    rt.setGlobal("centerY", s.centerY);
    rt.setGlobal("screenX", s.screenX);
    rt.setGlobal("screenY", s.screenY);
    rt.setGlobal("screenWidth", s.screenWidth);
    rt.setGlobal("screenHeight", s.screenHeight);
    rt.setGlobal("screenLeft", s.screenLeft);
    rt.setGlobal("screenRight", s.screenRight);
    rt.setGlobal("screenTop", s.screenTop);
    rt.setGlobal("screenBottom", s.screenBottom);
}

const Screen& screen() {
    load();
    return nk::rt().service<State>().screen;
}

}  // namespace NKScreenDimensions
