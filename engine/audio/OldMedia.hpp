#pragma once
// The older media interface of Android before version 5: short event sounds
// loaded ahead and fired, and one single sound played from its file. Linux
// has no such interface; this stand-in keeps every request in `history`.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

struct OldMediaEvent {
    enum class Kind { LoadEventSound, PlayEventSound, PlaySound, StopSound };
    Kind kind;
    std::string file;  // empty for StopSound
};

class EventSound : public Object {
public:
    explicit EventSound(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    std::string typeName() const override { return "EventSound"; }

private:
    std::string file_;
};

class OldMedia {
public:
    std::shared_ptr<EventSound> newEventSound(const std::filesystem::path& file);
    void playEventSound(const EventSound& sound);
    void playSound(const std::filesystem::path& file);
    void stopSound();
    const std::vector<OldMediaEvent>& history() const { return history_; }

private:
    std::vector<OldMediaEvent> history_;
};

}  // namespace nk
