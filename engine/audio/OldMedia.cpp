/*
 * Each request appends one event, in call order, and plays nothing; an event sound is just an
 * object carrying its path, so loading succeeds even for a file that does not exist.
 */
#include "engine/audio/OldMedia.hpp"

namespace nk {

std::shared_ptr<EventSound> OldMedia::newEventSound(const std::filesystem::path& file) {
    history_.push_back({OldMediaEvent::Kind::LoadEventSound, file.string()});
    return std::make_shared<EventSound>(file.string());
}

void OldMedia::playEventSound(const EventSound& sound) {
    history_.push_back({OldMediaEvent::Kind::PlayEventSound, sound.file()});
}

void OldMedia::playSound(const std::filesystem::path& file) {
    history_.push_back({OldMediaEvent::Kind::PlaySound, file.string()});
}

void OldMedia::stopSound() { history_.push_back({OldMediaEvent::Kind::StopSound, {}}); }

}  // namespace nk
