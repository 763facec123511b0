#pragma once
// The test binary's operator new counts its calls while a window is open, so
// a test can show that a call allocates nothing.
namespace testsupport {

class AllocationWindow {
public:
    AllocationWindow();   // opens the window and zeroes the count
    ~AllocationWindow();  // closes it
    long count() const;   // allocations since the window opened
};

}  // namespace testsupport
