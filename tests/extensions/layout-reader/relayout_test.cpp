// A layout read for one container size, laid out again when the container changes (a
// resized window): container-relative positions and sizes follow, absolute ones stay.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGBLayoutRules.h"
#include "layout_test_support.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// Coordinates are cut to whole numbers by the int casts, so 240.9 also reads as "240". Comparing
// strings makes a failed check print both axes at once.
std::string text(const SGPoint& p)
{
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

std::string text(const SGSize& s)
{
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

// The index isn't checked here, and children are expected in the order the layout lists them.
SGNode* childAt(SGNode* n, unsigned i)
{
    return static_cast<SGNode*>(n->getChildren()->objectAtIndex(i));
}

layout::Property position(float x, float y, int type)
{
    return prop(layout::Position, "position", Value::position(x, y, type));
}

layout::Property contentSize(float w, float h, int type)
{
    return prop(layout::Size, "contentSize", Value::size(w, h, type));
}

class RelayoutTest : public layouttest::LayoutTest
{
protected:
    layouttest::TempFolder folder;
};

} // namespace

// Every expected value before the relayout comes from a 480x320 container: 50% of 480 is 240 and
// 25% of 320 is 80.
TEST_F(RelayoutTest, RelativePositionsAndSizesFollowTheNewContainer)
{
    // A full-size root; a percent child, corner children, an absolute one, and a group as
    // big as the root holding a percent grandchild.
    SGNode* root = read(layouttest::document(node(
        "SGNode", {contentSize(100, 100, kSGBSizeTypePercent)},
        {node("SGNode", {position(50, 25, kSGBPositionTypePercent)}),
         node("SGNode", {position(20, 10, kSGBPositionTypeRelativeTopRight)}),
         node("SGNode", {position(20, 10, kSGBPositionTypeRelativeTopLeft)}),
         node("SGNode", {position(30, 40, kSGBPositionTypeRelativeBottomLeft)}),
         node("SGNode", {contentSize(100, 100, kSGBSizeTypePercent)},
              {node("SGNode", {position(50, 50, kSGBPositionTypePercent)})})})));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(childAt(root, 0)->getPosition()), "240,80");

    relayoutNodeGraph(root, SGSize(512, 800));
    EXPECT_EQ(text(root->getContentSize()), "512x800");
    EXPECT_EQ(text(childAt(root, 0)->getPosition()), "256,200");
    // Offsets from the top right are subtracted on both axes: 512 - 20 = 492 and 800 - 10 = 790.
    // From the top left only y is subtracted, so x stays 20.
    EXPECT_EQ(text(childAt(root, 1)->getPosition()), "492,790");
    EXPECT_EQ(text(childAt(root, 2)->getPosition()), "20,790");
    EXPECT_EQ(text(childAt(root, 3)->getPosition()), "30,40") << "absolute: unchanged";
    EXPECT_EQ(text(childAt(root, 4)->getContentSize()), "512x800");
    // Half of the group's new 512x800. Had the group kept its old 480x320, the grandchild would
    // still be at 240,160, so a parent must be resized before its children are placed.
    EXPECT_EQ(text(childAt(childAt(root, 4), 0)->getPosition()), "256,400")
        << "children follow their parent's new size";
}

TEST_F(RelayoutTest, ANestedLayoutIsPlacedByTheOuterOneAndSizedByItsOwn)
{
    // The file has to exist before the outer layout is read, because the placeholder names it as
    // "panel". Its root carries a position of its own, 5,5 from the top left, which must lose to
    // the placeholder's.
    folder.write("panel.sgbi",
                 layout::writeDocument(layouttest::document(node(
                     "SGNode", {contentSize(50, 100, kSGBSizeTypePercent),
                                position(5, 5, kSGBPositionTypeRelativeTopLeft)},
                     {node("SGNode", {position(100, 100, kSGBPositionTypePercent)})}))));
    SGNode* root = read(layouttest::document(node(
        "SGNode", {contentSize(100, 100, kSGBSizeTypePercent)},
        {node("SGBFile", {prop(layout::SGBFile, "sgbFile", Value::text("panel")),
                          position(50, 50, kSGBPositionTypePercent)})})));
    ASSERT_NE(root, nullptr);
    SGNode* panel = childAt(root, 0);
    // 50% of 480x320. The panel's own rule would have given 5,315 instead.
    EXPECT_EQ(text(panel->getPosition()), "240,160");
    EXPECT_EQ(text(panel->getContentSize()), "240x320");

    relayoutNodeGraph(root, SGSize(1000, 600));
    EXPECT_EQ(text(panel->getPosition()), "500,300") << "the placeholder's place wins";
    // The size still follows the panel's own rule against the outer container: 50% of 1000 and
    // 100% of 600.
    EXPECT_EQ(text(panel->getContentSize()), "500x600");
    // 100% of the panel's 500x600, not of the 1000x600 container around it.
    EXPECT_EQ(text(childAt(panel, 0)->getPosition()), "500,600");
}

TEST_F(RelayoutTest, NodesAddedOrMovedByCodeAreLeftAlone)
{
    SGNode* root = read(layouttest::document(
        node("SGNode", {contentSize(100, 100, kSGBSizeTypePercent)},
             {node("SGNode", {position(50, 50, kSGBPositionTypePercent)})})));
    ASSERT_NE(root, nullptr);
    // This node never came from a layout, so it has no relative position to recompute.
    SGNode* extra = SGNode::create();
    extra->setPosition(SGPoint(7, 7));
    root->addChild(extra);
    SGNode* moved = childAt(root, 0);
    // Removal drops the parent's reference. Without this retain the node could be destroyed before
    // its position is read below; the release at the end balances it.
    moved->retain();
    root->removeChild(moved, true);
    // Applying the 50% rule here would move the removed node to 50,50. It must keep the 240,160 it
    // got when the layout was read.
    relayoutNodeGraph(root, SGSize(100, 100));
    EXPECT_EQ(text(extra->getPosition()), "7,7");
    EXPECT_EQ(text(moved->getPosition()), "240,160") << "no longer in the tree";
    moved->release();
}
