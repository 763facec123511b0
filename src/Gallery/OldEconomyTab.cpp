/*
 * Builds three demos that exercise old modules, each loaded by name when its demo opens; if
 * loading fails, the demo stays an empty group. The products and trials demos are classes whose
 * build() runs after the load and makes their texts and buttons; a button acts on a module or the
 * clock, and then refresh() or check() reads the state back from the modules into the texts. The
 * transitions demo keeps no state of its own and leaves the running tweens to the registry.
 */
#include "Gallery/OldEconomyTab.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "Gallery/GalleryTab.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "nkquarnlibrary/old/NKTransitionV1.hpp"
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"

namespace OldEconomyTab {

using GalleryTab::button;
using GalleryTab::caption;
using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

constexpr nk::Color kCream{1, 0.95f, 0.8f, 1};
constexpr nk::Color kGreen{0.45f, 0.85f, 0.45f, 1};
constexpr const char* kCoins = "kCreditGalleryCoins";
constexpr const char* kTrials = "kCreditGalleryTrials";

std::shared_ptr<nk::Text> label(const std::string& text, double size, double x, double y) {
    // The cast is unchecked, so it relies on boldLabel returning a text object.
    auto t = std::static_pointer_cast<nk::Text>(GalleryTab::boldLabel(text, size, kCream, x, y));
    return t;
}

nk::TablePtr credits(const char* name, double quantity) {
    return Table::list({Value(Table::record({{"name", name}, {"quantity", quantity}}))});
}

// Two non-consumable products priced in the demo's coins, rows of "data.db"
// made on the first opening.
class ProductsDemo : public nk::Group {
public:
    explicit ProductsDemo(Report report) : report_(std::move(report)) {}

    void build() {
        // One row stands for both: if noAds is found, neither product is created, and what was
        // bought earlier survives. Prices changed here therefore do not reach a database that
        // already holds noAds.
        if (NKProductsDBV1::getProduct(Value("noAds")).isNil()) {
            NKProductsDBV1::createDB(Table::record(
                {{"noAds", Table::record({{"purchaseCredits", credits("kCreditGalleryNoAds", 1)},
                                          {"chargeCredits", credits(kCoins, 200)}})},
                 {"skin", Table::record({{"purchaseCredits", credits("kCreditGallerySkin", 1)},
                                         {"chargeCredits", credits(kCoins, 300)}})}}));
        }
        coins_ = label("", 16, -140, -62);
        insert(coins_);
        insert(button("+100 coins", 60, -62, [this] {
            NKCredits::addCredits(kCoins, 100);
            report_("coins " + std::to_string(coinCount()));
            refresh();
        }));
        double y = -14;
        for (const char* name : {"noAds", "skin"}) {
            Row row{name, label("", 14, -215, y), label("", 14, 175, y)};
            row.title->setAnchor(0, 0.5);
            insert(row.title);
            insert(row.owned);
            insert(button("buy with coins", 60, y, [this, name] { buy(name); }));
            rows_.push_back(row);
            y += 46;
        }
        // Fills in the texts made empty above, so it has to follow the loop that stores the rows.
        refresh();
        for (const auto& row : rows_) {
            if (owned(row.name)) report_(std::string(row.name) + " owned");
        }
    }

private:
    struct Row {
        const char* name;
        std::shared_ptr<nk::Text> title, owned;
    };

    // Looked up anew at each use, so the answers can reflect a purchase made in between.
    static Value product(const char* name) { return NKProductsDBV1::getProduct(Value(name)); }
    static bool owned(const char* name) {
        return NKProductsDBV1::ask(product(name), "alreadyBoughtProduct").truthy();
    }
    static long coinCount() { return std::lround(NKCredits::getCredits(kCoins)); }

    void buy(const char* name) {
        Value p = product(name);
        // Asked first, so a product already owned is not charged for again. Past that, a false
        // from buyProduct is reported as too few coins: 250 coins cover noAds at 200 but not skin
        // at 300.
        if (owned(name)) {
            report_(std::string(name) + " already owned");
        } else if (NKProductsDBV1::buyProduct(p)) {
            report_(std::string("bought ") + name);
        } else {
            report_(std::string("not enough coins for ") + name);
        }
        refresh();
    }

    void refresh() {
        coins_->setText("coins: " + std::to_string(coinCount()));
        for (const auto& row : rows_) {
            // The price is what the product charges in this demo's coins; an answer that is not a
            // number shows as 0.
            Value price = NKProductsDBV1::ask(product(row.name), "quantityChargeCredit", {Value(kCoins)});
            row.title->setText(std::string(row.name) + ", " + std::to_string(std::lround(price.asNumber(0))) +
                               " coins");
            bool has = owned(row.name);
            row.owned->setText(has ? "owned" : "-");
            row.owned->setFillColor(has ? kGreen : kCream);
        }
    }

    Report report_;
    std::shared_ptr<nk::Text> coins_;
    std::vector<Row> rows_;
};

nk::DisplayObjectPtr products(const Report& report) {
    auto demo = std::make_shared<ProductsDemo>(report);
    if (GalleryTab::loadOldModule("NKProductsDB-v1", report)) demo->build();
    return demo;
}

// The trials credit shown once a second, brought up to date by `check`.
class TrialsDemo : public nk::Group {
public:
    explicit TrialsDemo(Report report) : report_(std::move(report)) {}

    void build() {
        NKTrialsManagerV1::init(Table::record({{"trialsCredit", kTrials}}));
        count_ = label("", 28, 0, -46);
        next_ = label("", 14, 0, -12);
        insert(count_);
        insert(next_);
        insert(button("+1 min", -70, 34, [this] {
            // Moves the clock instead of adding trials, so the manager has to work out what 60 s
            // are worth: six steps at the 10 s named in the caption, unless the limit cuts them
            // short.
            nk::rt().setWallTime(nk::rt().wallTime() + 60);
            check(true);
        }));
        insert(button("spend 1", 70, 34, [this] {
            // At zero nothing is removed, and the tap just brings the texts up to date.
            if (NKCredits::getCredits(kTrials) > 0) NKCredits::removeCredits(kTrials, 1);
            check(true);
        }));
        insert(caption("one trial every 10 s, 50 at most", 0, 66));
        check(true);
        auto& timers = nk::rt().service<nk::TimerService>();
        // The timer repeats without end and its callback uses this, so the scope owned by the demo
        // holds it and cancels it when the demo goes.
        scope_.hold<&nk::TimerService::cancel, &nk::TimerService::isActive>(
            timers, timers.performWithDelay(1000, [this](const nk::TimerEvent&) { check(false); }, 0));
    }

private:
    // Shows the credit and the time to the next step; reports a change, or every time when asked.
    void check(bool always) {
        // Comes first, since it brings the credit up to date before it is read below. A remaining
        // time that is negative is shown as 0.
        NKTrialsManagerV1::check();
        long trials = std::lround(NKCredits::getCredits(kTrials));
        long next = std::lround(std::fmax(0, NKTrialsManagerV1::timeToUpdate()));
        std::string text = NKTrialsManagerV1::isMaxed() ? "full" : "next in " + std::to_string(next) + " s";
        // A tick that finds the same number is silent, though the text below still moves on, from
        // "next in 7 s" to "next in 6 s".
        if (always || trials != shown_) report_("trials " + std::to_string(trials) + ", " + text);
        shown_ = trials;
        count_->setText("trials " + std::to_string(trials));
        next_->setText(text);
    }

    Report report_;
    nk::Scope scope_;
    std::shared_ptr<nk::Text> count_, next_;
    long shown_ = -1;
};

nk::DisplayObjectPtr trials(const Report& report) {
    auto demo = std::make_shared<TrialsDemo>(report);
    if (GalleryTab::loadOldModule("NKTrialsManager-v1", report)) demo->build();
    return demo;
}

// Three squares tweened right through the registry's `to`; the last one is
// started with `add` false, so "cancel all" leaves it running.
nk::DisplayObjectPtr transitions(const Report& report) {
    auto group = nk::Group::create();
    if (!GalleryTab::loadOldModule("NKTransition-v1", report)) return group;
    Value to = NKTransitionV1::moduleValue()["to"];
    const nk::Color colours[] = {{0.98f, 0.76f, 0.2f, 1}, {0.35f, 0.78f, 0.42f, 1}, {0.4f, 0.6f, 0.95f, 1}};
    for (int i = 0; i < 3; ++i) {
        double y = -56 + i * 32;
        auto square = nk::Rect::create(22, 22);
        square->setFillColor(colours[i]);
        square->setPosition(-110, y);
        group->insert(square);
        // True for the first two squares and false for the third; the caption and the call share
        // it, so they cannot disagree.
        bool added = i < 2;
        group->insert(caption(added ? "registered" : "add false", -170, y));
        to.call({Value(square), Value(Table::record({{"x", 150}, {"time", 3000}})), Value(added)});
    }
    group->insert(button("cancel all", 0, 56, [report] {
        NKTransitionV1::cancelAll();
        report("cancelled all");
    }));
    return group;
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord({{"products", products}, {"trials", trials}, {"transitions", transitions}});
}

}  // namespace OldEconomyTab
