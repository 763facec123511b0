#include "nkquarnlibrary/NKGameNetwork.hpp"

#include "engine/core/Runtime.hpp"

namespace NKGameNetwork {

void postHighScore(const nk::Value&, const nk::Value& score) {
    if (score.isNil()) {
        nk::rt().console().print("WARNING : NKGameNetwork : trying to post nil score to Game Center");
    }
}

nk::Value moduleValue() {
    return nk::Table::record({{"postHighScore", nk::makeFunction1([](const nk::Values& a) {
                                   postHighScore(nk::arg(a, 0), nk::arg(a, 1));
                                   return nk::Value();
                               }, "postHighScore")}});
}

}  // namespace NKGameNetwork
