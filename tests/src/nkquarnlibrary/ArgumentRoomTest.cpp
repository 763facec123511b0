// Argument lists take their texts' storage from a stock of spare texts, so a
// list filled for the first time, as an object's own list at its first use,
// copies a text of the usual lengths without allocating; a longer text grows
// its storage once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nkquarnlibrary/ArgumentRoom.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::Value;
using nk::Values;

const Value kName(std::string(40, 'n')), kShort("short");

TEST(ArgumentRoom, AListFilledForTheFirstTimeTakesItsTextsFromTheStock) {
    Values warm;
    NKArgumentRoom::refill(warm, kShort, &kName, &kName + 1);  // the stock is made at the first use
    std::vector<Values> rooms(20);
    for (auto& room : rooms) room.reserve(3);
    const Value rest[] = {kName, Value(2)};
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        for (auto& room : rooms) NKArgumentRoom::refill(room, kName, std::begin(rest), std::end(rest));
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    for (const auto& room : rooms) EXPECT_EQ(room, (Values{kName, kName, Value(2)}));
}

TEST(ArgumentRoom, ATextLongerThanTheRoomGrowsItsStorageOnce) {
    const Value longest(std::string(NKArgumentRoom::kTextRoom * 3, 'x'));
    Values room;
    room.reserve(2);
    NKArgumentRoom::refill(room, longest, &kShort, &kShort + 1);
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        for (int i = 0; i < 10; ++i) {
            NKArgumentRoom::refill(room, i % 2 ? kShort : longest, &kName, &kName + 1);
            NKArgumentRoom::release(room);
        }
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(room, (Values{kShort, kName}));
}

}  // namespace
