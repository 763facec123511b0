/*
 * Loads image sheets from sprite-sheet descriptors and builds frame images, backgrounds, frame
 * lists and sprites on top of them. Most calls that take a descriptor as a path or a record settle
 * it first through descriptorOf, then ask it for the sheet data or for the index of a named frame.
 * Frame indexes count from 1 throughout, in the descriptor's `frames` list as in the lists
 * returned. The one state shared between calls is the sheet cache, a runtime service that
 * newImageSheet reads and fills.
 */
#include "nkquarnlibrary/NKImageSheetUtils.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>

#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKUtil {

namespace {

// Image sheets by image path, held weakly.
struct SheetCache {
    // Weak entries let a sheet go once its last user drops it. The key stays behind with an
    // expired pointer, which the next load of that path replaces.
    std::map<std::string, std::weak_ptr<nk::ImageSheet>> sheets;
};

// Calls into the descriptor module, so the value must have passed isDescriptor or come from a
// caller that vouches for it.
nk::Value sheetData(const nk::Value& info) { return info["getSheet"].call1({}); }

nk::Value frameIndex(const nk::Value& info, const std::string& name) {
    return info["getFrameIndex"].call1({nk::Value(name)});
}

// What the data adapter makes of a sheet's descriptor file; any other record
// (a file that decodes but describes no sheet) is no descriptor.
bool isDescriptor(const nk::Value& info) { return info["getSheet"].isFunction() && info["getFrameIndex"].isFunction(); }

// The descriptor a path or record stands for, or nothing (reported, naming the
// path, when the path's file describes no sheet).
nk::Value descriptorOf(const nk::Value& pathOrInfo, const char* function) {
    // A path goes through the module registry, while a record is taken as it is. Only a path that
    // gave some value without the two functions is warned about; a nil module or an unfit record
    // yields nil silently, and the callers turn that into their own error.
    nk::Value info = pathOrInfo.isString() ? scaledImageSheet(pathOrInfo.asString()) : pathOrInfo;
    if (isDescriptor(info)) return info;
    if (pathOrInfo.isString() && !info.isNil())
        nk::warn("NKUtil", function, "'" + pathOrInfo.asString() + "' is not a sheet descriptor");
    return {};
}

// The strict form of descriptorOf: throws the caller's message, so that the error names the public
// function that was given the bad input.
nk::Value resolveInfo(const nk::Value& v, const std::string& message) {
    nk::Value info = descriptorOf(v, "resolveInfo");
    if (info.isNil()) throw nk::Error(message);
    return info;
}

nk::SheetFrame frameOf(const nk::Value& f) {
    nk::SheetFrame out{f["x"].asNumber(), f["y"].asNumber(), f["width"].asNumber(), f["height"].asNumber(), {}};
    // One source size is enough to make a frame trimmed; the missing one falls back to the packed
    // size. A frame of 80 x 60 with only sourceWidth 100 gets a source size of 100 x 60.
    if (f["sourceWidth"].isNumber() || f["sourceHeight"].isNumber()) {
        out.trim = nk::SheetFrame::Trim{f["sourceX"].asNumber(), f["sourceY"].asNumber(),
                                        f["sourceWidth"].asNumber(out.width), f["sourceHeight"].asNumber(out.height)};
    }
    return out;
}

// Keeps the list's order, because a frame's place in it is the index that getFrameIndex and the
// sheet both refer to. Sheet data without a `frames` list gives no frames.
std::vector<nk::SheetFrame> framesOf(const nk::Value& sheet) {
    std::vector<nk::SheetFrame> out;
    nk::Value frames = sheet["frames"];
    if (!frames.isTable()) return out;
    std::size_t n = frames.asTable()->length();
    for (std::size_t i = 1; i <= n; ++i) out.push_back(frameOf(frames[nk::Value(i)]));
    return out;
}

}  // namespace

// ---- frame images ----

FrameImage::FrameImage(std::shared_ptr<nk::ImageSheet> sheet, int frameIndex, bool trimmedBehaviour)
    : nk::Image(std::move(sheet), frameIndex), trimmed_(trimmedBehaviour) {}

// The source size is answered only when the trimmed behaviour is on and the field is set; each
// axis is decided alone, so one may read the source size and the other the drawn size.
double FrameImage::width() const { return trimmed_ && sourceWidth ? *sourceWidth : nk::Image::width(); }
double FrameImage::height() const { return trimmed_ && sourceHeight ? *sourceHeight : nk::Image::height(); }

// Changes the drawn width only. With sourceWidth 100, setWidth(50) on a trimmed image leaves
// width() at 100, hence the warning.
void FrameImage::setWidth(double w) {
    if (trimmed_ && sourceWidth) nk::rt().console().print("WARNING: Setting width on a trimmed image.");
    nk::Image::setWidth(w);
}

void FrameImage::setHeight(double h) {
    if (trimmed_ && sourceHeight) nk::rt().console().print("WARNING: Setting height on a trimmed image.");
    nk::Image::setHeight(h);
}

// Works out the four corners of the source frame around the anchor, scales and rotates them, and
// moves them to the origin's place in content coordinates. The result is the upright box around
// those corners, so it grows when the image is turned.
nk::Bounds FrameImage::contentBounds() const {
    if (!trimmed_) return nk::Image::contentBounds();
    nk::Point origin = localToContent(0, 0);
    double w = width(), h = height(), hw = w / 2, hh = h / 2;
    // The anchor's offset from the frame's centre. With w = 100 and anchorX 0, xRef is -50 and the
    // corners lie at x = 0 and 100; with anchorX 0.5 they lie at -50 and 50.
    double xRef = (anchorX() - 0.5) * w, yRef = (anchorY() - 0.5) * h;
    nk::Bounds b;
    for (auto [cx, cy] : {std::pair{-hw - xRef, -hh - yRef}, std::pair{hw - xRef, -hh - yRef},
                          std::pair{-hw - xRef, hh - yRef}, std::pair{hw - xRef, hh - yRef}}) {
        // Scale comes before rotation, since it applies along the image's own axes; the other
        // order would skew the box when xScale and yScale differ.
        NKMath::Point corner{xScale() * cx, yScale() * cy};
        NKMath::rotateVector(corner, rotation() * NKMath::kDegreesToRadians);
        b.add(origin.x + corner.x, origin.y + corner.y);
    }
    return b;
}

// Makes the trim fields readable by name. A source field that is not set returns false at once and
// leaves `out` untouched; names not handled here go on to the base image.
bool FrameImage::getNumber(std::string_view name, double& out) const {
    if (name == "trimWidth") return out = trimWidth(), true;
    if (name == "trimHeight") return out = trimHeight(), true;
    const std::optional<double>* field = name == "sourceWidth"    ? &sourceWidth
                                         : name == "sourceHeight" ? &sourceHeight
                                         : name == "sourceX"      ? &sourceX
                                         : name == "sourceY"      ? &sourceY
                                                                  : nullptr;
    if (field) {
        if (!*field) return false;
        out = **field;
        return true;
    }
    return nk::Image::getNumber(name, out);
}

// ---- sheets ----

nk::Value scaledImageSheet(const std::string& descriptorPath) { return NKRequire::require(descriptorPath); }

std::pair<std::shared_ptr<nk::ImageSheet>, nk::Value> newImageSheet(const nk::Value& imageSheetPathOrSheet,
                                                                    const nk::Value& sheetInfoPathOrInfo) {
    nk::Value info = descriptorOf(sheetInfoPathOrInfo, "newImageSheet");
    std::shared_ptr<nk::ImageSheet> sheet;
    if (imageSheetPathOrSheet.isString() && info.isTable()) {
        const std::string& path = imageSheetPathOrSheet.asString();
        auto& cache = nk::rt().service<SheetCache>().sheets;
        // The image path alone is the key: while a sheet is alive, a call with the same path gets
        // it back and does not read the descriptor's frames again.
        sheet = cache[path].lock();
        if (!sheet) {
            nk::Value data = sheetData(info);
            sheet = nk::ImageSheet::load(path, framesOf(data), data["sheetContentWidth"].asNumber(),
                                         data["sheetContentHeight"].asNumber());
            // A failed load is not stored, so the next call tries again.
            if (sheet) cache[path] = sheet;
        }
    } else {
        // Also reached by an image path without a usable descriptor. The descriptor is checked
        // first below, so that case is reported as a sheetInfo error.
        sheet = imageSheetPathOrSheet.as<nk::ImageSheet>();
    }
    if (!info.isTable()) throw nk::Error("ERROR : NKUtil : newImageSheet - sheetInfo could not be created");
    if (!sheet) throw nk::Error("ERROR : NKUtil : newImageSheet - imageSheet could not be created");
    return {sheet, info};
}

std::pair<double, double> imageFromImageSheetSize(const nk::Value&, const nk::Value& sheetNameOrSheetInfo,
                                                  const std::string& imageName) {
    nk::Value info = resolveInfo(sheetNameOrSheetInfo, "NKUtil : imageFromImageSheetSize - Incorrect sheetNameOrSheetInfo!");
    // The name becomes an index and the index picks the frame record. Each axis then prefers its
    // source size and falls back to the packed one.
    nk::Value f = sheetData(info)["frames"][frameIndex(info, imageName)];
    double w = f["sourceWidth"].isNumber() ? f["sourceWidth"].asNumber() : f["width"].asNumber();
    double h = f["sourceHeight"].isNumber() ? f["sourceHeight"].asNumber() : f["height"].asNumber();
    return {w, h};
}

// Missing or wrongly typed arguments throw, whereas a frame absent from the descriptor or the
// sheet returns null, so callers must check the result. A name is looked up in the descriptor; a
// number is used as the index directly.
std::shared_ptr<FrameImage> imageFromImageSheet(const nk::Value& imageSheet, const nk::Value& sheetNameOrSheetInfo,
                                                const nk::Value& imageNameOrIndex, bool useQuarnBehaviour) {
    if (imageSheet.isNil() || sheetNameOrSheetInfo.isNil() || imageNameOrIndex.isNil())
        throw nk::Error("ERROR : NKUtil : imageFromImageSheet - missing input ");
    nk::Value info = resolveInfo(sheetNameOrSheetInfo, "NKUtil : getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!");
    nk::Value index;
    if (imageNameOrIndex.isString()) {
        index = frameIndex(info, imageNameOrIndex.asString());
    } else if (imageNameOrIndex.isNumber()) {
        index = imageNameOrIndex;
    } else {
        throw nk::Error("NKUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!");
    }
    nk::Value f = sheetData(info)["frames"][index];
    auto sheet = imageSheet.as<nk::ImageSheet>();
    if (!f.isTable() || !sheet || !sheet->frame(index.asInt())) return nullptr;

    bool trimmed = f["sourceWidth"].isNumber() || f["sourceHeight"].isNumber();
    // useQuarnBehaviour turns off only the size and bounds overrides; the source fields are still
    // filled in below and can be read.
    auto image = std::make_shared<FrameImage>(sheet, index.asInt(), trimmed && !useQuarnBehaviour);
    // The packed size goes straight to the base image as the drawn size. Once the source fields
    // are set, width() and height() of a trimmed image no longer show it.
    image->nk::Image::setWidth(f["width"].asNumber());
    image->nk::Image::setHeight(f["height"].asNumber());
    auto copy = [&](const char* key, std::optional<double>& field) {
        if (f[key].isNumber()) field = f[key].asNumber();
    };
    copy("sourceWidth", image->sourceWidth);
    copy("sourceHeight", image->sourceHeight);
    copy("sourceX", image->sourceX);
    copy("sourceY", image->sourceY);
    return image;
}

// Compares how far the input overshoots each axis. For 512 x 384 into 480 x 320 the ratios are
// 1.07 and 1.2, so fitting takes 320 / 384 = 0.83 and filling takes 480 / 512 = 0.94, which leaves
// 40 of the height over the edge.
double fitProportion(double w, double h, double wIn, double hIn) { return wIn / w >= hIn / h ? w / wIn : h / hIn; }
double fillProportion(double w, double h, double wIn, double hIn) { return wIn / w >= hIn / h ? h / hIn : w / wIn; }

std::shared_ptr<FrameImage> bgImageFromImageSheet(const nk::Value& imageSheet, const nk::Value& sheetNameOrSheetInfo,
                                                  const nk::Value& imageNameOrIndex) {
    auto image = imageFromImageSheet(imageSheet, sheetNameOrSheetInfo, imageNameOrIndex);
    if (!image) return nullptr;
    const auto& s = NKScreenDimensions::screen();
    // For a trimmed frame this measures the untrimmed size. Scaling, rather than setting a size,
    // keeps the drawn part in proportion to the whole frame.
    double p = fillProportion(s.screenWidth, s.screenHeight, image->width(), image->height());
    image->setScale(p, p);
    return image;
}

std::shared_ptr<nk::Image> bgImageFromImageName(const std::string& imageName) {
    const auto& s = NKScreenDimensions::screen();
    double bgWidth = nk::rt().global("bgWidth").asNumber(512), bgHeight = nk::rt().global("bgHeight").asNumber(384);
    double p = fillProportion(s.screenWidth, s.screenHeight, bgWidth, bgHeight);
    auto image = nk::Image::fromFile(imageName, bgWidth * p, bgHeight * p);
    if (image) image->setPosition(s.centerX, s.centerY);
    return image;
}

// ---- frame lists ----

std::vector<int> frameIndexesFromImageSheetByName(const nk::Value& sheetInfo, const nk::Value& imageNames) {
    // The result keeps the order and the repeats of the names, so a list may show a frame twice.
    // Entries that are not text are skipped. The sheetInfo must be the descriptor itself, as no
    // path is resolved here.
    std::vector<int> out;
    auto add = [&](const nk::Value& name) {
        if (!name.isString()) return;
        nk::Value i = frameIndex(sheetInfo, name.asString());
        if (i.isNumber()) out.push_back(i.asInt());
    };
    if (imageNames.isString()) {
        add(imageNames);
    } else if (imageNames.isTable()) {
        std::size_t n = imageNames.asTable()->length();
        for (std::size_t i = 1; i <= n; ++i) add(imageNames[nk::Value(i)]);
    }
    return out;
}

// Splits the format into prefix, one directive and suffix, then formats each number with the
// directive alone. "hero_%03d.png" from 1 to 3 gives "hero_001.png", "hero_002.png" and
// "hero_003.png".
std::vector<std::string> numberedImageNames(const std::string& format, double start, double finish, double increment) {
    // Leaves out "*" widths and length modifiers: snprintf gets exactly one argument, whose type
    // is chosen from the conversion letter.
    static const std::regex conversion(R"(%[-+ #0]*[0-9]*(\.[0-9]+)?([diouxXfFeEgGs]))");
    std::string prefix, directive, suffix;
    char kind = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        std::string& into = kind ? suffix : prefix;
        if (format[i] != '%') {
            into += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            into += '%';
            ++i;
            continue;
        }
        std::smatch m;
        std::string rest = format.substr(i);
        // The match must begin at this percent sign, and a second conversion is refused because
        // `kind` is already set.
        if (kind || !std::regex_search(rest, m, conversion, std::regex_constants::match_continuous))
            throw nk::Error("ERROR : NKUtil : numberedImageNames - the format must hold one number conversion");
        directive = m.str(0);
        kind = m.str(2)[0];
        i += directive.size() - 1;
    }
    if (!kind) throw nk::Error("ERROR : NKUtil : numberedImageNames - the format must hold one number conversion");

    std::vector<std::string> out;
    // A zero step would never reach the end. A negative one counts down, so 3 to 1 by -1 gives 3,
    // 2, 1; a start already past the finish gives an empty list.
    if (increment == 0) return out;
    for (double v = start; increment > 0 ? v <= finish : v >= finish; v += increment) {
        char buf[128];
        if (std::string("diouxX").find(kind) != std::string::npos) {
            // The argument is a long long, so the directive needs the matching length: "%03d"
            // becomes "%03lld". The cast drops any fraction.
            std::string s = directive.substr(0, directive.size() - 1) + "ll" + kind;
            std::snprintf(buf, sizeof buf, s.c_str(), static_cast<long long>(v));
        } else if (kind == 's') {
            // Whole numbers are written without a decimal part, so 3 becomes "3"; the 1e15 limit
            // keeps the cast within range.
            std::string text = v == std::floor(v) && std::abs(v) < 1e15 ? std::to_string(static_cast<long long>(v))
                                                                      : nk::Value(v).toString();
            std::snprintf(buf, sizeof buf, directive.c_str(), text.c_str());
        } else {
            std::snprintf(buf, sizeof buf, directive.c_str(), v);
        }
        out.push_back(prefix + buf + suffix);
    }
    return out;
}

// Names the sheet lacks drop out in the lookup, so the result can be shorter than the range.
std::vector<int> frameIndexesFromImageSheetByFormat(const nk::Value& sheetInfo, const std::string& imageNameFormat,
                                                    double start, double finish, double increment) {
    auto names = nk::Table::make();
    for (const auto& n : numberedImageNames(imageNameFormat, start, finish, increment)) names->append(n);
    return frameIndexesFromImageSheetByName(sheetInfo, names);
}

bool isDisplayObject(const nk::Value& value) {
    // A display object is judged by its parent alone; one outside any group gives false without
    // trying the table test.
    if (auto o = value.as<nk::DisplayObject>()) return o->parent() != nullptr;
    return value.isTable() && !value["parent"].isNil();
}

// ---- sprites ----

std::shared_ptr<nk::Sprite> newSprite(const std::shared_ptr<nk::ImageSheet>& imageSheet, const nk::Value& sequenceData) {
    std::vector<nk::SpriteSequence> sequences;
    auto one = [&](const nk::Value& d) {
        nk::SpriteSequence s;
        s.name = d["name"].asString("default");
        s.start = d["start"].asInt(1);
        s.count = d["count"].asInt(1);
        if (d["frames"].isTable()) {
            std::size_t n = d["frames"].asTable()->length();
            for (std::size_t i = 1; i <= n; ++i) s.frames.push_back(d["frames"][nk::Value(i)].asInt());
        }
        s.time = d["time"].asNumber(0);
        s.loopCount = d["loopCount"].asInt(0);
        s.bounce = d["loopDirection"].asString("forward") == "bounce";
        s.sheet = d["sheet"].as<nk::ImageSheet>();
        sequences.push_back(std::move(s));
    };
    if (sequenceData.isTable()) {
        // Any of these three fields marks the value as one sequence; otherwise it is read as a
        // list. A value that is not a table gives a sprite without sequences.
        bool single = !sequenceData["name"].isNil() || !sequenceData["start"].isNil() || !sequenceData["frames"].isNil();
        if (single) {
            one(sequenceData);
        } else {
            std::size_t n = sequenceData.asTable()->length();
            for (std::size_t i = 1; i <= n; ++i) one(sequenceData[nk::Value(i)]);
        }
    }
    return nk::Sprite::create(imageSheet, std::move(sequences));
}

void addSelfRemoveToSprite(const std::shared_ptr<nk::Sprite>& sprite, const nk::Value& eventPhase,
                           const nk::Value& callback) {
    std::string phase = "loop";
    nk::Value cb = callback;
    if (eventPhase.isString()) {
        phase = eventPhase.asString();
    } else if (eventPhase.isFunction()) {
        cb = eventPhase;
    }
    sprite->addEventListener("sprite", [phase, cb](nk::DisplayEvent& e) {
        // The callback runs before the phase test, so it is called while the sprite has not yet
        // been removed by this listener. It gets no arguments.
        if (cb.isFunction()) cb.call({});
        if (e.phase == phase) e.target->removeSelf();
        return false;
    });
}

void depressButton(const std::shared_ptr<nk::DisplayObject>& button, const std::string& phase) {
    nk::rt().console().print(
        "WARNING : NKUtil : depressButton - depressButton is deprecated, use button:loseFocus() instead");
    // The targets are collected first and held by shared pointers, so a listener that changes
    // `buttons` or drops a button cannot upset the loop below. When `buttons` is a table, the
    // outer button itself gets no event.
    std::vector<std::shared_ptr<nk::DisplayObject>> targets;
    nk::Value buttons = button->record().get("buttons");
    if (buttons.isTable()) {
        std::size_t n = buttons.asTable()->length();
        for (std::size_t i = 1; i <= n; ++i) {
            if (auto b = buttons[nk::Value(i)].as<nk::DisplayObject>()) targets.push_back(b);
        }
    } else {
        targets.push_back(button);
    }
    auto& stage = nk::rt().service<nk::Stage>();
    for (const auto& b : targets) {
        nk::DisplayEvent e;
        e.name = "touch";
        e.phase = phase;
        e.x = 0;
        // One screen height below the button's lower edge: with yMax 300 and a screen height of
        // 480 the touch is at y = 780.
        e.y = b->contentBounds().yMax + NKScreenDimensions::screen().screenHeight;
        e.time = nk::rt().now();
        b->dispatchEvent(e);
        stage.releaseFocus(b.get());
    }
}

}  // namespace NKUtil
