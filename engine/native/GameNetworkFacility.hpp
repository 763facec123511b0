#pragma once
// The platform's game-network facility (Game Center), as a stand-in; the
// plugin "gameNetwork". Its module record offers
//     init(network, listener)         the log-in: listener({data = true|false})
//     request(kind, params)           "unlockAchievement" (params.achievement
//                                     {identifier, percentComplete,
//                                     showsCompletionBanner}, params.listener
//                                     called with {isError}) or "setHighScore"
//                                     (params.localPlayerScore {category, value})
//     show(screen, options)           "achievements" or "leaderboards": a
//                                     native alert titled "Game Center" that
//                                     lists what the facility holds, closed by
//                                     its one button
// A services scenario's section "gameNetwork" sets how the log-in ends
// ("accept", "refuse", "never"; accept unless told), how unlocks are answered
// ("ok", "error", "never"; ok) and the delay of every answer (0 ms). Calls
// and answers are traced as "gameNetwork".
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class GameNetworkFacility {
public:
    static constexpr const char* kName = "gameNetwork";
    static constexpr const char* kTitle = "Game Center";
    static constexpr const char* kCloseButton = "Close";

    explicit GameNetworkFacility(Runtime& runtime);

    void setLogin(std::string login) { login_ = std::move(login); }
    void setUnlockAnswer(std::string answer) { unlock_ = std::move(answer); }
    void setDelayMs(double delay) { delayMs_ = delay; }

    // The requests made, oldest first: {kind, params}.
    const std::vector<std::pair<std::string, Value>>& requests() const { return requests_; }
    // The unlocks answered ok, and the best score per leaderboard.
    const std::vector<std::string>& unlocked() const { return unlocked_; }
    Value moduleValue();

private:
    void init(const Value& network, const Value& listener);
    void request(const std::string& kind, const Value& params);
    void show(const std::string& screen, const Value& options);
    void later(std::function<void()> answer);

    Runtime& runtime_;
    std::string login_ = "accept", unlock_ = "ok";
    double delayMs_ = 0;
    std::vector<std::pair<std::string, Value>> requests_;
    std::vector<std::string> unlocked_;
    std::map<std::string, double> scores_;
};

}  // namespace nk
