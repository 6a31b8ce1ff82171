// The controls as layouts name them: the button's per-state properties and its handler
// binding, and the nine-slice sprite's sizes and insets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGString.h"
#include "engine/platform/SGConfiguration.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "../layout-reader/layout_test_support.h"
#include "support/GLContext.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

class Screen : public SGObject, public SGBSelectorResolver
{
public:
    SEL_MenuHandler onResolveSGBSGMenuItemSelector(SGObject*, const char*) override { return nullptr; }
    SEL_SGCallFuncN onResolveSGBSGCallFuncSelector(SGObject*, const char*) override { return nullptr; }
    // Compares the text, not the pointer, and answers null for names other than the one the layout
    // binds.
    SEL_SGControlHandler onResolveSGBSGControlSelector(SGObject*, const char* name) override
    {
        return std::string(name) == "onPressButton" ? sgcontrol_selector(Screen::onPressButton) : nullptr;
    }
    void onPressButton(SGObject*, SGControlEvent event) { events.push_back(event); }
    std::vector<unsigned> events;
};

class ControlLoadersTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp() at once and GoogleTest skips the test body, so the
        // GPU query below never runs without a context.
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
        LayoutTest::SetUp();
        SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_FIXTURES_DIR "/sprites/");
    }
    void TearDown() override
    {
        SGFileUtils::sharedFileUtils()->removeSearchPath(PIBO_FIXTURES_DIR "/sprites/");
        // The frame cache is shared by the whole process; purging it keeps frames loaded from
        // cells.plist from reaching the next test.
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        LayoutTest::TearDown();
    }
};

} // namespace

TEST_F(ControlLoadersTest, ButtonTakesPerStateLooksAndBindsItsHandler)
{
    // The reader keeps its owner until the pool drains, so the owner lives there too.
    auto* screen = new Screen();
    screen->autorelease();
    // The part after the bar in a property name picks the state: 1 is normal and 2 is highlighted.
    // The last number of blockControl, 32, is the event mask the handler is bound with.
    SGNode* root = read(
        layouttest::document(node(
            "SGNode", {},
            {node("SGControlButton",
                  {prop(layout::String, "title|1", Value::text("Play")),
                   prop(layout::String, "title|3", Value::text("Locked")),
                   prop(layout::Color3, "titleColor|2", Value::color3(9, 8, 7)),
                   prop(layout::SpriteFrame, "backgroundSpriteFrame|1", Value::spriteFrame("cells.plist", "red.png")),
                   prop(layout::Check, "zoomOnTouchDown", Value::check(false)),
                   prop(layout::Size, "preferedSize", Value::size(60, 30)),
                   prop(layout::BlockSGControl, "sgControl", Value::blockControl("onPressButton", 2, 32)),
                   prop(layout::String, "note", Value::text("kept"))})})),
        screen);
    ASSERT_NE(root, nullptr);
    // The dynamic cast gives null if the reader built something other than a button, which the
    // next line catches.
    auto* button = dynamic_cast<SGControlButton*>(static_cast<SGNode*>(root->getChildren()->objectAtIndex(0)));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getTitleForState(SGControlStateDisabled)->getCString(), "Locked")
        << "the digit 3 names the disabled state";
    // No title|2 was given, so the highlighted state borrows the normal title, while its colour
    // below is its own.
    EXPECT_STREQ(button->getTitleForState(SGControlStateHighlighted)->getCString(), "Play");
    EXPECT_EQ(button->getTitleColorForState(SGControlStateHighlighted).r, 9);
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_EQ(button->getContentSize().width, 60);
    // The original size is that of the 8 wide frame; the preferred 60 by 30 stretches the button
    // without changing it.
    EXPECT_EQ(button->getBackgroundSpriteForState(SGControlStateNormal)->getOriginalSize().width, 8);
    // Sends two events in one mask, but the binding covers 32 alone, so the press is left out and
    // the handler runs once.
    button->sendActionsForControlEvents(SGControlEventTouchDown | SGControlEventTouchUpInside);
    EXPECT_EQ(screen->events, std::vector<unsigned>{32});
}

TEST_F(ControlLoadersTest, NineSliceSpriteSizeFollowsThePreferredSizeOnly)
{
    // Gives two competing sizes, 500 by 500 and 40 by 20, to show that the preferred one decides.
    // The sprite is the root itself, so there is no child to fetch.
    SGNode* root = read(layouttest::document(node(
        "SGScale9Sprite", {prop(layout::SpriteFrame, "spriteFrame", Value::spriteFrame("cells.plist", "red.png")),
                           prop(layout::Size, "contentSize", Value::size(500, 500)),
                           prop(layout::Size, "preferedSize", Value::size(40, 20)),
                           prop(layout::Float, "insetLeft", Value::number(2))})));
    auto* sprite = dynamic_cast<SGScale9Sprite*>(root);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 40);
    EXPECT_EQ(sprite->getContentSize().height, 20);
    EXPECT_EQ(sprite->getInsetLeft(), 2);
    // The left inset becomes the x origin of the cap rectangle, so both read 2.
    EXPECT_EQ(sprite->getCapInsets().origin.x, 2);
}
