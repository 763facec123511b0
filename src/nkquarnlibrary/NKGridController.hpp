#pragma once
// A grid controller fills a scrolling group with a grid of equal cells: an
// image table `images[row][column]` (or the hooks `getImageForCoordinates` and
// `getGridDimensions`) laid out so that cell (1, 1) has its top-left corner at
// the group's origin. Only the cells touching the frame around the screen exist
// as images. Each axis either repeats the table without end (looping) or ends
// at its edges. The owner moves the group and calls `update`.
//
// It is a stage whose `addItem`, `removeItem` and `update` are its own (the
// stage's update is kept as `oldUpdate`), so it sends the stage's "stage"
// events for its cells. Each update rebuilds the buffer from the boundary of
// the frame and live cells, plus a ring of one cell around it.
//
// A cell item is freed under the cell it was buffered for, whatever shift its
// image had. An info without `image` gets a placeholder record {x, y,
// contentWidth, contentHeight}, tested for removal by its cell rectangle.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "nkquarnlibrary/NKStage.hpp"

namespace NKGridController {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGridController";

using Index = std::int64_t;

class GridController : public NKStage::Stage {
public:
    std::string typeName() const override { return "GridController"; }

    nk::TablePtr images;  // null when the hooks answer the infos
    bool loopsX = true, loopsY = true;
    double width = 320, height = 480;
    Index columns = 0, rows = 0;
    double maxWidth = 0, maxHeight = 0;
    std::optional<Index> minCol, maxCol, minRow, maxRow;
    std::function<nk::Value(GridController&, Index imageColumn, Index imageRow)> getImageForCoordinates;
    std::function<std::optional<std::size_t>(GridController&, const nk::DisplayObjectPtr&, Index, Index)>
        getZIndexForItem;
    std::function<void(Stage&, std::optional<double>)> oldUpdate;

    std::pair<bool, bool> getLoops() const { return {loopsX, loopsY}; }
    std::pair<Index, Index> indexForPosition(double x, double y) const;
    nk::Point positionForIndex(Index column, Index row) const;
    std::pair<std::optional<Index>, std::optional<Index>> imageIndexForIndex(Index column, Index row) const;
    void loadCoordinate(double x, double y);
    void addBufferParamsForColumnRow(Index column, Index row);
    void setOccupiedForColumnRow(bool occupied, Index column, Index row) { state[{row, column}] = occupied; }
    // Nothing for a cell never filled.
    std::optional<bool> getOccupiedForColumnRow(Index column, Index row) const;
    void addIndexToBoundary(Index column, Index row);
    void updateBoundary();
    void updateBoundaryBuffer();

    // Occupancy by (row, column): true while its item lives, false once removed.
    std::map<std::pair<Index, Index>, bool> state;

    nk::Value makeCellItem(const nk::TablePtr& params);
    void freeCellItem(const nk::Value& item);

private:
    // Buffer records are reused from update to update.
    std::vector<nk::TablePtr> recordPool_;
    std::size_t recordsUsed_ = 0;
};
using GridControllerPtr = std::shared_ptr<GridController>;

// Builds the controller, completing `params` in place; loads its first window
// at (xInitial, yInitial) and updates once. Stops with a message on a grid with
// neither `images` nor both hooks, rows shorter than the first, or a looping
// axis of no columns or rows.
GridControllerPtr newGridController(const nk::TablePtr& params);

// The module record {newGridController}; loading it loads NKStage.
nk::Value moduleValue();

}  // namespace NKGridController
