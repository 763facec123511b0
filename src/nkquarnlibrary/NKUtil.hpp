#pragma once
// General utilities: default callbacks, the seeding of the one random
// generator, text forms of values, a record printer, partial application, a
// protected call, build-dependent keys, file existence and copying, reference
// points as anchors, and a few small functions.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/Value.hpp"

namespace NKUtil {

// The runtime's do-nothing and identity routines (one Function each per runtime).
const nk::FunctionPtr& kfEmpty();
const nk::FunctionPtr& kfIdentity();

// Without a seed: the run's fixed seed when it was started with one (--seed),
// otherwise the wall-clock rule of seedFromWallClock. Then five draws are discarded.
void setRandomSeed(std::optional<std::uint64_t> seed = std::nullopt);
// The ten lowest-order digits of the millisecond clock, in reverse order.
std::uint64_t seedFromWallClock(double secondsSinceEpoch);

// A text value in double quotes; anything else in its general text form.
std::string injectiveToString(const nk::Value& value);

struct PrintTableOptions {
    std::optional<int> maxDepth;           // nesting depth beyond which records are not opened
    std::vector<nk::Value> skipKeys;       // keys whose record values are not opened
    std::vector<nk::TablePtr> skipValues;  // records that are not opened
    int indentSize = 4;                    // spaces per indent level; negative counts as 0
    std::optional<std::string> customIndent;  // indent unit in place of the spaces
    bool printChildren = false;            // also walk positions 1..numChildren
    bool dontPrintNonChildren = false;     // skip the walk over the record's keys
};
// Prints the value on the console, in messages of at most 7000 text fragments;
// repeated and cyclic records print once.
void printTable(const nk::Value& value, const PrintTableOptions& options = {});

// A function calling `f` with `bound` followed by its own arguments.
nk::FunctionPtr bind(const nk::Value& f, nk::Values bound);

// Calls f(args...); a failure becomes the runtime event "unhandledError"
// (errorMessage, stackTrace) and nothing is returned.
nk::Values safeCall(const nk::Value& f, const nk::Values& args = {});
// The same for a C++ routine; false after a reported failure.
bool safeCall(const std::function<void()>& f, const std::string& name = "safeCall");

// Readable names when `debug` of `configNK` was set as NKUtil loaded; small
// numbers, unique per group, otherwise.
nk::Value newKeyGroup(const nk::Value& name);
nk::Value newKey(const nk::Value& name, const nk::Value& group = {});

bool doesFileExist(const std::string& name, nk::Directory directory);

// The outcomes of copyFile: nothing, 1, false and 2 in the library's terms.
enum class CopyOutcome { NoSource, TargetKept, Failed, Copied };
nk::Value toValue(CopyOutcome outcome);
// Copies through a temporary file in the target's directory that is renamed
// into place, so a failed copy leaves the target as it was.
CopyOutcome copyFile(const std::string& srcName, nk::Directory srcPath, const std::string& dstName,
                     nk::Directory dstPath, bool overwrite);

// The platform's nine reference points.
enum class ReferencePoint { Center, TopCenter, BottomCenter, CenterLeft, CenterRight, TopLeft, TopRight, BottomLeft, BottomRight };
struct Anchor {
    double anchorX;
    double anchorY;
};
Anchor convertReferencePointConstantsToAnchor(ReferencePoint point);
// The platform's name of a reference point ("CenterReferencePoint", ...), the
// key of the global map `anchorForReferencePoint`.
const char* referencePointName(ReferencePoint point);
// The anchor of a reference point given by its platform name; nothing for any other value.
std::optional<Anchor> anchorOfReferencePointName(const nk::Value& name);
// Does nothing.
void convertReferenceToAnchor(const nk::Value& object, ReferencePoint point);

// The smallest number of the list, searching from 10000.
double minElement(const nk::TablePtr& list);
// "YYYY-MM-DDTHH:MM:SS[.fff](Z|+HH[:]MM|-HH[:]MM)" read as local time; nothing when malformed.
std::optional<double> makeTimeStamp(const std::string& text);

// Copies of the shapes (sharing their sub-records), each with `filter` set.
std::vector<nk::TablePtr> setCollisionFilterForShapes(const nk::Value& filter,
                                                      const std::vector<nk::TablePtr>& shapes);

// The dotted path that `path` names relative to the module loaded as `origin`.
std::string relativePath(const std::string& path, const std::string& origin);

// Load-time work of the module (after NKMath loaded): seeds once, fixes the
// key mode and defines the global values.
void load();

}  // namespace NKUtil
