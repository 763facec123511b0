// Construction of push buttons: completing the options, choosing the look
// (every refusal comes before anything is made), building the look, the
// label and the extra content, and placing the button.
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Error.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Sprite.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/widgetLibrary/ButtonLooks.hpp"
#include "nkquarnlibrary/widgetLibrary/LabelText.hpp"

namespace widget_button {

namespace {

// Keys in the order of the Slice enum, so index 2, TopRight, is "topRightFrame". Code further down
// uses the enum value as the index and also derives row and column from it, so the enum and both
// key lists must change together.
constexpr std::array<const char*, 9> kSliceFrames = {
    "topLeftFrame",    "topMiddleFrame", "topRightFrame",    "middleLeftFrame",  "middleFrame",
    "middleRightFrame", "bottomLeftFrame", "bottomMiddleFrame", "bottomRightFrame"};
// The pressed counterparts, index for index: twoStateSprite later pairs slice[s] with
// sliceOver[s], so both lists must name the same slice at each place.
constexpr std::array<const char*, 9> kSliceOverFrames = {
    "topLeftOverFrame",    "topMiddleOverFrame", "topRightOverFrame",    "middleLeftOverFrame",  "middleOverFrame",
    "middleRightOverFrame", "bottomLeftOverFrame", "bottomMiddleOverFrame", "bottomRightOverFrame"};
// The order in which the slices are made and stacked.
constexpr std::array<Slice, 9> kSliceStacking = {TopLeft, MiddleLeft, BottomLeft, TopRight, MiddleRight,
                                                 BottomRight, TopMiddle, Middle, BottomMiddle};

// The label colour and scale records that every button without its own shares.
struct SharedDefaults {
    // These tables are handed out by pointer, so a write to one would show on each button that
    // uses it. Both records already have an "over" entry, which keeps buildLabel from writing into
    // them when it fills in missing ones.
    nk::TablePtr labelColor = nk::Table::record({{"default", nk::Table::list({0, 0, 0})},
                                                 {"over", nk::Table::list({1, 1, 1})}});
    nk::TablePtr labelScale = nk::Table::record(
        {{"default", nk::Table::record({{"xScale", 1}, {"yScale", 1}})},
         {"over", nk::Table::record({{"xScale", 1}, {"yScale", 1}})}});
};

// Never returns, so the lines after a call may count on the refused condition being false; that is
// how themeSheet and imageFile can promise a result that is not null.
[[noreturn]] void refuse(const std::string& text) { nk::stopWith(std::string("ERROR: ") + kWidgetName + ": " + text); }

// Anything that is not a table becomes null, so an option of the wrong type is treated as if it
// were absent and takes the same fallback.
nk::TablePtr tableOr(const nk::Value& v) { return v.isTable() ? v.asTable() : nullptr; }

// The unsigned char parameter is needed because std::tolower is undefined for negative values
// other than EOF, which a plain char outside ASCII can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string textOf(const nk::Value& v) { return v.isString() ? v.asString() : v.isNil() ? std::string() : v.toString(); }

// The completed options of one construction.
struct Completed {
    // Kept as values and not as numbers because nil has a meaning later: the nine-slice look
    // refuses it, makeShape replaces it with 150 or 50, and imageFile then passes no size.
    nk::Value width, height;
    nk::Value id;
    nk::Directory baseDir = nk::Directory::Resource;
    std::string label;
    nk::TablePtr labelColor, labelScale;
    std::string font;
    double fontSize = 14;
    double labelWidth = 0, labelHeight = 0;
    std::string labelAlign = "center";
    double labelXOffset = 0, labelYOffset = 0;
    bool emboss = false, isEnabled = true;
    std::string shape;
    double cornerRadius = 4, radius = 50;
    nk::TablePtr vertices, fillColor, strokeColor;
    nk::Value strokeWidth;
    bool textOnly = false, alphaFade = false;
    nk::TablePtr extraContent;
    nk::Value onPress, onRelease, onDrag, onEvent;
    std::shared_ptr<nk::ImageSheet> sheet;
    nk::Value themeSheetFile, themeData;
    nk::Value defaultFile, overFile;
    nk::Value defaultFrame, overFrame;
    std::array<nk::Value, 9> slice, sliceOver;

    // All eighteen frames are needed, nine released and nine pressed. One missing frame rules out
    // the nine-slice look, and choose goes on to the other looks.
    bool hasAllSlices() const {
        for (int s = 0; s < 9; ++s) {
            if (slice[s].isNil() || sliceOver[s].isNil()) return false;
        }
        return true;
    }
};

// Merges options and theme into one record without judging it; the refusals are left to choose.
// Some keys fall back to the theme, others are read from the options alone, and alphaFade and the
// theme's own sheet and data names come from the theme alone.
Completed complete(const nk::TablePtr& options, const nk::TablePtr& theme) {
    auto opt = [&](const char* key) { return options->get(key); };
    auto fromTheme = [&](const char* key) { return theme->get(key); };
    // Only nil falls through to the theme, so a width of 0 in the options is kept.
    auto either = [&](const char* key) {
        nk::Value v = opt(key);
        return v.isNil() ? fromTheme(key) : v;
    };
    auto& shared = nk::rt().service<SharedDefaults>();
    bool newer = widget::isNewerTheme();
    Completed c;
    c.width = either("width");
    c.height = either("height");
    c.id = opt("id").isNil() ? nk::Value(kWidgetName) : opt("id");
    c.baseDir = widget::directoryNamed(opt("baseDir"), nk::Directory::Resource);
    c.label = textOf(opt("label"));
    c.labelColor = tableOr(opt("labelColor"));
    // A theme's label colour counts only for the newer themes; with an older one, a button without
    // its own colour goes straight to the shared record.
    if (!c.labelColor && newer) c.labelColor = tableOr(fromTheme("labelColor"));
    if (!c.labelColor) c.labelColor = shared.labelColor;
    c.labelScale = tableOr(opt("labelScale"));
    if (!c.labelScale) c.labelScale = shared.labelScale;
    // A font in the options that is not a string still hides the theme's font, since either()
    // looks only for nil; the result is then the built-in default, not the theme's name.
    nk::Value font = either("font");
    c.font = font.isString() ? font.asString() : newer ? "HelveticaNeue-Light" : "";
    c.fontSize = either("fontSize").asNumber(newer ? 17 : 14);
    c.labelWidth = opt("labelWidth").asNumber(0);
    c.labelHeight = opt("labelHeight").asNumber(0);
    c.labelAlign = opt("labelAlign").asString("center");
    c.labelXOffset = opt("labelXOffset").asNumber(0);
    c.labelYOffset = opt("labelYOffset").asNumber(0);
    c.emboss = opt("emboss").truthy();
    // An absent value means enabled, which is why this is not read with truthy() alone as emboss
    // is.
    c.isEnabled = opt("isEnabled").isNil() ? true : opt("isEnabled").truthy();
    // Lower case lets "RoundedRect" match the names in makeShape. The empty string stands for "no
    // shape asked for", and choose tests for exactly that.
    c.shape = opt("shape").isString() ? lower(opt("shape").asString()) : "";
    c.cornerRadius = opt("cornerRadius").asNumber(4);
    c.radius = opt("radius").asNumber(50);
    c.vertices = tableOr(opt("vertices"));
    c.fillColor = tableOr(opt("fillColor"));
    c.strokeColor = tableOr(opt("strokeColor"));
    c.strokeWidth = opt("strokeWidth");
    c.textOnly = opt("textOnly").truthy();
    c.extraContent = tableOr(opt("extraContent"));
    c.alphaFade = fromTheme("alphaFade").truthy();
    c.onPress = opt("onPress");
    c.onRelease = opt("onRelease");
    c.onDrag = opt("onDrag");
    c.onEvent = opt("onEvent");
    c.sheet = opt("sheet").as<nk::ImageSheet>();
    c.themeSheetFile = fromTheme("sheet");
    c.themeData = fromTheme("data");
    c.defaultFile = opt("defaultFile");
    c.overFile = opt("overFile");
    // Naming either image file drops the theme's size. With a theme width of 180 and only
    // defaultFile given, the width becomes nil again and the image is loaded without a requested
    // size.
    if (!c.defaultFile.isNil() || !c.overFile.isNil()) {
        c.width = opt("width");
        c.height = opt("height");
    }
    // Options win per frame, so a caller can replace a single slice and leave the other frames to
    // the theme.
    auto frame = [&](const char* name) {
        nk::Value v = opt(name);
        return v.isNil() ? widget::getFrameIndex(theme, name) : v;
    };
    c.defaultFrame = frame("defaultFrame");
    c.overFrame = frame("overFrame");
    for (int s = 0; s < 9; ++s) {
        c.slice[s] = frame(kSliceFrames[s]);
        c.sliceOver[s] = frame(kSliceOverFrames[s]);
    }
    return c;
}

// At most one flag is set when choose returns, and none set means a bare widget. Build relies on
// this when it maps the flags to one Look.
struct Choice {
    bool nineSlice = false, twoFrame = false, imageFiles = false, shape = false, textOnly = false;
    bool any() const { return nineSlice || twoFrame || imageFiles || shape || textOnly; }
};

// The look, with every refusal in its order.
Choice choose(Completed& c) {
    Choice k;
    bool files = !c.defaultFile.isNil() || !c.overFile.isNil();
    // A single frame, an image file or textOnly is enough to turn the slices down, and a frame
    // found in the theme counts as well. A shape name is not tested here, so a complete set of
    // slices wins over it.
    k.nineSlice = c.defaultFrame.isNil() && c.overFrame.isNil() && !files && !c.textOnly && c.hasAllSlices();
    // Decided by the default frame before the fallbacks below run, so an over frame alone does not
    // select this look; it is refused a few lines further on.
    k.twoFrame = !k.nineSlice && !c.defaultFrame.isNil() && c.shape.empty();
    if (k.nineSlice) {
        if (c.width.isNil()) refuse("width expected, got nil");
        if (c.height.isNil()) refuse("height expected, got nil");
        if (!c.sheet && c.themeSheetFile.isNil()) refuse("9 piece frame or default/over frame definition expected, got nil");
    }
    if (k.twoFrame && !c.sheet) refuse("sheet definition expected, got nil");
    if (!k.nineSlice) {
        // A lone default frame serves both states: defaultFrame 3 without overFrame shows frame 3
        // when pressed too. The reverse is refused. The record is changed here, which is why it is
        // taken by a non-const reference.
        if (!c.defaultFrame.isNil() && c.overFrame.isNil()) c.overFrame = c.defaultFrame;
        if (c.defaultFrame.isNil() && !c.overFrame.isNil()) refuse("defaultFrame definition expected, got nil");
    }
    // The same rule for image files. It is skipped for the two sheet looks, which do not use the
    // files, so a stray overFile is not refused there.
    if (!k.nineSlice && !k.twoFrame) {
        if (!c.defaultFile.isNil() && c.overFile.isNil()) c.overFile = c.defaultFile;
        if (c.defaultFile.isNil() && !c.overFile.isNil()) refuse("defaultFile definition expected, got nil");
    }
    // A shape wins over a default file, and the over file then becomes its pressed image. Text
    // only wins over a shape but not over a default file: textOnly with defaultFile gives the
    // image look.
    bool isShape = !c.shape.empty() && !k.nineSlice && !k.twoFrame && !c.textOnly;
    // One look per button: the first that applies.
    if (k.nineSlice || k.twoFrame) return k;
    if (!c.defaultFile.isNil() && !isShape) {
        k.imageFiles = true;
    } else if (isShape) {
        k.shape = true;
    } else if (c.textOnly) {
        k.textOnly = true;
    }
    return k;
}

// The theme's sheet: its image file in the resource directory, its frames from the data module.
std::shared_ptr<nk::ImageSheet> themeSheet(const Completed& c) {
    // The data module is expected to give a record with a getSheet function, whose result
    // describes the frames. A missing module name or function leaves nil, and the frame list then
    // stays empty.
    nk::Value data = c.themeData.isString() ? NKRequire::require(c.themeData.asString()) : nk::Value();
    nk::Value getSheet = data["getSheet"];
    nk::Value info = getSheet.isFunction() ? getSheet.call1({}) : nk::Value();
    std::vector<nk::SheetFrame> frames;
    if (auto list = tableOr(info["frames"])) {
        // Lists in these tables count from 1, so the last index is the length itself.
        for (std::size_t i = 1; i <= list->length(); ++i) {
            nk::Value f = list->get(static_cast<double>(i));
            nk::SheetFrame frame{f["x"].asNumber(), f["y"].asNumber(), f["width"].asNumber(), f["height"].asNumber(), {}};
            // A numeric sourceWidth marks a trimmed frame; the other three source fields are read
            // on the strength of it. Without it the frame carries no trim.
            if (f["sourceWidth"].isNumber()) {
                frame.trim = nk::SheetFrame::Trim{f["sourceX"].asNumber(), f["sourceY"].asNumber(),
                                                  f["sourceWidth"].asNumber(), f["sourceHeight"].asNumber()};
            }
            frames.push_back(frame);
        }
    }
    auto sheet = nk::ImageSheet::load(c.themeSheetFile.toString(), std::move(frames),
                                      info["sheetContentWidth"].asNumber(), info["sheetContentHeight"].asNumber());
    if (!sheet) refuse("cannot load the sheet image '" + c.themeSheetFile.toString() + "'");
    return sheet;
}

std::shared_ptr<nk::Sprite> twoStateSprite(const std::shared_ptr<nk::ImageSheet>& sheet, const nk::Value& def,
                                           const nk::Value& over) {
    // One sequence of a single frame per state, named as the states are, so changing the look
    // means changing the sequence. Single buttons and each of the nine slices are built this way.
    auto sprite = nk::Sprite::create(sheet, {nk::SpriteSequence::ofFrames("default", {def.asInt()}),
                                             nk::SpriteSequence::ofFrames("over", {over.asInt()})});
    sprite->setSequence("default");
    return sprite;
}

nk::ImagePtr imageFile(const nk::Value& file, const Completed& c) {
    // The size counts only when both sides are numbers: a width of 100 without a height passes 0
    // and 0, not 100 and 0.
    bool sized = c.width.isNumber() && c.height.isNumber();
    auto image = nk::Image::fromFile(file.toString(), sized ? c.width.asNumber() : 0, sized ? c.height.asNumber() : 0,
                                     c.baseDir);
    if (!image) refuse("cannot load the image file '" + file.toString() + "'");
    return image;
}

std::shared_ptr<nk::Shape> makeShape(const Completed& c) {
    double w = c.width.asNumber(150), h = c.height.asNumber(50);
    if (c.shape == "roundedrect" || c.shape == "roundedrectangle") return nk::RoundedRect::create(w, h, c.cornerRadius);
    if (c.shape == "circle") return nk::Circle::create(c.radius);
    if (c.shape == "polygon") {
        std::vector<nk::Point> points;
        if (c.vertices) {
            // Reads pairs of x and y, and an odd last number is dropped: {0, 0, 10, 0, 5} gives
            // two points. Adding to i avoids subtracting from an unsigned length, which would wrap
            // for an empty list.
            for (std::size_t i = 1; i + 1 <= c.vertices->length(); i += 2) {
                points.push_back({c.vertices->get(static_cast<double>(i)).asNumber(),
                                  c.vertices->get(static_cast<double>(i + 1)).asNumber()});
            }
        } else {
            // The default polygon is a triangle 40 wide and 50 high with its tip at the right.
            points = {{-20, -25}, {20, 0}, {-20, 25}};
        }
        return nk::Polygon::create(std::move(points));
    }
    if (c.shape == "rect" || c.shape == "rectangle") return nk::Rect::create(w, h);
    // An unknown shape name gives this fixed size and ignores the width and height options.
    return nk::Rect::create(150, 50);
}

// Accepts numbers written as text, so "2" gives 2. Text that does not begin with a number gives 0,
// which styleShape takes as no outline.
double numberOf(const nk::Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (v.isString()) return std::strtod(v.asString().c_str(), nullptr);
    return 0;
}

}  // namespace

// Builds the parts of a button; a friend of PushButton.
class Builder {
public:
    // The order matters: complete and choose first, then the sheet, images or shape, whose loading
    // may refuse, and only then the button. The visuals go in before the label, and placing comes
    // last so that it works on the finished content.
    static widget::WidgetPtr build(const nk::TablePtr& options, const nk::TablePtr& theme) {
        Completed c = complete(options, theme);
        Choice k = choose(c);
        if (!k.any()) {
            auto bare = widget::newBase({c.id, c.baseDir, "button"});
            place(*bare, options);
            return bare;
        }
        Look look = k.nineSlice ? Look::NineSlice
                    : k.twoFrame ? Look::TwoFrame
                    : k.imageFiles ? Look::ImageFiles
                    : k.shape ? Look::Shape
                    : Look::TextOnly;
        // Everything that can fail is made before the button.
        std::shared_ptr<nk::ImageSheet> sheet = c.sheet;
        // A sheet in the options wins over the theme's. Choose has already made sure that one of
        // the two is named.
        if (look == Look::NineSlice && !sheet) sheet = themeSheet(c);
        nk::DisplayObjectPtr view, over;
        if (look == Look::TwoFrame) view = twoStateSprite(sheet, c.defaultFrame, c.overFrame);
        if (look == Look::ImageFiles) {
            view = imageFile(c.defaultFile, c);
            over = imageFile(c.overFile, c);
        }
        if (look == Look::Shape) {
            view = makeShape(c);
            if (!c.overFile.isNil()) over = imageFile(c.overFile, c);
        }

        auto b = std::make_shared<PushButton>(c.id, c.baseDir, look);
        PushButton& button = *b;
        nk::Group& content = button.content();
        if (look == Look::TwoFrame || look == Look::NineSlice) button.imageSheet_ = sheet;
        if (look == Look::NineSlice) {
            buildNineSlice(button, c, sheet);
        } else if (view) {
            content.insert(view);
            button.view_ = view;
            button.placeViewAtOrigin();
            // The pressed image takes its position from the view, so this must follow
            // placeViewAtOrigin. It starts hidden because a new button is in its released state.
            if (over) {
                content.insert(over);
                over->setPosition(view->x(), view->y());
                over->setVisible(false);
                button.over_ = over;
            }
            if (look == Look::Shape) styleShape(button, c);
        }

        // The label must come before the extra content: in the text-only look buildLabel sets
        // view_, and buildExtraContent measures view_ to find its centre.
        buildLabel(button, c);
        buildExtraContent(button, c);

        PushButton::TouchState& t = button.touch_;
        t.isEnabled = c.isEnabled;
        t.onPress = c.onPress;
        t.onRelease = c.onRelease;
        t.onDrag = c.onDrag;
        t.onEvent = c.onEvent;
        // The listener and the removal hook capture the button by reference. A shared pointer
        // stored in the button's own handlers would make it own itself, and it would never be
        // freed.
        button.addEventListener("touch", [&button](nk::DisplayEvent& e) { return button.touchListener(e); });
        button.setRemovalHook([&button] { button.finalizeButton(); });
        place(button, options);
        return b;
    }

private:
    static void place(widget::Widget& w, const nk::TablePtr& options) {
        // The content is anchored first because the position is worked out from the widget as well
        // as from the options.
        w.anchorContent();
        nk::Point p = widget::calculatePosition(w, options);
        w.setPosition(p.x, p.y);
    }

    static void styleShape(PushButton& button, const Completed& c) {
        // The unchecked cast holds because this runs only for the shape look, where view_ came
        // from makeShape.
        auto* shape = static_cast<nk::Shape*>(button.view_.get());
        button.fillColor_ = c.fillColor;
        button.strokeColor_ = c.strokeColor;
        button.hasAlphaFade_ = c.alphaFade;
        if (c.fillColor) shape->setFillColor(looks::colorOf(c.fillColor->get("default")));
        // An outline needs both a colour and a width above 0. A strokeColor without strokeWidth
        // gives none, and hasStroke_ stays false.
        if (c.strokeColor && numberOf(c.strokeWidth) > 0) {
            shape->setStrokeWidth(numberOf(c.strokeWidth));
            shape->setStrokeColor(looks::colorOf(c.strokeColor->get("default")));
            button.hasStroke_ = true;
        }
    }

    static void buildNineSlice(PushButton& button, const Completed& c, const std::shared_ptr<nk::ImageSheet>& sheet) {
        // Pieces are inserted in stacking order but stored under their enum index, so slices_
        // keeps the layout order. The middle column goes in last and lies over the side columns.
        for (Slice s : kSliceStacking) {
            auto piece = twoStateSprite(sheet, c.slice[s], c.sliceOver[s]);
            // With the anchor at the top left, the positions below are simply left and top edges.
            piece->setAnchor(0, 0);
            button.content().insert(piece);
            button.slices_[s] = piece;
        }
        double W = c.width.asNumber(), H = c.height.asNumber();
        button.nineWidth_ = W;
        button.nineHeight_ = H;
        // The top-left corner's size is taken for all four corners, so the frames of a set are
        // expected to match it.
        const auto& corner = button.slices_[TopLeft];
        double cw = corner->width(), ch = corner->height();
        // A size of 200 x 40 with corners of 30 x 30 puts the right column at 170 and stretches
        // the middle column to 140. As 40 is not above 60, the middle row is hidden and the bottom
        // row starts at 30, so the button comes out 60 high.
        bool midColumn = W > 2 * cw, midRow = H > 2 * ch;
        double rightX = midColumn ? W - cw : cw, bottomY = midRow ? H - ch : ch;
        const double xs[3] = {0, cw, rightX}, ys[3] = {0, ch, bottomY};
        for (int s = 0; s < 9; ++s) {
            // Slice 5, MiddleRight, gives column 2 and row 1. Middle, at 4, passes both tests
            // below and is stretched both ways.
            int col = s % 3, row = s / 3;
            auto& piece = button.slices_[s];
            piece->setPosition(xs[col], ys[row]);
            if (col == 1) {
                if (midColumn) {
                    button.sliceWidth_[s] = W - 2 * cw;
                    piece->setWidth(W - 2 * cw);
                } else {
                    piece->setVisible(false);
                }
            }
            if (row == 1) {
                if (midRow) {
                    button.sliceHeight_[s] = H - 2 * ch;
                    piece->setHeight(H - 2 * ch);
                } else {
                    piece->setVisible(false);
                }
            }
        }
    }

    static void buildLabel(PushButton& button, const Completed& c) {
        widget::LabelParams p{c.label, c.font, c.fontSize, c.labelWidth, c.labelHeight, c.labelAlign, c.emboss};
        auto label = widget::newLabelText(p);
        button.content().insert(label);
        button.label_ = label;
        button.labelColor_ = c.labelColor;
        button.labelScale_ = c.labelScale;
        button.labelAlign_ = c.labelAlign;
        button.labelXOffset_ = c.labelXOffset;
        button.labelYOffset_ = c.labelYOffset;
        // Fills a missing pressed entry from the released one, writing into the table itself,
        // which may be the caller's or the theme's. Other buttons using that table see the entry
        // as well.
        for (const auto& record : {c.labelColor, c.labelScale}) {
            if (record->get("over").isNil()) record->set("over", record->get("default"));
        }
        button.showLabelState("default");
        // Here the label is itself the main visual, so it goes to the origin; in the other looks
        // it is placed against the visuals already there.
        if (button.look_ == Look::TextOnly) {
            button.view_ = label;
            button.placeViewAtOrigin();
        } else {
            button.placeLabel(true);
        }
    }

    static void buildExtraContent(PushButton& button, const Completed& c) {
        if (!c.extraContent) return;
        auto holder = nk::Group::create();
        // Puts the holder at the centre of the visual, so the entries' offsets count from there: a
        // visual from 0 to 100 by 0 to 40 gives 50, 20. The nine-slice look has no single view,
        // and its holder is not moved.
        if (button.view_ && button.look_ != Look::NineSlice) {
            nk::Bounds r = looks::rectInLayout(*button.view_);
            holder->setPosition(r.xMin + r.width() / 2, r.yMin + r.height() / 2);
        }
        // Gives null when the entry holds no display object, and that state then has no extra
        // content. Setting the position replaces one the caller gave the object before.
        auto add = [&](const char* key) -> nk::DisplayObjectPtr {
            nk::Value entry = c.extraContent->get(key);
            auto object = entry["group"].as<nk::DisplayObject>();
            if (!object) return nullptr;
            object->setPosition(entry["xOffset"].asNumber(0), entry["yOffset"].asNumber(0));
            holder->insert(object);
            return object;
        };
        button.extra_.overObject = add("over");
        if (button.extra_.overObject) button.extra_.overObject->setVisible(false);
        button.extra_.defaultObject = add("default");
        button.extra_.holder = holder;
        nk::Value z = c.extraContent->get("zIndex");
        // Positions count from 1 and fractions are cut off, so 2.7 inserts at 2. An absent zIndex,
        // or one below 1 such as 0.5, puts the holder on top.
        auto position = nk::toInteger<std::size_t>(z.asNumber(0), nk::Fraction::Truncate);
        if (position && *position >= 1) {
            button.content().insertAt(*position, holder);
        } else {
            button.content().insert(holder);
        }
    }
};

widget::WidgetPtr create(const nk::TablePtr& options, const nk::TablePtr& theme) {
    // Null records are replaced by empty ones first, because the code behind this reads both
    // tables without a test.
    nk::TablePtr o = options ? options : nk::Table::make();
    nk::TablePtr t = theme ? theme : nk::Table::make();
    widget::checkRequirements(o, t, kWidgetName);
    return Builder::build(o, t);
}

PushButtonPtr asButton(const widget::WidgetPtr& widget) { return std::dynamic_pointer_cast<PushButton>(widget); }

nk::Value moduleValue() {
    auto m = nk::Table::make();
    // Arguments that are not tables reach create as null and so count as empty records.
    m->set("new", nk::makeFunction1([](const nk::Values& a) -> nk::Value {
               return nk::Value(create(tableOr(arg(a, 0)), tableOr(arg(a, 1))));
           }, "new"));
    m->set("_widgetName", kWidgetName);
    return m;
}

}  // namespace widget_button
