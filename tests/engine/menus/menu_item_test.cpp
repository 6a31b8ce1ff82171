/*
 * Drives the menu items directly, without touch input, and checks their state, their children and
 * the calls they make to a listener. Each test runs inside its own autorelease pool with a private
 * action manager, so animations advance only when the test steps them. Items that animate are
 * added to a scene that has been entered by hand. The order of setup and teardown matters, because
 * most objects are held only by the pool, the scene or the director.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/menus/SGMenuItem.h"
#include "engine/menus/SGMenuItemLabel.h"
#include "engine/menus/SGMenuItemSprite.h"
#include "engine/menus/SGMenuItemToggle.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNodeRGBA.h"
#include "engine/scene/SGScene.h"
#include "support/GLContext.h"

using sg::SGMenuItem;
using sg::SGNode;
using sg::SGSize;

namespace {

// Records each activation with the sender and, for toggles, the index it sees.
class Listener : public sg::SGObject
{
public:
    // The index is stored at the moment of the call, so the tests can tell whether a toggle moved
    // on before or after notifying its target.
    void pressed(sg::SGObject* sender)
    {
        senders.push_back(sender);
        if (auto* toggle = dynamic_cast<sg::SGMenuItemToggle*>(sender))
            indices.push_back(toggle->getSelectedIndex());
    }
    // Plain pointers that are not retained; they serve for comparing and counting within one test.
    std::vector<sg::SGObject*> senders;
    std::vector<unsigned int> indices;
};

// A coloured node of the given size; autoreleased.
SGNode* box(float w, float h)
{
    sg::SGNodeRGBA* node = sg::SGNodeRGBA::create();
    node->setContentSize(SGSize(w, h));
    return node;
}

// A fresh action manager on the director and a running scene for the items.
class MenuItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pushed first, so that autoreleased objects created by the test live until the matching
        // pop in TearDown.
        sg::SGPoolManager::sharedPoolManager()->push();
        director = sg::SGDirector::sharedDirector();
        oldActions = director->getActionManager();
        // Retained because the director is about to be given another manager and this one has to
        // be put back afterwards.
        SG_SAFE_RETAIN(oldActions);
        actions = new sg::SGActionManager();
        director->setActionManager(actions);
        // Gives up the creating reference. From here on the director's hold keeps the manager
        // alive, so the pointer may be used only until the old manager is restored.
        actions->release();
        scene = sg::SGScene::create();
        // Entered by hand, since the director never runs this scene; children added later then
        // become active and their actions can advance.
        scene->onEnter();
    }
    void TearDown() override
    {
        // The scene is left and emptied and the actions are cleared while the private manager is
        // still installed. Popping the pool comes last because it may free the scene and the
        // items.
        scene->onExit();
        scene->removeAllChildren();
        actions->removeAllActions();
        director->setActionManager(oldActions);
        SG_SAFE_RELEASE(oldActions);
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    // Advances the actions only, by fixed time steps, which keeps the animation tests independent
    // of real time.
    void step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            actions->update(dt);
    }

    sg::SGDirector* director = nullptr;
    sg::SGActionManager* oldActions = nullptr;
    sg::SGActionManager* actions = nullptr;
    sg::SGScene* scene = nullptr;
    // Lives inside the fixture rather than on the heap, so items may hold its address for the
    // length of a test but must not end up owning it.
    Listener listener;
};

} // namespace

TEST_F(MenuItemTest, ActivationCallsTheTargetOnlyWhileEnabled)
{
    SGMenuItem* item = SGMenuItem::create(&listener, sg_menu_selector(Listener::pressed));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->getAnchorPoint().equals(sg::SGPoint(0.5f, 0.5f)));
    item->setEnabled(false);
    item->activate();
    EXPECT_TRUE(listener.senders.empty());
    item->setEnabled(true);
    item->activate();
    // Exactly one entry: the activation made while disabled left no trace.
    EXPECT_EQ(listener.senders, (std::vector<sg::SGObject*>{item}));

    item->setPosition(sg::SGPoint(100, 50));
    item->setContentSize(SGSize(40, 20));
    const sg::SGRect r = item->rect();
    // With the anchor in the middle the origin is the position less half the size: 100 - 20 = 80
    // and 50 - 10 = 40.
    EXPECT_TRUE(r.equals(sg::SGRect(80, 40, 40, 20)));
    item->registerScriptTapHandler(7);
    item->unregisterScriptTapHandler();
    EXPECT_EQ(item->getScriptTapHandler(), 0);
}

TEST_F(MenuItemTest, LabelItemZoomsWithoutCreepingAndSnapsBackOnActivation)
{
    SGNode* label = box(30, 10);
    auto* item = sg::SGMenuItemLabel::create(label, &listener, sg_menu_selector(Listener::pressed));
    scene->addChild(item);
    EXPECT_TRUE(item->getContentSize().equals(SGSize(30, 10)));
    EXPECT_TRUE(label->getAnchorPoint().equals(sg::SGPointZero));

    item->selected();
    ASSERT_NE(item->getActionByTag(sg::kSGZoomActionTag), nullptr);
    // The first step only starts the clock, so three steps amount to 0.1 seconds of zoom, enough
    // to reach the full scale.
    step(0.05f, 3);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);

    // Pressed again during the shrink: grows from where it is, resting scale stays 1.
    item->unselected();
    step(0.05f, 2); // an action's first step only starts its clock
    const float midway = item->getScale();
    EXPECT_GT(midway, 1.0f);
    EXPECT_LT(midway, 1.2f);
    item->selected();
    // The new zoom replaces the shrink; two actions at once would fight over the scale.
    EXPECT_EQ(item->numberOfRunningActions(), 1u);
    step(0.05f, 3);
    // Had the resting scale been taken from the interrupted shrink, the zoom would end above 1.2,
    // and repeated presses would make the item creep larger.
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);

    // Release: unselected then activate puts the resting scale back at once.
    item->unselected();
    item->activate();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_EQ(listener.senders.size(), 1u);

    // Disabled: no zoom, no call.
    item->setEnabled(false);
    item->selected();
    item->activate();
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_EQ(listener.senders.size(), 1u);
}

TEST_F(MenuItemTest, LabelItemRestoresTheColourSavedWhenDisabled)
{
    // The cast is valid because box always creates an SGNodeRGBA.
    auto* label = static_cast<sg::SGNodeRGBA*>(box(10, 10));
    auto* item = sg::SGMenuItemLabel::create(label);
    label->setColor(sg::sgColor3B{255, 0, 0});
    item->setEnabled(false);
    EXPECT_EQ(label->getColor().r, 126);
    // A colour set while the item is disabled is lost: enabling it brings back the red saved at
    // the moment of disabling.
    label->setColor(sg::sgColor3B{0, 255, 0});
    item->setEnabled(true);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().g, 0);

    // A new label replaces the old child.
    SGNode* other = box(50, 5);
    item->setLabel(other);
    EXPECT_EQ(item->getChildrenCount(), 1u);
    // The old label can still be queried after its removal because the pool keeps its reference
    // until TearDown.
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_TRUE(item->getContentSize().equals(SGSize(50, 5)));
}

TEST_F(MenuItemTest, FontItemsTakeTheDefaultsOfTheirTimeAndAtlasItemsSurviveAMissingMap)
{
    // Font labels draw their text into textures, which needs a current GL context.
    ASSERT_TRUE(pibo::test::GLContext::makeCurrent());
    EXPECT_EQ(sg::SGMenuItemFont::getDefaultFontSize(), 32u);
    EXPECT_STREQ(sg::SGMenuItemFont::getDefaultFontName(), "Marker Felt");
    auto* before = sg::SGMenuItemFont::create("Play");
    // The default is shared by all font items, so it is set back to 32 straight after use to keep
    // other tests unaffected. Each item keeps the size that was in force when it was created.
    sg::SGMenuItemFont::setDefaultFontSize(20);
    auto* after = sg::SGMenuItemFont::create("Play");
    sg::SGMenuItemFont::setDefaultFontSize(32);
    EXPECT_EQ(before->getItemFontSize(), 32u);
    EXPECT_EQ(after->getItemFontSize(), 20u);
    auto* label = dynamic_cast<sg::SGLabelTTF*>(after->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), 20.0f);

    after->setItemFontSize(40);
    // Fetched again, since the size change may have replaced the label. The child count below
    // shows that no old label stays behind.
    label = dynamic_cast<sg::SGLabelTTF*>(after->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), 40.0f);
    EXPECT_STREQ(label->getString(), "Play");
    EXPECT_EQ(after->getChildrenCount(), 1u);

    // No map: still an item, without a label, and new text is ignored.
    auto* atlas = sg::SGMenuItemAtlasFont::create("12", "missing.png", 8, 8, '0');
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLabel(), nullptr);
    atlas->setString("34");
    EXPECT_TRUE(atlas->getContentSize().equals(sg::SGSizeZero));
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState)
{
    SGNode* normal = box(20, 10);
    SGNode* pressed = box(20, 10);
    SGNode* off = box(20, 10);
    // Joins one letter for each visible image, so two images shown together would read as \"ns\"
    // or \"nd\" and fail the comparison.
    auto visible = [&]() {
        return std::string(normal->isVisible() ? "n" : "") + (pressed->isVisible() ? "s" : "") +
               (off->isVisible() ? "d" : "");
    };
    auto* item = sg::SGMenuItemSprite::create(normal, pressed, off);
    EXPECT_TRUE(item->getContentSize().equals(SGSize(20, 10)));
    EXPECT_EQ(item->getChildByTag(2), pressed);
    EXPECT_EQ(visible(), "n");
    item->selected();
    EXPECT_EQ(visible(), "s");
    item->unselected();
    EXPECT_EQ(visible(), "n");
    item->setEnabled(false);
    EXPECT_EQ(visible(), "d");
    item->setSelectedImage(pressed); // the one it holds: nothing changes
    EXPECT_EQ(item->getChildrenCount(), 3u);
    EXPECT_EQ(visible(), "d");

    // Without selected and disabled images the normal one stays in view.
    auto* plain = sg::SGMenuItemSprite::create(box(5, 5), nullptr, nullptr);
    // With no image to switch to, hiding the normal one would leave the item blank.
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    plain->setEnabled(false);
    EXPECT_TRUE(plain->getNormalImage()->isVisible());

    // Image items: a file that does not load gives no image.
    auto* image = sg::SGMenuItemImage::create("missing.png", nullptr);
    EXPECT_EQ(image->getNormalImage(), nullptr);
    EXPECT_EQ(sg::SGMenuItemImage::create()->getChildrenCount(), 0u);
}

TEST_F(MenuItemTest, ToggleCyclesItsSubItemsBeforeCallingTheTarget)
{
    SGMenuItem* items[3] = {SGMenuItem::create(), SGMenuItem::create(), SGMenuItem::create()};
    for (int i = 0; i < 3; ++i)
        items[i]->setContentSize(SGSize(10.0f * (i + 1), 4.0f));
    // The sub-items are a variable argument list, and the closing nullptr marks its end.
    auto* toggle = sg::SGMenuItemToggle::createWithTarget(
        &listener, sg_menu_selector(Listener::pressed), items[0], items[1], items[2], nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildByTag(sg::kSGCurrentItemTag), items[0]);
    EXPECT_FALSE(toggle->isCascadeColorEnabled());

    for (int i = 0; i < 3; ++i)
        toggle->activate();
    // The index moves on before the call and wraps after the last item: 0 to 1, 1 to 2, then 2
    // back to 0.
    EXPECT_EQ(listener.indices, (std::vector<unsigned int>{1, 2, 0}));
    // Only the current sub-item is a child; the others are held by the toggle without a parent.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);

    toggle->setSelectedIndex(1);
    EXPECT_TRUE(toggle->getContentSize().equals(SGSize(20, 4)));
    // The sub-item is centred in the toggle, at half of 20 by 4.
    EXPECT_TRUE(items[1]->getPosition().equals(sg::SGPoint(10, 2)));
    EXPECT_EQ(items[0]->getParent(), nullptr);
    toggle->setSelectedIndex(7); // out of range: ignored
    EXPECT_EQ(toggle->selectedItem(), items[1]);

    toggle->selected();
    EXPECT_TRUE(items[1]->isSelected());
    toggle->unselected();
    EXPECT_FALSE(items[1]->isSelected());
    toggle->setEnabled(false);
    // Disabling reaches all sub-items, including those not on show, so a later switch cannot bring
    // up an enabled one.
    EXPECT_FALSE(items[0]->isEnabled() || items[1]->isEnabled() || items[2]->isEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);

    // Without sub-items nothing is shown and activation is harmless.
    auto* empty = sg::SGMenuItemToggle::create();
    EXPECT_TRUE(empty->isCascadeColorEnabled());
    EXPECT_EQ(empty->selectedItem(), nullptr);
    // With no sub-items there is nothing to cycle through, and taking the next index modulo a
    // count of zero must be avoided.
    empty->activate();
    empty->selected();
    empty->addSubItem(items[2]);
    // With a single sub-item the next index wraps straight back to it: (0 + 1) % 1 = 0.
    empty->activate();
    EXPECT_EQ(empty->selectedItem(), items[2]);
}
