/*
 * Checks where a parallax node puts its children after it or an ancestor has moved. The fixture
 * opens an autorelease pool before each test and closes it afterwards, for the nodes made with
 * create(). Both tests add children with a ratio and an offset, move a node, call visit() and then
 * read positions, since visit() is what places the children anew.
 */
#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/nodes/SGParallaxNode.h"

using namespace sg;

namespace {

class ParallaxTest : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }
};

void expectAt(SGNode* node, float x, float y)
{
    EXPECT_FLOAT_EQ(node->getPosition().x, x);
    EXPECT_FLOAT_EQ(node->getPosition().y, y);
}

} // namespace

TEST_F(ParallaxTest, ChildrenFollowAtTheirRatios)
{
    SGParallaxNode* parallax = SGParallaxNode::create();
    SGNode* half = SGNode::create();
    SGNode* still = SGNode::create();
    SGNode* full = SGNode::create();
    parallax->addChild(half, 0u, SGPoint(0.5f, 1.0f), SGPoint(10, 20));
    parallax->addChild(still, 1u, SGPoint(0, 0), SGPoint(5, 5));
    parallax->addChild(full, 2u, SGPoint(1, 1), SGPoint(0, 0));
    EXPECT_EQ(parallax->getChildrenCount(), 3u);
    expectAt(half, 10, 20);

    parallax->setPosition(SGPoint(100, 0));
    // On each axis a child with a record goes to position * ratio - position + offset. For half, x
    // is 100 * 0.5 - 100 + 10 = -40, while full has ratio 1 and offset 0 and so stays at 0.
    parallax->visit();
    expectAt(half, -40, 20);
    expectAt(still, -95, 5);
    expectAt(full, 0, 0);

    // Moving an ancestor counts too.
    SGNode* root = SGNode::create();
    root->addChild(parallax);
    root->setPosition(SGPoint(0, 50));
    root->visit();
    // The summed position is now (100, 50): still gets y = 0 - 50 + 5 = -45, while half has y
    // ratio 1 and keeps 20.
    expectAt(half, -40, 20);
    expectAt(still, -95, -45);
    root->removeAllChildrenWithCleanup(true);
}

TEST_F(ParallaxTest, StartPositionAndChildrenWithoutRecords)
{
    SGParallaxNode* parallax = SGParallaxNode::create();
    parallax->setPosition(SGPoint(-100, -100));
    SGNode* child = SGNode::create();
    parallax->addChild(child, 0u, SGPoint(0, 0), SGPoint(1, 2));
    child->setPosition(SGPoint(7, 7));
    // The absolute position equals the initial last position: nothing moves.
    parallax->visit();
    expectAt(child, 7, 7);

    SGNode* plain = SGNode::create();
    plain->setPosition(SGPoint(3, 3));
    parallax->addChild(plain, 0);
    SGNode* ignored = SGNode::create();
    parallax->addChild(ignored, 1u, 5);
    EXPECT_EQ(parallax->getChildrenCount(), 2u);
    EXPECT_EQ(ignored->getParent(), nullptr);

    parallax->setPosition(SGPoint(10, 10));
    parallax->visit();
    expectAt(child, -9, -8);
    expectAt(plain, 3, 3);
    EXPECT_EQ(parallax->getParallaxArray()->num, 1u);

    // The extra reference keeps child alive after its removal, so that its position can still be
    // read below.
    child->retain();
    parallax->removeChild(child, true);
    EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
    parallax->setPosition(SGPoint(20, 20));
    parallax->visit();
    expectAt(child, -9, -8);
    child->release();

    parallax->addChild(SGNode::create(), 0u, SGPoint(1, 1), SGPoint(0, 0));
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
}
