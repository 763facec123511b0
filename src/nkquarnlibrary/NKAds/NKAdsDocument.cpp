/*
 * Copies the known fields of a decoded ads document into new tables and drops what has the wrong
 * kind. `read` runs one Reader over the three sections; each section method builds its own table
 * and relies on `take`, `object` and `strings` for the checks. A bad field is warned about and
 * left out while its siblings are kept, so one mistake does not cost the whole document. Lists are
 * cut at fixed limits, and free-form parts such as "networkParams" pass through whole.
 */
#include "nkquarnlibrary/NKAds/NKAdsDocument.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace NKAdsDocument {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// Any accepts whatever is present; it suits fields such as "debug", which NKAds tests only for
// truthiness.
enum class Kind { Number, String, Object, Any };

const char* kindText(Kind k) {
    switch (k) {
        case Kind::Number: return "a number";
        case Kind::String: return "a string";
        case Kind::Object: return "an object";
        case Kind::Any: break;
    }
    return "a value";
}

class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    // The field is given as a full path, for example "networks[2].weight", so that the entry can
    // be found in the document.
    void warn(const std::string& field, const std::string& what) {
        nk::rt().console().print(nk::warningText(
            "NKAds", "readDocument", source_ + ": field \"" + field + "\" " + what));
    }

    bool isKind(const Value& v, Kind k) {
        switch (k) {
            // NaN and infinity are refused, so weights, periods and other numbers that get through
            // are finite.
            case Kind::Number: return v.isNumber() && std::isfinite(v.asNumber());
            case Kind::String: return v.isString();
            case Kind::Object: return v.isTable();
            case Kind::Any: return true;
        }
        return false;
    }

    // Copies `name` of `from` into `to` when it is of kind `k`; warns otherwise.
    void take(const Value& from, const TablePtr& to, const char* name, Kind k, const std::string& path) {
        Value v = from[name];
        // An absent field is normal and passes without a warning. A "weight" holding the string
        // "5" is present but of the wrong kind, so it is warned about and not copied.
        if (v.isNil()) return;
        if (isKind(v, k)) {
            to->set(name, v);
        } else {
            warn(path + name, std::string("is not ") + kindText(k) + "; taken as absent");
        }
    }

    // The object at `name`, or null (warned when present but of another kind).
    TablePtr object(const Value& from, const char* name, const std::string& path) {
        Value v = from[name];
        if (v.isNil()) return nullptr;
        if (!v.isTable()) {
            warn(path + name, "is not an object; taken as absent");
            return nullptr;
        }
        return v.asTable();
    }

    // Strings of a list; other entries are left out with a warning.
    TablePtr strings(const Value& list, const std::string& path) {
        // The caller must already have checked that `list` is a table.
        auto out = Table::make();
        std::size_t n = 0;
        list.asTable()->forEach([&](const Value& key, const Value& v) {
            std::string at = path + "[" + key.toString() + "]";
            // The counter includes entries that are not strings. Warning only at the first entry
            // past the limit gives one message, however long the list is.
            if (++n > kMaxListEntries) {
                if (n == kMaxListEntries + 1) warn(path, "has too many entries; the rest are left out");
            } else if (v.isString()) {
                // Appending closes the gaps: when the second of three entries is dropped, the
                // others stand at 1 and 2.
                out->append(v);
            } else {
                warn(at, "is not a string; left out");
            }
        });
        return out;
    }

    // Returns nil when the section is absent or no object; otherwise a table holding only the
    // settings named below.
    Value configs(const Value& from) {
        auto in = object(from, "configs", "");
        if (!in) return {};
        auto out = Table::make();
        take(Value(in), out, "debug", Kind::Any, "configs.");
        if (auto banner = object(Value(in), "banner", "configs.")) {
            auto b = Table::make();
            take(Value(banner), b, "cyclingPeriod", Kind::Number, "configs.banner.");
            // Set even when the period was absent or dropped, so the banner mediation may receive
            // an empty table.
            out->set("banner", b);
        }
        if (auto inter = object(Value(in), "interstitial", "configs.")) {
            auto i = Table::make();
            take(Value(inter), i, "cutOffTimer", Kind::Number, "configs.interstitial.");
            take(Value(inter), i, "showAfterCalls", Kind::Number, "configs.interstitial.");
            out->set("interstitial", i);
        }
        // Unlike the two settings above, this object is handed on whole, without a check of its
        // fields.
        if (auto video = object(Value(in), "incentivizedInterstitial", "configs.")) out->set("incentivizedInterstitial", video);
        return out;
    }

    // Nil means the record was no table. A table gives a record even when none of its fields could
    // be used.
    Value network(const Value& in, const std::string& path) {
        if (!in.isTable()) {
            warn(path, "is not an object; left out");
            return {};
        }
        auto out = Table::make();
        take(in, out, "name", Kind::String, path + ".");
        Value type = in["type"];
        // Without a type list the record is still kept, but `applyDocument` then adds it to no
        // mediation.
        if (type.isTable()) {
            out->set("type", strings(type, path + ".type"));
        } else if (!type.isNil()) {
            warn(path + ".type", "is not a list; taken as absent");
        }
        for (const char* flag : {"enabled", "cache"}) take(in, out, flag, Kind::Any, path + ".");
        take(in, out, "networkParams", Kind::Object, path + ".");
        take(in, out, "incentivizedParams", Kind::Any, path + ".");
        for (const char* number : {"weight", "bannerWeight", "bannerBackfillPriority", "interstitialWeight",
                                   "interstitialBackfillPriority", "incentivizedInterstitialWeight",
                                   "incentivizedInterstitialBackfill", "moreGamesWeight"}) {
            take(in, out, number, Kind::Number, path + ".");
        }
        return out;
    }

    // Both an object and a list are accepted. The original keys appear only in warnings: records
    // under "a" and "b" come out at positions 1 and 2.
    Value networks(const Value& from) {
        Value in = from["networks"];
        if (in.isNil()) return {};
        if (!in.isTable()) {
            warn("networks", "is not an object or a list; taken as absent");
            return {};
        }
        auto out = Table::make();
        std::size_t n = 0;
        in.asTable()->forEach([&](const Value& key, const Value& v) {
            // Records that turn out unusable count towards the limit too, as the counter moves
            // before they are read.
            if (++n > kMaxNetworks) {
                if (n == kMaxNetworks + 1) warn("networks", "has too many records; the rest are left out");
                return;
            }
            Value record = network(v, "networks[" + key.toString() + "]");
            if (record.isTable()) out->append(record);
        });
        return out;
    }

    // Nil for anything but a table, which makes `types` leave the screen out.
    Value screen(const Value& in, const std::string& path) {
        if (!in.isTable()) {
            warn(path, "is not an object; left out");
            return {};
        }
        auto out = Table::make();
        take(in, out, "prob", Kind::Number, path + ".");
        take(in, out, "initialLoadPriority", Kind::Number, path + ".");
        take(in, out, "ignoreCutOff", Kind::Any, path + ".");
        Value list = in["networks"];
        if (list.isTable()) {
            auto names = Table::make();
            std::size_t n = 0;
            list.asTable()->forEach([&](const Value& key, const Value& v) {
                std::string at = path + ".networks[" + key.toString() + "]";
                // Entries past the limit are dropped here without a warning.
                if (++n > kMaxListEntries) return;
                // A network may be given as a bare name or as a record with its own weight and
                // priority for this screen. Each form is kept as it came, so the resulting list
                // can mix strings and tables.
                if (v.isString()) {
                    names->append(v);
                } else if (v.isTable() && v["name"].isString()) {
                    auto entry = Table::make();
                    take(v, entry, "name", Kind::String, at + ".");
                    take(v, entry, "interstitialWeight", Kind::Number, at + ".");
                    take(v, entry, "interstitialBackfillPriority", Kind::Number, at + ".");
                    names->append(entry);
                } else {
                    warn(at, "is neither a name nor a record with a name; left out");
                }
            });
            out->set("networks", names);
        } else if (!list.isNil()) {
            warn(path + ".networks", "is not a list; taken as absent");
        }
        return out;
    }

    Value types(const Value& from) {
        auto in = object(from, "types", "");
        if (!in) return {};
        auto out = Table::make();
        if (auto screens = object(Value(in), "interstitials", "types.")) {
            auto s = Table::make();
            std::size_t n = 0;
            screens->forEach([&](const Value& key, const Value& v) {
                // Screens are identified by name, so entries with numeric keys are passed over and
                // do not count towards the limit.
                if (!key.isString()) return;
                if (++n > kMaxScreens) {
                    if (n == kMaxScreens + 1) warn("types.interstitials", "has too many screens; the rest are left out");
                    return;
                }
                Value record = screen(v, "types.interstitials." + key.asString());
                // Each screen stays under its own name, whereas network records are renumbered.
                if (record.isTable()) s->set(key, record);
            });
            out->set("interstitials", s);
        }
        return out;
    }

private:
    // A reference, so the string must outlive the Reader; in `read` it is the caller's argument
    // and lasts for the whole call.
    const std::string& source_;
};

}  // namespace

// Gives a table in every case, an empty one when `decoded` is no table. A section that could not
// be read is nil and fails the `isTable` tests in `applyDocument`, which then skips it.
Value read(const Value& decoded, const std::string& source) {
    Reader reader(source);
    auto out = Table::make();
    if (!decoded.isTable()) return out;
    out->set("configs", reader.configs(decoded));
    out->set("networks", reader.networks(decoded));
    out->set("types", reader.types(decoded));
    return out;
}

}  // namespace NKAdsDocument
