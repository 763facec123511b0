// The micro-post service's answers as its OAuth client and module read them:
// the input is the body of every API answer (token answers, the token check,
// the post's errors), the address the web popup is asked to load, and the
// credential store's file.
#include <filesystem>
#include <fstream>

#include "engine/core/ModuleLoader.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/CredentialStore.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKTwitterV1.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void micropostAnswer(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    if (auto address = nk::parseAddress(text)) {
        (void)address->segments();
        (void)address->queryItems();
        (void)nk::sameEndpoint(*address, *address);
    }
    auto runtime = makeRuntime();
    auto documents = runtime->directory(nk::Directory::Documents);
    std::filesystem::create_directories(documents);
    std::ofstream(documents / nk::CredentialStore::kFileName, std::ios::binary) << text;
    (void)runtime->service<nk::CredentialStore>().get(NKTwitterV1::kTokenName);

    runtime->service<nk::ModuleLoader>().replaceModule("NKConfig.NKTwitterConfig", [](const std::string&) {
        return nk::Value(nk::Table::record({{"key", "k"},
                                            {"secret", "s"},
                                            {"webURL", "https://cb.example/done"},
                                            {"apiBase", "https://api.example/"}}));
    });
    runtime->service<nk::Http>().setResponder(
        [text](const std::string&, const std::string&) { return nk::HttpResponse{false, 200, text, ""}; });
    NKRequire::require("NKConfig");
    NKRequire::install();
    NKRequire::require("NKTwitter-v1");
    NKTwitterV1::tweet("fuzz", {});
    for (int step = 0; step < 4; ++step) {
        runtime->runFor(50);
        auto& popup = runtime->service<nk::WebPopup>();
        if (popup.showing()) popup.navigate(text);
        auto& alerts = runtime->service<nk::NativeAlerts>();
        if (auto front = alerts.front()) alerts.press(front, static_cast<int>(front->buttons().size()));
    }
    runtime.reset();
    std::filesystem::remove_all(documents);
}

}  // namespace fuzz
