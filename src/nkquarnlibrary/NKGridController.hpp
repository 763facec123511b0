#pragma once
// A grid controller: one image repeated in a grid of cells that keeps the
// visible area of NKStage covered, so content moved by an offset along a
// repeating axis scrolls without end. Along an axis that does not repeat the
// single row of cells simply follows the offset.
//
// Params: `image` (image params of NKStyle or a routine that returns a display
// object; called once per cell), `repeatX`, `repeatY` (booleans).
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace NKGridController {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGridController";

class GridController : public nk::Group {
public:
    std::string typeName() const override { return "GridController"; }

    double offsetX() const { return offsetX_; }
    double offsetY() const { return offsetY_; }
    // Places the content at the offset (cells re-laid out, none rebuilt).
    void setOffset(double x, double y);
    double cellWidth() const { return cellWidth_; }
    double cellHeight() const { return cellHeight_; }
    std::size_t columns() const { return columns_; }
    std::size_t rows() const { return rows_; }

private:
    friend std::shared_ptr<GridController> create(const nk::TablePtr& params);
    void layout();
    double offsetX_ = 0, offsetY_ = 0;
    double cellWidth_ = 0, cellHeight_ = 0;
    bool repeatX_ = false, repeatY_ = false;
    std::size_t columns_ = 1, rows_ = 1;
};
using GridControllerPtr = std::shared_ptr<GridController>;

// Stops with a message when the image builds nothing or has no size.
GridControllerPtr create(const nk::TablePtr& params);

// The module record: {new = create}. Loading it loads NKStage.
nk::Value moduleValue();

}  // namespace NKGridController
