#pragma once
// The old styled button (modules "nkquarnlibrary.NKWidget.ButtonBaseOld" and
// "nkquarnlibrary.NKWidget.ButtonOld"): a default and an over image from a
// button style, a label in the style's font and colours, optional extra
// content, and the button core's touch behaviour. Configuration: `style`
// (required), `label`, `extraContent` {default, over = {group, xOffset,
// yOffset}}, `onPress`, `onRelease`, `onEvent`, `pressEffect`,
// `releaseEffect`, `width`, `height` (default: the pressed look's size).
#include <memory>
#include <string>

#include "engine/display/Group.hpp"

namespace ButtonOld {

class OldButton : public nk::Group {
public:
    const nk::TablePtr& config() const { return config_; }
    const nk::GroupPtr& released() const { return released_; }
    const nk::GroupPtr& pressed() const { return pressed_; }
    const nk::GroupPtr& overlay() const { return overlay_; }
    // The label texts by "default" and "over", held weakly.
    const nk::TablePtr& labels() const { return labels_; }
    // Assigns the label to every label text.
    void setLabel(const std::string& label);

private:
    friend std::shared_ptr<OldButton> newBase(const nk::TablePtr& config);
    nk::TablePtr config_;
    nk::GroupPtr released_, pressed_, overlay_;
    nk::TablePtr labels_;
};
using OldButtonPtr = std::shared_ptr<OldButton>;

// `new` of the base: the group and its looks, with the configuration filled in.
OldButtonPtr newBase(const nk::TablePtr& config);
// `new` of ButtonOld: the base with the button core's touch behaviour.
OldButtonPtr newButton(const nk::TablePtr& config);

nk::Value baseModuleValue();
nk::Value moduleValue();

}  // namespace ButtonOld
