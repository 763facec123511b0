#pragma once
// Hud (module "Screens.ContentGame.Hud"): the top layer of a run. Along the
// top edge the player's life bar, the survivor, score and coin counters and
// the pause button; below them the special-weapon bar, which slides in while
// a special weapon charges and fires; and every HUD effect the run asks for
// on {"kHudEffect"}. Showing one of the four weapon pick-up effects puts its
// weapon on the bar: the bar fills in 500 ms ({"kIngame", "specialWeaponEvent"}
// "began" when full), drains in 10000 ms ("ended" when empty) and the same
// weapon picked up again while it is on the bar makes a double special.
//
// The HUD is a game object of the game's broadcasts, so it pauses, resumes
// and stops with the run; the bar pauses with it. Frame effects go into
// `effectsLayer` (the bottom child), other effects on top.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKLifeBar.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace Hud {

inline constexpr const char* kModulePath = "Screens.ContentGame.Hud";
inline constexpr const char* kSpecialWeaponBarTransition = "kSpecialWeaponBarTransition";
inline constexpr double kFillSpeed = 0.002, kDrainSpeed = 0.0001;  // bar per ms
inline constexpr double kSlideTime = 300;
inline constexpr double kTopRowY = 20, kBarRowY = 50;

class Hud : public nk::Group {
public:
    std::string typeName() const override { return "Hud"; }
    static std::shared_ptr<Hud> create(const nk::Value& contentStack, const nk::Values& params);
    // Withdraws what a started hud registered and ends its game object: what it
    // registered holds it plainly.
    ~Hud() override;

    void onGameStart();
    void onGameFinish();
    bool pauseButtonEvent();
    // Effect by catalogue name or record, moved by (x, y) and scaled; nil arguments take 0 and 1.
    void runHudEffect(const nk::Value& effectNameOrConfig, const nk::Value& x = {}, const nk::Value& y = {},
                      const nk::Value& xScale = {}, const nk::Value& yScale = {});
    void specialWeaponEvent(const std::string& specialWeaponName);

    NKGameObject::GameObject& gameObject() { return *gameObject_; }

    nk::GroupPtr effectsLayer;
    NKLifeBar::LifeBarPtr playerLifeBar, specialGunBar;
    nk::DisplayObjectPtr survivorsText, scoreText, coinsText;
    nk::DisplayObjectPtr survivorsHolder, scoreHolder, coinsHolder;
    widget::WidgetPtr pauseButton;
    nk::GroupPtr specialWeaponBarGroup;
    nk::DisplayObjectPtr specialWeaponImage;  // the icon shown on the bar, if any
    std::string specialWeaponName;
    int specialWeaponAmount = 0;

private:
    void build();
    void withdrawListeners();
    void layOutTopRow();
    void fillBar();
    void drainBar();
    void barEmptied();
    void slideBar(double x);
    void hideWeaponIcon();
    double barInX() const;
    double barOutX() const;

    NKGameObject::GameObjectPtr gameObject_;
    nk::TablePtr catalogue_, weaponIcons_;
    std::vector<std::pair<const char*, nk::DisplayObjectPtr>> weaponIconImages_;  // by weapon name
    nk::Value specialWeaponSignal_, specialWeaponPhaseSignal_;
    nk::Value contentStack_;
    nk::FunctionPtr listener_, backKey_;
    bool backKeyListed_ = false;
};
using HudPtr = std::shared_ptr<Hud>;

// {new(contentStack, params)}.
nk::Value moduleValue();

}  // namespace Hud
