// The address another app opens this one with: the URL-scheme handler's
// parameters, read as given and as the parameters part of a URL of its form,
// then the opening itself through the loaded handler.
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void openingUrl(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    NKRequire::require("nkquarnlibrary.NKURLSchemeHandler");
    for (const std::string& url : {text, "plumes://" + std::string(NKURLSchemeHandler::kAuthority) + "/json;" + text}) {
        auto p = NKURLSchemeHandler::readParameters(url);
        if (p.fault.empty()) (void)NKURLSchemeHandler::buildURL("back", p.record);
        nk::rt().service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationOpen, url});
    }
}

}  // namespace fuzz
