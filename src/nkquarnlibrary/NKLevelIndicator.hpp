#pragma once
// A discrete level indicator: a row of markers, each showing an empty or a
// full image, that shows a level from 0 to the number of markers.
#include <memory>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace NKLevelIndicator {

class Marker : public nk::Group {
public:
    std::string typeName() const override { return "NKLevelIndicatorMarker"; }
    void setFull(bool isFull);
    bool isFull() const { return full_; }
    const nk::DisplayObjectPtr& emptyImage() const { return empty_; }
    const nk::DisplayObjectPtr& fullImage() const { return fullImage_; }

    static std::shared_ptr<Marker> create(nk::DisplayObjectPtr emptyImage, nk::DisplayObjectPtr fullImage);

private:
    nk::DisplayObjectPtr empty_, fullImage_;
    bool full_ = false;
};

class Indicator : public nk::Group {
public:
    std::string typeName() const override { return "NKLevelIndicator"; }
    // Limits the level to 0..markers; markers 1 to the level show full.
    void setLevel(double level);
    int level() const { return level_; }
    const std::vector<std::shared_ptr<Marker>>& markers() const { return markers_; }

private:
    friend std::shared_ptr<Indicator> newDiscreteIndicator(const nk::Value& params);
    std::vector<std::shared_ptr<Marker>> markers_;
    int level_ = 0;
};

// Parameters (completed in place from the defaults): `levels`, one record
// {emptyImage, fullImage} of image style tables per marker; `offset` {x, y,
// width, height}, the step between markers, or the total extent spread over
// the gaps; `initialLevel` (1).
std::shared_ptr<Indicator> newDiscreteIndicator(const nk::Value& params = {});

nk::Value moduleValue();

}  // namespace NKLevelIndicator
