/*
 * Builds level bars, page dots, scroll lists, parallax groups and line-spaced texts from a params
 * record and a style record, and runs the level bar's movements afterwards. The constructors in
 * `detail` fill missing params from defaults, resolve the style, then create and place the parts;
 * most public ones pass them the current version. A level bar handles one request at a time: while
 * `isBusy` is set, new requests become routines in a queue, and a finished movement runs its
 * callback or, without one, the oldest queued routine. `levelUp` is made of two such movements, up
 * to 100 and back to 0, with the label changed in between.
 */
#include "nkquarnlibrary/NKStyleLists.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleDefaults.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace NKStyle {
namespace {

namespace ti = NKTransitionImproved;
using nk::Table;
using nk::TablePtr;
using nk::Value;

// Moving from 25 to 75 percent at this rate takes 12 * 50 = 600 ms.
constexpr double kDefaultTimeFactor = 12;  // ms per percentage point

using detail::styleFor;

// An image of the style, or the message the constructor stops with.
nk::DisplayObjectPtr requiredImage(const Value& imageParams, const std::string& message, const detail::Version& v) {
    // Both ways of failing end in one exception: a thrown error adds its text on the second line,
    // while a null image leaves that line blank.
    std::string why;
    nk::DisplayObjectPtr image;
    try {
        image = v.image(imageParams);
    } catch (const nk::Error& e) {
        why = e.what();
    }
    if (!image) throw nk::Error(message + "\n" + why);
    return image;
}

// Gives an empty function for a value that is not callable, so callers can test the result with a
// plain `if`. The lambda holds its own copy of the value.
std::function<void()> routineOf(const Value& v) {
    if (!v.isFunction()) return {};
    return [v] { v.call(); };
}

// The prefix comes from the `libPath` field of the global `configNK`; without it, "NKParallax" is
// required as "nkquarnlibrary.NKParallax".
Value libModule(const std::string& name) {
    std::string lib = nk::rt().global("configNK")["libPath"].asString("nkquarnlibrary.");
    return NKRequire::require(lib + name);
}

}  // namespace

// ---- level bar ----

std::string LevelBar::levelString(double level) const { return NKText::formatNumber(levelStringFormat, level); }

// The position and anchor are read before the text changes and put back afterwards, so a new level
// of another length stays fixed at the same point beside the bar.
void LevelBar::setLevelString(double level) {
    auto& label = *levelTextLabel;
    double x = label.x(), y = label.y(), ax = label.anchorX(), ay = label.anchorY();
    NKText::setTextOf(label, levelString(level));
    label.setPosition(x, y);
    label.setAnchor(ax, ay);
}

// The routine leaves the queue before it runs, so a request it makes itself is queued behind the
// remaining ones and the routine cannot be taken twice.
std::function<void()> LevelBar::getCallbackFromActionBuffer() {
    if (actionBuffer.empty()) return {};
    auto routine = std::move(actionBuffer.front());
    actionBuffer.pop_front();
    return routine;
}

// The bar must already be owned by a shared pointer, since `shared_from_this` is used here. Queued
// routines and movement callbacks hold it weakly: they do not keep a discarded bar alive, and they
// do nothing once it is gone.
void LevelBar::setPercentComplete(const Value& request, std::function<void()> callback) {
    std::weak_ptr<LevelBar> weak = std::static_pointer_cast<LevelBar>(shared_from_this());
    // The request is stored unread and goes through this method again later, so its fields are
    // looked up when its turn comes and the busy test is repeated.
    if (isBusy) {
        addCallbackToActionBuffer([weak, request, callback] {
            if (auto bar = weak.lock()) bar->setPercentComplete(request, callback);
        });
        return;
    }
    // A plain number is wrapped as a record, which leaves one form of request for the code below.
    TablePtr r = request.isTable() ? request.asTable() : Table::record({{"percent", request}});
    // The first version's record form carries its own callback, or none; the later one falls back to it.
    if (request.isTable() && (!rules.laterRequestFields || !callback)) callback = routineOf(r->get("callback"));
    startMovement(r, std::move(callback));
}

// Shared by `setPercentComplete` and by the filling half of `levelUp`. Both test `isBusy` first,
// because this method cancels whatever is still moving.
void LevelBar::startMovement(const TablePtr& r, std::function<void()> callback) {
    std::weak_ptr<LevelBar> weak = std::static_pointer_cast<LevelBar>(shared_from_this());
    double percent = r->get("percent").asNumber(0);
    Value sound = r->get("sound");
    // Set before `onStart` runs, so a request made inside `onStart` is queued rather than started
    // in the middle of this one.
    isBusy = true;
    if (rules.laterRequestFields) {
        if (auto onStart = routineOf(r->get("onStart"))) onStart();
    }

    // Linear between the two ends: with minX -100, maxX 0 and percent 25 the target is -100 + 0.25
    // * 100 = -75. The percentage is not clamped, so 120 would lie beyond maxX.
    double targetX = minX + percent / 100 * (maxX - minX);
    cancelAllTransitions();
    stopAllTimers();
    // The first movement has no earlier percentage, so it counts as starting from its own target
    // and its duration comes out as 0.
    double previous = currentPercent.value_or(percent);
    // Ends both the animated and the immediate form. The fill is set to the exact target, which is
    // also what moves it when no tween ran. `isBusy` is cleared before the callback so that the
    // callback can start another movement at once; `levelUp` relies on this. A callback runs in
    // place of the next queued routine, not in addition to it.
    auto completion = [weak, targetX, callback, sound] {
        auto bar = weak.lock();
        if (!bar) return;
        bar->fill->setX(targetX);
        bar->isBusy = false;
        if (callback) {
            callback();
        } else if (auto next = bar->getCallbackFromActionBuffer()) {
            next();
        }
        if (!sound.isNil()) NKAudio::stopSound(sound);
    };
    if (rules.laterRequestFields && r->get("notAnimated").truthy()) {
        completion();
    } else {
        ti::TweenParams p;
        p.set(ti::kX, targetX);
        // Under the first version's rules a `timeFactor` in the request has no effect and the
        // default rate applies.
        double msPerPoint = rules.laterRequestFields ? r->get("timeFactor").asNumber(kDefaultTimeFactor) : kDefaultTimeFactor;
        p.time = msPerPoint * (percent - previous);
        p.onComplete = [completion](const nk::ObjectPtr&) { completion(); };
        startTransition("kFillTransition", ti::to(fill, p));
    }
    if (!sound.isNil()) {
        sounds.push_back(sound);
        NKAudio::playSound(sound, r->get("soundVolume").asNumber(1));
    }
    // Recorded when the movement starts, not when it ends; the next movement's duration is
    // measured from this value.
    currentPercent = percent;
}

// Fills the bar to 100, then shows the new level and sends the fill back to 0. From 40 percent,
// `levelUp(5)` first moves 60 points in 12 * 60 = 720 ms, and the label reads 5 only after that.
void LevelBar::levelUp(const Value& request, std::function<void()> callback) {
    std::weak_ptr<LevelBar> weak = std::static_pointer_cast<LevelBar>(shared_from_this());
    if (isBusy) {
        addCallbackToActionBuffer([weak, request, callback] {
            if (auto bar = weak.lock()) bar->levelUp(request, callback);
        });
        return;
    }
    TablePtr r = request.isTable() ? request.asTable() : Table::record({{"level", request}});
    if (request.isTable() && (!rules.laterRequestFields || !callback)) callback = routineOf(r->get("callback"));
    if (rules.laterRequestFields) {
        if (auto onStart = routineOf(r->get("onStart"))) onStart();
    }
    double level = r->get("level").asNumber(0);
    Value sound = r->get("sound"), volume = r->get("soundVolume");
    // Runs as the callback of the filling movement, when the bar is idle again, so the request for
    // 0 starts directly instead of being queued. That second movement has no callback, so its end
    // takes the next routine from the queue. The caller's callback runs once the return to 0 has
    // been requested, without waiting for it to finish.
    auto full = [weak, level, sound, volume, callback] {
        auto bar = weak.lock();
        if (!bar) return;
        if (!sound.isNil()) {
            bar->sounds.push_back(sound);
            NKAudio::playSound(sound, volume.asNumber(1));
        }
        bar->setLevelString(level);
        bar->setPercentComplete(0);
        if (callback) callback();
    };
    // `barSound` accompanies the filling, while `sound` is kept for the moment the level changes.
    // No `timeFactor` or `notAnimated` is passed on, so the filling is always animated at the
    // default rate.
    auto fillUp = Table::record({{"percent", 100}, {"sound", r->get("barSound")}, {"soundVolume", r->get("barSoundVolume")}});
    startMovement(fillUp, full);
}

// `isBusy` stays as it is, so requests made while a movement is paused wait in the queue until it
// has been resumed and has ended.
void LevelBar::pause() {
    pauseAllTimers();
    pauseAllTransitions();
    for (const Value& s : sounds) NKAudio::pauseSound(s);
}

void LevelBar::resume() {
    resumeAllTimers();
    resumeAllTransitions();
    for (const Value& s : sounds) NKAudio::resumeSound(s);
}

void LevelBar::stop() {
    stopAllTimers();
    cancelAllTransitions();
    stopAllSounds();
    // Clearing the flag lets the next request start at once, and emptying the queue keeps old
    // requests from running after it. Without this rule, a bar stopped in mid-movement goes on
    // queueing what it is asked.
    if (rules.stopEndsRequests) {
        isBusy = false;
        actionBuffer.clear();
    }
}

void LevelBar::stopAllSounds() {
    for (const Value& s : sounds) NKAudio::stopSound(s);
}

namespace detail {

// Assembles the label, background and masked fill, centres the group, and only then sets the first
// level and percentage through the same methods that later requests use.
LevelBarPtr levelBar(TablePtr params, const Version& v) {
    auto bar = std::make_shared<LevelBar>();
    // The two rules are opposites here: the later version reads the extra request fields, and the
    // first version ends its requests on stop.
    bar->rules = {v.laterFields, !v.laterFields};
    params = complete(std::move(params), v.defaults().levelBar);
    TablePtr style = styleFor(params, "levelBar", "newLevelBar", v);

    bar->levelTextLabel = text(Table::record({{"style", style->get("text")}, {"label", ""}}), v);
    bar->levelTextLabel->setAnchor(1, 0.5);
    bar->levelTextLabel->setPosition(0, 0);
    bar->insert(bar->levelTextLabel);

    auto background =
        requiredImage(style->get("background"), "ERROR : NKStyle : newLevelBar - Cant find level bar background", v);
    // Half the width puts the background's left edge beside the label's right-hand anchor. With
    // the label at 0, a width of 200 and an xOffset of 10, the centre is at 110 and the left edge
    // at 10.
    background->setPosition(bar->levelTextLabel->x() + background->width() / 2 + params->get("xOffset").asNumber(),
                            bar->levelTextLabel->y() + params->get("yOffset").asNumber());
    bar->insert(background);

    bar->fill = requiredImage(style->get("fill"), "ERROR : NKStyle : newLevelBar - Cant find level bar fill", v);
    // The mask belongs to a group that stays over the background while the fill slides inside it.
    // Were the mask on the fill, it would travel along. It also makes minX and maxX offsets from
    // the background's centre.
    auto fillGroup = nk::Group::create();
    fillGroup->insert(bar->fill);
    bar->fill->setPosition(0, 0);
    if (style->get("mask").isString()) {
        fillGroup->setMask(nk::Mask::load(nk::rt().pathForFile(style->get("mask").asString(), nk::Directory::Resource)));
    }
    fillGroup->setPosition(background->x(), background->y());
    bar->insert(fillGroup);
    bar->minX = params->get("minX").asNumber();
    bar->maxX = params->get("maxX").asNumber();
    bar->fill->setX(bar->minX);

    bar->levelStringFormat = params->get("levelStringFormat").asString("LEVEL %02d");
    // Comes before the first percentage is set, because starting a movement already uses the
    // transition controls.
    ti::addImprovedTransitionControlsToTable(*bar);
    centreOnContents(*bar);
    bar->setPosition(params->get("x").asNumber(), params->get("y").asNumber());
    // Set after centring, so the width of the first level text does not influence where the group
    // is centred.
    bar->setLevelString(params->get("initialLevel").asNumber(1));
    // The later version places the fill within this call. The first version goes through a tween
    // whose duration is 0, as no percentage is recorded yet.
    if (v.laterFields) {
        bar->setPercentComplete(Value(Table::record({{"percent", params->get("initialPercent")}, {"notAnimated", true}})));
    } else {
        bar->setPercentComplete(params->get("initialPercent"));
        // A bar taken off the display ends its movements and sounds, and no request waits any more.
        bar->onRemoved([bar = bar.get()](nk::DisplayObject&) { bar->stop(); });
    }
    return bar;
}

}  // namespace detail

LevelBarPtr newLevelBar(TablePtr params) { return detail::levelBar(std::move(params), detail::current()); }

// ---- page marker ----

void PageMarker::setIndex(double index) {
    // Written as a negated comparison so that NaN is turned away too. With three dots, 0, 2.5 and
    // 4 are ignored, and 3 selects `markers[2]`.
    if (!(index >= 1) || index > static_cast<double>(markers.size()) || index != std::floor(index)) return;
    const auto& dot = *markers[static_cast<std::size_t>(index) - 1];
    currentMarker->setPosition(dot.x(), dot.y());
}

namespace detail {

PageMarkerPtr pageMarker(TablePtr params, const Version& v) {
    auto marker = std::make_shared<PageMarker>();
    params = complete(std::move(params), v.defaults().pageMarker);
    TablePtr style = styleFor(params, "pageMarker", "newPageMarker", v);
    double dx = params->get("xOffset").asNumber(), dy = params->get("yOffset").asNumber();
    int pages = params->get("pageNumber").asInt();
    for (int i = 1; i <= pages; ++i) {
        auto dot = v.image(style->get("defaultImage"));
        // A dot without an image leaves its place in the row open, and `markers` then numbers just
        // the dots that were made.
        if (!dot) continue;
        marker->insert(dot);
        dot->setPosition((i - 1) * dx, (i - 1) * dy);
        marker->markers.push_back(dot);
    }
    // Inserted after the dots so that it is drawn over them, and placed at 0, 0, which is the
    // position of the first dot.
    marker->currentMarker = v.image(style->get("overImage"));
    if (marker->currentMarker) {
        marker->insert(marker->currentMarker);
        marker->currentMarker->setPosition(0, 0);
    }
    centreOnContents(*marker);
    marker->setPosition(params->get("x").asNumber(), params->get("y").asNumber());
    return marker;
}

}  // namespace detail

PageMarkerPtr newPageMarker(TablePtr params) { return detail::pageMarker(std::move(params), detail::current()); }

// ---- line-spaced text ----

nk::DisplayObjectPtr LineSpacedText::addLine() {
    auto line = newMultilineText(params_);
    line->setY(spacing_ * static_cast<double>(lines.size()));
    insert(line);
    lines.push_back(line);
    return line;
}

void LineSpacedText::setLineText(std::size_t index, const std::string& text) {
    // An index outside the existing lines adds a single line at the end, whatever its value.
    // `setText` counts upwards from 1, so there the added line is the one asked for.
    nk::DisplayObjectPtr line = index >= 1 && index <= lines.size() ? lines[index - 1] : addLine();
    NKText::setTextOf(*line, text);
    line->setVisible(true);
}

// The line is hidden but stays in `lines`, which keeps the offsets of the others and lets
// `setLineText` show it again.
void LineSpacedText::clearLine(std::size_t index) {
    if (index < 1 || index > lines.size()) return;
    NKText::setTextOf(*lines[index - 1], "");
    lines[index - 1]->setVisible(false);
}

// No value leaves the lines as they are, whereas a text without any characters between breaks
// clears them all. "A\r\n\nB" gives the pieces "A" and "B"; if three lines exist, the third is
// cleared.
void LineSpacedText::setText(const std::optional<std::string>& text) {
    if (!text) return;
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : *text) {
        if (c == '\r' || c == '\n') {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // Needed after the move as well, since a moved-from string has no specified content.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    for (std::size_t i = 0; i < pieces.size(); ++i) setLineText(i + 1, pieces[i]);
    for (std::size_t i = pieces.size() + 1; i <= lines.size(); ++i) clearLine(i);
}

// Colours the lines that exist now; a line added later starts with the colour its params give it.
void LineSpacedText::setFillColor(double r, double g, double b, double a) {
    nk::Color c{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)};
    for (const auto& line : lines) line->setFillColor(c);
}

std::shared_ptr<LineSpacedText> newLineSpacedText(TablePtr params) {
    ensureLoaded();
    auto text = std::make_shared<LineSpacedText>();
    // The completed record is kept, because lines added later are built from it. The spacing is
    // read once here, so changing the field afterwards does not move anything.
    text->params_ = complete(std::move(params), Table::record({{"lineSpacing", 20}}));
    text->spacing_ = text->params_->get("lineSpacing").asNumber(20);
    Value label = text->params_->get("label");
    // A label that is not a string gives a text without lines; `setText` can add them later.
    text->setText(label.isString() ? std::optional<std::string>(label.asString()) : std::nullopt);
    return text;
}

// ---- lists, parallax, cells ----

namespace detail {

// Copies the style's list settings into the params record, which then serves as the scroll list's
// own options. The orientation picks the constructor, and the list module is loaded only when that
// is known.
Value tableView(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().tableView);
    TablePtr style = styleFor(params, "tableView", "newTableView", v);
    params->set("scrollMaskFile", style->get("mask"));
    params->set("xOffset", style->get("xOffset"));
    params->set("yOffset", style->get("yOffset"));
    // In the first version the style decides alone: a border given by the caller is replaced, even
    // when the style has none.
    for (const char* border : {"rightBorder", "leftBorder", "topBorder", "bottomBorder"}) {
        // The later version lets the caller's borders stand.
        if (!v.laterFields || !params->has(border)) params->set(border, style->get(border));
    }
    if (v.laterFields) {
        // The caller can switch focus off but not on: `true` wins, while `false` or an absent
        // value leaves the choice to the style.
        params->set("disableFocus", params->get("disableFocus").asBool() ? Value(true) : style->get("disableFocus"));
        params->set("headerPreviousOffSet", style->get("headerPreviousOffSet"));
        params->set("headerNextOffSet", style->get("headerNextOffSet"));
    }
    params->set("centerX", params->get("x"));
    params->set("centerY", params->get("y"));
    std::string orientation = style->get("orientation").asString("");
    const char* constructor = orientation == "horizontal" ? "newHorizontalScrollList"
                              : orientation == "vertical" ? "newVerticalScrollList"
                                                          : nullptr;
    if (!constructor) return {};
    Value make = libModule("NKScrollList")[constructor];
    if (!make.isFunction()) return {};
    Value list = make.call1({Value(params)});
    auto object = list.as<nk::DisplayObject>();
    if (object && style->has("maskX")) object->setMaskX(style->get("maskX").asNumber());
    if (object && style->has("maskY")) object->setMaskY(style->get("maskY").asNumber());
    return list;
}

// The params serve just to find the style; the style record itself is what the parallax
// constructor receives.
Value parallax(TablePtr params, const Version& v) {
    params = complete(std::move(params), Table::record({{"style", 1}}));
    TablePtr style = styleFor(params, "parallax", "newParallax", v);
    Value make = libModule("NKParallax")["new"];
    return make.isFunction() ? make.call1({Value(style)}) : Value();
}

TablePtr cellStyle(const Value& styleOrIndex, const Value& styleSheet, const Version& v) {
    return getStyle(styleOrIndex, v.sheetMap(styleSheet, "cell"), "getCellStyle");
}

}  // namespace detail

Value newTableView(TablePtr params) { return detail::tableView(std::move(params), detail::current()); }

widget::ScrollViewPtr newScrollView(TablePtr params) {
    ensureLoaded();
    const auto& screen = screenAtLoad();
    params = complete(std::move(params), Table::record({{"style", 1},
                                                        {"top", screen.screenTop},
                                                        {"left", screen.screenLeft},
                                                        {"width", screen.screenWidth},
                                                        {"height", screen.screenHeight}}));
    // Copied because the loop below writes into it, and those sizes would otherwise remain in the
    // style for later scroll views.
    TablePtr options = NKTable::copy(styleFor(params, "scrollView", "newScrollView", detail::current()));
    for (const char* key : {"top", "left", "width", "height", "scrollWidth", "scrollHeight"}) {
        options->set(key, params->get(key));  // an absent one removes the style's
    }
    return widget::newScrollView(options);
}

Value newParallax(TablePtr params) {
    ensureLoaded();
    return detail::parallax(std::move(params), detail::current());
}

TablePtr getCellStyle(const Value& styleOrIndex, const Value& styleSheet) {
    ensureLoaded();
    return detail::cellStyle(styleOrIndex, styleSheet, detail::current());
}

}  // namespace NKStyle
