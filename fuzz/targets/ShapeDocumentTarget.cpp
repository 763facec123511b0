// A physics shape document: the reader, the table at the run's scale, then a
// dynamic body of every shape it accepted in a running world, stepped, so
// Box2D sees exactly what the reader let through.
#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {
constexpr double kRunScale = 0.25;
constexpr int kSteps = 4;
}  // namespace

void shapeDocument(const std::uint8_t* data, std::size_t size) {
    nk::TablePtr bodies;
    try {
        bodies = GameShapes::scaledBodies(GameShapes::readDocument(inputText(data, size), "fuzz.json"), kRunScale,
                                          "fuzz.json");
    } catch (const nk::Error&) {
        return;  // refused naming the shape
    }
    nk::TablePtr table = nk::Table::record({{"data", bodies}});
    auto& world = nk::rt().service<nk::physics::World>();
    world.start();
    std::vector<nk::DisplayObjectPtr> objects;
    bodies->forEach([&](const nk::Value& name, const nk::Value&) {
        auto object = nk::place(nullptr, nk::Rect::create(10, 10));
        object->setX(240 + 10.0 * static_cast<double>(objects.size()));  // near each other, so they touch
        object->setY(160);
        world.addBody(object, nk::physics::BodyType::Dynamic, GameShapes::get(table, name.asString()));
        objects.push_back(object);
    });
    for (int i = 0; i < kSteps; ++i) world.step();
    for (auto& object : objects) object->removeSelf();
    world.stop();
}

}  // namespace fuzz
