#include "engine/scene/SGNodeRGBA.h"
#include "engine/scene/scene_test_support.h"

using namespace sg;
using namespace scenetest;

namespace {

class NodeRGBATest : public SceneTest
{
protected:
    // parent -> child, both coloured and both cascading unless said otherwise.
    void SetUp() override
    {
        SceneTest::SetUp();
        parent = SGNodeRGBA::create();
        child = SGNodeRGBA::create();
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(true);
        parent->setCascadeColorEnabled(true);
        child->setCascadeOpacityEnabled(true);
        child->setCascadeColorEnabled(true);
    }

    SGNodeRGBA* parent = nullptr;
    SGNodeRGBA* child = nullptr;
};

void expectColor(const sgColor3B& c, int r, int g, int b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

} // namespace

TEST_F(NodeRGBATest, ChildTakesTheParentsDisplayedValuesTruncated)
{
    parent->setOpacity(128);
    child->setOpacity(200);
    // 200 x 128 / 255 = 100.39
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    EXPECT_EQ(child->getOpacity(), 200);

    parent->setColor({128, 255, 255});
    child->setColor({255, 128, 0});
    expectColor(child->getDisplayedColor(), 128, 128, 0);
    expectColor(child->getColor(), 255, 128, 0);

    // A later change of the parent reaches the child.
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setColor({255, 255, 255});
    expectColor(child->getDisplayedColor(), 255, 128, 0);
}

TEST_F(NodeRGBATest, CascadeFlagsDecideWhoPassesAndWhoTakes)
{
    child->setOpacity(200);

    // The parent does not cascade: its setter leaves the child alone, and the child's own
    // setter takes the parent as opaque.
    parent->setCascadeOpacityEnabled(false);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    child->setOpacity(150);
    EXPECT_EQ(child->getDisplayedOpacity(), 150);

    // Switching cascade on changes nothing until the next set.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(parent->getDisplayedOpacity(), 100);
    EXPECT_EQ(child->getDisplayedOpacity(), 150);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 58);

    // A child that does not cascade still takes what it is handed.
    child->setCascadeColorEnabled(false);
    parent->setColor({0, 255, 255});
    expectColor(child->getDisplayedColor(), 0, 255, 255);
}

TEST_F(NodeRGBATest, PlainNodeStopsTheCascade)
{
    SGNode* plain = SGNode::create();
    SGNodeRGBA* below = SGNodeRGBA::create();
    below->setCascadeOpacityEnabled(true);
    plain->addChild(below);
    parent->addChild(plain);

    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(below->getDisplayedOpacity(), 255);
    EXPECT_FALSE(parent->isOpacityModifyRGB());
}
