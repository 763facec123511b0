#pragma once
// The platform's app-rating pop-up ("rateApp"), as a substitute: it is
// available and shows unless told otherwise; each request keeps its options
// (iOSAppId, nookAppEAN, androidAppPackageName, supportedAndroidStores) and
// answers whether the pop-up was shown. A services scenario's section
// "rateApp" sets `available` and `shown`; requests are traced as "rateApp".
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class NativeRatePopup {
public:
    explicit NativeRatePopup(Runtime& runtime);

    bool available() const;
    void setAvailable(bool available) { available_ = available; }
    void setShows(bool shows) { shows_ = shows; }
    // Asks for the pop-up; true when it was shown.
    bool show(const Value& options);
    const std::vector<Value>& requests() const { return requests_; }

private:
    Runtime& runtime_;
    bool available_ = true, shows_ = true;
    std::vector<Value> requests_;
};

}  // namespace nk
