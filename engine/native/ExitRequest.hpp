#pragma once
// The platform's request to end the app. The front end that runs the frames
// (the window loop, a headless run) watches it and ends the run.
namespace nk {

class ExitRequest {
public:
    void request() { requested_ = true; }
    bool requested() const { return requested_; }

private:
    bool requested_ = false;
};

}  // namespace nk
