/*
 * Covers two parts of the level code: the reader that turns a document's list of links into
 * references between its items, and the row of markers that shows a level. For the reader, a small
 * document is registered as a module, read or linked, and the items are then inspected in place,
 * since linking writes linksTo and linksFrom into the item tables themselves. For the indicator,
 * spacing and fill are checked against the number of markers.
 */
#include <gtest/gtest.h>

#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKDameReader.hpp"
#include "nkquarnlibrary/NKLevelIndicator.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace {

class LevelEditor : public StyleFixture {
protected:
    // An item without an id gets no linkId key, so no link can name it.
    static nk::TablePtr item(const nk::Value& id, const char* name) {
        auto r = nk::Table::record({{"name", name}});
        if (!id.isNil()) r->set("linkId", id);
        return r;
    }
    static nk::TablePtr linkOf(const nk::Value& from, const nk::Value& to) {
        return nk::Table::record({{"from", from}, {"to", to}});
    }
    static std::vector<std::string> names(const nk::Value& list) {
        std::vector<std::string> out;
        if (!list.isTable()) return out;
        // Lists are counted from 1. Anything that is not a table gives an empty result, so an item
        // without links compares as having none.
        for (std::size_t i = 1; i <= list.asTable()->length(); ++i) out.push_back(list.asTable()->get(i)["name"].asString(""));
        return out;
    }
    nk::TablePtr document() {
        a = item(1, "a");
        b = item(2, "b");
        c = item("gate", "c");
        auto first = nk::Table::record({{"items", nk::Table::list({a, item(nk::Value(), "plain")})}});
        auto second = nk::Table::record({{"items", nk::Table::list({b, c})}});
        auto empty = nk::Table::make();
        // Ids can be numbers or text. The list holds a pair linked both ways (1 and 2), a target
        // that does not exist (99) and an item linked to itself ("gate"). The middle layer has no
        // items list at all.
        auto links = nk::Table::list({linkOf(1, 2), linkOf(1, "gate"), linkOf(2, 99), linkOf("gate", "gate"), linkOf(2, 1)});
        return nk::Table::record({{"layers", nk::Table::list({first, empty, second})}, {"links", links}});
    }
    // Handles to the same tables that are in the document, so tests can see what the reader added.
    nk::TablePtr a, b, c;
};

TEST_F(LevelEditor, LinksFollowTheDocumentsLinkIds) {
    module("levels.one", nk::Value(document()));
    nk::Value doc = NKDameReader::readFile("levels.one");
    // The names come in the order of the links list, not of the layers.
    EXPECT_EQ(names(a->get("linksTo")), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(names(a->get("linksFrom")), (std::vector<std::string>{"b"}));
    EXPECT_EQ(names(b->get("linksFrom")), (std::vector<std::string>{"a"}));
    EXPECT_EQ(names(b->get("linksTo")), (std::vector<std::string>{"a"})) << "the link to id 99 is skipped";
    EXPECT_EQ(names(c->get("linksTo")), (std::vector<std::string>{"c"})) << "a link to itself";
    EXPECT_EQ(names(c->get("linksFrom")), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(doc["layers"][1]["items"][2]["linksTo"], nk::Value()) << "unlinked items stay as they were";
}

TEST_F(LevelEditor, ReadingAgainAppendsTheLinksAgainToTheSameDocument) {
    module("levels.two", nk::Value(document()));
    nk::Value first = NKDameReader::readFile("levels.two");
    nk::Value second = NKDameReader::readFile("levels.two");
    // Both reads return one table, because the loaded module is kept. Linking runs on each read,
    // so the two targets of "a" become four entries.
    EXPECT_EQ(first, second);
    EXPECT_EQ(names(a->get("linksTo")), (std::vector<std::string>{"b", "c", "b", "c"}));
}

TEST_F(LevelEditor, MissingPartsCountAsEmptyAndALaterIdWins) {
    EXPECT_NO_THROW(NKDameReader::link(nk::Value(nk::Table::make())));
    // Two items share the id 5. The later one takes it, so the link 5 to 6 comes from "late" and
    // "early" gets no list.
    auto early = item(5, "early"), late = item(5, "late"), target = item(6, "target");
    auto doc = nk::Table::record({{"layers", nk::Table::list({nk::Table::record({{"items", nk::Table::list({early, late, target})}})})},
                                  {"links", nk::Table::list({linkOf(5, 6)})}});
    NKDameReader::link(nk::Value(doc));
    EXPECT_EQ(names(target->get("linksFrom")), std::vector<std::string>{"late"});
    EXPECT_TRUE(early->get("linksTo").isNil());
}

TEST_F(LevelEditor, ALinkedDocumentIsFreedWithItsLastOwner) {
    std::weak_ptr<nk::Table> item;
    {
        auto doc = document();
        NKDameReader::link(nk::Value(doc));
        item = a;
        // The fixture's handles must go too, or they would keep the items alive. After that `doc`
        // is the last owner; strong references between "a" and "b", which link to each other,
        // would still hold them when the block ends.
        a = b = c = nullptr;
    }
    EXPECT_TRUE(item.expired()) << "links both ways must not keep the items alive";
}

class Indicator : public StyleFixture {
protected:
    nk::TablePtr levels(int n) {
        auto list = nk::Table::make();
        // The two images differ in size, 10 and 12, but the markers' positions below do not depend
        // on it.
        for (int i = 0; i < n; ++i) list->append(nk::Table::record({{"emptyImage", rects(10, 10)}, {"fullImage", rects(12, 12)}}));
        return list;
    }
    static std::vector<bool> fullness(const NKLevelIndicator::Indicator& ind) {
        std::vector<bool> out;
        for (const auto& m : ind.markers()) {
            // Exactly one of the two images may be visible, whatever the level.
            EXPECT_NE(m->fullImage()->isVisible(), m->emptyImage()->isVisible());
            out.push_back(m->isFull());
        }
        return out;
    }
};

TEST_F(Indicator, AWidthIsSpreadOverTheGapsBetweenMarkers) {
    auto params = nk::Table::record({{"levels", levels(5)}, {"offset", nk::Table::record({{"width", 100}, {"y", 3}})}});
    auto ind = NKLevelIndicator::newDiscreteIndicator(nk::Value(params));
    ASSERT_EQ(ind->markers().size(), 5u);
    // Five markers have four gaps, so a width of 100 gives 25 each and the last marker sits at
    // 100. The y offset is a step per marker: 4 * 3 = 12.
    EXPECT_DOUBLE_EQ(ind->markers()[1]->x(), 25);
    EXPECT_DOUBLE_EQ(ind->markers()[4]->x(), 100);
    EXPECT_DOUBLE_EQ(ind->markers()[4]->y(), 12);
    EXPECT_EQ(params->get("initialLevel").asNumber(), 1) << "the parameters are completed in place";
    EXPECT_EQ(fullness(*ind), (std::vector<bool>{true, false, false, false, false}));
    auto one = NKLevelIndicator::newDiscreteIndicator(
        nk::Value(nk::Table::record({{"levels", levels(1)}, {"offset", nk::Table::record({{"width", 100}})}})));
    // A single marker has no gap to divide the width by and stays at 0.
    EXPECT_DOUBLE_EQ(one->markers()[0]->x(), 0);
}

TEST_F(Indicator, LevelsAreLimitedToTheMarkers) {
    auto ind = NKLevelIndicator::newDiscreteIndicator(
        nk::Value(nk::Table::record({{"levels", levels(5)}, {"offset", nk::Table::record({{"x", 20}})}, {"initialLevel", 3}})));
    EXPECT_DOUBLE_EQ(ind->markers()[2]->x(), 40);
    EXPECT_EQ(fullness(*ind), (std::vector<bool>{true, true, true, false, false}));
    // Out of range levels are pulled to the nearest end: -2 empties each marker, and 9 fills all
    // five and is then reported as 5.
    ind->setLevel(-2);
    EXPECT_EQ(fullness(*ind), std::vector<bool>(5, false));
    ind->setLevel(9);
    EXPECT_EQ(fullness(*ind), std::vector<bool>(5, true));
    EXPECT_EQ(ind->level(), 5);
}

TEST_F(Indicator, WithoutParametersThereAreNoMarkers) {
    auto ind = NKLevelIndicator::newDiscreteIndicator();
    EXPECT_TRUE(ind->markers().empty());
    ind->setLevel(3);
    // With no markers the upper limit is 0, so a request for 3 leaves the level at 0.
    EXPECT_EQ(ind->level(), 0);
}

}  // namespace
