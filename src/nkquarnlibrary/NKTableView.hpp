#pragma once
// A vertical list of rows over a data list that keeps only the row objects
// the window needs plus two and recycles them as the rows scroll: a row that
// leaves one end is rebuilt with the next record's content and moved to the
// other end. Drags move the rows (at half speed past the ends), a release
// glides with friction and bounces back at the ends, a press shows a row's
// pressed image after 100 ms and a tap calls `onRelease(event)`.
//
// Every list keeps its own touch and glide state and a row acts on the list
// it belongs to; the selection mode is the module's: off at load, and once
// `enableSelected` is called on any list it holds for every list of the run. Categories (`cat`, `order`) become header rows of
// `rowSize` showing the category in a bold label, so every record k lies at
// (k - 1) * rowSize; headers do not float.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Event.hpp"
#include "engine/display/Group.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKScrollListFrameStep.hpp"

namespace NKTableView {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTableView";
inline constexpr double kHighlightDelayMs = 100;
inline constexpr double kTapTravel = 10;  // a tap travels less, up or down
inline constexpr double kFriction = 0.9;
inline constexpr double kMinSpeed = 0.01;  // points per ms: the glide ends below
inline constexpr double kBounceMs = 400;

class ListView;

struct Record {
    nk::Value objectData;
    bool header = false;  // a category's header row
    double yInit = 0;     // the row's y in the rows group
};

class Row : public nk::Group {
public:
    std::string typeName() const override { return "TableViewRow"; }
    int id() const { return id_; }
    const nk::DisplayObjectPtr& defaultImage() const { return default_; }
    const nk::DisplayObjectPtr& overImage() const { return over_; }
    // The content object: always the last child.
    nk::DisplayObjectPtr content() const { return childAt(numChildren()); }
    bool pressedLook() const { return over_ && over_->isVisible(); }

private:
    friend class ListView;
    friend std::shared_ptr<Row> newListItem(const nk::TablePtr& params);
    void showPressed(bool pressed);
    bool onTouch(nk::DisplayEvent& e);

    nk::DisplayObjectPtr default_, over_;
    int id_ = 0;
    bool isFocus_ = false;
    std::weak_ptr<ListView> list_;
};
using RowPtr = std::shared_ptr<Row>;

class ListView : public nk::Group {
public:
    std::string typeName() const override { return "TableView"; }

    const nk::GroupPtr& listItems() const { return rows_; }
    const std::vector<Record>& itemData() const { return records_; }
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    double rowSize() const { return rowSize_; }
    double viewSize() const { return viewSize_; }
    std::size_t numRender() const { return numRender_; }
    double velocity() const { return velocity_; }
    bool gliding() const { return glide_.running(); }
    double yVal() const { return yVal_; }
    RowPtr row(std::size_t position) const;

    // Glides the rows to offset -y over `ms` (ease out), kept within the rows.
    void scrollTo(double y = 0, double ms = kBounceMs);
    // From now on, in every list, a tapped row keeps its pressed image until
    // another row is shown pressed.
    void enableSelected();
    // Ends every step and the bounce and removes the list's children.
    void cleanUp();

private:
    friend class Row;
    friend std::shared_ptr<ListView> newList(const nk::TablePtr& params);
    RowPtr buildRow(std::size_t record);
    void render(Row& row, std::size_t record);
    void updateRender();
    void glideFrame(const nk::FrameInfo& frame);
    void bounceTo(double y, double ms);
    void stopAll();
    void began(Row& row, const nk::DisplayEvent& e);
    void moved(const nk::DisplayEvent& e);
    bool ended(Row& row, const nk::DisplayEvent& e);
    std::weak_ptr<ListView> weakSelf() { return std::static_pointer_cast<ListView>(shared_from_this()); }

    nk::GroupPtr rows_;
    std::vector<Record> records_;
    nk::TablePtr renderParams_;
    double top_ = 20, bottom_ = 48, rowSize_ = 60, viewSize_ = 0, yVal_ = 0;
    std::size_t numRender_ = 0;

    // touch and glide
    double velocity_ = 0, lastTime_ = 0, prevTime_ = 0, startTime_ = 0;
    std::optional<double> prevY_;
    double startPos_ = 0, prevPos_ = 0, delta_ = 0;
    std::weak_ptr<Row> pressing_, lastShown_;
    NKScrollList::FrameStep highlight_, track_, glide_, follow_;
    nk::TransitionHandlePtr tween_;
};
using ListViewPtr = std::shared_ptr<ListView>;

// Stops with "ERROR : NKTableView : newList - ..." without `data`, with `over`
// but no `default`, with an image but no `bgWidth`/`bgHeight`, or with an
// `onRelease` that is no function.
ListViewPtr newList(const nk::TablePtr& params);
RowPtr newListItem(const nk::TablePtr& params);
// The list built last, while it exists.
ListViewPtr currentList();
// Whether `enableSelected` has been called on any list of this run.
bool selectionMode();

// The module record {newList, newListItem}; a list's record holds scrollTo,
// enableSelected and cleanUp, called with the list first.
nk::Value moduleValue();

}  // namespace NKTableView
