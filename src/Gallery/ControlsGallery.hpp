#pragma once
// The controls gallery (content "Gallery.ControlsGallery"), a developer
// screen that shows the library's optional controls: a tab view whose tabs
// are the modules of the tab table (GalleryTabs), a radio row choosing the
// demo of a tab, and a strip of the last six events, each also printed as
// "gallery: <text>". Its argument "Tab" or "Tab/demo" chooses what opens
// first; an unknown name stops, listing the known ones. Tabs that do not fit
// the bar's width are paged (TabBarPager), never shrunk.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Gallery/GalleryTabs.hpp"
#include "Gallery/TabBarPager.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKTabView.hpp"

namespace ControlsGallery {

inline constexpr const char* kModulePath = "Gallery.ControlsGallery";
inline constexpr std::size_t kStripLines = 6;
// Where the tab bar and the event strip lie, in content points from the screen's top.
inline constexpr double kBarHeight = 34;
inline constexpr double kStripTop = 236;
// Where every demo is centred: across the screen's middle, this far below its top.
inline constexpr double kDemoCentreY = kBarHeight + (kStripTop - kBarHeight) / 2 + 14;

class Gallery : public NKContentStack::Content {
public:
    static std::shared_ptr<Gallery> create(const nk::Value& arg,
                                           const std::vector<GalleryTabs::Row>& rows = GalleryTabs::rows());
    std::string typeName() const override { return "controlsGallery"; }

    // Adds a line to the strip and prints it.
    void report(const std::string& text);
    const std::deque<std::string>& events() const { return events_; }
    const NKTabView::TabViewPtr& tabView() const { return tabView_; }
    const TabBarPager::PagerPtr& tabPager() const { return tabPager_; }
    const std::vector<std::shared_ptr<nk::Text>>& stripLines() const { return strip_; }

protected:
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    struct Tab {
        std::string name;
        std::vector<std::string> demos;
        std::vector<nk::Value> builders;
    };
    void loadTabs(const std::vector<GalleryTabs::Row>& rows);
    // The tab and demo positions (from 0) that the argument names.
    std::pair<std::size_t, std::size_t> choose(const nk::Value& arg) const;
    nk::DisplayObjectPtr buildPage(std::size_t tab, std::size_t demo);
    nk::DisplayObjectPtr buildDemo(std::size_t tab, std::size_t demo);
    nk::Value reportValue();
    void showInStrip(nk::Text& line, const std::string& text) const;

    std::vector<Tab> tabs_;
    std::size_t firstDemo_ = 0;
    bool opened_ = false;
    NKTabView::TabViewPtr tabView_;
    TabBarPager::PagerPtr tabPager_;
    std::vector<std::shared_ptr<nk::Text>> strip_;
    double stripWidth_ = 0;  // the room of a strip line
    std::deque<std::string> events_;
};

nk::Value moduleValue();

}  // namespace ControlsGallery
