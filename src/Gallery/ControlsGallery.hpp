#pragma once
// The controls gallery (content "Gallery.ControlsGallery"), a developer
// screen that shows the library's optional controls: a tab view whose tabs
// are the modules of the tab table (GalleryTabs), a radio row choosing the
// demo of a tab, and a strip of the last six events, each also printed as
// "gallery: <text>". Its argument "Tab" or "Tab/demo" chooses what opens
// first; an unknown name stops, listing the known ones.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKTabView.hpp"

namespace ControlsGallery {

inline constexpr const char* kModulePath = "Gallery.ControlsGallery";
inline constexpr std::size_t kStripLines = 6;
// Where the tab bar and the event strip lie, in content points from the screen's top.
inline constexpr double kBarHeight = 34;
inline constexpr double kStripTop = 236;

class Gallery : public NKContentStack::Content {
public:
    static std::shared_ptr<Gallery> create(const nk::Value& arg);
    std::string typeName() const override { return "controlsGallery"; }

    // Adds a line to the strip and prints it.
    void report(const std::string& text);
    const std::deque<std::string>& events() const { return events_; }
    const NKTabView::TabViewPtr& tabView() const { return tabView_; }

protected:
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    struct Tab {
        std::string name;
        std::vector<std::string> demos;
        std::vector<nk::Value> builders;
    };
    void loadTabs();
    // The tab and demo positions (from 0) that the argument names.
    std::pair<std::size_t, std::size_t> choose(const nk::Value& arg) const;
    nk::DisplayObjectPtr buildPage(std::size_t tab, std::size_t demo);
    nk::DisplayObjectPtr buildDemo(std::size_t tab, std::size_t demo);
    nk::Value reportValue();

    std::vector<Tab> tabs_;
    std::size_t firstDemo_ = 0;
    bool opened_ = false;
    NKTabView::TabViewPtr tabView_;
    std::vector<std::shared_ptr<nk::Text>> strip_;
    std::deque<std::string> events_;
};

nk::Value moduleValue();

}  // namespace ControlsGallery
