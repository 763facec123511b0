/*
 * Builds and runs a prompt that asks for a star rating and acts on the answer. create settles the
 * parameters and the stylesheet first, because build reads both to lay out the box, stars, label
 * and buttons. Once started, a touched star goes through selectIndex, which keeps the lit stars,
 * the label, the confirm button and selectedIndex_ in step. vote uses that index to find the
 * chosen entry's action and hands it to runAction through finish, while later, shared by its
 * button and the back key, closes the prompt without an action.
 */
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackDefaultData.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace NKContentFeedback {

using NKContentStack::ContentStackPtr;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

double coord(const TablePtr& style, const char* name, const char* axis) {
    // A position missing from the stylesheet counts as 0.
    return style->get("positions")[name][axis].asNumber(0);
}

nk::DisplayObjectPtr sheetImage(const TablePtr& style, const char* frame) {
    return NKStyle::newImage(Value(Table::record(
        {{"name", frame}, {"imageSheet", style->get("imageSheet")}, {"sheetInfo", style->get("sheetInfo")}})));
}

// A push button's options: the style's look, a label and, when given, its action.
TablePtr buttonOptions(const TablePtr& style, const char* look, const Value& label, std::function<void()> onRelease) {
    auto options = Table::record({{"style", style->get("button")[look]}, {"label", label}});
    if (onRelease) {
        options->set("onRelease", nk::makeFunction1([onRelease = std::move(onRelease)](const nk::Values&) {
            onRelease();
            return Value(true);
        }, look));
    }
    return options;
}

}  // namespace

std::shared_ptr<Feedback> Feedback::create(const TablePtr& params) {
    auto f = std::make_shared<Feedback>();
    f->params_ = params ? params : Table::make();
    Value defaults = NKRequire::require(NKContentFeedbackDefaultData::kModulePath);
    for (const char* key : {"title", "stars", "stylesheet"}) {
        // The defaults are written into the table that was passed in, so its owner sees them too.
        if (f->params_->get(key).isNil()) f->params_->set(key, defaults[key]);
    }
    // The stylesheet may be a table or the path of a module that returns one; anything that does
    // not end as a table gives way to the default stylesheet.
    Value style = f->params_->get("stylesheet");
    if (style.isString()) style = NKRequire::require(style.asString());
    f->style_ = style.isTable() ? style.asTable() : defaults["stylesheet"].asTable();
    f->installLifecycle();
    f->build();
    return f;
}

void Feedback::build() {
    buildPrompt(style_->get("background")["color"]);
    nk::Group& box = *boxGroup();
    // Inserted first so that the title, stars and buttons are drawn over it.
    if (auto image = sheetImage(style_, "box_rating")) box.insert(image);

    auto title = NKStyle::newText(Table::record({{"style", style_->get("text")["Title"]},
                                                 {"label", params_->get("title").asString("")},
                                                 {"width", style_->get("titleWidth").asNumber(240)},
                                                 {"align", "center"},
                                                 {"x", coord(style_, "Title", "x")},
                                                 {"y", coord(style_, "Title", "y")}}));
    box.insert(title);

    Value entries = params_->get("stars");
    std::size_t count = entries.isTable() ? entries.asTable()->length() : 0;
    double spacing = style_->get("starSpacing").asNumber(40);
    // Centres the row on the given x. Five stars 40 apart around 0 start at 0 - 40 * 4 / 2 = -80
    // and end at 80.
    double left = coord(style_, "Stars", "x") - spacing * (static_cast<double>(count) - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        auto star = std::make_shared<nk::Group>();
        star->setPosition(left + spacing * static_cast<double>(i), coord(style_, "Stars", "y"));
        // The order matters: starLit and selectIndex take child 1 as the unlit image and child 2
        // as the lit one.
        for (const char* frame : {"ratingstar_off", "ratingstar_on"}) {
            if (auto image = sheetImage(style_, frame)) star->insert(image);
        }
        stars_.push_back(star);
        box.insert(star);
    }
    starText_ = NKStyle::newText(Table::record({{"style", style_->get("text")["Stars"]},
                                                {"label", " "},
                                                {"x", coord(style_, "StarLabel", "x")},
                                                {"y", coord(style_, "StarLabel", "y")}}));
    box.insert(starText_);

    Value labels = style_->get("labels");
    auto laterButton = NKStyle::newButton(buttonOptions(style_, "Later", labels["Later"], [this] { later(); }));
    laterButton->setPosition(coord(style_, "Later", "x"), coord(style_, "Later", "y"));
    box.insert(laterButton);

    // The off state gets no action, so releasing the button does not call vote until a star is
    // chosen.
    auto off = buttonOptions(style_, "ConfirmDisabled", labels["Vote"], {});
    off->set("state", "off");
    auto on = buttonOptions(style_, "ConfirmEnabled", labels["Vote"], [this] { vote(); });
    on->set("state", "on");
    confirmButton_ = NKStyle::newStateButton(Table::record({{"states", Table::list({off, on})}, {"initialState", "off"}}));
    confirmButton_->setPosition(coord(style_, "Vote", "x"), coord(style_, "Vote", "y"));
    box.insert(confirmButton_);

    setBackKeyListener([this] { later(); });
}

bool Feedback::starLit(std::size_t index) const {
    // Stars are numbered from 1 here, as in selectIndex, while stars_ counts from 0.
    if (index < 1 || index > stars_.size()) return false;
    auto on = stars_[index - 1]->childAt(2);
    return on && on->isVisible();
}

void Feedback::selectIndex(std::size_t index) {
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        // An index of 3 lights the entries 0, 1 and 2; an index of 0 lights none.
        bool lit = i < index;
        if (auto offImage = stars_[i]->childAt(1)) offImage->setVisible(!lit);
        if (auto onImage = stars_[i]->childAt(2)) onImage->setVisible(lit);
    }
    Value entry = params_->get("stars")[static_cast<double>(index)];
    // With index 0, or an entry that is not a table, the text shown before stays.
    if (index > 0 && entry.isTable()) NKText::setTextOf(*starText_, entry["label"].asString(""));
    confirmButton_->setState(index > 0 ? "on" : "off");
    selectedIndex_ = index;
}

void Feedback::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Prompt::onStart(stack, rest);
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        // The handles are kept in the order of the stars, because withdraw pairs the two lists by
        // position.
        starListeners_.push_back(stars_[i]->addEventListener("touch", [this, i](nk::DisplayEvent&) {
            // The phase of the touch is not looked at, so each touch event that reaches a star
            // selects it.
            selectIndex(i + 1);
            return true;
        }));
    }
    // Clears a choice left from an earlier start and switches the confirm button off.
    selectIndex(0);
    NKInteractionManager::notify("displayedFeedbackContent", nk::rt().wallTime());
}

void Feedback::withdraw() {
    for (std::size_t i = 0; i < starListeners_.size() && i < stars_.size(); ++i)
        stars_[i]->removeEventListener(starListeners_[i]);
    // With the list emptied, a second withdraw does nothing and a new start begins with fresh
    // handles.
    starListeners_.clear();
}

void Feedback::later() {
    // A release before the start or after deactivation is dropped, so it sends no notification or
    // analytics hit.
    if (!active().value_or(false)) return;
    NKInteractionManager::notify("cancelFeedback");
    finish();
    NKAnalytics::sendEventHit("NK-General", "Feedback", "Later");
}

void Feedback::vote() {
    if (!active().value_or(false) || selectedIndex_ == 0) return;
    // Index 0 was ruled out above, so this reads the entry of the highest lit star. The action is
    // copied into the callback and does not depend on a later selection.
    Value action = params_->get("stars")[static_cast<double>(selectedIndex_)]["action"];
    NKInteractionManager::notify("acceptedFeedback");
    NKAnalytics::sendEventHit("NK-General", "Feedback", "Confirm", static_cast<double>(selectedIndex_));
    // Weak, as the prompt's own hold: the stack owns the prompt.
    std::weak_ptr<NKContentStack::ContentStack> ownStack = contentStack();
    finish([this, action, ownStack] { runAction(action, ownStack.lock()); });
}

void Feedback::runAction(const Value& action, const ContentStackPtr& ownStack) {
    if (!action.isTable()) return;
    Value params = action["params"];
    ContentStackPtr stack = NKContentStack::stackOf(params["contentStack"]);
    // A stack named in the action's own params wins; the prompt's stack is used only when the
    // action asks for it, and is null if it has gone by then.
    if (!stack && action["passContentStack"].truthy()) stack = ownStack;
    if (stack) {
        stack->pushContentAndStart(action["config"], {params});
        return;
    }
    // Without a stack the module is only constructed: nothing is started, the result is dropped,
    // and params stands first where a pushed content would get its stack.
    Value config = action["config"];
    Value module = config.isString() ? NKRequire::require(config.asString()) : config;
    Value constructor = nk::get(module, "new");
    if (constructor.isFunction()) constructor.call({params});
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](NKContentStack::ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        const Value& p = nk::arg(args, 0);
        // Anything but a table counts as no parameters, and create then works from the defaults
        // alone.
        return Feedback::create(p.isTable() ? p.asTable() : nullptr);
    });
}

}  // namespace NKContentFeedback
