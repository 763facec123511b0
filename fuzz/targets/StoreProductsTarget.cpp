// The store simulator's product catalogue (products.json).
#include "engine/core/Runtime.hpp"
#include "engine/store/StoreSimulator.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void storeProducts(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    (void)nk::store::readCatalogue(text, "products.json", nk::rt().console());
}

}  // namespace fuzz
