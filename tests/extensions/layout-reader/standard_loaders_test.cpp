// The standard loaders of drawn nodes: sprites, labels, menu items and particles.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/labels/SGLabelBMFont.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/menus/SGMenuItemSprite.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTextureCache.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "layout_test_support.h"
#include "support/GLContext.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// Drawn nodes need textures, so each test runs with a current GL context and with the fixture
// folders on the search path. That lets layouts name files such as tiny.png or test.fnt without a
// folder.
class StandardLoadersTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp at once and googletest skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
        LayoutTest::SetUp();
        // Textures are checked against the GPU's largest size.
        SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_FIXTURES_DIR "/sprites/");
        SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_FIXTURES_DIR "/bmfont/");
        SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_FIXTURES_DIR "/");
    }
    // The file utilities and the frame cache are shared by the whole process. The paths are
    // removed with the same strings that added them, and the cache is purged so that sheets loaded
    // by one test don't show up in the next.
    void TearDown() override
    {
        SGFileUtils::sharedFileUtils()->removeSearchPath(PIBO_FIXTURES_DIR "/sprites/");
        SGFileUtils::sharedFileUtils()->removeSearchPath(PIBO_FIXTURES_DIR "/bmfont/");
        SGFileUtils::sharedFileUtils()->removeSearchPath(PIBO_FIXTURES_DIR "/");
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        LayoutTest::TearDown();
    }
    // The cast is unchecked. Tests that must prove which class a loader created use dynamic_cast
    // on the result.
    SGNode* child(SGNode* root, unsigned i)
    {
        return static_cast<SGNode*>(root->getChildren()->objectAtIndex(i));
    }
};

// A layout root that is both a node and a selector resolver, so menu items read below it can ask
// it for their handlers by name.
class PressTarget : public SGNode, public SGBSelectorResolver
{
public:
    // Only "onPress" resolves; any other name gives null. The cast turns a PressTarget member
    // pointer into the base class's handler type, so the handler may only be called on a
    // PressTarget object.
    SEL_MenuHandler onResolveSGBSGMenuItemSelector(SGObject*, const char* name) override
    {
        return std::string(name) == "onPress" ? static_cast<SEL_MenuHandler>(&PressTarget::onPress)
                                              : nullptr;
    }
    // The layout in this file uses no callback or control selectors, so these two resolve nothing.
    SEL_SGCallFuncN onResolveSGBSGCallFuncSelector(SGObject*, const char*) override { return nullptr; }
    SEL_SGControlHandler onResolveSGBSGControlSelector(SGObject*, const char*) override
    {
        return nullptr;
    }
    void onPress(SGObject*) { ++presses; }
    int presses = 0;
};

// Overrides just the creation step, so the rest of the reading goes through SGNodeLoader as for a
// plain node. The macro supplies the loader() used for registration.
class PressTargetLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(PressTargetLoader);

protected:
    SGNode* createSGNode(SGNode*, SGBReader*) override { return sgCreate<PressTarget>(); }
};

} // namespace

TEST_F(StandardLoadersTest, SpritesTakeFramesFromSheetsOrImagesAndTheirLooks)
{
    // Four ways to name a frame: one in a sheet, an image file with no sheet, a frame the sheet
    // lacks, and nothing at all. The last two must not make the whole read fail.
    SGNode* root = read(layouttest::document(node(
        "SGNode", {},
        {node("SGSprite", {prop(layout::SpriteFrame, "displayFrame", Value::spriteFrame("cells.plist", "green.png")),
                           prop(layout::Flip, "flip", Value::flip(true, false)),
                           prop(layout::Color3, "color", Value::color3(1, 2, 3)),
                           prop(layout::Byte, "opacity", Value::byte(77))}),
         node("SGSprite", {prop(layout::SpriteFrame, "displayFrame", Value::spriteFrame("", "tiny.png"))}),
         node("SGSprite", {prop(layout::SpriteFrame, "displayFrame", Value::spriteFrame("cells.plist", "absent.png"))}),
         node("SGSprite", {prop(layout::SpriteFrame, "displayFrame", Value::spriteFrame("", ""))})})));
    ASSERT_NE(root, nullptr);
    auto* fromSheet = static_cast<SGSprite*>(child(root, 0));
    EXPECT_EQ(fromSheet->getContentSize().width, 10) << "the frame's untrimmed size";
    EXPECT_TRUE(fromSheet->isFlipX());
    EXPECT_FALSE(fromSheet->isFlipY());
    // The three channels are set to different values, so a swapped order would show up as
    // something other than 3.
    EXPECT_EQ(fromSheet->getColor().b, 3);
    EXPECT_EQ(fromSheet->getOpacity(), 77);
    auto* fromImage = static_cast<SGSprite*>(child(root, 1));
    EXPECT_EQ(fromImage->getContentSize().width, 4);
    EXPECT_EQ(fromImage->getContentSize().height, 2);
    for (unsigned i : {2u, 3u})
        EXPECT_EQ(static_cast<SGSprite*>(child(root, i))->getContentSize().width, 0)
            << "a missing or empty frame leaves the sprite empty";
    // Two sprites name cells.plist and two give no sheet. The set holds one entry, so the repeat
    // adds nothing and an empty sheet name isn't recorded.
    EXPECT_EQ(lastReader->getLoadedSpriteSheet().size(), 1u) << "one sheet, loaded once";
}

TEST_F(StandardLoadersTest, LabelsTakeTextFontAndBox)
{
    SGNode* root = read(layouttest::document(node(
        "SGNode", {},
        {node("SGLabelTTF", {prop(layout::Text, "string", Value::text("Play")),
                             prop(layout::FontTTF, "fontName", Value::text("DejaVu Sans")),
                             prop(layout::FloatScale, "fontSize", Value::floatScale(18)),
                             prop(layout::Size, "dimensions", Value::size(100, 40)),
                             prop(layout::IntegerLabeled, "horizontalAlignment", Value::integer(1))}),
         node("SGLabelBMFont", {prop(layout::FntFile, "fntFile", Value::text("test.fnt")),
                                prop(layout::Text, "string", Value::text("AB"))})})));
    ASSERT_NE(root, nullptr);
    // The checked cast proves that the class name in the layout led to the right loader, which a
    // static cast would not show.
    auto* ttf = dynamic_cast<SGLabelTTF*>(child(root, 0));
    ASSERT_NE(ttf, nullptr);
    EXPECT_STREQ(ttf->getString(), "Play");
    EXPECT_EQ(ttf->getFontSize(), 18);
    // The width is that of the 100x40 box, whatever the text "Play" measures in this font. The
    // test therefore doesn't depend on glyph widths.
    EXPECT_EQ(ttf->getContentSize().width, 100) << "the box sets the size";
    auto* bm = dynamic_cast<SGLabelBMFont*>(child(root, 1));
    ASSERT_NE(bm, nullptr);
    EXPECT_STREQ(bm->getString(), "AB");
    // Only a positive width is required; with no glyphs laid out, the string alone would still
    // read "AB".
    EXPECT_GT(bm->getContentSize().width, 0) << "the font was found and drew its glyphs";
}

TEST_F(StandardLoadersTest, MenuItemBlocksResolveThroughTheirTarget)
{
    // Registration must come before the read, which looks up loaders by the class name in the
    // document.
    library->registerSGNodeLoader("PressTarget", PressTargetLoader::loader());
    // Both items use the same block target, and the presses counted below show that it is the
    // PressTarget at the root, two levels above the items.
    SGNode* root = read(layouttest::document(node(
        "PressTarget", {},
        {node("SGMenu", {},
              {node("SGMenuItemImage", {prop(layout::SpriteFrame, "normalSpriteFrame", Value::spriteFrame("", "tiny.png")),
                                        prop(layout::Block, "block", Value::block("onPress", 1)),
                                        prop(layout::Check, "isEnabled", Value::check(false))}),
               node("SGMenuItemImage", {prop(layout::Block, "block", Value::block("unknown", 1))})})})));
    auto* target = dynamic_cast<PressTarget*>(root);
    ASSERT_NE(target, nullptr);
    SGNode* menu = child(root, 0);
    auto* item = static_cast<SGMenuItemImage*>(child(menu, 0));
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->getContentSize().width, 4) << "the normal image gives the size";
    // The layout switched the item off, so it is enabled again before being activated. The press
    // then tests just the selector binding.
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ(target->presses, 1);
    auto* unresolved = static_cast<SGMenuItemImage*>(child(menu, 1));
    // The resolver returned null for "unknown". Activating the item must neither crash nor reach
    // onPress, so the count stays at 1 from the first item.
    unresolved->activate();
    EXPECT_EQ(target->presses, 1) << "an unknown selector binds nothing";
}

TEST_F(StandardLoadersTest, ParticlesTakeTheirEmitterValues)
{
    // Two RGBA colours in one list: the first four values are the start colour, the last four its
    // variance. Index 1 is thus the colour's green and index 7 the variance's alpha, both 0.5.
    std::vector<float> colours = {1, 0.5f, 0.25f, 1, 0, 0, 0, 0.5f};
    // The particle system is the document's root here, so the cast below is made on the root
    // itself.
    SGNode* root = read(layouttest::document(node(
        "SGParticleSystemQuad",
        {prop(layout::Integer, "totalParticles", Value::integer(40)),
         prop(layout::FloatVar, "life", Value::floatVar(2, 0.5f)),
         prop(layout::Float, "emissionRate", Value::number(20)),
         prop(layout::Point, "gravity", Value::point(0, -10)),
         prop(layout::Color4FVar, "startColor", Value::color4FVar(colours)),
         prop(layout::IntegerLabeled, "emitterMode", Value::integer(0))})));
    auto* particles = dynamic_cast<SGParticleSystemQuad*>(root);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 40u);
    EXPECT_EQ(particles->getLife(), 2);
    // A FloatVar carries a base and a variance, here 2 and 0.5. Exact comparison works because
    // both have exact binary forms; a value like 0.1 would need a float literal on both sides.
    EXPECT_EQ(particles->getLifeVar(), 0.5f);
    EXPECT_EQ(particles->getEmissionRate(), 20);
    EXPECT_EQ(particles->getGravity().y, -10);
    EXPECT_EQ(particles->getStartColor().g, 0.5f);
    EXPECT_EQ(particles->getStartColorVar().a, 0.5f);
}
