/*
 * Turns a JSON document of collision outlines into shape tables at a requested scale. A request
 * takes the stored bodies, which are read and checked on first use and then kept as a service of
 * the runtime, scales a copy of them, checks that copy again and wraps it in a record with two
 * lookup functions. Faults in the file or in a scaled outline end in refuse, which does not
 * return, so the code after a check can rely on the structure it proved. The stored bodies must
 * stay unscaled, since every later table starts from them.
 */
#include "assets/ScreenGame/GameShapes.hpp"

#include <cmath>
#include <memory>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/physics/BodyPart.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace GameShapes {

namespace {

// Resolved against the resource directory, both for reading and for the file name shown in
// messages.
constexpr const char* kFile = "assets/ScreenGame/Game-shapes.json";
constexpr std::size_t kMaxDocumentBytes = 256 * 1024;
constexpr std::size_t kMaxBodies = 256, kMaxPartsPerBody = 16;
constexpr double kMaxScale = 16;

// Does not return, so callers need no error path after it. The reason is written to follow the
// quoted file name, as in "cannot be read: ...".
[[noreturn]] void refuse(const std::string& fileName, const std::string& why) {
    nk::stop("Game-shapes", "physicsData", "the shape data '" + fileName + "' " + why);
}

// Every fixture of every body must become a part as the physics layer reads it.
void checkBodies(const nk::TablePtr& bodies, const std::string& fileName, const std::string& at) {
    // Stops at the first fault met. The text in at goes between the part number and the fault; it
    // is empty for the file's own numbers and names the scale for scaled ones.
    bodies->forEach([&](const nk::Value& name, const nk::Value& fixtures) {
        std::string shape = "shape " + nk::json::encode(name);
        if (!name.isString()) refuse(fileName, "names a " + shape + " that is not a text");
        const nk::TablePtr* list = fixtures.isTable() ? &fixtures.asTable() : nullptr;
        std::size_t n = list ? (*list)->length() : 0;
        // Comparing the entry count with the length rejects lists that also carry other keys: two
        // parts plus one named field give length 2 but 3 entries. The loop below can then reach
        // everything in the list by index.
        if (!list || n == 0 || n > kMaxPartsPerBody || (*list)->entries().size() != n) {
            refuse(fileName, shape + " must be a list of 1 to " + std::to_string(kMaxPartsPerBody) + " part records");
        }
        for (std::size_t i = 1; i <= n; ++i) {
            nk::physics::BodyPart part;
            // Only the fault matters here; the part that was read is dropped, and the records
            // themselves stay as they are.
            if (auto fault = nk::physics::readBodyPart((*list)->get(static_cast<double>(i)), part)) {
                refuse(fileName, shape + " part " + std::to_string(i) + at + ": " + *fault);
            }
        }
    });
}

// The outlines as the data file holds them, read once per runtime.
struct StoredOutlines {
    // Null until the first successful read, which is how storedBodies knows whether to load.
    nk::TablePtr bodies;
};

const nk::TablePtr& storedBodies() {
    auto& stored = nk::rt().service<StoredOutlines>();
    if (!stored.bodies) {
        auto file = nk::rt().pathForFile(kFile, nk::Directory::Resource);
        auto read = nk::files::readWholeFile(file);
        if (!read.ok()) refuse(file.string(), "cannot be read: " + read.error.reason);
        // Assigned only once readDocument has returned, so a refused document is never kept as the
        // stored one.
        stored.bodies = readDocument(read.text, file.string());
    }
    return stored.bodies;
}

// Changes the record in place, so it must be given a copy. With a scale of 0.5 a shape list of 10,
// -20 becomes 5, -10. The radius is looked at only when the fixture has no shape table.
void scaleFixture(const nk::TablePtr& fixture, double scale) {
    if (nk::Value shape = fixture->get("shape"); shape.isTable()) {
        const nk::TablePtr& list = shape.asTable();
        for (std::size_t i = 1, n = list->length(); i <= n; ++i) {
            double index = static_cast<double>(i);
            list->set(index, list->get(index).asNumber() * scale);
        }
    } else if (nk::Value radius = fixture->get("radius"); radius.isNumber()) {
        fixture->set("radius", radius.asNumber() * scale);
    }
}

nk::TablePtr bodyFixtures(const nk::TablePtr& shapeTable, const std::string& name) {
    // A null table, which the attached functions pass once their table is gone, gives a nil list
    // here and so a null result, as an unknown body does.
    nk::Value list = shapeTable ? nk::get(shapeTable->get("data"), name) : nk::Value();
    return list.isTable() ? list.asTable() : nullptr;
}

// Where the arguments of an operation begin: a call in method style passes
// the table first.
std::size_t firstArgument(const nk::Values& a) { return !a.empty() && a[0].isTable() ? 1 : 0; }

// `get` and `getFixtureId` on the table itself. They hold the table weakly,
// since it holds them.
void attachOperations(const nk::TablePtr& table) {
    std::weak_ptr<nk::Table> weak = table;
    table->set("get", nk::makeFunction(
                          [weak](const nk::Values& a) {
                              // Called as t.get("a") the name is argument 0; called as t:get("a")
                              // the table comes first and the name is argument 1. Once the table
                              // has been released, lock gives null and the call answers nothing.
                              return get(weak.lock(), nk::arg(a, firstArgument(a)).asString(""));
                          },
                          "get"));
    table->set("getFixtureId", nk::makeFunction1(
                                   [weak](const nk::Values& a) {
                                       // The name and the index both shift by one in method style.
                                       // An omitted index becomes 0, which getFixtureId answers
                                       // with nil.
                                       std::size_t first = firstArgument(a);
                                       return getFixtureId(weak.lock(), nk::arg(a, first).asString(""),
                                                           nk::arg(a, first + 1).asInt(0));
                                   },
                                   "getFixtureId"));
}

}  // namespace

nk::TablePtr readDocument(const std::string& text, const std::string& fileName) {
    // The size is tested before decoding, so an oversized text is never parsed.
    if (text.size() > kMaxDocumentBytes) refuse(fileName, "is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
    auto decoded = nk::json::decode(text);
    if (!decoded || !decoded->isTable()) refuse(fileName, "is not a JSON record of shapes");
    const nk::TablePtr& bodies = decoded->asTable();
    // Counts entries rather than length, because the bodies are keyed by name and not by position.
    if (bodies->entries().size() > kMaxBodies) refuse(fileName, "holds more than " + std::to_string(kMaxBodies) + " shapes");
    checkBodies(bodies, fileName, "");
    return bodies;
}

nk::TablePtr scaledBodies(const nk::TablePtr& bodies, double scale, const std::string& fileName) {
    // The isfinite test is needed for NaN, which would pass both comparisons. Exactly 16 is
    // accepted, 0 is not.
    if (!std::isfinite(scale) || scale <= 0 || scale > kMaxScale) {
        nk::stop("Game-shapes", "physicsData", "the scale must be a number above 0 and at most " +
                                                    std::to_string(static_cast<int>(kMaxScale)));
    }
    // The scaling writes into the records, so it must work on a copy. Done on the stored bodies it
    // would add up over calls: two requests at 0.5 would leave the second at 0.25.
    nk::TablePtr data = NKTable::copy(bodies);
    data->forEach([&](const nk::Value&, const nk::Value& fixtures) {
        const nk::TablePtr& list = fixtures.asTable();
        // The unchecked asTable calls rely on the bodies having passed checkBodies, which proves
        // that each body is a list of part records.
        for (std::size_t i = 1, n = list->length(); i <= n; ++i) scaleFixture(list->get(static_cast<double>(i)).asTable(), scale);
    });
    // Checks the multiplied numbers as well, and adds for example " at the scale 0.5" to the
    // message, so a fault that appears only after scaling can be told from one in the file.
    std::ostringstream at;
    at << " at the scale " << scale;
    checkBodies(data, fileName, at.str());
    return data;
}

nk::TablePtr physicsData(double scale) {
    // The path is needed only for messages here; storedBodies resolves its own when it has to
    // read.
    std::string file = nk::rt().pathForFile(kFile, nk::Directory::Resource).string();
    nk::TablePtr table = nk::Table::record({{"data", scaledBodies(storedBodies(), scale, file)}});
    attachOperations(table);
    return table;
}

nk::Values get(const nk::TablePtr& shapeTable, const std::string& name) {
    nk::Values out;
    // Pushes the records themselves, not copies, so a caller that changes one changes the shape
    // table.
    if (nk::TablePtr list = bodyFixtures(shapeTable, name)) {
        for (std::size_t i = 1, n = list->length(); i <= n; ++i) out.push_back(list->get(static_cast<double>(i)));
    }
    return out;
}

nk::Value getFixtureId(const nk::TablePtr& shapeTable, const std::string& name, long long index) {
    nk::TablePtr list = bodyFixtures(shapeTable, name);
    // Positions count from 1, so 0 and negative numbers are answered with nil before the list is
    // touched.
    if (!list || index < 1) return {};
    return nk::get(list->get(static_cast<double>(index)), "pe_fixture_id");
}

nk::Value moduleValue() {
    return nk::Table::record({{"physicsData", nk::makeFunction1(
                                                  [](const nk::Values& a) {
                                                      // Accepts both call styles, like the functions on
                                                      // the table. A scale that is missing or not a number
                                                      // counts as 1, while a number out of range still
                                                      // stops in scaledBodies.
                                                      const nk::Value& s = nk::arg(a, firstArgument(a));
                                                      return nk::Value(physicsData(s.isNumber() ? s.asNumber() : 1));
                                                  },
                                                  "physicsData")}});
}

}  // namespace GameShapes
