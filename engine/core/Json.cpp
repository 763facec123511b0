#include "engine/core/Json.hpp"

#include <cmath>

namespace nk::json {

nlohmann::json toJson(const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil: return nullptr;
        case Value::Type::Boolean: return v.asBool();
        case Value::Type::Number: {
            double d = v.asNumber();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) {
                return static_cast<long long>(d);
            }
            return d;
        }
        case Value::Type::String: return v.asString();
        case Value::Type::Table: {
            const TablePtr& t = v.asTable();
            auto entries = t->entries();
            std::size_t n = t->length();
            if (n > 0 && n == entries.size()) {
                nlohmann::json arr = nlohmann::json::array();
                for (std::size_t i = 1; i <= n; ++i) arr.push_back(toJson(t->get(double(i))));
                return arr;
            }
            nlohmann::json obj = nlohmann::json::object();
            for (const auto& [k, val] : entries) {
                if (val.isFunction() || val.isObject()) continue;
                if (k.isString() || k.isNumber()) obj[k.toString()] = toJson(val);
            }
            return obj;
        }
        default: return nullptr;
    }
}

Value fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return {};
        case nlohmann::json::value_t::boolean: return j.get<bool>();
        case nlohmann::json::value_t::number_integer: return static_cast<double>(j.get<long long>());
        case nlohmann::json::value_t::number_unsigned:
            return static_cast<double>(j.get<unsigned long long>());
        case nlohmann::json::value_t::number_float: return j.get<double>();
        case nlohmann::json::value_t::string: return j.get<std::string>();
        case nlohmann::json::value_t::array: {
            auto t = Table::make();
            double i = 1;
            for (const auto& e : j) t->rawSet(i++, fromJson(e));
            return t;
        }
        case nlohmann::json::value_t::object: {
            auto t = Table::make();
            for (auto it = j.begin(); it != j.end(); ++it) t->rawSet(it.key(), fromJson(it.value()));
            return t;
        }
        default: return {};
    }
}

std::string encode(const Value& v, bool pretty) {
    return toJson(v).dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Value> decode(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return fromJson(j);
}

}  // namespace nk::json
