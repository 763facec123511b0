#pragma once
// Every sheet and plain image the game reads, one builder per file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "artkit/Sheet.hpp"
#include "artkit/Paint.hpp"

art::SheetSpec generalSheet();
art::SheetSpec tilesSheet();
art::SheetSpec loadingSheet();
art::SheetSpec chopperSheet();
art::SheetSpec enemiesSheet();
art::SheetSpec screenGameSheet();
art::SheetSpec contentGameOverSheet();
art::SheetSpec contentHangarSheet();
art::SheetSpec contentHomeSheet();
art::SheetSpec contentMapSheet();
art::SheetSpec contentSettingsSheet();
art::SheetSpec contentTutorialSheet();
art::SheetSpec popupDailyRewardSheet();
art::SheetSpec popupShopSheet();
art::SheetSpec endMessageSheet();
art::SheetSpec iconsSheet();
art::SheetSpec gallerySheet();
art::SheetSpec galleryInputSheet();
art::SheetSpec feedbackSheet();
art::SheetSpec ratingTilesSheet();

// Plain images (not in sheets), written straight into the resource directory.
void writeMasks(const std::filesystem::path& resourceDir);
void writeLaunchImages(const std::filesystem::path& resourceDir);
void writeBackgrounds(const std::filesystem::path& resourceDir);
// The home's title picture "bghome.jpg" and the menus' background "bg.png".
void writeMenuBackgrounds(const std::filesystem::path& resourceDir);
void writeMapBackground(const std::filesystem::path& resourceDir);
void writeParticleTextures(const std::filesystem::path& resourceDir);
void writeLibraryImages(const std::filesystem::path& resourceDir);
// The debriefing's and briefing's "bg_endgame.jpg", 569 x 384.
void writeDebriefingBackground(const std::filesystem::path& resourceDir);

// The _notpressed and _pressed frames of one button.
void addButtonPair(std::vector<art::FrameSpec>& frames, const std::string& stem, double w,
                   double h, const std::function<void(cairo_t*, double w, double h, bool pressed)>& draw);
