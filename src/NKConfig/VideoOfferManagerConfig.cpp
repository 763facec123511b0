/*
 * Returns fixed refill parameters. trialsForUpdate equals maxTrials, so one refill can go from 0
 * to the limit, and updateTime is 24 * 60 * 60 = 86400 seconds.
 */
#include "NKConfig/VideoOfferManagerConfig.hpp"

namespace VideoOfferManagerConfig {

nk::Value build() {
    return nk::Value(nk::Table::record({{"key", "VideoOfferManagerKey"},
                                        {"trialsCredit", "kCreditVideoOffer"},
                                        {"trialsForUpdate", 3},
                                        {"maxTrials", 3},
                                        {"updateTime", 86400}}));
}

}  // namespace VideoOfferManagerConfig
