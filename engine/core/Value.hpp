#pragma once
// nk::Value / nk::Table: the dynamic record of the library.
//
// Reference semantics like the scripting tables the library was designed
// around: copying a Value that holds a table copies the reference. A table has
// an array part (positions 1..n) and an insertion-ordered hash part, so walks
// are reproducible. Used only where records are open-ended: parameter records,
// styles, configuration, JSON documents, notification arguments.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Numbers.hpp"

namespace nk {

class Table;
class Value;
struct Function;
using TablePtr = std::shared_ptr<Table>;
using FunctionPtr = std::shared_ptr<Function>;
using Values = std::vector<Value>;

// Base of every typed object a Value can carry (display objects, timers, ...).
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual std::string typeName() const { return "object"; }
};
using ObjectPtr = std::shared_ptr<Object>;

class Value {
public:
    enum class Type { Nil, Boolean, Number, String, Table, Function, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(long long n) : v_(static_cast<double>(n)) {}
    Value(unsigned n) : v_(static_cast<double>(n)) {}
    Value(unsigned long n) : v_(static_cast<double>(n)) {}
    Value(double n) : v_(n) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(TablePtr t);
    Value(FunctionPtr f);
    Value(ObjectPtr o);
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNil() const { return v_.index() == 0; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isTable() const { return type() == Type::Table; }
    bool isFunction() const { return type() == Type::Function; }
    bool isObject() const { return type() == Type::Object; }
    // Truth as the library tests it: only nil and false are false.
    bool truthy() const { return !isNil() && !(isBoolean() && !std::get<bool>(v_)); }
    explicit operator bool() const { return truthy(); }

    bool asBool() const { return isBoolean() && std::get<bool>(v_); }
    double asNumber(double fallback = 0) const { return isNumber() ? std::get<double>(v_) : fallback; }
    // The number without its fraction; the fallback also for a number no int can hold.
    int asInt(int fallback = 0) const {
        return isNumber() ? toInteger<int>(std::get<double>(v_), Fraction::Truncate).value_or(fallback) : fallback;
    }
    // On a temporary Value these return by value, so `const auto& t = f().asTable();`
    // never dangles.
    const std::string& asString() const&;
    std::string asString() && { return static_cast<const Value&>(*this).asString(); }
    std::string asString(std::string_view fallback) const { return isString() ? asString() : std::string(fallback); }
    const TablePtr& asTable() const&;
    TablePtr asTable() && { return static_cast<const Value&>(*this).asTable(); }
    const FunctionPtr& asFunction() const&;
    FunctionPtr asFunction() && { return static_cast<const Value&>(*this).asFunction(); }
    const ObjectPtr& asObject() const&;
    ObjectPtr asObject() && { return static_cast<const Value&>(*this).asObject(); }
    // The text itself, to write into its storage or move it out; null when this is not a text.
    std::string* text() { return std::get_if<std::string>(&v_); }
    template <class T>
    std::shared_ptr<T> as() const {
        return isObject() ? std::dynamic_pointer_cast<T>(asObject()) : nullptr;
    }

    // Table access through a Value: nil for anything that is not a table.
    Value operator[](const Value& key) const;
    Values call(const Values& args = {}) const;
    Value call1(const Values& args = {}) const;

    // Identity for tables, functions and objects; value equality otherwise.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }
    // The scripting language's less-than for numbers and strings.
    friend bool operator<(const Value& a, const Value& b);

    const void* identity() const;  // address of the referenced entity, or null
    std::size_t hash() const;
    std::string toString() const;  // general text form ("table: 0x...", "3", "abc")
    // The kind as the library's messages name it: "nil", "boolean", "number",
    // "string", "table", "function", "userdata".
    const char* kindName() const;

private:
    std::variant<std::monostate, bool, double, std::string, TablePtr, FunctionPtr, ObjectPtr> v_;
};

// Hash and equality that also take a text for a string key, so that a field is
// found by its name without building a Value of it.
struct ValueHash {
    using is_transparent = void;
    std::size_t operator()(const Value& v) const { return v.hash(); }
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
struct ValueEqual {
    using is_transparent = void;
    bool operator()(const Value& a, const Value& b) const { return a == b; }
    bool operator()(const Value& a, std::string_view b) const { return a.isString() && a.asString() == b; }
    bool operator()(std::string_view a, const Value& b) const { return (*this)(b, a); }
};

// A callable Value. Arguments and results are lists; absent trailing values
// are simply missing.
struct Function {
    std::function<Values(const Values&)> fn;
    std::string name;
};
FunctionPtr makeFunction(std::function<Values(const Values&)> fn, std::string name = {});
// Convenience for callbacks that return at most one value.
FunctionPtr makeFunction1(std::function<Value(const Values&)> fn, std::string name = {});
inline const Value& arg(const Values& args, std::size_t i) {
    static const Value nil;
    return i < args.size() ? args[i] : nil;
}

// Custom behaviour of a table: read-through, write interception and its own
// walk (proxies and lazy tables).
class TableBehaviour {
public:
    virtual ~TableBehaviour() = default;
    // Called when the raw table holds no value at the key.
    virtual Value index(Table& self, const Value& key) { (void)self; (void)key; return {}; }
    // Return true when the write was handled and must not reach the raw table.
    virtual bool newIndex(Table& self, const Value& key, const Value& value) {
        (void)self; (void)key; (void)value; return false;
    }
    // Own iteration: the entry after `key` (nil key: the first); nil key back when done.
    virtual bool hasOwnWalk() const { return false; }
    virtual std::pair<Value, Value> next(Table& self, const Value& key);
    virtual std::size_t length(Table& self);
};

class Table : public std::enable_shared_from_this<Table> {
public:
    enum class Weakness { None, Values, Keys };

    explicit Table(Weakness w = Weakness::None) : weakness_(w) {}
    // Takes nested tables apart in a loop, so a deep chain cannot exhaust the stack.
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    static TablePtr make(Weakness w = Weakness::None) { return std::make_shared<Table>(w); }
    // A list of values at positions 1..n.
    static TablePtr list(std::initializer_list<Value> items);
    static TablePtr list(const Values& items);
    // A record from key/value pairs, in the given order.
    static TablePtr record(std::initializer_list<std::pair<Value, Value>> entries);

    // Reads and writes go through the behaviour when there is one.
    Value get(const Value& key);
    void set(const Value& key, const Value& value);
    Value rawGet(const Value& key) const;
    void rawSet(const Value& key, const Value& value);
    // Makes the place of a field not set yet (it stays absent), so that its
    // first set allocates nothing: an object built ahead of its use.
    void makeRoom(const Value& key);
    // What `get` answers, read in place so that a text is not copied: valid
    // until the table changes. `spare` holds what the table cannot lend (a
    // weakly held value, its behaviour's answer); the answer may be `spare`.
    const Value& view(const Value& key, Value& spare);
    Value operator[](const Value& key) { return get(key); }
    // `get` of a text key, found without building a Value of it.
    Value field(std::string_view key);
    bool has(const Value& key) { return !get(key).isNil(); }

    // Length: the last position before the first gap.
    std::size_t length();
    std::size_t rawLength() const;
    void append(const Value& v) { rawSet(static_cast<double>(rawLength() + 1), v); }
    void insert(std::size_t pos, const Value& v);  // shifts up, 1-based
    Value remove(std::size_t pos);                 // shifts down, 1-based; 0 = last

    // Walk: array part first, then the hash part in insertion order.
    std::pair<Value, Value> next(const Value& key);
    std::pair<Value, Value> rawNext(const Value& key) const;
    template <class F>
    void forEach(F&& f) {  // f(key, value); writes to existing keys are allowed
        for (auto kv = next({}); !kv.first.isNil(); kv = next(kv.first)) f(kv.first, kv.second);
    }
    std::vector<std::pair<Value, Value>> entries();
    bool empty();
    void clear();

    Weakness weakness() const { return weakness_; }
    void setBehaviour(std::shared_ptr<TableBehaviour> b) { behaviour_ = std::move(b); }
    const std::shared_ptr<TableBehaviour>& behaviour() const { return behaviour_; }

private:
    struct Slot {
        Value strong;
        std::weak_ptr<void> weak;  // weakly held side, when the table is weak
        Value::Type weakType = Value::Type::Nil;
        const void* weakAddress = nullptr;
        Value load() const;
        bool expired() const { return weakType != Value::Type::Nil && weak.expired(); }
    };
    Slot makeSlot(const Value& v, bool weakSide) const;
    // The slot holding the value under `key`; null when there is none.
    const Slot* rawSlot(const Value& key) const;
    bool weakKeys() const { return weakness_ == Weakness::Keys; }
    bool weakValues() const { return weakness_ == Weakness::Values; }
    static bool isArrayIndex(const Value& key, std::size_t& index);
    void migrateFromHash();

    Weakness weakness_;
    std::shared_ptr<TableBehaviour> behaviour_;
    std::vector<Slot> array_;  // positions 1..n; a nil element marks a hole
    // Hash part: insertion-ordered entries with an index; erased entries are
    // tombstoned (key kept, value nil) so walks stay stable during writes.
    struct Entry {
        Slot key;
        Slot value;
        bool live = true;
    };
    std::size_t* findEntry(const Value& key);
    const std::size_t* findEntry(const Value& key) const;
    void indexLastEntry(const Value& key);
    void compact();
    std::vector<Entry> hashEntries_;
    std::unordered_map<Value, std::size_t, ValueHash, ValueEqual> hashIndex_;  // strongly held keys
    std::unordered_map<const void*, std::size_t> weakKeyIndex_;       // weakly held keys
    std::size_t deadEntries_ = 0;
};

// The deepest nesting of records that decoding, encoding and copying accept,
// so no walk over a record can exhaust the stack.
inline constexpr std::size_t kMaxTableDepth = 256;

// Shorthands for building records in C++.
inline TablePtr newTable() { return Table::make(); }
Value get(const Value& table, std::string_view key);

}  // namespace nk
