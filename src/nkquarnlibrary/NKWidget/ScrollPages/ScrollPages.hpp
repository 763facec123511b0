#pragma once
// The scroll-pages view (module "nkquarnlibrary.NKWidget.ScrollPages.ScrollPages"):
// a long run of pages scrolled along one axis, each page built only while it
// can be seen. The container is a display group and a game object holding,
// bottom to top, the controller's touch area and the content group; it builds
// its model and its controller from the modules its configuration names
// (`Model`, `Controller`: module records with `new`, or module paths), model
// first, and makes a controller that is a game object its child.
//
// Configuration: `Model`, `Controller` (required), `modelConfig`,
// `controllerConfig`, `contentBuilder` (a function answering the content
// group), `gameObjectNotifications`.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace ScrollPages {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ScrollPages.ScrollPages";

// Where a builder's page belongs: the centres along the limited and the scrolling axis.
struct TargetPosition {
    double limitedCoord = 0, scrollCoord = 0;
};

// What the controllers use of a page model. Builders are the owner's records
// {scrollSize = {x, y}, build}; positions count from 1.
class Model : public nk::Object {
public:
    std::string typeName() const override { return "pagesModel"; }
    virtual bool scrollsAlongX() const = 0;
    virtual double maxLimitedSize() const = 0;
    virtual double totalScrollableSize() const = 0;
    virtual std::size_t builderCount() const = 0;
    virtual nk::TablePtr builderAt(std::size_t index) const = 0;
    // The builder's page while it exists.
    virtual nk::DisplayObjectPtr pageOf(const nk::TablePtr& builder) const = 0;
    // (index, found): where the builder stands, or where it would go.
    virtual std::pair<std::size_t, bool> indexOfBuilder(const nk::TablePtr& builder) const = 0;
    virtual void insertBuilder(const nk::TablePtr& builder) = 0;
    virtual void removeBuilder(std::size_t index) = 0;
    virtual void recalculateLinesAndSize() = 0;
    // Builds the pages of the lines that meet the window; answers their builders.
    virtual std::vector<nk::TablePtr> loadVisiblePages() = 0;
    virtual void unloadInvisiblePages() = 0;
    virtual TargetPosition getTargetPositionForBuilder(const nk::TablePtr& builder) const = 0;
};
using ModelPtr = std::shared_ptr<Model>;

class Container : public nk::Group {
public:
    std::string typeName() const override { return "scrollPages"; }
    const nk::TablePtr& config() const { return config_; }
    const nk::GroupPtr& content() const { return content_; }
    const ModelPtr& model() const { return model_; }
    const nk::Value& controller() const { return controller_; }
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }

private:
    friend std::shared_ptr<Container> newScrollPages(const nk::TablePtr& config);
    nk::TablePtr config_;
    nk::GroupPtr content_;
    ModelPtr model_;
    nk::Value controller_;
    NKGameObject::GameObjectPtr gameObject_;
};
using ContainerPtr = std::shared_ptr<Container>;

// Returned not started. Stops naming the key when `Model` or `Controller` is
// missing, when a module has no `new`, or when the model built is no page model.
ContainerPtr newScrollPages(const nk::TablePtr& config);

// The display coordinate along an axis ("x" when `alongX`).
inline double coordinate(const nk::DisplayObject& object, bool alongX) { return alongX ? object.x() : object.y(); }
inline void setCoordinate(nk::DisplayObject& object, bool alongX, double value) {
    if (alongX) {
        object.setX(value);
    } else {
        object.setY(value);
    }
}
// A builder's extent along an axis: its `scrollSize` record's field "x" or "y".
double extent(const nk::TablePtr& builder, bool alongX);

nk::Value moduleValue();

}  // namespace ScrollPages
