#pragma once
// "NKConfig.NKProductsConfig": the product catalogue's entries by name, each
// {purchaseCredits, chargeCredits, productId, consumable} as far as it has them.
#include "engine/core/Value.hpp"

namespace NKProductsConfig {

inline constexpr const char* kModulePath = "NKConfig.NKProductsConfig";

nk::Value build();

}  // namespace NKProductsConfig
