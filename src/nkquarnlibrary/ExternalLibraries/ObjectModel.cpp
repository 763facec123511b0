/*
 * Checks and converts the values that objects hold, and keeps types, conversions and classes by
 * name in one registry per runtime. A value to be stored, from `build` or from `Instance::set`,
 * passes through `accepted`, which converts it where the attribute asks for that and then lets
 * `isOfType` decide. Hooks installed with `addComputed` come before the stored values in `get` and
 * `set`, while `build` writes past them. Types and conversions are looked up at each check, so
 * they may be registered after the attributes that name them.
 */
#include "nkquarnlibrary/ExternalLibraries/ObjectModel.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace ObjectModel {

namespace {

struct Subtype {
    std::string base;
    std::function<bool(const nk::Value&)> valid;
};

struct Registry {
    std::map<std::string, Subtype> types;
    // Target type first, source type second: a conversion from string into number sits at
    // conversions["number"]["string"].
    std::map<std::string, std::map<std::string, std::function<nk::Value(const nk::Value&)>>> conversions;
    std::map<std::string, ClassPtr> classes;
};
Registry& registry() { return nk::rt().service<Registry>(); }

std::string plainTypeOf(const nk::Value& value) {
    switch (value.type()) {
        case nk::Value::Type::Nil: return "nil";
        case nk::Value::Type::Boolean: return "boolean";
        case nk::Value::Type::Number: return "number";
        case nk::Value::Type::String: return "string";
        case nk::Value::Type::Table: return "table";
        case nk::Value::Type::Function: return "function";
        case nk::Value::Type::Object: return "object";
    }
    return "nil";
}

}  // namespace

std::string typeNameOf(const nk::Value& value) {
    if (auto object = value.as<Instance>()) return object->classDef()->name();
    return plainTypeOf(value);
}

void registerType(const std::string& name, const std::string& base, std::function<bool(const nk::Value&)> valid) {
    registry().types[name] = {base, std::move(valid)};
}

void registerConversion(const std::string& type, const std::string& sourceType,
                        std::function<nk::Value(const nk::Value&)> convert) {
    registry().conversions[type][sourceType] = std::move(convert);
}

bool isOfType(const nk::Value& value, const std::string& type) {
    if (value.isNil()) return true;
    auto& reg = registry();
    if (auto sub = reg.types.find(type); sub != reg.types.end()) {
        // The base is checked first, so `valid` only sees values its base type allows, and no nil.
        // The recursion follows the chain of bases, which has to end in a built-in type or a class
        // name.
        return isOfType(value, sub->second.base) && sub->second.valid(value);
    }
    if (type == "number" || type == "string" || type == "boolean" || type == "table" || type == "function") {
        return plainTypeOf(value) == type;
    }
    // Any other name is taken for a class name and compared as text, so a name nobody declared
    // refuses everything but nil.
    auto object = value.as<Instance>();
    return object && object->classDef()->name() == type;
}

void ClassDef::addAttribute(Attribute attribute) {
    for (auto& existing : attributes_) {
        if (existing.name == attribute.name) {
            // Replacing in place keeps the attribute's position, and with it the order in which
            // `build` fills the object.
            existing = std::move(attribute);
            return;
        }
    }
    attributes_.push_back(std::move(attribute));
}

// The pointer reaches into the vector, so it is good only until the next `addAttribute`.
const Attribute* ClassDef::attribute(const std::string& name) const {
    for (const auto& a : attributes_)
        if (a.name == name) return &a;
    return nullptr;
}

void ClassDef::addComputed(const std::string& name, Computed computed) { computed_[name] = std::move(computed); }

const Computed* ClassDef::computed(const std::string& name) const {
    auto it = computed_.find(name);
    return it == computed_.end() ? nullptr : &it->second;
}

nk::Value ClassDef::accepted(const Attribute& attribute, nk::Value value) const {
    if (value.isNil()) return value;
    if (attribute.coerce && !isOfType(value, attribute.type)) {
        auto& conversions = registry().conversions;
        auto into = conversions.find(attribute.type);
        if (into != conversions.end()) {
            auto from = into->second.find(typeNameOf(value));
            if (from != into->second.end()) {
                std::string source = typeNameOf(value);
                value = from->second(value);
                // A value that does not convert fails the type as what it was.
                if (value.isNil()) {
                    throw nk::Error("Attribute '" + attribute.name + "' of class " + name_ + " must be of type " +
                                    attribute.type + " (got " + source + " that does not convert)");
                }
            }
        }
    }
    // A converted value is checked like any other, so a conversion into a subtype does not bypass
    // its validation. A value for which no conversion was found fails here too.
    if (!isOfType(value, attribute.type)) {
        throw nk::Error("Attribute '" + attribute.name + "' of class " + name_ + " must be of type " + attribute.type +
                        " (got " + typeNameOf(value) + ")");
    }
    return value;
}

InstancePtr ClassDef::build(const nk::TablePtr& values) {
    ClassPtr self = std::static_pointer_cast<ClassDef>(shared_from_this());
    InstancePtr object = factory_ ? factory_(self) : std::make_shared<Instance>(self);
    for (const auto& a : attributes_) {
        nk::Value v = values ? values->get(a.name) : nk::Value();
        // Attributes are filled in order of declaration, so a default function can read those
        // declared before its own. A false in the record counts as given; only nil brings in the
        // default.
        if (v.isNil()) v = a.defaultValue.isFunction() ? a.defaultValue.call1({nk::Value(object)}) : a.defaultValue;
        object->values_->set(a.name, accepted(a, v));
    }
    return object;
}

nk::Value Instance::get(const std::string& name) {
    if (const Computed* c = class_->computed(name); c && c->read) return c->read(*this);
    return values_->rawGet(name);
}

void Instance::set(const std::string& name, const nk::Value& value) {
    // A computed attribute without a write hook falls through to the stored attribute of that
    // name, if there is one.
    if (const Computed* c = class_->computed(name); c && c->write) {
        c->write(*this, value);
        return;
    }
    const Attribute* a = class_->attribute(name);
    if (!a) throw nk::Error("Cannot set '" + name + "': not an attribute of class " + class_->name());
    values_->rawSet(name, class_->accepted(*a, value));
}

ClassPtr declareClass(const std::string& name) {
    auto cls = std::make_shared<ClassDef>(name);
    // Objects of a replaced class keep the old definition through their own pointer: `isA` against
    // the new one fails, while `isOfType`, which compares names, still accepts them.
    registry().classes[name] = cls;
    nk::rt().setGlobal(name, nk::Value(cls));
    return cls;
}

ClassPtr findClass(const std::string& name) {
    auto& classes = registry().classes;
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

}  // namespace ObjectModel
