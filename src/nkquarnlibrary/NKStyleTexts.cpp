// The text, button and state constructors of the style builder.
#include <string>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleDefaults.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace NKStyle {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// A reference point (its platform name) wins over anchorX and anchorY, which only the later version reads.
NKUtil::Anchor anchorOf(const TablePtr& p, const detail::Version& v) {
    // Without a usable reference point, anchorX 0 in the params still gives 0.5 in the first
    // version and 0 in the later one.
    if (auto anchor = NKUtil::anchorOfReferencePointName(p->get("referencePoint"))) return *anchor;
    if (!v.laterFields) return {0.5, 0.5};
    return {detail::number(p, "anchorX", 0.5), detail::number(p, "anchorY", 0.5)};
}

// A key that `from` lacks is set as well, so a value `to` already held under it does not survive.
// Callers that want to keep such a value test for the key themselves.
void copyFields(const TablePtr& to, const TablePtr& from, std::initializer_list<const char*> keys) {
    for (const char* k : keys) to->set(k, from->get(k));
}

// What resolveText found. `shadow` is null for a text drawn without a shadow, and it must be
// tested before shadowFields or colourShadows, which both dereference it. `shadowOffset` can hold
// a value even when `shadow` is null.
struct Resolved {
    TablePtr style, shadow;
    Value shadowOffset;
};

// The text style, and the shadow style (params first, then the style's) in the same map.
// `offsetRequired`: a shadow text without any offset stops here in the first version,
// naming the shadow style, before anything is made.
Resolved resolveText(const TablePtr& p, const std::string& name, bool withShadow, const detail::Version& v,
                     bool offsetRequired = false) {
    TablePtr map = v.sheetMap(p->get("styleSheet"), "text");
    Resolved r;
    r.style = getStyle(p->get("style"), map, name);
    if (!withShadow) return r;
    Value shadowStyle = p->has("shadowStyle") ? p->get("shadowStyle") : r.style->get("shadowStyle");
    // A null result is an ordinary outcome here, and the callers that ask for a shadow branch on
    // it. The name handed on reads, for instance, "newText (shadow)".
    r.shadow = getStyle(shadowStyle, map, name + " (shadow)", true);
    // The offset is chosen apart from the shadow style: a shadowStyle from the params can go with
    // the text style's offset. The shadow style's own offset is never looked at.
    r.shadowOffset = p->has("shadowOffset") ? p->get("shadowOffset") : r.style->get("shadowOffset");
    if (offsetRequired && !v.laterFields && r.shadow && !r.shadowOffset.isTable()) {
        detail::fail(name, "shadow style " + NKUtil::injectiveToString(shadowStyle) + " has no shadowOffset");
    }
    return r;
}

// Needs a non-null r.shadow. Width, height and align are left to the callers, because text turns
// missing sizes into 0 while multilineText hands them on as they are. Top and left can be 0, since
// finishText sets the position.
TablePtr shadowFields(const TablePtr& p, const Resolved& r) {
    auto f = Table::record({{"label", p->get("label")}, {"top", 0}, {"left", 0}, {"font", r.style->get("font")},
                            {"size", r.style->get("size")}, {"shadowFont", r.shadow->get("font")},
                            {"shadowSize", r.shadow->get("size")}, {"shadowOffset", r.shadowOffset}});
    return f;
}

// The shadow colour is not part of the construction record, so it is set once the text exists. The
// cast is needed because the text is held as a plain display object; one that is no ShadowText is
// left as it is.
void colourShadows(const nk::DisplayObjectPtr& text, const Resolved& r) {
    if (auto shadow = std::dynamic_pointer_cast<NKText::ShadowText>(text)) shadow->setShadowTextColor(colorOf(r.shadow->get("color")));
}

// Fill colour, anchor, then position.
nk::DisplayObjectPtr finishText(const nk::DisplayObjectPtr& text, const TablePtr& p, const TablePtr& style,
                                const detail::Version& v) {
    text->setFillColor(colorOf(style->get("color")));
    auto a = anchorOf(p, v);
    text->setAnchor(a.anchorX, a.anchorY);
    // Most records are built with top and left 0 or with no position at all, so this is where such
    // a text gets its place.
    text->setPosition(detail::number(p, "x"), detail::number(p, "y"));
    return text;
}

// Alignment reaches the texts other than a plain one only in the later version.
void copyAlign(const TablePtr& to, const TablePtr& from, const detail::Version& v) {
    if (v.laterFields) to->set("align", from->get("align"));
}

}  // namespace

namespace detail {

// Fills in the defaults, resolves the styles, then builds either a plain or a shadow text. Both
// branches must end in finishText, which alone applies the fill colour, the anchor and the final
// position.
nk::DisplayObjectPtr text(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().text);
    Resolved r = resolveText(params, "newText", true, v, true);
    Value align = params->has("align") ? params->get("align") : Value("left");
    nk::DisplayObjectPtr text;
    if (!r.shadow) {
        auto f = Table::record({{"label", params->get("label")}, {"x", params->get("x")}, {"y", params->get("y")},
                                {"align", align}, {"font", r.style->get("font")}, {"size", r.style->get("size")}});
        // Sizes go on as given, so the plain text can tell a missing width from a width of 0. The
        // shadow branch below cannot, because it replaces a missing size by 0.
        copyFields(f, params, {"width", "height"});
        text = NKText::newText(f);
    } else {
        auto f = shadowFields(params, r);
        f->set("width", params->get("width").asNumber(0));
        f->set("height", params->get("height").asNumber(0));
        if (v.laterFields) f->set("align", align);
        text = NKText::newShadowText(f);
        colourShadows(text, r);
    }
    return finishText(text, params, r.style, v);
}

// Follows the same path as text, with two differences: both branches pass the sizes on unchanged,
// and align has no "left" to fall back on, so it is whatever the completed params hold.
nk::DisplayObjectPtr multilineText(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().text);
    Resolved r = resolveText(params, "newMultilineText", true, v, true);
    nk::DisplayObjectPtr text;
    if (!r.shadow) {
        auto f = Table::record({{"label", params->get("label")}, {"top", 0}, {"left", 0}, {"font", r.style->get("font")},
                                {"size", r.style->get("size")}, {"shadowOffset", r.shadowOffset}});
        copyFields(f, params, {"width", "height"});
        copyAlign(f, params, v);
        text = NKText::newAutoAlignText(f);
    } else {
        auto f = shadowFields(params, r);
        copyFields(f, params, {"width", "height"});
        copyAlign(f, params, v);
        text = NKText::newShadowText(f);
        colourShadows(text, r);
    }
    return finishText(text, params, r.style, v);
}

// Asks resolveText for no shadow, so a shadowStyle in the params or in the style has no effect on
// this text.
nk::DisplayObjectPtr alignedText(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().text);
    Resolved r = resolveText(params, "newAlignedText", false, v);
    auto f = Table::record({{"label", params->get("label")}, {"top", 0}, {"left", 0}, {"font", r.style->get("font")},
                            {"size", r.style->get("size")}});
    // One size brings the other with it: width 200 without a height is passed as 200 and 0. With
    // neither, both fields stay out of the record.
    if (params->has("width") || params->has("height")) {
        f->set("width", params->get("width").asNumber(0));
        f->set("height", params->get("height").asNumber(0));
    }
    return finishText(NKText::newAutoAlignText(f), params, r.style, v);
}

nk::DisplayObjectPtr updatableText(TablePtr params, const Version& v) {
    params = complete(std::move(params), v.defaults().updatableText);
    Resolved r = resolveText(params, "newUpdatableText", true, v);
    // One record serves both branches; the shadow branch only adds its font and size. The shadow
    // offset is in it either way, and a missing one does not stop this constructor, since
    // resolveText was not told to require it.
    auto f = Table::record({{"value", params->get("value")}, {"stringFormat", params->get("stringFormat")},
                            {"font", r.style->get("font")}, {"size", r.style->get("size")},
                            {"shadowOffset", r.shadowOffset}});
    copyFields(f, params, {"width", "height"});
    copyAlign(f, params, v);
    nk::DisplayObjectPtr text;
    if (!r.shadow) {
        text = NKText::newUpdatableText(f);
    } else {
        f->set("shadowFont", r.shadow->get("font"));
        f->set("shadowSize", r.shadow->get("size"));
        text = NKText::newUpdatableShadowText(f);
        colourShadows(text, r);
    }
    return finishText(text, params, r.style, v);
}

}  // namespace detail

// The public constructors ask for the current version at each call and leave the work to the
// functions in detail, which take the version as an argument.
nk::DisplayObjectPtr newText(TablePtr params) { return detail::text(std::move(params), detail::current()); }
nk::DisplayObjectPtr newMultilineText(TablePtr params) { return detail::multilineText(std::move(params), detail::current()); }
nk::DisplayObjectPtr newAlignedText(TablePtr params) { return detail::alignedText(std::move(params), detail::current()); }
nk::DisplayObjectPtr newUpdatableText(TablePtr params) { return detail::updatableText(std::move(params), detail::current()); }

// ---- buttons ----

namespace {

// Prefixes for option and style keys: "topLeft" reads topLeftImage and topLeftOverImage from the
// style and writes topLeftFrame and topLeftOverFrame. Changing an entry changes all four keys.
constexpr const char* kSlices[] = {"middle", "topLeft", "topMiddle", "topRight", "middleRight",
                                   "bottomRight", "bottomMiddle", "bottomLeft", "middleLeft"};

// A missing name, a name that is no string and a name without an index all end in the error, so
// the result is never nil.
Value frameIndexOf(const Value& info, const Value& name) {
    Value index = name.isString() ? info["getFrameIndex"].call1({name}) : Value();
    if (index.isNil()) throw nk::Error("ERROR : NKStyle : Cant find button image frame\n" + name.toString());
    return index;
}

}  // namespace

TablePtr getButtonParamsForStyle(const Value& styleOrIndex, const Value& styleSheet) {
    detail::defaults();
    TablePtr style = getStyle(styleOrIndex, getStyleSheet(styleSheet, "buttons"), "getButtonParamsForStyle");
    // The options are written to here and again by newButton and newStateButton. Those writes go
    // to a copy, because the style may serve other buttons too.
    TablePtr options = NKTable::copy(style);
    Value width = style->get("width"), height = style->get("height");
    Value sheet = style->get("imageSheet"), defaultFrame, overFrame;
    // The sheet is loaded only when both keys are there. Otherwise imageSheet is passed on as it
    // stands, both frames stay nil and the size is the style's.
    if (style->has("imageSheet") && style->has("sheetInfo")) {
        auto [loaded, info] = NKUtil::newImageSheet(style->get("imageSheet"), style->get("sheetInfo"));
        sheet = Value(loaded);
        if (style->has("defaultImage") && style->has("overImage")) {
            defaultFrame = frameIndexOf(info, style->get("defaultImage"));
            overFrame = frameIndexOf(info, style->get("overImage"));
            // With one whole image per look, the default image's size replaces the style's width
            // and height. The over image is not measured.
            auto size = NKUtil::imageFromImageSheetSize(sheet, info, style->get("defaultImage").asString());
            width = size.first;
            height = size.second;
        } else {
            // Without the image pair, all nine slices are needed in both looks, eighteen names in
            // total, and the first one not found throws. Width and height stay those of the style.
            for (const char* slice : kSlices) {
                std::string s = slice;
                options->set(s + "Frame", frameIndexOf(info, style->get(s + "Image")));
                options->set(s + "OverFrame", frameIndexOf(info, style->get(s + "OverImage")));
            }
        }
    }
    options->set("sheet", sheet);
    // Set even when nil, so that a defaultFrame or overFrame copied from the style does not remain
    // beside the slices.
    options->set("defaultFrame", defaultFrame);
    options->set("overFrame", overFrame);
    options->set("width", width);
    options->set("height", height);
    options->set("labelWidth", style->get("labelWidth"));
    options->set("labelHeight", style->get("labelHeight"));
    return options;
}

widget::WidgetPtr newButton(TablePtr params) {
    params = complete(std::move(params), detail::defaults().button);
    TablePtr options = getButtonParamsForStyle(params->get("style"), params->get("styleSheet"));
    copyFields(options, params, {"id", "label"});
    // Sizes are replaced only where the params give one: a frame 120 wide with width 200 in the
    // params makes 200, and without it 120 stays. The keys copied before and after this loop come
    // from the params even when missing there.
    for (const char* k : {"width", "height", "labelWidth", "labelHeight"}) {
        if (params->has(k)) options->set(k, params->get(k));
    }
    copyFields(options, params, {"labelAlign", "onPress", "onRelease", "onDrag", "onEvent", "extraContent"});
    auto button = widget::newButton(options);
    button->setPosition(detail::number(params, "x"), detail::number(params, "y"));
    return button;
}

// Turns each entry of `states` into a full set of button options, then hands the params with the
// converted list to NKStateButton.
NKStateButton::StateButtonPtr newStateButton(TablePtr params) {
    const auto& d = detail::defaults();
    params = complete(std::move(params), d.stateButton);
    auto optionsList = Table::make();
    TablePtr states = params->get("states").isTable() ? params->get("states").asTable() : Table::make();
    // The list is read from index 1 up to the first entry that is no table, so states after a gap
    // are not used.
    for (std::size_t i = 1; states->get(Value(i)).isTable(); ++i) {
        TablePtr state = complete(states->get(Value(i)).asTable(), d.button);
        TablePtr options = getButtonParamsForStyle(state->get("style"), state->get("styleSheet"));
        copyFields(options, state, {"id", "label"});
        // The reverse of newButton: with labelWidth 80 in the style and 100 in the state, 80 is
        // used here, while newButton would take 100 from its params.
        for (const char* k : {"labelWidth", "labelHeight", "labelAlign"}) {
            // getButtonParamsForStyle copied the style: a style's value stays.
            if (options->get(k).isNil()) options->set(k, state->get(k));
        }
        copyFields(options, state, {"onPress", "onRelease", "onDrag", "onEvent", "state", "extraContent"});
        optionsList->append(Value(options));
    }
    params->set("states", Value(optionsList));
    auto button = NKStateButton::newButton(params);
    button->setPosition(detail::number(params, "x"), detail::number(params, "y"));
    return button;
}

// ---- state images ----

void StateImage::setImageState(const Value& state) {
    // A state without a sequence leaves the picture as it is, yet it is still recorded as the
    // current state.
    Value sequence = stateToSequenceKey_->get(state);
    if (sequence.isString()) setSequence(sequence.asString());
    imageState_ = state;
}

std::shared_ptr<StateImage> newStateImage(const TablePtr& params) {
    detail::defaults();
    auto [sheet, info] = NKUtil::newImageSheet(params->get("imageSheet"), params->get("sheetInfo"));
    auto keys = Table::make();
    std::vector<nk::SpriteSequence> sequences;
    if (params->get("states").isTable()) {
        // `info` is a structured binding, which a lambda cannot capture by a plain [&] before
        // C++20, hence the named reference.
        params->get("states").asTable()->forEach([&, &info = info](const Value& state, const Value& frameName) {
            // Sequence names must differ between states, because setImageState reaches the frames
            // by name alone. If the number 1 and the string "1" shared a name, one state could
            // show the other's picture.
            std::string name = NKUtil::injectiveToString(state);
            auto frames = NKUtil::frameIndexesFromImageSheetByName(info, frameName);
            sequences.push_back(nk::SpriteSequence::ofFrames(name, frames, 0, 1));
            keys->set(state, name);
        });
    }
    // A sprite needs one sequence; a state image without states shows the sheet's first frame.
    if (sequences.empty()) sequences.push_back(nk::SpriteSequence::consecutive("default", 1, 1, 0, 1));
    auto image = std::make_shared<StateImage>(sheet, sequences);
    // The keys must be in place before the initial state is set, since setImageState looks the
    // sequence up in them.
    image->stateToSequenceKey_ = keys;
    if (params->has("initialState")) image->setImageState(params->get("initialState"));
    return image;
}

}  // namespace NKStyle
