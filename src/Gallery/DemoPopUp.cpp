/*
 * Builds the panel of a small pop-up and exports it as a module whose "new" function takes the
 * parameter record. Its texts and button sit at offsets from the group, which is centred on the
 * screen. The close button and the "clean" function each send a line to the caller's report.
 */
#include "Gallery/DemoPopUp.hpp"

#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace DemoPopUp {

using nk::Table;
using nk::Value;

namespace {

nk::DisplayObjectPtr build(const Value& params) {
    Value report = params["report"];
    auto say = [report](const std::string& text) {
        // The report is optional: without a function under that key the pop-up works silently.
        if (report.isFunction()) report.call({Value(text)});
    };
    const auto& s = NKScreenDimensions::screen();
    auto popUp = nk::Group::create();
    popUp->setPosition(s.centerX, s.centerY);
    popUp->insert(NKStyle::newImage(Value(GalleryStyle::frameImage("gl_panel"))));
    nk::TextOptions title;
    title.text = "Demo pop-up";
    title.fontSize = 16;
    auto text = nk::Text::create(title);
    text->setFillColor(nk::Color{0.32f, 0.2f, 0.1f, 1});
    text->setPosition(0, -45);
    popUp->insert(text);
    auto hint = GalleryTab::caption("touches outside stop here", 0, -18);
    hint->setFillColor(nk::Color{0.32f, 0.2f, 0.1f, 1});
    popUp->insert(hint);

    auto close = GalleryStyle::look("gl_button", "Close");
    close->set("onRelease", Value(nk::makeFunction([say](const nk::Values&) {
                   // The text is sent from the callback handed to closePopUp, not straight from
                   // the press. The lambda copies say, and with it the report value, so it does
                   // not depend on build() still running.
                   NKPopUp::closePopUp([say] { say("popup closed"); });
                   return nk::Values{};
               })));
    close->set("y", 35);
    popUp->insert(NKStyle::newButton(close));
    // Left on the group's record under "clean" for code outside this function to call; nothing
    // here runs it.
    popUp->record().set("clean", Value(nk::makeFunction([say](const nk::Values&) {
                            say("popup cleaned");
                            return nk::Values{};
                        })));
    return popUp;
}

}  // namespace

nk::Value module() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     return Value(build(nk::arg(a, 0)));
                                 }))}}));
}

}  // namespace DemoPopUp
