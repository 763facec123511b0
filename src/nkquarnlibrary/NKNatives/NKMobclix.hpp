#pragma once
// NKMobclix: the Mobclix network's banners of the older interface, over the
// native plugin NKNMobclix (none: "Quarn Enterprise: NKNMobclix missing." as
// the module loads, and no operation does anything or reports). No
// mediation loads it.
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKNatives/NKOlderInterface.hpp"

namespace NKMobclix {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKMobclix";
inline constexpr const char* kPluginName = "NKNMobclix";

class Mobclix : public nk::Object, public NKOlderInterface::Banner {
public:
    explicit Mobclix(nk::Value plugin) : plugin_(std::move(plugin)) {}
    std::string typeName() const override { return "NKMobclix"; }

    // Reads `applicationId`, a tablet size name and `autorefresh`; starts the
    // plugin again at every call.
    void init(const nk::Value& networkParams);
    void showBanner(double x, double y, const std::optional<NKAdNetwork::Anchor>& anchor, Report callback) override;
    void hideBanner() override;

private:
    void call(const char* function, const nk::Values& args = {});

    nk::Value plugin_;
    NKNativeInfo::Pair extent_{320, 50};  // the banner's extent for the anchor step
    Report pending_;
};

// The module's value: the one Mobclix of the run; takes the plugin.
nk::Value moduleValue();

}  // namespace NKMobclix
