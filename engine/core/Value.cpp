/*
 * Implements the dynamic Value and the Table made of such values. Keys that extend the run 1..n go
 * to array_; other keys go to hashEntries_ in insertion order, with hashIndex_ or weakKeyIndex_
 * mapping a key to its place there. The raw methods work on this storage alone, while get(),
 * set(), next() and length() also involve the table's behaviour. Erasing a hash entry only marks
 * it, and inserting a new key may later compact the entries, which moves them and rebuilds both
 * indexes.
 */
#include "engine/core/Value.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace nk {

namespace {
// The as...() accessors return references, so their answers for a value of another kind need
// storage that outlives the call.
const std::string kEmptyString;
const TablePtr kNoTable;
const FunctionPtr kNoFunction;
const ObjectPtr kNoObject;
}  // namespace

// A null pointer leaves the Value nil, here and in the two constructors below, which is how an
// expired weak reference reads as nil in Slot::load().
Value::Value(TablePtr t) {
    if (t) v_ = std::move(t);
}
Value::Value(FunctionPtr f) {
    if (f) v_ = std::move(f);
}
Value::Value(ObjectPtr o) {
    if (o) v_ = std::move(o);
}

const std::string& Value::asString() const& {
    return isString() ? std::get<std::string>(v_) : kEmptyString;
}
const TablePtr& Value::asTable() const& { return isTable() ? std::get<TablePtr>(v_) : kNoTable; }
const FunctionPtr& Value::asFunction() const& {
    return isFunction() ? std::get<FunctionPtr>(v_) : kNoFunction;
}
const ObjectPtr& Value::asObject() const& {
    return isObject() ? std::get<ObjectPtr>(v_) : kNoObject;
}

Value Value::operator[](const Value& key) const {
    return isTable() ? asTable()->get(key) : Value();
}

Values Value::call(const Values& args) const {
    if (!isFunction()) throw std::runtime_error("attempt to call a " + toString() + " value");
    return asFunction()->fn(args);
}

// Keeps only the first result; a function that returns nothing gives nil.
Value Value::call1(const Values& args) const {
    Values r = call(args);
    return r.empty() ? Value() : r.front();
}

bool operator==(const Value& a, const Value& b) {
    // Kinds are never converted: the number 1 and the text "1" differ.
    if (a.v_.index() != b.v_.index()) return false;
    switch (a.type()) {
        case Value::Type::Nil: return true;
        case Value::Type::Boolean: return std::get<bool>(a.v_) == std::get<bool>(b.v_);
        case Value::Type::Number: return std::get<double>(a.v_) == std::get<double>(b.v_);
        case Value::Type::String: return std::get<std::string>(a.v_) == std::get<std::string>(b.v_);
        default: return a.identity() == b.identity();
    }
}

bool operator<(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.asNumber() < b.asNumber();
    if (a.isString() && b.isString()) return a.asString() < b.asString();
    throw std::runtime_error("attempt to compare " + a.toString() + " with " + b.toString());
}

// Null for nil, booleans, numbers and texts; the table code also uses this to tell which keys can
// be held weakly.
const void* Value::identity() const {
    switch (type()) {
        case Type::Table: return std::get<TablePtr>(v_).get();
        case Type::Function: return std::get<FunctionPtr>(v_).get();
        case Type::Object: return std::get<ObjectPtr>(v_).get();
        default: return nullptr;
    }
}

std::size_t Value::hash() const {
    switch (type()) {
        case Type::Nil: return 0;
        case Type::Boolean: return std::get<bool>(v_) ? 1 : 2;
        case Type::Number: {
            double d = std::get<double>(v_);
            if (d == 0) d = 0;  // +0 and -0 are one key
            return std::hash<double>{}(d);
        }
        // Must equal the hash ValueHash gives a string_view of the same characters, or field()
        // would miss keys stored as Values; the standard guarantees that it does.
        case Type::String: return std::hash<std::string>{}(std::get<std::string>(v_));
        default: return std::hash<const void*>{}(identity());
    }
}

const char* Value::kindName() const {
    switch (type()) {
        case Type::Nil: return "nil";
        case Type::Boolean: return "boolean";
        case Type::Number: return "number";
        case Type::String: return "string";
        case Type::Table: return "table";
        case Type::Function: return "function";
        case Type::Object: return "userdata";
    }
    return "userdata";
}

std::string Value::toString() const {
    char buf[64];
    switch (type()) {
        case Type::Nil: return "nil";
        case Type::Boolean: return std::get<bool>(v_) ? "true" : "false";
        case Type::Number: {
            double d = std::get<double>(v_);
            // Whole numbers below 1e15 print without fraction or exponent, so 3.0 gives "3"; the
            // bound also keeps the cast within long long. The rest take 14 significant digits: 0.5
            // gives "0.5" and 1e15 gives "1e+15".
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
                std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
            } else {
                std::snprintf(buf, sizeof buf, "%.14g", d);
            }
            return buf;
        }
        case Type::String: return std::get<std::string>(v_);
        case Type::Table: std::snprintf(buf, sizeof buf, "table: %p", identity()); return buf;
        case Type::Function: std::snprintf(buf, sizeof buf, "function: %p", identity()); return buf;
        case Type::Object:
            // A long type name is cut by snprintf to what fits in buf, 63 characters and the
            // terminator.
            std::snprintf(buf, sizeof buf, "%s: %p", asObject()->typeName().c_str(), identity());
            return buf;
    }
    return {};
}

FunctionPtr makeFunction(std::function<Values(const Values&)> fn, std::string name) {
    return std::make_shared<Function>(Function{std::move(fn), std::move(name)});
}

FunctionPtr makeFunction1(std::function<Value(const Values&)> fn, std::string name) {
    // The result list always has one element, even when fn returns nil.
    return makeFunction([fn = std::move(fn)](const Values& a) { return Values{fn(a)}; },
                        std::move(name));
}

Value get(const Value& table, std::string_view key) { return table.isTable() ? table.asTable()->field(key) : Value(); }

// ---- TableBehaviour -------------------------------------------------------

std::pair<Value, Value> TableBehaviour::next(Table& self, const Value& key) {
    // Goes to the raw walk because Table::next() would call straight back here whenever
    // hasOwnWalk() is true; length() below uses rawLength() for the same reason.
    return self.rawNext(key);
}
std::size_t TableBehaviour::length(Table& self) { return self.rawLength(); }

// ---- Table ----------------------------------------------------------------

TablePtr Table::list(std::initializer_list<Value> items) {
    auto t = make();
    // A nil item leaves no gap, since append() writes nothing for it: {1, nil, 3} becomes 1, 3 at
    // positions 1 and 2.
    for (const auto& v : items) t->append(v);
    return t;
}

TablePtr Table::list(const Values& items) {
    auto t = make();
    for (const auto& v : items) t->append(v);
    return t;
}

TablePtr Table::record(std::initializer_list<std::pair<Value, Value>> entries) {
    auto t = make();
    // A repeated key overwrites the earlier value but keeps its place, a nil value adds no entry,
    // and a nil key throws.
    for (const auto& [k, v] : entries) t->rawSet(k, v);
    return t;
}

Value Table::Slot::load() const {
    // weakType records which kind makeSlot() stored, so the casts from void return to the exact
    // pointer type. Once the referent is gone, lock() gives null and the result is nil.
    switch (weakType) {
        case Value::Type::Nil: return strong;
        case Value::Type::Table:
            return Value(std::static_pointer_cast<Table>(weak.lock()));
        case Value::Type::Function:
            return Value(std::static_pointer_cast<Function>(weak.lock()));
        case Value::Type::Object:
            return Value(std::static_pointer_cast<Object>(weak.lock()));
        default: return {};
    }
}

Table::Slot Table::makeSlot(const Value& v, bool weakSide) const {
    Slot s;
    if (!weakSide) {
        s.strong = v;
        return s;
    }
    switch (v.type()) {
        case Value::Type::Table: s.weak = v.asTable(); break;
        case Value::Type::Function: s.weak = v.asFunction(); break;
        case Value::Type::Object: s.weak = v.asObject(); break;
        // Texts, numbers and booleans have no shared owner to watch, so they are held strongly
        // even on the weak side, and weakType stays Nil.
        default: s.strong = v; return s;
    }
    s.weakType = v.type();
    // Kept beside the weak pointer so that compact() can index the key by address again.
    s.weakAddress = v.identity();
    return s;
}

bool Table::isArrayIndex(const Value& key, std::size_t& index) {
    if (!key.isNumber()) return false;
    double d = key.asNumber();
    // Only whole numbers from 1 to 1e12 qualify: 2.0 does, while 0, 2.5 and NaN do not. A true
    // answer does not mean the position lies in array_; callers compare it with the array's size.
    if (d < 1 || d != std::floor(d) || d > 1e12) return false;
    index = static_cast<std::size_t>(d);
    return true;
}

const std::size_t* Table::findEntry(const Value& key) const {
    // Weak keys are found by address, because a Value in hashIndex_ would keep them alive. The
    // entry found may be erased or have an expired key, so callers must check both.
    if (weakKeys() && key.identity()) {
        auto it = weakKeyIndex_.find(key.identity());
        return it == weakKeyIndex_.end() ? nullptr : &it->second;
    }
    auto it = hashIndex_.find(key);
    return it == hashIndex_.end() ? nullptr : &it->second;
}

std::size_t* Table::findEntry(const Value& key) {
    return const_cast<std::size_t*>(std::as_const(*this).findEntry(key));
}

const Table::Slot* Table::rawSlot(const Value& key) const {
    std::size_t i;
    if (isArrayIndex(key, i) && i <= array_.size()) return &array_[i - 1];
    const std::size_t* at = findEntry(key);
    if (!at) return nullptr;
    const Entry& e = hashEntries_[*at];
    // A new object can get the address of a dead key; without the expired() test it would read the
    // old object's value.
    if (!e.live || e.key.expired()) return nullptr;
    return &e.value;
}

Value Table::rawGet(const Value& key) const {
    const Slot* s = rawSlot(key);
    return s ? s->load() : Value();
}

void Table::rawSet(const Value& key, const Value& value) {
    if (key.isNil()) throw std::runtime_error("table index is nil");
    std::size_t i;
    if (isArrayIndex(key, i)) {
        if (i <= array_.size()) {
            array_[i - 1] = makeSlot(value, weakValues());
            // Clearing the last position also drops the holes before it: with {a, nil, c},
            // clearing position 3 leaves an array of size 1. Clearing a middle position just
            // leaves a hole.
            if (value.isNil() && i == array_.size()) {
                while (!array_.empty() && array_.back().load().isNil()) array_.pop_back();
            }
            return;
        }
        if (i == array_.size() + 1 && !value.isNil()) {
            if (std::size_t* at = findEntry(key)) {  // drop a hash copy of the same key
                hashEntries_[*at].live = false;
                hashEntries_[*at].value = Slot{};
                ++deadEntries_;
            }
            array_.push_back(makeSlot(value, weakValues()));
            migrateFromHash();
            return;
        }
    }
    if (std::size_t* at = findEntry(key)) {
        Entry& e = hashEntries_[*at];
        // The address matched but the old key is dead, so the entry takes a weak reference to the
        // new key.
        if (e.key.expired()) e.key = makeSlot(key, weakKeys());
        if (value.isNil()) {
            if (e.live) ++deadEntries_;
            e.live = false;
            e.value = Slot{};
        } else {
            // A revived entry keeps its old place in the walk: set a, set b, erase a, set a again,
            // and a still comes before b.
            if (!e.live) --deadEntries_;
            e.live = true;
            e.value = makeSlot(value, weakValues());
        }
        return;
    }
    if (value.isNil()) return;
    // Compaction happens only when a new key is added, so overwriting or erasing hash entries
    // during a walk does not move them. It needs more than 16 dead entries that are also over half
    // of the total: 17 of 33 compacts, 17 of 34 does not.
    if (deadEntries_ > 16 && deadEntries_ * 2 > hashEntries_.size()) compact();
    hashEntries_.push_back(Entry{makeSlot(key, weakKeys()), makeSlot(value, weakValues()), true});
    indexLastEntry(key);
}

void Table::makeRoom(const Value& key) {
    std::size_t i;
    if (key.isNil() || isArrayIndex(key, i) || findEntry(key)) return;
    // An erased entry: no walk or read sees it, and the field's first set revives it.
    hashEntries_.push_back(Entry{makeSlot(key, weakKeys()), Slot{}, false});
    // Counted as dead because the first set takes one off when it revives the entry. A compact()
    // before that set drops the reserved place, and the set then appends a new entry.
    ++deadEntries_;
    indexLastEntry(key);
}

void Table::indexLastEntry(const Value& key) {
    // The entry must already be at the back of hashEntries_, and this choice of index must match
    // the one in findEntry().
    if (weakKeys() && key.identity()) {
        weakKeyIndex_[key.identity()] = hashEntries_.size() - 1;
    } else {
        hashIndex_[key] = hashEntries_.size() - 1;
    }
}

void Table::migrateFromHash() {
    // Positions stored in the hash part move to the array once they join it.
    for (;;) {
        // If positions 3 and 2 were set first, both sit in the hash part; setting 1 starts the
        // array, then this loop pulls in 2 and 3 and stops at 4.
        Value k(static_cast<double>(array_.size() + 1));
        std::size_t* at = findEntry(k);
        if (!at || !hashEntries_[*at].live) return;
        Entry& e = hashEntries_[*at];
        array_.push_back(e.value);
        e.live = false;
        e.value = Slot{};
        ++deadEntries_;
    }
}

void Table::compact() {
    std::vector<Entry> kept;
    kept.reserve(hashEntries_.size() - deadEntries_);
    for (auto& e : hashEntries_) {
        // Drops erased entries and those whose weak key or value has expired, keeping the order of
        // the rest.
        if (e.live && !e.key.expired() && !(weakValues() && e.value.expired())) {
            kept.push_back(std::move(e));
        }
    }
    hashEntries_ = std::move(kept);
    // Entries have moved, so both indexes are rebuilt; pointers obtained from findEntry() are
    // invalid from here on.
    hashIndex_.clear();
    weakKeyIndex_.clear();
    for (std::size_t i = 0; i < hashEntries_.size(); ++i) {
        const Slot& k = hashEntries_[i].key;
        if (k.weakType != Value::Type::Nil) {
            weakKeyIndex_[k.weakAddress] = i;
        } else {
            hashIndex_[k.strong] = i;
        }
    }
    deadEntries_ = 0;
}

Value Table::get(const Value& key) {
    Value v = rawGet(key);
    // The behaviour is asked for holes and expired weak values as well, since all of them read as
    // nil.
    if (v.isNil() && behaviour_) return behaviour_->index(*this, key);
    return v;
}

Value Table::field(std::string_view key) {
    // A text is neither an array position nor weakly held, so hashIndex_ is the only place to
    // look.
    auto it = hashIndex_.find(key);
    if (it != hashIndex_.end()) {
        const Entry& e = hashEntries_[it->second];
        if (e.live && !e.key.expired()) return e.value.load();
    }
    return behaviour_ ? behaviour_->index(*this, Value(key)) : Value();
}

const Value& Table::view(const Value& key, Value& spare) {
    const Slot* s = rawSlot(key);
    // Only a strongly held, non-nil value can be lent in place. A weak one is locked into spare,
    // which then also keeps its referent alive for the caller.
    if (s && s->weakType == Value::Type::Nil && !s->strong.isNil()) return s->strong;
    spare = s ? s->load() : Value();
    if (spare.isNil() && behaviour_) spare = behaviour_->index(*this, key);
    return spare;
}

void Table::set(const Value& key, const Value& value) {
    // newIndex() sees only writes to keys that have no raw value; overwriting a present key goes
    // straight to the raw table.
    if (behaviour_ && rawGet(key).isNil() && behaviour_->newIndex(*this, key, value)) return;
    rawSet(key, value);
}

std::size_t Table::rawLength() const {
    std::size_t n = 0;
    // Whether each slot holds nil, without copying what it holds (a text would be copied).
    auto holdsNil = [](const Slot& s) { return s.weakType == Value::Type::Nil ? s.strong.isNil() : s.weak.expired(); };
    while (n < array_.size() && !holdsNil(array_[n])) ++n;
    return n;
}

std::size_t Table::length() {
    if (behaviour_ && behaviour_->hasOwnWalk()) return behaviour_->length(*this);
    return rawLength();
}

void Table::insert(std::size_t pos, const Value& v) {
    std::size_t n = rawLength();
    if (pos < 1 || pos > n + 1) throw std::runtime_error("bad argument #2 to 'insert' (position out of bounds)");
    // A nil would not extend the array, hence the placeholder. Inserting v at 2 in {a, b, c}
    // writes it at 4, then copies c to 4 and b to 3, and v lands at 2.
    rawSet(static_cast<double>(n + 1), Value(true));  // grow the array part
    for (std::size_t i = n + 1; i > pos; --i) array_[i - 1] = array_[i - 2];
    array_[pos - 1] = makeSlot(v, weakValues());
}

Value Table::remove(std::size_t pos) {
    std::size_t n = rawLength();
    if (n == 0) return {};
    if (pos == 0) pos = n;
    if (pos > n) return {};
    Value out = array_[pos - 1].load();
    // Removing position 1 of {a, b, c} copies b to 1 and c to 2, and clearing position 3 then
    // shortens the array.
    for (std::size_t i = pos; i < n; ++i) array_[i - 1] = array_[i];
    rawSet(static_cast<double>(n), Value());
    return out;
}

std::pair<Value, Value> Table::rawNext(const Value& key) const {
    std::size_t start = 0;  // next array position to look at (0-based)
    std::size_t hashStart = 0;
    std::size_t i;
    if (key.isNil()) {
        start = 0;
    } else if (const std::size_t* at = findEntry(key)) {
        start = array_.size();
        hashStart = *at + 1;
    } else if (isArrayIndex(key, i)) {
        // An array position; it may have been cleared (and the array shrunk) during the walk.
        start = i;
    } else {
        return {};
    }
    for (std::size_t p = start; p < array_.size(); ++p) {
        Value v = array_[p].load();
        if (!v.isNil()) return {Value(static_cast<double>(p + 1)), v};
    }
    for (std::size_t h = hashStart; h < hashEntries_.size(); ++h) {
        const Entry& e = hashEntries_[h];
        // Erased entries stay in the vector and weak ones may have expired; both are passed over,
        // so a returned pair has a non-nil value.
        if (!e.live || e.key.expired()) continue;
        Value v = e.value.load();
        if (v.isNil()) continue;
        return {e.key.load(), v};
    }
    return {};
}

std::pair<Value, Value> Table::next(const Value& key) {
    if (behaviour_ && behaviour_->hasOwnWalk()) return behaviour_->next(*this, key);
    return rawNext(key);
}

std::vector<std::pair<Value, Value>> Table::entries() {
    std::vector<std::pair<Value, Value>> out;
    // The list holds strong copies, so weakly held items stay alive as long as it does, and
    // changing the table does not affect it.
    forEach([&](const Value& k, const Value& v) { out.emplace_back(k, v); });
    return out;
}

// Decided by the walk, so a table left with only holes or expired weak values counts as empty.
bool Table::empty() { return next({}).first.isNil(); }

namespace {
// While a table is destroyed, the tables it held wait here instead of being
// destroyed inside its destructor; the outermost destructor releases them.
thread_local std::vector<TablePtr>* pendingTables = nullptr;
}  // namespace

Table::~Table() {
    std::vector<TablePtr> released;
    const bool outermost = pendingTables == nullptr;
    if (outermost) pendingTables = &released;
    auto hold = [](const Slot& s) {
        if (s.strong.isTable()) pendingTables->push_back(s.strong.asTable());
    };
    // The index holds copies of the keys; clearing it while the entries still own them destroys no
    // table here.
    hashIndex_.clear();
    for (const Slot& s : array_) hold(s);
    for (const Entry& e : hashEntries_) {
        hold(e.key);
        hold(e.value);
    }
    // Each directly held table now has an owner in the pending list, so these clears only lower
    // reference counts.
    array_.clear();
    hashEntries_.clear();
    if (!outermost) return;
    while (!released.empty()) {
        // Moved out and popped before the release, because the destructor run by reset() finds
        // pendingTables set and pushes its own tables onto this same vector.
        TablePtr last = std::move(released.back());
        released.pop_back();
        last.reset();
    }
    pendingTables = nullptr;
}

void Table::clear() {
    array_.clear();
    hashEntries_.clear();
    // Both indexes hold positions in hashEntries_, so they must be emptied with it; the weakness
    // and the behaviour stay.
    hashIndex_.clear();
    weakKeyIndex_.clear();
    deadEntries_ = 0;
}

}  // namespace nk
