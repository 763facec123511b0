/*
 * Builds a row of two-image markers from a parameter record and shows a level by switching the
 * first markers to full. newDiscreteIndicator() works out the step between markers, creates and
 * places them, then calls setLevel(), which drives each marker's setFull(). The level is limited
 * by the marker count, so the markers have to exist before it is set.
 */
#include "nkquarnlibrary/NKLevelIndicator.hpp"

#include <algorithm>
#include <cmath>

#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKLevelIndicator {

// Either image may be null and is then left out. The closing setFull(false) makes the visibility
// agree with `full_`, so both images do not show together.
std::shared_ptr<Marker> Marker::create(nk::DisplayObjectPtr emptyImage, nk::DisplayObjectPtr fullImage) {
    auto m = std::make_shared<Marker>();
    m->empty_ = std::move(emptyImage);
    m->fullImage_ = std::move(fullImage);
    if (m->empty_) m->insert(m->empty_);
    if (m->fullImage_) m->insert(m->fullImage_);
    m->setFull(false);
    return m;
}

void Marker::setFull(bool isFull) {
    full_ = isFull;
    if (fullImage_) fullImage_->setVisible(isFull);
    if (empty_) empty_->setVisible(!isFull);
}

void Indicator::setLevel(double level) {
    const double n = static_cast<double>(markers_.size());
    // Fractions round down before the limits apply: with 3 markers 2.7 gives 2, -1 gives 0 and 9
    // gives 3.
    level_ = static_cast<int>(std::clamp(std::floor(level), 0.0, n));
    for (std::size_t i = 0; i < markers_.size(); ++i) markers_[i]->setFull(static_cast<int>(i) < level_);
}

std::shared_ptr<Indicator> newDiscreteIndicator(const nk::Value& given) {
    nk::TablePtr params = given.isTable() ? given.asTable() : nk::Table::make();
    // Built anew on each call, so indicators cannot come to share a nested table through the
    // defaults.
    auto defaults = nk::Table::record({{"levels", nk::Table::make()},
                                       {"offset", nk::Table::record({{"x", 0}, {"y", 0}})},
                                       {"initialLevel", 1}});
    NKTable::insertDefaultKeys(params, defaults);
    auto levels = params->get("levels").isTable() ? params->get("levels").asTable() : nk::Table::make();
    nk::Value offset = params->get("offset");
    const std::size_t count = levels->length();
    // One marker fewer than the count gives the gaps, and at least 1 keeps the division valid for
    // a single marker. The subtraction is done in double, as an unsigned 0 - 1 would wrap.
    const double gaps = std::max(1.0, static_cast<double>(count) - 1);
    // A total extent wins over a plain step: 4 markers with width 90 stand 90 / 3 = 30 apart,
    // whatever `x` says.
    auto step = [&](const char* along, const char* extent) {
        nk::Value total = nk::get(offset, extent);
        return total.isNumber() ? total.asNumber() / gaps : nk::get(offset, along).asNumber();
    };
    const double dx = step("x", "width"), dy = step("y", "height");

    auto indicator = std::make_shared<Indicator>();
    for (std::size_t i = 1; i <= count; ++i) {
        nk::Value level = levels->get(i);
        auto marker = Marker::create(NKStyle::newImage(nk::get(level, "emptyImage")),
                                     NKStyle::newImage(nk::get(level, "fullImage")));
        // The list counts from 1, the positions from 0, so the first marker sits at the
        // indicator's origin.
        marker->setPosition(static_cast<double>(i - 1) * dx, static_cast<double>(i - 1) * dy);
        indicator->insert(marker);
        indicator->markers_.push_back(marker);
    }
    indicator->setLevel(params->get("initialLevel").asNumber(1));
    return indicator;
}

nk::Value moduleValue() {
    auto value = nk::Table::make();
    value->set("newDiscreteIndicator", nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(std::static_pointer_cast<nk::Object>(newDiscreteIndicator(nk::arg(a, 0))));
    }, "newDiscreteIndicator"));
    return value;
}

}  // namespace NKLevelIndicator
