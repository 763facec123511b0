/*
 * Converts between Value records and JSON text. Encoding copies the record into a nlohmann
 * document by recursion and dumps it; decoding feeds the parser's events to Builder, which
 * assembles the tables directly. Both stop at kMaxDepth, where encoding throws and decoding
 * returns nothing.
 */
#include "engine/core/Json.hpp"

#include <cmath>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Error.hpp"

namespace nk::json {

namespace {

[[noreturn]] void tooDeep() {
    throw Error("json: the record is nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

// depth counts the tables around v. It is checked before a table is read, so a table that contains
// itself ends in an error and not in endless recursion.
nlohmann::json toJson(const Value& v, std::size_t depth) {
    switch (v.type()) {
        case Value::Type::Nil: return nullptr;
        case Value::Type::Boolean: return v.asBool();
        case Value::Type::Number: {
            double d = v.asNumber();
            // Whole numbers below 9e15 in size go out as integers, so 3.0 is written as 3. The
            // finite test and the bound also keep the cast within long long.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) {
                return static_cast<long long>(d);
            }
            return d;
        }
        case Value::Type::String: return v.asString();
        case Value::Type::Table: {
            if (depth >= kMaxDepth) tooDeep();
            const TablePtr& t = v.asTable();
            auto entries = t->entries();
            std::size_t n = t->length();
            // A table is a list only when its length covers all its entries: keys 1, 2, 3 give an
            // array, while 1, 2 and "name" give an object. An empty table becomes an object, even
            // one decoded from [].
            if (n > 0 && n == entries.size()) {
                nlohmann::json arr = nlohmann::json::array();
                for (std::size_t i = 1; i <= n; ++i) arr.push_back(toJson(t->get(double(i)), depth + 1));
                return arr;
            }
            nlohmann::json obj = nlohmann::json::object();
            for (const auto& [k, val] : entries) {
                // Only members are dropped; in an array a function or object becomes null through
                // the default case, so later elements keep their places.
                if (val.isFunction() || val.isObject()) continue;
                if (k.isString() || k.isNumber()) obj[k.toString()] = toJson(val, depth + 1);
            }
            return obj;
        }
        default: return nullptr;
    }
}

// Builds the record while the parser walks the text, on a stack of its own,
// so neither the parser nor the builder recurses.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<Value> result;

    bool null() override { return add({}); }
    bool boolean(bool b) override { return add(b); }
    bool number_integer(number_integer_t n) override { return add(static_cast<double>(n)); }
    bool number_unsigned(number_unsigned_t n) override { return add(static_cast<double>(n)); }
    bool number_float(number_float_t n, const string_t&) override { return add(n); }
    bool string(string_t& s) override { return add(std::move(s)); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& k) override {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() override {
        // Members enter in key order, as a parsed document's object holds them.
        auto t = Table::make();
        for (auto& [k, v] : open_.back().members) t->rawSet(k, v);
        // The finished level is popped before add runs, so the table lands in its parent, or in
        // result when no level is left.
        open_.pop_back();
        return add(std::move(t));
    }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override {
        TablePtr list = std::move(open_.back().list);
        open_.pop_back();
        return add(std::move(list));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Open {
        TablePtr list;  // arrays
        double next = 1;
        std::map<std::string, Value> members;  // objects
        std::string key;
    };

    bool open(bool isArray) {
        // Returning false makes the parser stop, so decode gives nothing for a text nested too
        // deep.
        if (open_.size() >= kMaxDepth) return false;
        open_.push_back({isArray ? Table::make() : nullptr, 1, {}, {}});
        return true;
    }
    bool add(Value v) {
        if (open_.empty()) {
            result = std::move(v);
        } else if (Open& top = open_.back(); top.list) {
            top.list->rawSet(top.next++, v);
        } else {
            top.members[top.key] = std::move(v);
        }
        return true;
    }

    std::vector<Open> open_;
};

}  // namespace

std::string encode(const Value& v, bool pretty) {
    // The replace handler turns invalid UTF-8 in a text into U+FFFD, where the default strict
    // handler would throw.
    return toJson(v, 0).dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Value> decode(const std::string& text) {
    Builder builder;
    if (!nlohmann::json::sax_parse(text, &builder)) return std::nullopt;
    return std::move(builder.result);
}

}  // namespace nk::json
