#include "assets/ScreenGame/GameShapes.hpp"

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace GameShapes {

namespace {

// The outlines as the data file holds them, read once per runtime.
struct StoredOutlines {
    nk::TablePtr bodies;
};

const nk::TablePtr& storedBodies() {
    auto& stored = nk::rt().service<StoredOutlines>();
    if (!stored.bodies) {
        auto file = nk::rt().pathForFile("assets/ScreenGame/Game-shapes.json", nk::Directory::Resource);
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto decoded = in ? nk::json::decode(text.str()) : std::nullopt;
        if (!decoded || !decoded->isTable()) {
            nk::stop("Game-shapes", "physicsData", "cannot read the shape data '" + file.string() + "'");
        }
        stored.bodies = decoded->asTable();
    }
    return stored.bodies;
}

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
                              return get(weak.lock(), nk::arg(a, firstArgument(a)).asString(""));
                          },
                          "get"));
    table->set("getFixtureId", nk::makeFunction1(
                                   [weak](const nk::Values& a) {
                                       std::size_t first = firstArgument(a);
                                       return getFixtureId(weak.lock(), nk::arg(a, first).asString(""),
                                                           nk::arg(a, first + 1).asInt(0));
                                   },
                                   "getFixtureId"));
}

}  // namespace

nk::TablePtr physicsData(double scale) {
    nk::TablePtr data = NKTable::copy(storedBodies());
    data->forEach([&](const nk::Value&, const nk::Value& fixtures) {
        if (!fixtures.isTable()) return;
        const nk::TablePtr& list = fixtures.asTable();
        for (std::size_t i = 1, n = list->length(); i <= n; ++i) {
            if (nk::Value f = list->get(static_cast<double>(i)); f.isTable()) scaleFixture(f.asTable(), scale);
        }
    });
    nk::TablePtr table = nk::Table::record({{"data", data}});
    attachOperations(table);
    return table;
}

nk::Values get(const nk::TablePtr& shapeTable, const std::string& name) {
    nk::Values out;
    if (nk::TablePtr list = bodyFixtures(shapeTable, name)) {
        for (std::size_t i = 1, n = list->length(); i <= n; ++i) out.push_back(list->get(static_cast<double>(i)));
    }
    return out;
}

nk::Value getFixtureId(const nk::TablePtr& shapeTable, const std::string& name, long long index) {
    nk::TablePtr list = bodyFixtures(shapeTable, name);
    if (!list || index < 1) return {};
    return nk::get(list->get(static_cast<double>(index)), "pe_fixture_id");
}

nk::Value moduleValue() {
    return nk::Table::record({{"physicsData", nk::makeFunction1(
                                                  [](const nk::Values& a) {
                                                      const nk::Value& s = nk::arg(a, firstArgument(a));
                                                      return nk::Value(physicsData(s.isNumber() ? s.asNumber() : 1));
                                                  },
                                                  "physicsData")}});
}

}  // namespace GameShapes
