/*
 * Keeps just the grid cells near the screen alive as stage items, using a buffer of records that
 * each describe one cell. The stage's update works on the buffer and calls back here to create or
 * free items; afterwards the range of cells covered by the frame and the live items is measured,
 * and the buffer is refilled for the next update. An occupancy map links the two halves: creating
 * an item marks its cell, freeing it clears the mark, and marked cells are not buffered again.
 * Cells keep their unwrapped numbers throughout, and looping affects just which image they show.
 */
#include "nkquarnlibrary/NKGridController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKGridController {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "NKGridController";
constexpr const char* kNew = "newGridController";
// Cell numbers stay far inside the range a double holds exactly.
constexpr double kIndexLimit = 1e15;

// Rounds down so that cells left of or above the origin get numbers of 0 and below: with a size of
// 320, position 319 is in cell 1, 320 in cell 2 and -1 in cell 0. The clamp comes before the cast
// because converting an out-of-range double to an integer is undefined; a NaN, such as 0 / 0,
// gives cell 1.
Index cellOf(double position, double size) {
    double cell = std::floor(position / size);
    if (std::isnan(cell)) return 1;
    return 1 + static_cast<Index>(std::clamp(cell, -kIndexLimit, kIndexLimit));
}

// 1 + ((index - 1) mod count), never negative.
Index wrap(Index index, Index count) {
    // The % operator keeps the sign of the left side, so negative remainders are shifted up: index
    // 0 of 4 gives -1, then 3, then cell 4. The count must not be 0, which newGridController
    // ensures for looping axes.
    Index m = (index - 1) % count;
    return 1 + (m < 0 ? m + count : m);
}

std::optional<Index> imageIndexAlong(Index index, Index count, bool loops) {
    if (loops) index = wrap(index, count);
    // Without looping, an index outside 1..count has no image; this is what ends the grid at its
    // edges.
    if (index < 1 || index > count) return std::nullopt;
    return index;
}

// The cell a record or item was buffered for.
std::pair<Index, Index> bufferedCell(const Value& item) {
    // An item is either a display object, whose own record carries the cell, or the plain
    // placeholder record itself.
    Value fields = item;
    if (auto object = item.as<nk::DisplayObject>()) fields = Value(object->recordPtr());
    return {static_cast<Index>(fields["column"].asNumber(0)), static_cast<Index>(fields["row"].asNumber(0))};
}

bool truthOr(const Value& v, bool fallback) { return v.isNil() ? fallback : v.truthy(); }

}  // namespace

std::pair<Index, Index> GridController::indexForPosition(double x, double y) const {
    return {cellOf(x, width), cellOf(y, height)};
}

// Answers the centre of the cell, not its corner: column 2 with a width of 320 gives x 480.
nk::Point GridController::positionForIndex(Index column, Index row) const {
    return {static_cast<double>(column - 1) * width + width / 2, static_cast<double>(row - 1) * height + height / 2};
}

std::pair<std::optional<Index>, std::optional<Index>> GridController::imageIndexForIndex(Index column,
                                                                                         Index row) const {
    return {imageIndexAlong(column, columns, loopsX), imageIndexAlong(row, rows, loopsY)};
}

// An empty answer and false both mean the cell is free; the first says it was never filled.
std::optional<bool> GridController::getOccupiedForColumnRow(Index column, Index row) const {
    auto it = state.find({row, column});
    if (it == state.end()) return std::nullopt;
    return it->second;
}

void GridController::addBufferParamsForColumnRow(Index column, Index row) {
    // A cell whose item is still alive is left out, otherwise the next update could create a
    // second item on top of it.
    if (getOccupiedForColumnRow(column, row).value_or(false)) return;
    auto [imageColumn, imageRow] = imageIndexForIndex(column, row);
    if (!imageColumn || !imageRow) return;
    // The pool grows only when all its records are in use. Records are overwritten in place, so
    // recordsUsed_ may be reset only together with clearBuffer(), or a record still in the buffer
    // would change its cell.
    if (recordsUsed_ == recordPool_.size()) recordPool_.push_back(Table::make());
    TablePtr r = recordPool_[recordsUsed_++];
    nk::Point centre = positionForIndex(column, row);
    r->set("x", centre.x);
    r->set("y", centre.y);
    r->set("column", static_cast<double>(column));
    r->set("row", static_cast<double>(row));
    // The image indices are the wrapped ones, while column and row above stay unwrapped: in a
    // looping grid of 4 columns, column 5 is stored as 5 with image column 1.
    r->set("imageColumn", static_cast<double>(*imageColumn));
    r->set("imageRow", static_cast<double>(*imageRow));
    // The trigger rectangle is the plain cell, without the image's offsets, which are not known
    // until the item is made.
    r->set("triggerX", centre.x);
    r->set("triggerY", centre.y);
    r->set("triggerWidth", width);
    r->set("triggerHeight", height);
    addParamsToBuffer(r);
}

// Buffers the cells that a screen-sized window with its top-left corner at (x, y) touches. It
// creates no items itself.
void GridController::loadCoordinate(double x, double y) {
    clearBuffer();
    recordsUsed_ = 0;
    auto [column, row] = indexForPosition(x, y);
    const auto& screen = NKScreenDimensions::screen();
    // How far the window starts inside its first cell. With cells 100 wide, a screen of 320 and x
    // 50, the extra is 50 and the count is 1 + ceil(270 / 100) = 4 columns, spanning 0 to 400 and
    // so covering 50 to 370.
    double extraWidth = x - static_cast<double>(column - 1) * width;
    double extraHeight = y - static_cast<double>(row - 1) * height;
    auto count = [](double span, double cell, double extra) {
        return 1 + static_cast<Index>(std::clamp(std::ceil((span - cell + extra) / cell), -kIndexLimit, kIndexLimit));
    };
    Index nColumns = count(screen.screenWidth, width, extraWidth);
    Index nRows = count(screen.screenHeight, height, extraHeight);
    for (Index c = column; c < column + nColumns; ++c) {
        for (Index r = row; r < row + nRows; ++r) addBufferParamsForColumnRow(c, r);
    }
}

// Widens the range to include a cell; on an empty range the first cell becomes both ends.
void GridController::addIndexToBoundary(Index column, Index row) {
    minCol = minCol ? std::min(*minCol, column) : column;
    maxCol = maxCol ? std::max(*maxCol, column) : column;
    minRow = minRow ? std::min(*minRow, row) : row;
    maxRow = maxRow ? std::max(*maxRow, row) : row;
}

void GridController::updateBoundary() {
    NKMath::EdgeRect frame = getInsertFrame();
    auto [c0, r0] = indexForPosition(frame.left, frame.top);
    auto [c1, r1] = indexForPosition(frame.right, frame.bottom);
    // The range restarts from the frame on each call, so it can shrink again once far items are
    // gone. Live items then widen it where they reach beyond the frame.
    minCol = c0;
    minRow = r0;
    maxCol = c1;
    maxRow = r1;
    for (const Value& item : items) {
        auto [c, r] = bufferedCell(item);
        addIndexToBoundary(c, r);
    }
}

void GridController::updateBoundaryBuffer() {
    if (!minCol || !maxCol || !minRow || !maxRow) return;
    clearBuffer();
    recordsUsed_ = 0;
    // The range itself comes first, then the ring around it: side columns, rows below and above,
    // and last the corners. Each cell is visited once, and occupied cells or cells without an
    // image drop out in addBufferParamsForColumnRow.
    for (Index r = *minRow; r <= *maxRow; ++r) {
        for (Index c = *minCol; c <= *maxCol; ++c) addBufferParamsForColumnRow(c, r);
    }
    // A looping axis has no outside. On an ending axis this skips a whole strip at once when it
    // lies beyond the edge.
    auto columnInside = [&](Index c) { return loopsX || (c >= 1 && c <= columns); };
    auto rowInside = [&](Index r) { return loopsY || (r >= 1 && r <= rows); };
    for (Index c : {*minCol - 1, *maxCol + 1}) {
        if (!columnInside(c)) continue;
        for (Index r = *minRow; r <= *maxRow; ++r) addBufferParamsForColumnRow(c, r);
    }
    for (Index r : {*maxRow + 1, *minRow - 1}) {
        if (!rowInside(r)) continue;
        for (Index c = *minCol; c <= *maxCol; ++c) addBufferParamsForColumnRow(c, r);
    }
    const std::pair<Index, Index> corners[] = {{*minCol - 1, *maxRow + 1}, {*minCol - 1, *minRow - 1},
                                               {*maxCol + 1, *maxRow + 1}, {*maxCol + 1, *minRow - 1}};
    for (auto [c, r] : corners) {
        if (columnInside(c) && rowInside(r)) addBufferParamsForColumnRow(c, r);
    }
}

// Turns one buffered record into an item and answers it to the stage. The cell is marked occupied
// here, and freeCellItem is the counterpart that clears it.
Value GridController::makeCellItem(const TablePtr& params) {
    auto column = static_cast<Index>(params->get("column").asNumber(0));
    auto row = static_cast<Index>(params->get("row").asNumber(0));
    auto imageColumn = static_cast<Index>(params->get("imageColumn").asNumber(0));
    auto imageRow = static_cast<Index>(params->get("imageRow").asNumber(0));
    addIndexToBoundary(column, row);
    setOccupiedForColumnRow(true, column, row);
    // The table is indexed row first, whereas the hook takes the column first.
    Value info = images ? images->get(static_cast<double>(imageRow))[static_cast<double>(imageColumn)]
                        : getImageForCoordinates(*this, imageColumn, imageRow);
    auto& rt = nk::rt();
    // The variation is added on top of the fixed offset: offsetX 10 with a variation of 4 and a
    // random value of 0.5 shifts the image by 12.
    double dx = info["offsetX"].asNumber(0) + rt.random() * info["offsetXVariation"].asNumber(0);
    double dy = info["offsetY"].asNumber(0) + rt.random() * info["offsetYVariation"].asNumber(0);
    double x = params->get("x").asNumber(0), y = params->get("y").asNumber(0);
    Value image = info["image"];
    // The placeholder stands for a cell without an image. It holds the unshifted centre and the
    // full cell size, and it occupies its cell like an image does.
    if (image.isNil()) {
        return Value(Table::record({{"x", x}, {"y", y}, {"contentWidth", width}, {"contentHeight", height},
                                    {"column", static_cast<double>(column)}, {"row", static_cast<double>(row)}}));
    }
    nk::DisplayObjectPtr object = NKStyle::newImage(image);
    if (!object) throw nk::Error(nk::errorText(kModule, "addItem", "the image info builds nothing"));
    object->setPosition(x + dx, y + dy);
    // The cell is stored on the object because the shifted position could lie in a neighbouring
    // cell; freeing and measuring read these fields instead.
    object->record().set("column", static_cast<double>(column));
    object->record().set("row", static_cast<double>(row));
    // Without a hook, or when the hook gives no usable index, the object is appended to the group.
    std::optional<std::size_t> z;
    if (getZIndexForItem) z = getZIndexForItem(*this, object, column, row);
    if (z) {
        group->insertAt(*z, object);
    } else {
        group->insert(object);
    }
    return Value(object);
}

void GridController::freeCellItem(const Value& item) {
    if (auto object = item.as<nk::DisplayObject>()) object->removeSelf();
    auto [c, r] = bufferedCell(item);
    // The entry is set to false and not erased, so the cell can be buffered again while remaining
    // known as once filled.
    setOccupiedForColumnRow(false, c, r);
}

GridControllerPtr newGridController(const TablePtr& given) {
    TablePtr params = NKTable::insertDefaultKeys(given, Table::record({{"width", 320},
                                                                       {"height", 480},
                                                                       {"offsetLeft", 0},
                                                                       {"offsetRight", 0},
                                                                       {"offsetTop", 0},
                                                                       {"offsetBottom", 0},
                                                                       {"xInitial", 0},
                                                                       {"yInitial", 0},
                                                                       {"loops", true}}));
    // Runs after the defaults are in, so an exit offset not given takes the value of its side, be
    // it the caller's or 0.
    for (const char* side : {"Left", "Right", "Top", "Bottom"}) {
        std::string exit = std::string("exitOffset") + side;
        if (params->get(exit).isNil()) params->set(exit, params->get(std::string("offset") + side));
    }
    auto grid = std::make_shared<GridController>();
    grid->width = params->get("width").asNumber(320);
    grid->height = params->get("height").asNumber(480);
    Value loops = params->get("loops");
    // A table sets each axis by itself and a missing axis does not loop: {x = true} loops along x
    // only. Any other value applies to both axes.
    grid->loopsX = loops.isTable() ? truthOr(loops["x"], false) : loops.truthy();
    grid->loopsY = loops.isTable() ? truthOr(loops["y"], false) : loops.truthy();

    Value images = params->get("images");
    if (images.isTable()) {
        grid->images = images.asTable();
        grid->rows = static_cast<Index>(grid->images->length());
        // The first row sets the column count. Longer rows are accepted, but their extra infos are
        // not used.
        grid->columns = grid->rows > 0 ? static_cast<Index>(grid->images->get(1).isTable()
                                                                ? grid->images->get(1).asTable()->length()
                                                                : 0)
                                       : 0;
        for (Index r = 1; r <= grid->rows; ++r) {
            Value row = grid->images->get(static_cast<double>(r));
            std::size_t length = row.isTable() ? row.asTable()->length() : 0;
            if (static_cast<Index>(length) < grid->columns) {
                throw nk::Error(nk::errorText(kModule, kNew,
                                              "row " + std::to_string(r) + " of images holds " +
                                                  std::to_string(length) + " infos, fewer than the first row"));
            }
        }
    } else {
        Value forCell = params->get("getImageForCoordinates");
        Value dimensions = params->get("getGridDimensions");
        if (!forCell.isFunction() || !dimensions.isFunction()) {
            throw nk::Error(nk::errorText(kModule, kNew, "missing images, or getImageForCoordinates and getGridDimensions"));
        }
        // The dimensions are asked for once, columns first and then rows; negative or missing
        // answers count as 0.
        nk::Values answer = dimensions.call();
        grid->columns = static_cast<Index>(std::max(0.0, nk::arg(answer, 0).asNumber(0)));
        grid->rows = static_cast<Index>(std::max(0.0, nk::arg(answer, 1).asNumber(0)));
        // The closure is stored in the grid, so holding the grid strongly would form a cycle and
        // keep it from being freed.
        std::weak_ptr<GridController> weak = grid;
        grid->getImageForCoordinates = [forCell, weak](GridController&, Index c, Index r) {
            return nk::arg(forCell.call({Value(weak.lock()), Value(static_cast<double>(c)), Value(static_cast<double>(r))}), 0);
        };
    }
    // Wrapping divides by the count, so a looping axis must have at least one cell. An axis that
    // ends may be empty.
    if (grid->loopsX && grid->columns < 1) {
        throw nk::Error(nk::errorText(kModule, kNew, "looping along x needs at least one column"));
    }
    if (grid->loopsY && grid->rows < 1) {
        throw nk::Error(nk::errorText(kModule, kNew, "looping along y needs at least one row"));
    }
    Value zHook = params->get("getZIndexForItem");
    if (zHook.isFunction()) {
        std::weak_ptr<GridController> weak = grid;
        grid->getZIndexForItem = [zHook, weak](GridController&, const nk::DisplayObjectPtr& item, Index c,
                                               Index r) -> std::optional<std::size_t> {
            Value z = nk::arg(zHook.call({Value(weak.lock()), Value(item), Value(static_cast<double>(c)),
                                          Value(static_cast<double>(r))}), 0);
            // Anything that is no number, or is below 1, means no preference.
            if (!z.isNumber() || z.asNumber() < 1) return std::nullopt;
            return static_cast<std::size_t>(z.asInt(1));
        };
    }
    grid->maxWidth = static_cast<double>(grid->columns) * grid->width;
    grid->maxHeight = static_cast<double>(grid->rows) * grid->height;

    const auto& s = NKScreenDimensions::screen();
    auto n = [&](const char* key) { return params->get(key).asNumber(0); };
    // Offsets are counted in cells, not points: offsetLeft 1 with a width of 320 moves the left
    // limit 320 beyond the screen edge.
    auto configuration = Table::record({{"stageOffsetLeft", s.screenLeft - n("offsetLeft") * grid->width},
                                        {"stageExitOffsetLeft", s.screenLeft - n("exitOffsetLeft") * grid->width},
                                        {"stageOffsetRight", s.screenRight + n("offsetRight") * grid->width},
                                        {"stageExitOffsetRight", s.screenRight + n("exitOffsetRight") * grid->width},
                                        {"stageOffsetTop", s.screenTop - n("offsetTop") * grid->height},
                                        {"stageExitOffsetTop", s.screenTop - n("exitOffsetTop") * grid->height},
                                        {"stageOffsetBottom", s.screenBottom + n("offsetBottom") * grid->height},
                                        {"stageExitOffsetBottom",
                                         s.screenBottom + n("exitOffsetBottom") * grid->height}});
    NKStage::create(Table::record({{"group", params->get("group")}, {"configuration", Value(configuration)}}), grid);

    // Must follow NKStage::create, whose update is saved here before being replaced; the other
    // hooks are replaced after it for the same reason.
    grid->oldUpdate = grid->update;
    grid->update = [](NKStage::Stage& stage, std::optional<double>) {
        auto& g = static_cast<GridController&>(stage);
        // The order matters: the stage first adds and removes items, then the range is measured
        // from those that remain, and the buffer is built from that range.
        g.oldUpdate(g, std::nullopt);
        g.updateBoundary();
        g.updateBoundaryBuffer();
    };
    grid->addItem = [](NKStage::Stage& stage, const TablePtr& p) {
        return static_cast<GridController&>(stage).makeCellItem(p);
    };
    grid->removeItem = [](NKStage::Stage& stage, const Value& item) {
        static_cast<GridController&>(stage).freeCellItem(item);
    };
    // The first window has to be in the buffer before init() runs, as there is no measured range
    // yet to build one from.
    grid->loadCoordinate(params->get("xInitial").asNumber(0), params->get("yInitial").asNumber(0));
    grid->init();
    return grid;
}

Value moduleValue() {
    NKRequire::require(NKStage::kModulePath);
    auto m = Table::make();
    m->set("newGridController", Value(nk::makeFunction1([](const nk::Values& args) -> Value {
        Value p = nk::arg(args, 0);
        return Value(newGridController(p.isTable() ? p.asTable() : nullptr));
    }, kNew)));
    return Value(m);
}

}  // namespace NKGridController
