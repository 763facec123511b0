/*
 * Turns the JSON text of a skeleton document into shared, read-only skeleton data, checking types,
 * ranges and references on the way. readSkeletonData first limits size and nesting, then parses,
 * then lets one Reader fill the data section by section. Bones, slots, skins, events and
 * animations are read in that order, because later sections turn names into indices or pointers of
 * earlier ones. The first fault throws an Error naming the file and mostly the place in the
 * document, and the half-filled data is dropped.
 */
#include "engine/skeleton/SkeletonReader.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/skeleton/Animation.hpp"

namespace nk::skeleton {

namespace {

using Json = nlohmann::json;

constexpr double kMaxLength = 1e6;    // positions, lengths and sizes before scaling
constexpr double kMaxAngle = 1e5;     // degrees
constexpr double kMaxScale = 1e4;
constexpr double kMaxTime = 3600;     // seconds
// Applied by array() to lists and by requireObject() to the members of an object.
constexpr std::size_t kMaxItems = 10000;  // bones, slots, keys of one timeline, ...

// The deepest nesting of arrays and objects, counted without parsing.
int nestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    // Brackets inside strings must not count: {"a":"[["} has depth 1, while {"a":[1]} has depth 2.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Unbalanced text may take this below zero. That does no harm here, since deepest
            // never falls and the parser judges the syntax afterwards.
            --depth;
        }
    }
    return deepest;
}

// Reads one section per method into SkeletonData. The small getters at the top share one rule: a
// missing or null member yields a default, and a member of the wrong type fails. The `where`
// strings carry the path to the current element, such as bones[2], and serve the error text alone.
class Reader {
public:
    Reader(double scale, std::string_view file) : scale_(scale), file_(file) {}

    // Being noreturn matters: callers go on to use the index or optional value they have just
    // tested, with no return after the call. A full message reads like: Skeleton file "hero":
    // bones[2].length: out of range.
    [[noreturn]] void fail(const std::string& where, const std::string& fault) const {
        throw Error("Skeleton file \"" + file_ + "\": " + (where.empty() ? "" : where + ": ") + fault);
    }

    const Json& object(const Json& parent, const char* key, const std::string& where) const {
        // Static because a reference is returned; a local empty object would be gone by the time
        // the caller iterates it.
        static const Json empty = Json::object();
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) return empty;
        if (!it->is_object()) fail(where + "." + key, "not an object");
        return *it;
    }
    const Json& array(const Json& parent, const char* key, const std::string& where) const {
        static const Json empty = Json::array();
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) return empty;
        if (!it->is_array()) fail(where + "." + key, "not a list");
        // Checked here so that each list read through this method is bounded before its entries
        // are walked.
        if (it->size() > kMaxItems) fail(where + "." + key, "more than " + std::to_string(kMaxItems) + " entries");
        return *it;
    }
    void requireObject(const Json& j, const std::string& where) const {
        if (!j.is_object()) fail(where, "not an object");
        if (j.size() > kMaxItems) fail(where, "more than " + std::to_string(kMaxItems) + " entries");
    }
    // The bounds are inclusive and are tested on the value as written, before any scaling. The
    // fallback is returned without a range check, so callers pass one that already fits.
    double number(const Json& parent, const char* key, double fallback, double lo, double hi,
                  const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) return fallback;
        if (!it->is_number()) fail(where + "." + key, "not a number");
        double v = it->get<double>();
        if (!std::isfinite(v)) fail(where + "." + key, "not a finite number");
        if (v < lo || v > hi) fail(where + "." + key, "out of range");
        return v;
    }
    bool boolean(const Json& parent, const char* key, bool fallback, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) return fallback;
        // Numbers are not taken as booleans: a 0 or 1 in the document fails.
        if (!it->is_boolean()) fail(where + "." + key, "not a boolean");
        return it->get<bool>();
    }
    // Keeps absent apart from empty: nullopt stands for a missing or null member, while an empty
    // string comes back as a value. Attachment keys and event strings depend on the difference.
    std::optional<std::string> text(const Json& parent, const char* key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null()) return std::nullopt;
        if (!it->is_string()) fail(where + "." + key, "not a string");
        return it->get<std::string>();
    }
    std::string name(const Json& parent, const std::string& where) const {
        auto n = text(parent, "name", where);
        if (!n || n->empty()) fail(where, "missing \"name\"");
        return *n;
    }
    // For signed positions. The limit applies to the document's number and the scale comes after:
    // 50 at a reading scale of 0.5 gives 25.
    double length(const Json& j, const char* key, double fallback, const std::string& where) const {
        return number(j, key, fallback, -kMaxLength, kMaxLength, where) * scale_;
    }

    // "RRGGBBAA" as fractions.
    void color(const Json& parent, const char* key, float rgba[4], const std::string& where) const {
        auto hex = text(parent, key, where);
        // Without the member rgba keeps what the caller put there, so callers must fill in their
        // default first.
        if (!hex) return;
        if (hex->size() != 8) fail(where + "." + key, "not a colour \"RRGGBBAA\"");
        // Two hex digits make one channel, high digit first. "FF8000FF" gives 255, 8 * 16 + 0 =
        // 128, 0 and 255, so 1, about 0.502, 0 and 1.
        for (int i = 0; i < 4; ++i) {
            int v = 0;
            for (int d = 0; d < 2; ++d) {
                char c = (*hex)[static_cast<std::size_t>(i * 2 + d)];
                int digit = c >= '0' && c <= '9' ? c - '0'
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                   : -1;
                // Signs, spaces and a leading # end up here too, since each of the eight
                // characters must be a digit of either case.
                if (digit < 0) fail(where + "." + key, "not a colour \"RRGGBBAA\"");
                v = v * 16 + digit;
            }
            rgba[i] = static_cast<float>(v) / 255.0f;
        }
    }

    Curves::Curve curve(const Json& key, const std::string& where) const {
        Curves::Curve c;
        auto it = key.find("curve");
        // A key without a curve keeps the default of Curve, which is linear.
        if (it == key.end() || it->is_null()) return c;
        if (it->is_string()) {
            if (*it == "stepped") c.kind = Curves::Kind::Stepped;
            else if (*it != "linear") fail(where + ".curve", "unknown curve");
            return c;
        }
        if (!it->is_array() || it->size() != 4) fail(where + ".curve", "not \"stepped\", \"linear\" or four numbers");
        // Four numbers in the order x1, y1, x2, y2 of the two control points.
        double v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const Json& n = (*it)[i];
            if (!n.is_number() || !std::isfinite(n.get<double>())) fail(where + ".curve", "not a finite number");
            v[i] = n.get<double>();
        }
        // With both control x in 0..1, a cubic from (0, 0) to (1, 1) does not turn back in x and
        // so has a single y for each x. The y values may leave 0..1, which lets the eased value
        // overshoot.
        if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1) fail(where + ".curve", "control x out of 0..1");
        if (std::fabs(v[1]) > 100 || std::fabs(v[3]) > 100) fail(where + ".curve", "control y out of range");
        c.kind = Curves::Kind::Bezier;
        c.cx1 = v[0];
        c.cy1 = v[1];
        c.cx2 = v[2];
        c.cy2 = v[3];
        return c;
    }

    // The key's time, not before the one of the key before it.
    double keyTime(const Json& key, double previous, const std::string& where) const {
        requireObject(key, where);
        // A missing time reads as 0, which passes only while the keys before it are at 0 as well.
        // Equal times are accepted, since only a step backwards fails.
        double t = number(key, "time", 0, 0, kMaxTime, where);
        if (t < previous) fail(where + ".time", "keys out of time order");
        return t;
    }

    // Appends bones in document order, so a bone's place in the list is the index that slots,
    // timelines and children use.
    void bones(const Json& doc, SkeletonData& data) const {
        const Json& list = array(doc, "bones", "");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "bones[" + std::to_string(i) + "]";
            const Json& j = list[i];
            requireObject(j, where);
            BoneData b;
            b.name = name(j, where);
            // Names must be unique because later sections refer to bones by name and the search
            // would stop at the first match.
            if (data.findBone(b.name) >= 0) fail(where, "bone \"" + b.name + "\" defined twice");
            if (auto parent = text(j, "parent", where)) {
                // Searches only the bones read so far. A bone naming itself, a later bone or an
                // unknown one fails, which rules out cycles and gives the parents-first order that
                // updateWorldTransform needs.
                b.parent = data.findBone(*parent);
                if (b.parent < 0) fail(where, "parent \"" + *parent + "\" is not defined before it");
            }
            // Read with number() rather than length(), because a bone's length may not be negative
            // while a position may.
            b.length = number(j, "length", 0, 0, kMaxLength, where) * scale_;
            b.x = length(j, "x", 0, where);
            b.y = length(j, "y", 0, where);
            b.rotation = number(j, "rotation", 0, -kMaxAngle, kMaxAngle, where);
            b.scaleX = number(j, "scaleX", 1, -kMaxScale, kMaxScale, where);
            b.scaleY = number(j, "scaleY", 1, -kMaxScale, kMaxScale, where);
            b.flipX = boolean(j, "flipX", false, where);
            b.flipY = boolean(j, "flipY", false, where);
            b.inheritScale = boolean(j, "inheritScale", true, where);
            b.inheritRotation = boolean(j, "inheritRotation", true, where);
            data.bones.push_back(std::move(b));
        }
    }

    void slots(const Json& doc, SkeletonData& data) const {
        const Json& list = array(doc, "slots", "");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "slots[" + std::to_string(i) + "]";
            const Json& j = list[i];
            requireObject(j, where);
            SlotData s;
            s.name = name(j, where);
            if (data.findSlot(s.name) >= 0) fail(where, "slot \"" + s.name + "\" defined twice");
            auto bone = text(j, "bone", where);
            if (!bone) fail(where, "missing \"bone\"");
            // Needs the bones to be in place already. The stored index is valid without further
            // checks, and the Skeleton constructor uses it directly.
            s.bone = data.findBone(*bone);
            if (s.bone < 0) fail(where, "bone \"" + *bone + "\" is not defined");
            // Opaque white for a slot without a colour.
            float rgba[4] = {1, 1, 1, 1};
            color(j, "color", rgba, where);
            s.r = rgba[0];
            s.g = rgba[1];
            s.b = rgba[2];
            s.a = rgba[3];
            // Not checked against the skins, which are read later. A name that neither the current
            // nor the default skin holds makes the slot show nothing in the setup pose. A missing
            // name and an empty one mean the same here.
            s.attachmentName = text(j, "attachment", where).value_or("");
            auto blend = text(j, "blend", where);
            // Either spelling turns additive drawing on. A "blend" text other than "additive" is
            // accepted and has no effect.
            s.additive = boolean(j, "additive", false, where) || (blend && *blend == "additive");
            data.slots.push_back(std::move(s));
        }
    }

    // Builds one attachment from its skin entry. The key is what slots and timelines look it up
    // by, while the name picks the image.
    AttachmentPtr attachment(const std::string& key, const Json& j, const std::string& where) const {
        requireObject(j, where);
        auto a = std::make_shared<Attachment>();
        a->key = key;
        a->type = text(j, "type", where).value_or("region");
        // "path" wins over "name", and the key serves when both are missing. An entry "head" with
        // the path "img/head2" keeps the key "head" and gets the name "img/head2".
        a->name = text(j, "path", where).value_or(text(j, "name", where).value_or(key));
        if (a->type != "region") {
            // Returns before the geometry is read, so position and size keep their defaults and
            // their members are not checked.
            a->kind = Attachment::Kind::Other;  // kept by name, never drawn
            return a;
        }
        a->x = length(j, "x", 0, where);
        a->y = length(j, "y", 0, where);
        a->rotation = number(j, "rotation", 0, -kMaxAngle, kMaxAngle, where);
        a->scaleX = number(j, "scaleX", 1, -kMaxScale, kMaxScale, where);
        a->scaleY = number(j, "scaleY", 1, -kMaxScale, kMaxScale, where);
        a->width = number(j, "width", 0, 0, kMaxLength, where) * scale_;
        a->height = number(j, "height", 0, 0, kMaxLength, where) * scale_;
        return a;
    }

    // Reads skins as a map from skin name to slot name to attachment key.
    void skins(const Json& doc, SkeletonData& data) const {
        const Json& map = object(doc, "skins", "");
        for (auto skinIt = map.begin(); skinIt != map.end(); ++skinIt) {
            std::string where = "skins." + skinIt.key();
            requireObject(skinIt.value(), where);
            // The slot count is fixed here, so all slots must have been read before the first skin
            // is made.
            auto skin = std::make_unique<Skin>(skinIt.key(), data.slots.size());
            for (auto slotIt = skinIt->begin(); slotIt != skinIt->end(); ++slotIt) {
                std::string slotWhere = where + "." + slotIt.key();
                int slot = data.findSlot(slotIt.key());
                if (slot < 0) fail(slotWhere, "slot \"" + slotIt.key() + "\" is not defined");
                requireObject(slotIt.value(), slotWhere);
                for (auto aIt = slotIt->begin(); aIt != slotIt->end(); ++aIt) {
                    skin->add(slot, attachment(aIt.key(), aIt.value(), slotWhere + "." + aIt.key()));
                }
            }
            // The pointer is taken before the move. It stays valid because the skin lives on the
            // heap and only its unique_ptr moves. Without a skin named "default" defaultSkin stays
            // null and lookups have no second place to search.
            if (skin->name() == "default") data.defaultSkin = skin.get();
            data.skins.push_back(std::move(skin));
        }
    }

    // Reads the declared events and their default values. Each lives in its own heap object, so
    // the pointers that event keys take stay valid when the vector grows.
    void events(const Json& doc, SkeletonData& data) const {
        const Json& map = object(doc, "events", "");
        for (auto it = map.begin(); it != map.end(); ++it) {
            std::string where = "events." + it.key();
            requireObject(it.value(), where);
            auto e = std::make_unique<EventData>();
            e->name = it.key();
            // The bounds keep the value inside a 32-bit int, so the cast does not overflow; a
            // fraction is cut off, 2.7 becoming 2.
            e->intValue = static_cast<int>(number(*it, "int", 0, -2147483647.0, 2147483647.0, where));
            e->floatValue = number(*it, "float", 0, -1e9, 1e9, where);
            e->stringValue = text(*it, "string", where).value_or("");
            data.events.push_back(std::move(e));
        }
    }

    // Adds one timeline per bone and kind of key to `out`. The JSON library keeps object members
    // sorted by key, so the timelines follow the order of the names and not that of the document.
    void boneTimelines(const Json& anim, const SkeletonData& data, std::vector<std::unique_ptr<Timeline>>& out,
                       const std::string& where) const {
        const Json& map = object(anim, "bones", where);
        for (auto it = map.begin(); it != map.end(); ++it) {
            std::string boneWhere = where + ".bones." + it.key();
            int bone = data.findBone(it.key());
            if (bone < 0) fail(boneWhere, "bone \"" + it.key() + "\" is not defined");
            requireObject(it.value(), boneWhere);
            for (auto tIt = it->begin(); tIt != it->end(); ++tIt) {
                // The member name chooses the timeline type; one that matches no branch below
                // fails instead of being skipped.
                const std::string& kind = tIt.key();
                std::string tWhere = boneWhere + "." + kind;
                const Json& keys = array(*it, kind.c_str(), boneWhere);
                if (kind == "rotate" || kind == "translate" || kind == "scale") {
                    auto property = kind == "rotate" ? BoneTimeline::Property::Rotate
                                    : kind == "translate" ? BoneTimeline::Property::Translate
                                                          : BoneTimeline::Property::Scale;
                    auto t = std::make_unique<BoneTimeline>(property, bone);
                    double previous = 0;
                    for (std::size_t k = 0; k < keys.size(); ++k) {
                        std::string kWhere = tWhere + "[" + std::to_string(k) + "]";
                        // `previous` is both the lower bound for this key and its time, so it
                        // moves on with each key.
                        previous = keyTime(keys[k], previous, kWhere);
                        double x = 0, y = 0;
                        if (property == BoneTimeline::Property::Rotate) {
                            // A rotation uses x for its angle in degrees and leaves y at 0. Angles
                            // are not scaled.
                            x = number(keys[k], "angle", 0, -kMaxAngle, kMaxAngle, kWhere);
                        } else if (property == BoneTimeline::Property::Translate) {
                            // Only translations go through the reading scale, matching the bone
                            // positions they are given for.
                            x = length(keys[k], "x", 0, kWhere);
                            y = length(keys[k], "y", 0, kWhere);
                        } else {
                            // A missing axis reads as 1 here, the neutral factor, where a
                            // translation takes 0.
                            x = number(keys[k], "x", 1, -kMaxScale, kMaxScale, kWhere);
                            y = number(keys[k], "y", 1, -kMaxScale, kMaxScale, kWhere);
                        }
                        t->addKey(previous, x, y, curve(keys[k], kWhere));
                    }
                    out.push_back(std::move(t));
                } else if (kind == "flipX" || kind == "flipY") {
                    bool alongX = kind == "flipX";
                    auto t = std::make_unique<FlipTimeline>(bone, alongX);
                    double previous = 0;
                    for (std::size_t k = 0; k < keys.size(); ++k) {
                        std::string kWhere = tWhere + "[" + std::to_string(k) + "]";
                        previous = keyTime(keys[k], previous, kWhere);
                        // The value sits under the axis name: a "flipX" timeline reads "x" and a
                        // "flipY" timeline reads "y". A key without it means not flipped.
                        t->addKey(previous, boolean(keys[k], alongX ? "x" : "y", false, kWhere));
                    }
                    out.push_back(std::move(t));
                } else {
                    fail(tWhere, "unknown bone timeline");
                }
            }
        }
    }

    // Works like boneTimelines, for the attachment shown and the colour of a slot.
    void slotTimelines(const Json& anim, const SkeletonData& data, std::vector<std::unique_ptr<Timeline>>& out,
                       const std::string& where) const {
        const Json& map = object(anim, "slots", where);
        for (auto it = map.begin(); it != map.end(); ++it) {
            std::string slotWhere = where + ".slots." + it.key();
            int slot = data.findSlot(it.key());
            if (slot < 0) fail(slotWhere, "slot \"" + it.key() + "\" is not defined");
            requireObject(it.value(), slotWhere);
            for (auto tIt = it->begin(); tIt != it->end(); ++tIt) {
                const std::string& kind = tIt.key();
                std::string tWhere = slotWhere + "." + kind;
                const Json& keys = array(*it, kind.c_str(), slotWhere);
                double previous = 0;
                if (kind == "attachment") {
                    auto t = std::make_unique<AttachmentTimeline>(slot);
                    for (std::size_t k = 0; k < keys.size(); ++k) {
                        std::string kWhere = tWhere + "[" + std::to_string(k) + "]";
                        previous = keyTime(keys[k], previous, kWhere);
                        // A missing or null name is passed on as nullopt, the key that empties the
                        // slot. Names are not checked against the skins, since which skin is in
                        // use is decided on the skeleton.
                        t->addKey(previous, text(keys[k], "name", kWhere));
                    }
                    out.push_back(std::move(t));
                } else if (kind == "color") {
                    auto t = std::make_unique<ColorTimeline>(slot);
                    for (std::size_t k = 0; k < keys.size(); ++k) {
                        std::string kWhere = tWhere + "[" + std::to_string(k) + "]";
                        previous = keyTime(keys[k], previous, kWhere);
                        // Set afresh for each key, so a key without a colour is opaque white and
                        // does not carry over the one before it.
                        float rgba[4] = {1, 1, 1, 1};
                        color(keys[k], "color", rgba, kWhere);
                        t->addKey(previous, rgba[0], rgba[1], rgba[2], rgba[3], curve(keys[k], kWhere));
                    }
                    out.push_back(std::move(t));
                } else {
                    fail(tWhere, "unknown slot timeline");
                }
            }
        }
    }

    // Adds at most one timeline, holding the events of the whole animation in time order; an
    // animation without event keys gets none.
    void eventTimeline(const Json& anim, const SkeletonData& data, std::vector<std::unique_ptr<Timeline>>& out,
                       const std::string& where) const {
        const Json& keys = array(anim, "events", where);
        if (keys.empty()) return;
        auto t = std::make_unique<EventTimeline>();
        double previous = 0;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            std::string kWhere = where + ".events[" + std::to_string(k) + "]";
            previous = keyTime(keys[k], previous, kWhere);
            std::string eventName = name(keys[k], kWhere);
            // The key keeps this pointer, so the events section must be read first and the data
            // must outlive the keys.
            const EventData* declared = data.findEvent(eventName);
            if (!declared) fail(kWhere, "event \"" + eventName + "\" is not declared");
            Event e;
            e.data = declared;
            // Values that the key leaves out come from the declaration. If it declares 5, a key
            // without "int" fires with 5 and one with "int": 0 fires with 0.
            e.intValue = static_cast<int>(number(keys[k], "int", declared->intValue, -2147483647.0, 2147483647.0, kWhere));
            e.floatValue = number(keys[k], "float", declared->floatValue, -1e9, 1e9, kWhere);
            // An empty string in the key counts as given and replaces the declared text.
            e.stringValue = text(keys[k], "string", kWhere).value_or(declared->stringValue);
            t->addKey(previous, std::move(e));
        }
        out.push_back(std::move(t));
    }

    // A key's offsets move the named slots from their setup place; the others keep their order.
    std::vector<int> drawOrder(const Json& offsets, const SkeletonData& data, const std::string& where) const {
        // The result lists slot indices bottom to top. For four slots 0 to 3 and an offset of +2
        // on slot 0, place 2 takes slot 0, slots 1, 2 and 3 are left over, and the free places
        // take them in order: 1, 2, 0, 3.
        const int count = static_cast<int>(data.slots.size());
        // Here -1 marks a place that no moved slot has taken yet.
        std::vector<int> order(static_cast<std::size_t>(count), -1);
        std::vector<int> unchanged;
        // Walks the setup order once: slots passed over go to `unchanged`, and a moved slot is
        // stepped past when it is placed.
        int original = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            std::string oWhere = where + "[" + std::to_string(i) + "]";
            requireObject(offsets[i], oWhere);
            auto slotName = text(offsets[i], "slot", oWhere);
            if (!slotName) fail(oWhere, "missing \"slot\"");
            int slot = data.findSlot(*slotName);
            if (slot < 0) fail(oWhere, "slot \"" + *slotName + "\" is not defined");
            // Also catches a slot listed twice, because `original` is already past it after its
            // first entry.
            if (slot < original) fail(oWhere, "offsets not in slot order");
            while (original < slot) unchanged.push_back(original++);
            // The offset counts from the setup place. Its range of plus or minus the slot count
            // keeps the sum small, and the test below does the exact check.
            int target = original + static_cast<int>(number(offsets[i], "offset", 0, -count, count, oWhere));
            // Fails as well when two moved slots claim the same place.
            if (target < 0 || target >= count || order[static_cast<std::size_t>(target)] != -1) {
                fail(oWhere, "offset moves the slot out of the draw order");
            }
            order[static_cast<std::size_t>(target)] = original++;
        }
        while (original < count) unchanged.push_back(original++);
        // Filled from the top down because the leftovers are taken from the back of `unchanged`,
        // which preserves their relative order. Each offset entry uses up one place and one slot,
        // so free places and leftover slots are equal in number.
        for (int i = count - 1; i >= 0; --i) {
            if (order[static_cast<std::size_t>(i)] != -1) continue;
            if (unchanged.empty()) fail(where, "offsets leave the draw order incomplete");
            order[static_cast<std::size_t>(i)] = unchanged.back();
            unchanged.pop_back();
        }
        return order;
    }

    void drawOrderTimeline(const Json& anim, const SkeletonData& data, std::vector<std::unique_ptr<Timeline>>& out,
                           const std::string& where) const {
        // Both spellings of the member are read; when both are present "drawOrder" wins and the
        // other is ignored.
        const char* key = anim.contains("drawOrder") ? "drawOrder" : "draworder";
        const Json& keys = array(anim, key, where);
        if (keys.empty()) return;
        auto t = std::make_unique<DrawOrderTimeline>();
        double previous = 0;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            std::string kWhere = where + "." + key + "[" + std::to_string(k) + "]";
            previous = keyTime(keys[k], previous, kWhere);
            const Json& offsets = array(keys[k], "offsets", kWhere);
            // A key without offsets stands for the setup order and is stored as nullopt, so no
            // list of indices is built for it.
            if (offsets.empty()) t->addKey(previous, std::nullopt);
            else t->addKey(previous, drawOrder(offsets, data, kWhere + ".offsets"));
        }
        out.push_back(std::move(t));
    }

    // Comes last because its timelines refer to bones, slots and events by the indices and
    // pointers of finished lists.
    void animations(const Json& doc, SkeletonData& data) const {
        const Json& map = object(doc, "animations", "");
        for (auto it = map.begin(); it != map.end(); ++it) {
            std::string where = "animations." + it.key();
            requireObject(it.value(), where);
            std::vector<std::unique_ptr<Timeline>> timelines;
            boneTimelines(*it, data, timelines, where);
            slotTimelines(*it, data, timelines, where);
            eventTimeline(*it, data, timelines, where);
            drawOrderTimeline(*it, data, timelines, where);
            // Handing over the timelines by move makes the animation their sole owner; `timelines`
            // starts empty again for the next one.
            data.animations.push_back(std::make_unique<Animation>(it.key(), std::move(timelines)));
        }
    }

private:
    double scale_;
    std::string file_;
};

}  // namespace

// Throws Error on any fault found and otherwise returns the finished data as a shared pointer to
// const, so many skeletons can pose over one copy.
SkeletonDataPtr readSkeletonData(const std::string& text, double scale, std::string_view fileName) {
    // Made before the first check, because even a bad scale is reported through its fail().
    Reader reader(scale, fileName);
    // A scale of 0 would collapse all lengths, and a negative one would turn widths and bone
    // lengths negative after their range checks.
    if (!std::isfinite(scale) || scale <= 0) reader.fail("", "the reading scale is not a positive number");
    if (text.size() > kMaxDocumentBytes) {
        reader.fail("", "larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
    }
    // Counted on the raw text, so too deep a document is refused before the parser builds a tree
    // from it.
    if (nestingDepth(text) > kMaxDocumentDepth) {
        reader.fail("", "nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels");
    }
    // The last argument turns exceptions off: a syntax error gives a discarded value, which the
    // next line reports as an Error like other faults.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) reader.fail("", "not JSON");
    if (!doc.is_object()) reader.fail("", "not a skeleton document (no object at the top)");

    auto data = std::make_shared<SkeletonData>();
    if (auto header = doc.find("skeleton"); header != doc.end()) {
        // Stricter than object(): a header that is present but null fails here.
        if (!header->is_object()) reader.fail("skeleton", "not an object");
        // Goes through text to change from the parser's type to the engine's Value. If decoding
        // yields nothing, the header becomes a default Value and reading goes on.
        data->header = json::decode(header->dump()).value_or(Value());
    }
    // The order matters: slots look up bones, skins need the final number of slots, and animations
    // look up bones, slots and events.
    reader.bones(doc, *data);
    reader.slots(doc, *data);
    reader.skins(doc, *data);
    reader.events(doc, *data);
    reader.animations(doc, *data);
    return data;
}

}  // namespace nk::skeleton
