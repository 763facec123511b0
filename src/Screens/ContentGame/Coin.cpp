/*
 * Builds coins and gems as pickups that differ only in their configuration and start handler. Both
 * share one collect action, which plays a sound, notifies the run, shows a HUD effect at the
 * pickup's place and lets it die. The handlers run at each start and set up contacts, motion and
 * looks; creating a pickup or a swarm starts nothing.
 */
#include "Screens/ContentGame/Coin.hpp"

#include "NKConfig/NKAudioConfig.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKAudio.hpp"

namespace ContentGame {

namespace {

using nk::Value;

// The action captures the three texts as bare pointers and may run long after this returns, so
// pass string literals or other text that lasts. The flag soundFirst only decides whether the
// sound comes before or after the signal and the effect.
nk::TablePtr payingConfig(const Value& frames, const char* signal, const char* effect, const char* sound,
                          bool soundFirst, bool noIngameListener) {
    auto action = nk::makeFunction([signal, effect, sound, soundFirst](const nk::Values& args) {
        auto pickup = nk::arg(args, 0).as<Pickup>();
        if (!pickup) return nk::Values{};
        if (soundFirst) NKAudio::playSound(NKAudioConfig::sound(sound));
        notifyIngame(signal, {});
        hudEffect(effect, pickup->x(), pickup->y());
        if (!soundFirst) NKAudio::playSound(NKAudioConfig::sound(sound));
        // Dying comes last, after the effect has read the pickup's position.
        pickup->die();
        return nk::Values{};
    }, "collectAction");
    return nk::Table::record({{"frames", frames},
                              {"fixedScrollFactor", 1},
                              {"noIngameListener", noIngameListener},
                              {"collectAction", action}});
}

}  // namespace

namespace Coin {

std::shared_ptr<Pickup> create(bool noIngameListener) {
    auto frames = nk::Table::list({"coin00", "coin01", "coin02", "coin03", "coin04", "coin05"});
    auto config = payingConfig(Value(frames), "coinCollected", "kCoinCollected", "GetCoin", true, noIngameListener);
    config->set("time", kLoopTime);
    auto coin = Pickup::create(Value(config));
    coin->setStartHandler([](Pickup& p, const nk::Values& args) {
        p.playAnimation();
        p.beginContacts();
        // A thrown coin, or one started without a number, gets no scroll time here.
        if (!p.config()->get(kNoIngameListener).truthy() && nk::arg(args, 0).isNumber())
            p.setScrollTime(args[0].asNumber());
        // Brings back full size and opacity, whatever the coin had before this start.
        p.setScale(1, 1);
        p.setAlpha(1);
    });
    return coin;
}

void placeInSwarm(Pickup& coin, double x, double y, int row, int column, int rows, double spacing) {
    // Rows are centred on y: with 3 rows 40 apart the offsets are -40, 0 and 40, with 2 rows -20
    // and 20. Dividing by 2.0 keeps the half that an even number of rows needs.
    coin.setPosition(x + column * spacing, y + (row - (rows - 1) / 2.0) * spacing);
}

Swarm newSwarm(double x, double y, int columns, int rows, double spacing) {
    Swarm swarm;
    for (int i = 0; i < rows; ++i) {
        auto& row = swarm.emplace_back();
        for (int j = 0; j < columns; ++j) {
            auto coin = create();
            placeInSwarm(*coin, x, y, i, j, rows, spacing);
            row.push_back(coin);
        }
    }
    return swarm;
}

Value moduleValue() {
    return Value(nk::Table::record({
        {"new", nk::makeFunction1([](const nk::Values& args) { return Value(create(nk::arg(args, 0).truthy())); }, "new")},
        {"newSwarm", nk::makeFunction1([](const nk::Values& a) {
             // Arguments that are missing or not numbers count as 0, so a call without rows
             // returns an empty list.
             auto swarm = newSwarm(nk::arg(a, 0).asNumber(0), nk::arg(a, 1).asNumber(0),
                                   static_cast<int>(nk::arg(a, 2).asNumber(0)), static_cast<int>(nk::arg(a, 3).asNumber(0)),
                                   nk::arg(a, 4).asNumber(0));
             auto rows = nk::Table::make();
             for (const auto& r : swarm) {
                 auto row = nk::Table::make();
                 for (const auto& coin : r) row->append(Value(coin));
                 rows->append(Value(row));
             }
             return Value(rows);
         }, "newSwarm")},
    }));
}

}  // namespace Coin

namespace Gem {

std::shared_ptr<Pickup> create(bool noIngameListener) {
    auto config = payingConfig(Value("gem_pickup"), "gemCollected", "kGemCollected", "GetGem", false, noIngameListener);
    auto gem = Pickup::create(Value(config));
    gem->setStartHandler([](Pickup& p, const nk::Values&) {
        p.beginContacts();
        // The gem pops up from a hundredth of its size. Growing takes 200 ms and turning opaque 50
        // ms, hence two transitions: each has a single time for all its values.
        p.setScale(0.01, 0.01);
        nk::TransitionParams grow;
        grow.set("xScale", 1).set("yScale", 1);
        grow.time = kGrowTime;
        grow.transition = nk::easing::outQuad;
        p.gameObject().transitionTo(p.self(), std::move(grow));
        nk::TransitionParams show;
        show.set("alpha", 1);
        show.time = kShowTime;
        p.gameObject().transitionTo(p.self(), std::move(show));
    });
    return gem;
}

Value moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        return Value(create(nk::arg(args, 0).truthy()));
    }, "new")}}));
}

}  // namespace Gem

}  // namespace ContentGame
