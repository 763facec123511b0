#include "nkquarnlibrary/NKStage.hpp"

#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKStage {

nk::Bounds visibleArea() {
    const auto& s = NKScreenDimensions::screen();
    return {s.screenLeft, s.screenTop, s.screenRight, s.screenBottom};
}

}  // namespace NKStage
