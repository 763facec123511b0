#pragma once
// MissionPanel: the skeleton panel "endgame.json" the briefing and the
// debriefing share. One animation state `kState` of the animations a screen
// names, with its start and completion callbacks (each given the animation's
// name), no mixes, bound to the screen's broadcast names; images from
// "ContentGameOver-sheet", texts from one table in the panel styles of
// ContentPreGameStylesheet, where a screen replaces the rows it fills itself,
// and the emitters `medal_1`..`medal_3` of "medal.json".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace MissionPanel {

// The panel's one animation state.
inline constexpr const char* kState = "Panel";

// A text attachment of the panel: its text, style, width and alignment (width 0: one line).
struct Text {
    const char* attachment;
    std::string label;
    const char* style;
    double width;
    const char* align;
};

struct Config {
    std::vector<const char*> animations;
    std::function<void(const std::string&)> onStart, onComplete;
    // {pause, resume, stop} the panel obeys.
    nk::TablePtr notifications;
    // Rows that replace the shared table's of the same attachment.
    std::vector<Text> texts;
};

// Stops, naming the file and the animation, when "endgame.json" lacks a named animation.
NKSkeleton::SkeletonPtr create(const Config& config);

// Starts the panel and shows each medal held on its own track: "medal1" on
// track 1 (boss), "medal2" on 2 (survivors), "medal3" on 3 (enemies).
void start(NKSkeleton::Skeleton& panel, const bool (&held)[3]);

}  // namespace MissionPanel
