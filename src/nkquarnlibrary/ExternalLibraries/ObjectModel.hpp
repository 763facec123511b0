#pragma once
// A small object-model kit: classes with typed attributes, defaults,
// conversions between types and type errors. Classes live in a per-runtime
// registry by name; objects are nk::Objects whose attributes are values.
//
// Types are named: "number", "string", "boolean", "table" (any record), a
// registered subtype of one of them (with its own validation), or a class
// name (an object of that class). An attribute value of no value always
// passes; any other value must be of the attribute's type.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace ObjectModel {

class ClassDef;
class Instance;
using ClassPtr = std::shared_ptr<ClassDef>;
using InstancePtr = std::shared_ptr<Instance>;

// The type name of a value as the kit's errors report it ("nil", "boolean",
// "number", "string", "table", "function", or an object's class name).
std::string typeNameOf(const nk::Value& value);

// Registers `name` as a subtype of a base type whose values `valid` accepts.
void registerType(const std::string& name, const std::string& base, std::function<bool(const nk::Value&)> valid);
// A conversion into `type` from values of `sourceType`; it gives no value
// when the source does not convert.
void registerConversion(const std::string& type, const std::string& sourceType,
                        std::function<nk::Value(const nk::Value&)> convert);
// Whether the value is of the type (no value always is).
bool isOfType(const nk::Value& value, const std::string& type);

struct Attribute {
    std::string name;
    std::string access = "rw";
    std::string type;
    // A value, or a function of the new object giving it.
    nk::Value defaultValue;
    // Values of another type go through the type's registered conversions.
    bool coerce = false;
};

// A computed attribute: read and write hooks installed by a class's user.
struct Computed {
    std::function<nk::Value(Instance&)> read;
    std::function<void(Instance&, const nk::Value&)> write;
};

class ClassDef : public nk::Object {
public:
    explicit ClassDef(std::string name) : name_(std::move(name)) {}
    std::string typeName() const override { return "class " + name_; }
    const std::string& name() const { return name_; }

    void addAttribute(Attribute attribute);
    const Attribute* attribute(const std::string& name) const;
    void addComputed(const std::string& name, Computed computed);
    const Computed* computed(const std::string& name) const;

    // Builds an object from a record: every attribute takes the record's
    // value of its name or else its default, converted when flagged, then
    // type-checked (a mismatch throws the type error). Other keys are ignored.
    InstancePtr build(const nk::TablePtr& values);
    // What `build` makes objects of (an Instance by default).
    void setFactory(std::function<InstancePtr(ClassPtr)> factory) { factory_ = std::move(factory); }

private:
    friend class Instance;
    nk::Value accepted(const Attribute& attribute, nk::Value value) const;

    std::string name_;
    std::vector<Attribute> attributes_;
    std::map<std::string, Computed> computed_;
    std::function<InstancePtr(ClassPtr)> factory_;
};

class Instance : public nk::Object {
public:
    explicit Instance(ClassPtr cls) : class_(std::move(cls)) {}
    std::string typeName() const override { return class_->name(); }
    const ClassPtr& classDef() const { return class_; }
    bool isA(const ClassDef& cls) const { return class_.get() == &cls; }

    // Attributes and computed attributes; writing any other name throws.
    nk::Value get(const std::string& name);
    void set(const std::string& name, const nk::Value& value);
    // The stored value only, without computed attributes.
    nk::Value raw(const std::string& name) const { return values_->rawGet(name); }

private:
    friend class ClassDef;
    ClassPtr class_;
    nk::TablePtr values_ = nk::Table::make();
};

// Declares a class (replacing one of the same name) and binds it to the
// global of that name.
ClassPtr declareClass(const std::string& name);
// The class of that name, or null.
ClassPtr findClass(const std::string& name);

}  // namespace ObjectModel
