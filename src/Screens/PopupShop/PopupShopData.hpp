#pragma once
// The pack data a shop popup is opened with: the currency and, per row, the
// product it sells, its promotion text and its icon on the shop's sheet.
#include <initializer_list>

#include "engine/core/Value.hpp"

namespace PopupShop {

struct PackCell {
    const char* productName;
    const char* promo;
    const char* imageName;
    double imageOffsetX = 0, imageOffsetY = 0;
};

// {credit, cells = {{productName, promo, imageName, imageOffsetX, imageOffsetY}...}}
nk::Value packData(const char* credit, std::initializer_list<PackCell> cells);

}  // namespace PopupShop
