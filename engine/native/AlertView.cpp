/*
 * Draws one alert at a time as a group of shapes and texts, and hands that group to FrontLayers.
 * Each change of alert throws the old group away and builds a new one, laid out from the stage
 * metrics and the measured heights of the texts. Input comes back through the buttons' tap
 * listeners, which call NativeAlerts; closing there leads to show again with the next front alert
 * or null.
 */
#include "engine/native/AlertView.hpp"

#include <algorithm>

#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/FrontLayers.hpp"

namespace nk {

namespace {

constexpr double kPanelWidth = 260;
constexpr double kPadding = 14;
constexpr double kGap = 8;
constexpr double kButtonHeight = 30;
constexpr Color kDim{0, 0, 0, 0.45f};
constexpr Color kPanel{0.96f, 0.96f, 0.96f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.1f, 1};
constexpr Color kButton{0.86f, 0.88f, 0.93f, 1};
constexpr Color kButtonInk{0.08f, 0.32f, 0.8f, 1};

// Centres the text across the given width and anchors it at the middle of its top edge, so the
// caller places it by its top and can stack texts downwards by their heights.
std::shared_ptr<Text> text(const std::string& s, double size, double width, Color color) {
    TextOptions o;
    o.text = s;
    o.fontSize = size;
    o.width = width;
    o.align = TextAlign::Center;
    auto t = Text::create(o);
    t->setFillColor(color);
    t->setAnchor(0.5, 0);
    return t;
}

bool swallow(DisplayEvent&) { return true; }

}  // namespace

AlertView::AlertView(Runtime& runtime, NativeAlerts& alerts) : runtime_(runtime), alerts_(alerts) {
    runtime.service<FrontLayers>();  // made first, so the layers outlive the overlay
}

std::optional<Point> AlertView::buttonCentre(int index) const {
    if (index < 1 || index > static_cast<int>(buttonCentres_.size())) return std::nullopt;
    return buttonCentres_[static_cast<std::size_t>(index - 1)];
}

AlertView::~AlertView() = default;

void AlertView::show(const std::shared_ptr<Alert>& alert) {
    // The alert already drawn is left as it is, for instance when one behind it closes. Null
    // passes this test and clears the screen. shown_ is weak, so the view does not keep a closed
    // alert alive.
    if (alert && shown_.lock() == alert) return;
    if (overlay_) runtime_.service<FrontLayers>().remove(overlay_);
    overlay_.reset();
    buttonCentres_.clear();
    shown_ = alert;
    if (alert) build(alert);
}

void AlertView::build(const std::shared_ptr<Alert>& alert) {
    auto& stage = runtime_.service<Stage>();
    const auto& m = stage.metrics();
    double cx = m.originX + m.visibleWidth / 2, cy = m.originY + m.visibleHeight / 2;
    overlay_ = Group::create();

    auto dim = Rect::create(m.visibleWidth, m.visibleHeight);
    dim->setPosition(cx, cy);
    dim->setFillColor(kDim);
    dim->setHitTestable(true);
    dim->addEventListener("touch", swallow);
    dim->addEventListener("tap", swallow);
    overlay_->insert(dim);

    double inner = kPanelWidth - 2 * kPadding;
    // Both texts are made before the panel because their heights decide its height. They are
    // inserted after it, so that they are drawn over it.
    auto title = text(alert->title(), 16, inner, kInk);
    auto message = text(alert->message(), 12, inner, kInk);
    // The fixed parts add up to 80: three paddings of 14, one around each side of the texts and
    // one below the buttons, plus the gap of 8 and the button height of 30. A title 20 high and a
    // message 30 high make a panel of 130, whose top lies 65 above the centre.
    double panelHeight = kPadding + title->height() + kGap + message->height() + kPadding + kButtonHeight + kPadding;
    double top = cy - panelHeight / 2;

    auto panel = RoundedRect::create(kPanelWidth, panelHeight, 10);
    panel->setPosition(cx, cy);
    panel->setFillColor(kPanel);
    panel->setStrokeColor(Color{0.55f, 0.55f, 0.6f, 1});
    panel->setStrokeWidth(1);
    overlay_->insert(panel);

    title->setPosition(cx, top + kPadding);
    overlay_->insert(title);
    message->setPosition(cx, top + kPadding + title->height() + kGap);
    overlay_->insert(message);

    const auto& labels = alert->buttons();
    // Counts at least one, as an alert without buttons would otherwise divide by zero below and
    // wrap the unsigned n - 1.
    std::size_t n = std::max<std::size_t>(labels.size(), 1);
    double buttonWidth = (inner - kGap * static_cast<double>(n - 1)) / static_cast<double>(n);
    double buttonY = top + panelHeight - kPadding - kButtonHeight / 2;
    std::weak_ptr<Alert> weak = alert;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The inner width is 232, so two buttons are (232 - 8) / 2 = 112 wide. Their centres lie
        // at cx - 116 + 56 = cx - 60 and, one width and gap of 120 further, at cx + 60.
        double bx = cx - inner / 2 + buttonWidth / 2 + static_cast<double>(i) * (buttonWidth + kGap);
        auto button = RoundedRect::create(buttonWidth, kButtonHeight, 6);
        button->setPosition(bx, buttonY);
        // Pushed in label order, so entry i belongs to button i + 1, as buttonCentre expects.
        buttonCentres_.push_back({bx, buttonY});
        button->setFillColor(kButton);
        int index = static_cast<int>(i) + 1;
        button->addEventListener("touch", swallow);
        // The press acts on the tap, while the touch phases are merely swallowed. The weak handle
        // keeps the listener from owning the alert; once the alert is gone, lock gives null and
        // press refuses it. A successful press removes the overlay this button belongs to while
        // the listener is still running.
        button->addEventListener("tap", [this, weak, index](DisplayEvent&) {
            alerts_.press(weak.lock(), index);
            return true;
        });
        overlay_->insert(button);
        auto label = text(labels[i], 13, buttonWidth, kButtonInk);
        // Replaces the helper's top anchor, so the label is centred on the button in height too.
        label->setAnchor(0.5, 0.5);
        label->setPosition(bx, buttonY);
        overlay_->insert(label);
    }
    runtime_.service<FrontLayers>().show(overlay_, FrontLayers::Alert);
}

}  // namespace nk
