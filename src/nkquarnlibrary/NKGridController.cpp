#include "nkquarnlibrary/NKGridController.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStage.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace NKGridController {

namespace {

// Cells needed along one axis: enough to cover the span with one spare cell
// on each side, so any phase within a cell still covers it.
std::size_t cellsToCover(double span, double cell) {
    return static_cast<std::size_t>(std::ceil(span / cell)) + 2;
}

// The start of the first cell: the span's start less one cell, shifted by the
// offset wrapped into (-cell, 0].
double firstCellStart(double spanStart, double offset, double cell) {
    double phase = std::fmod(offset, cell);
    if (phase > 0) phase -= cell;
    return spanStart - cell + phase;
}

}  // namespace

void GridController::setOffset(double x, double y) {
    offsetX_ = x;
    offsetY_ = y;
    layout();
}

void GridController::layout() {
    // The visible area in this group's own coordinates, wherever its parents lie.
    nk::Bounds view = NKStage::visibleArea();
    nk::Bounds local = worldInverse().applyBounds(view);
    double x0 = repeatX_ ? firstCellStart(local.xMin, offsetX_, cellWidth_) + cellWidth_ / 2 : offsetX_;
    double y0 = repeatY_ ? firstCellStart(local.yMin, offsetY_, cellHeight_) + cellHeight_ / 2 : offsetY_;
    const auto& cells = children();
    for (std::size_t r = 0; r < rows_; ++r) {
        for (std::size_t c = 0; c < columns_; ++c) {
            cells[r * columns_ + c]->setPosition(x0 + static_cast<double>(c) * cellWidth_,
                                                 y0 + static_cast<double>(r) * cellHeight_);
        }
    }
}

GridControllerPtr create(const nk::TablePtr& params) {
    auto grid = std::make_shared<GridController>();
    nk::Value image = params->get("image");
    auto first = NKStyle::newImage(image);
    if (!first || first->width() <= 0 || first->height() <= 0) {
        throw nk::Error("ERROR : NKGridController : new - the image builds nothing to repeat");
    }
    grid->cellWidth_ = first->width() * std::abs(first->xScale());
    grid->cellHeight_ = first->height() * std::abs(first->yScale());
    grid->repeatX_ = params->get("repeatX").truthy();
    grid->repeatY_ = params->get("repeatY").truthy();
    nk::Bounds view = NKStage::visibleArea();
    grid->columns_ = grid->repeatX_ ? cellsToCover(view.width(), grid->cellWidth_) : 1;
    grid->rows_ = grid->repeatY_ ? cellsToCover(view.height(), grid->cellHeight_) : 1;
    grid->insert(first);
    for (std::size_t i = 1; i < grid->columns_ * grid->rows_; ++i) {
        auto cell = NKStyle::newImage(image);
        if (!cell) throw nk::Error("ERROR : NKGridController : new - the image builds nothing to repeat");
        grid->insert(cell);
    }
    grid->layout();
    return grid;
}

nk::Value moduleValue() {
    NKRequire::require(NKStage::kModulePath);
    auto m = nk::Table::make();
    m->set("new", nk::Value(nk::makeFunction1([](const nk::Values& args) -> nk::Value {
        nk::Value p = nk::arg(args, 0);
        return nk::Value(create(p.isTable() ? p.asTable() : nk::Table::make()));
    }, "new")));
    return nk::Value(m);
}

}  // namespace NKGridController
