#pragma once
// The line-mosaic page model (module
// "nkquarnlibrary.NKWidget.ScrollPages.Models.LineMosaic"): an ordered list of
// page builders laid out in lines that fill up along the limited axis and
// follow one another along the scrolling axis; the load and unload passes
// build and destroy the pages of whole lines as they meet or leave the window.
//
// Configuration: `scrollableCoord` and `limitedCoord` ("x" and "y", one
// each), `maxLimitedSize`, `maxScrollableSize` (required), `minScrollableSize`
// (0; a negative value widens the window), `comparator` (a function of
// (listed builder, sought builder) answering "lt", "eq" or anything else for
// greater; default: "lt" for every pair, so the list keeps insertion order).
//
// The model writes `mosaicPageIndex`, `mosaicLineIndex` and `limitedCoord`
// onto each builder. Recomputing the layout moves no page; controllers
// animate existing pages to their new targets.
#include <memory>
#include <vector>

#include "nkquarnlibrary/NKWidget/ScrollPages/ScrollPages.hpp"

namespace LineMosaic {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ScrollPages.Models.LineMosaic";

struct Line {
    double start = 0;        // along the scrolling axis, in content coordinates
    double width = 0;        // filled so far along the limited axis
    double scrollSize = 0;   // depth: the largest scrolling extent of its pages
    double scrollCoord = 0;  // centre along the scrolling axis
    std::vector<std::size_t> builders;  // positions in the list, from 1
};

class Model : public ScrollPages::Model {
public:
    bool scrollsAlongX() const override { return alongX_; }
    double maxLimitedSize() const override { return maxLimited_; }
    double totalScrollableSize() const override { return totalScrollable_; }
    double totalLimitedSize() const { return totalLimited_; }
    const std::vector<Line>& lines() const { return lines_; }
    const nk::TablePtr& config() const { return config_; }
    std::size_t builderCount() const override { return entries_.size(); }
    nk::TablePtr builderAt(std::size_t index) const override;
    nk::DisplayObjectPtr pageOf(const nk::TablePtr& builder) const override;
    std::size_t pageCount() const;

    std::pair<std::size_t, bool> indexOfBuilder(const nk::TablePtr& builder) const override;
    // Stops when the builder has no `scrollSize` {x, y} of numbers or no `build` function.
    void insertBuilder(const nk::TablePtr& builder) override;
    void removeBuilder(std::size_t index) override;
    void recalculateLinesAndSize() override;
    std::vector<nk::TablePtr> loadVisiblePages() override;
    void unloadInvisiblePages() override;
    ScrollPages::TargetPosition getTargetPositionForBuilder(const nk::TablePtr& builder) const override;

private:
    friend std::shared_ptr<Model> newModel(const nk::Value& scrollPages, const nk::TablePtr& config);
    struct Entry {
        nk::TablePtr builder;
        std::weak_ptr<nk::DisplayObject> page;
        std::size_t line = 0;  // position in lines_, from 0
    };
    bool meetsWindow(const Line& line, double contentPosition) const;
    double contentPosition() const;
    void destroyPage(Entry& entry);
    const Entry* entryOf(const nk::TablePtr& builder) const;

    std::weak_ptr<ScrollPages::Container> container_;
    nk::TablePtr config_;
    bool alongX_ = false;
    double maxLimited_ = 0, maxScrollable_ = 0, minScrollable_ = 0;
    nk::Value comparator_;
    std::vector<Entry> entries_;
    std::vector<Line> lines_;
    double totalLimited_ = 0, totalScrollable_ = 0;
};
using ModelPtr = std::shared_ptr<Model>;

// Stops naming the key when a required key is missing or the axes are not "x" and "y".
ModelPtr newModel(const nk::Value& scrollPages, const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace LineMosaic
