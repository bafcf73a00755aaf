// Where the instruction box goes: the free stretches of the play area between what it must stay
// off, and the place nearest the upper third that holds a box of a given height.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/InstructionsBoxView.h"

using namespace game;

namespace {

using Span = InstructionsBoxView::Span;

TEST(InstructionsBoxPlaceTest, FreeStretchesAndTheNearestPlaceThatHoldsTheBox) {
    struct Case {
        const char* name;
        std::vector<Span> obstacles;
        float height;
        std::vector<Span> free;  // from the top
        float y;                 // the box's centre; NO for none
    };
    constexpr float NO = -1e9f;
    const Case cases[] = {
        {"an empty field: the preferred height", {}, 200, {{-810, 810}}, 430},
        {"a belt across the preferred place: the gap below it",
         {{350, 570}, {-760, 210}},
         120,
         {{570, 810}, {210, 350}, {-810, -760}},
         290},
        {"overlapping obstacles merge",
         {{-100, 300}, {200, 500}, {450, 700}},
         200,
         {{700, 810}, {-810, -100}},
         -200},
        {"too tall for any stretch", {{-600, 600}}, 300, {{600, 810}, {-810, -600}}, NO},
        {"an obstacle beyond the area changes nothing", {{900, 1000}}, 100, {{-810, 810}}, 430},
        {"a box higher up than preferred when only the top is free", {{-810, 550}}, 200, {{550, 810}}, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto free = InstructionsBoxView::FreeSpans({-810, 810}, c.obstacles);
        ASSERT_EQ(free.size(), c.free.size());
        for (size_t i = 0; i < free.size(); ++i) {
            EXPECT_FLOAT_EQ(free[i].y0, c.free[i].y0);
            EXPECT_FLOAT_EQ(free[i].y1, c.free[i].y1);
        }
        EXPECT_FLOAT_EQ(InstructionsBoxView::PlaceIn(free, c.height, InstructionsBoxView::PREFERRED_Y), c.y);
    }
}

}  // namespace
