/*
 * Checks reachablePosition, which takes the window's wanted rectangle, the usable screen areas
 * with the primary first, and the place a first start would centre it, and returns where the
 * window stands. With a 345 x 620 window, the cases show it staying where enough of its top edge
 * lies on some screen. A top partly above a screen comes down to that screen's top, and any other
 * place goes to the centred place. That place is itself brought onto the primary when it lies off
 * it. With no screens known, the wanted place is returned unchanged.
 */
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

using tivrel::reachablePosition;

namespace {

struct PlacementCase {
    const char* name;
    QList<QRect> screens; // usable areas, the primary first
    QPoint wanted;        // where the window would stand
    QPoint centred;       // where a first start centres it
    QPoint placed;
};

const QRect k1024(0, 0, 1024, 768);
const QPoint kCentred1024(335, 56);
const QSize kWindow(345, 620);

// Makes failure messages name the case, not dump its fields.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, KeepsTheTitleBarWithinReach) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(reachablePosition(QRect(c.wanted, kWindow), c.screens, c.centred), c.placed);
}

// The grip is 40 pixels wide: at x -305, 40 pixels of the 345-wide window remain on screen and it
// stays, while at -306 only 39 remain and it is centred; on the right, 984 leaves 1024 - 984 = 40
// and stays, while 985 is centred. At the bottom, 10 pixels at 758 stay and 8 pixels at 760 are
// centred. A centred place is clamped only as far as needed: on the 300 x 200 screen only the top
// changes, while 2000, 0 and -345 move it onto the primary's edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"OnTheScreenStays", {k1024}, {100, 200}, kCentred1024, {100, 200}},
        PlacementCase{"TheLayoutsPlaceOffASmallScreenIsCentred",
                      {k1024},
                      {1216, 136},
                      kCentred1024,
                      kCentred1024},
        PlacementCase{
            "APlaceFromALargerMonitorIsCentred", {k1024}, {1500, 900}, kCentred1024, kCentred1024},
        PlacementCase{
            "ATitleBarPartlyAboveComesDownToTheTop", {k1024}, {100, -10}, kCentred1024, {100, 0}},
        PlacementCase{
            "ATitleBarWhollyAboveIsCentred", {k1024}, {100, -20}, kCentred1024, kCentred1024},
        PlacementCase{
            "ASliverAtTheBottomIsCentred", {k1024}, {100, 760}, kCentred1024, kCentred1024},
        PlacementCase{
            "HalfTheTitleBarAtTheBottomStays", {k1024}, {100, 758}, kCentred1024, {100, 758}},
        PlacementCase{"AGripAtTheLeftStays", {k1024}, {-305, 100}, kCentred1024, {-305, 100}},
        PlacementCase{
            "LessThanAGripAtTheLeftIsCentred", {k1024}, {-306, 100}, kCentred1024, kCentred1024},
        PlacementCase{"AGripAtTheRightStays", {k1024}, {984, 100}, kCentred1024, {984, 100}},
        PlacementCase{
            "LessThanAGripAtTheRightIsCentred", {k1024}, {985, 100}, kCentred1024, kCentred1024},
        PlacementCase{"AFirstStartOn800x600StartsAtTheTop",
                      {QRect(0, 0, 800, 600)},
                      {223, -27},
                      {223, -27},
                      {223, 0}},
        PlacementCase{"AFirstStartOn640x480StartsAtTheTop",
                      {QRect(0, 0, 640, 480)},
                      {143, -87},
                      {143, -87},
                      {143, 0}},
        PlacementCase{"AFirstStartOn800x480StartsAtTheTop",
                      {QRect(0, 0, 800, 480)},
                      {223, -87},
                      {223, -87},
                      {223, 0}},
        PlacementCase{"AScreenNarrowerThanTheWindow",
                      {QRect(0, 0, 300, 200)},
                      {-27, -227},
                      {-27, -227},
                      {-27, 0}},
        PlacementCase{"APanelAtTheTopPushesTheTitleBarBelowIt",
                      {QRect(0, 30, 1024, 738)},
                      {100, 25},
                      kCentred1024,
                      {100, 30}},
        PlacementCase{"OnTheSecondScreenStays",
                      {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)},
                      {2500, 300},
                      {783, 212},
                      {2500, 300}},
        PlacementCase{"OnASecondScreenHigherUpStays",
                      {QRect(0, 0, 1920, 1080), QRect(1920, -200, 1280, 1024)},
                      {2500, -150},
                      {783, 212},
                      {2500, -150}},
        PlacementCase{"AboveASecondScreenHigherUpComesDownToItsTop",
                      {QRect(0, 0, 1920, 1080), QRect(1920, -200, 1280, 1024)},
                      {2500, -210},
                      {783, 212},
                      {2500, -200}},
        PlacementCase{"BelowTheShorterSecondScreenIsCentredOnThePrimary",
                      {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)},
                      {2500, 1050},
                      {783, 212},
                      {783, 212}},
        PlacementCase{"ACentredPlaceOnNoScreenIsBroughtOntoThePrimary",
                      {QRect(2000, 0, 800, 600)},
                      {5000, 5000},
                      {223, -27},
                      {2000, 0}},
        PlacementCase{"ACentredPlaceRightOfThePrimaryIsBroughtBackOntoIt",
                      {QRect(-1280, 0, 1280, 1024)},
                      {5000, 5000},
                      {335, 56},
                      {-345, 56}},
        PlacementCase{"NoScreensKnownLeavesThePlace", {}, {1216, 136}, kCentred1024, {1216, 136}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
