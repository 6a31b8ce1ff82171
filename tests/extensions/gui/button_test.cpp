// The push button: sizing around its title, per-state looks, highlighting and zoom, and the
// events a touch sends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGAction.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGString.h"
#include "engine/labels/SGLabelProtocol.h"
#include "engine/scene/SGNodeRGBA.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"
#include "support/assert_test_support.h"

using namespace sg;
using namespace sg::extension;

namespace {

// A label of a fixed size that needs no drawing.
class FakeLabel : public SGNodeRGBA, public SGLabelProtocol
{
public:
    static FakeLabel* create(float w, float h)
    {
        auto* label = sgCreate<FakeLabel>();
        // The size is fixed here because the button lays itself out from its label's content size:
        // a 100 by 20 label leads to the 116 by 24 button checked below.
        label->setContentSize(SGSize(w, h));
        return label;
    }
    // Stores the text without measuring it, so a new title leaves the label at the size create()
    // gave it.
    void setString(const char* text) override { m_text = text; }
    const char* getString() override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Decides for the test whether a touch is inside.
class TestButton : public SGControlButton
{
public:
    // Never looks at the touch, which is why the tests can pass nullptr for it and steer the
    // button by flipping inside between calls.
    bool isTouchInside(SGTouch*) override { return inside; }
    bool inside = false;
};

class Recorder : public SGObject
{
public:
    void onEvent(SGObject*, SGControlEvent event) { events.push_back(event); }
    std::vector<unsigned> events;
};

class ButtonTest : public ::testing::Test
{
protected:
    // Gives each test its own pool, so objects autoreleased in the body stay alive through it and
    // are let go in TearDown().
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }

    TestButton* make(float w = 100, float h = 20)
    {
        FakeLabel* label = FakeLabel::create(w, h);
        SGScale9Sprite* background = SGScale9Sprite::create();
        return sgCreate<TestButton>(
            [&](TestButton* b) { return b->initWithLabelAndBackgroundSprite(label, background); });
    }
};

} // namespace

TEST_F(ButtonTest, SizesItselfAroundTheTitleOrToThePreferredSize)
{
    TestButton* button = make();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getState(), SGControlStateNormal);
    EXPECT_TRUE(button->getZoomOnTouchDown());
    EXPECT_EQ(button->getHorizontalMargin(), 8);
    EXPECT_EQ(button->getVerticalMargin(), 2);
    EXPECT_EQ(button->getAnchorPoint().x, 0.5f);
    // The default margins count on both sides: 100 + 2 * 8 = 116 across and 20 + 2 * 2 = 24 up.
    EXPECT_EQ(button->getBackgroundSprite()->getContentSize().width, 116);
    EXPECT_EQ(button->getBackgroundSprite()->getContentSize().height, 24);
    EXPECT_EQ(button->getContentSize().width, 116);
    EXPECT_EQ(button->getContentSize().height, 24);

    button->setPreferredSize(SGSize(200, 50));
    EXPECT_FALSE(button->getAdjustBackgroundImage());
    EXPECT_EQ(button->getBackgroundSprite()->getContentSize().width, 200);
    EXPECT_EQ(button->getContentSize().height, 50);

    // A zero size withdraws the preference: the button goes back to fitting its title, 116 wide
    // again.
    button->setPreferredSize(SGSize(0, 0));
    EXPECT_TRUE(button->getAdjustBackgroundImage());
    EXPECT_EQ(button->getContentSize().width, 116);
}

TEST_F(ButtonTest, StatesFallBackToTheNormalLook)
{
    TestButton* button = make();
    button->setTitleForState(SGString::create("Play"), SGControlStateNormal);
    button->setTitleColorForState(sgColor3B{1, 2, 3}, SGControlStateNormal);
    // Highlighted has no title or colour of its own yet, so both lookups must find the normal
    // ones.
    button->setHighlighted(true);
    EXPECT_EQ(button->getState(), SGControlStateHighlighted);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Play");
    EXPECT_EQ(button->getCurrentTitleColor().b, 3);

    button->setTitleForState(SGString::create("Go!"), SGControlStateHighlighted);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Go!");
    button->setHighlighted(false);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Play");
    EXPECT_EQ(button->getTitleColorForState(SGControlStateDisabled).b, 3);
}

TEST_F(ButtonTest, UnhighlightingADisabledButtonKeepsItDisabled)
{
    TestButton* button = make();
    button->setEnabled(false);
    // The highlight goes on and off while the button is disabled; clearing it must not write the
    // normal state over the disabled one.
    button->setHighlighted(true);
    button->setHighlighted(false);
    EXPECT_EQ(button->getState(), SGControlStateDisabled);
    button->setEnabled(true);
    EXPECT_EQ(button->getState(), SGControlStateNormal);
}

TEST_F(ButtonTest, HighlightZoomsOnlyAnEnabledUnselectedButtonWithOneAction)
{
    TestButton* button = make();
    button->setHighlighted(true);
    button->setHighlighted(true);
    SGAction* zoom = button->getActionByTag(SGControlButton::kZoomActionTag);
    ASSERT_NE(zoom, nullptr);
    // Run it to its end: 1.1 for the enabled, unselected button.
    zoom->startWithTarget(button);
    // update() takes a progress from 0 to 1, so 1 jumps to the final scale with no clock or
    // frames; startWithTarget() must come first to give the action its node.
    zoom->update(1);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.1f);
    // Clears the finished zoom so that the lookup by tag further down finds the action of the next
    // highlight, not this one.
    button->stopAllActions();

    button->setSelected(true);
    button->setHighlighted(true);
    // A selected button still gets an action under the tag, but that one ends at 1.0 instead of
    // 1.1.
    SGAction* noZoom = button->getActionByTag(SGControlButton::kZoomActionTag);
    ASSERT_NE(noZoom, nullptr);
    noZoom->startWithTarget(button);
    noZoom->update(1);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_EQ(button->getState(), SGControlStateHighlighted);
    button->stopAllActions();
}

TEST_F(ButtonTest, TouchSendsDownDragAndUpEvents)
{
    TestButton* button = make();
    Recorder recorder;
    // 0x1FF has the lowest nine bits set, 1 to 256, so each event number expected below reaches
    // the recorder.
    button->addTargetWithActionForControlEvents(&recorder, sgcontrol_selector(Recorder::onEvent), 0x1FF);

    button->inside = false;
    EXPECT_FALSE(button->sgTouchBegan(nullptr, nullptr)) << "a touch outside is not claimed";
    EXPECT_TRUE(recorder.events.empty());

    button->inside = true;
    EXPECT_TRUE(button->sgTouchBegan(nullptr, nullptr));
    EXPECT_TRUE(button->isHighlighted());
    button->sgTouchMoved(nullptr, nullptr);
    button->inside = false;
    button->sgTouchMoved(nullptr, nullptr);
    EXPECT_FALSE(button->isHighlighted()) << "leaving un-highlights";
    button->sgTouchMoved(nullptr, nullptr);
    button->inside = true;
    button->sgTouchMoved(nullptr, nullptr);
    button->sgTouchEnded(nullptr, nullptr);
    // One event for each call: 1 for the press, 2 for a move inside, 16 on leaving, 4 for a move
    // while outside, 8 on coming back and 32 for the release inside.
    EXPECT_EQ(recorder.events, (std::vector<unsigned>{1, 2, 16, 4, 8, 32}));
    EXPECT_FALSE(button->isPushed());
    button->stopAllActions();

    recorder.events.clear();
    // inside is still true from the gesture above, so this press is claimed; the cancel then sends
    // 128 where the release sent 32.
    EXPECT_TRUE(button->sgTouchBegan(nullptr, nullptr));
    button->sgTouchCancelled(nullptr, nullptr);
    EXPECT_EQ(recorder.events, (std::vector<unsigned>{1, 128}));
    button->stopAllActions();
}

TEST_F(ButtonTest, CreateAnswersNullWhenTheButtonCannotBeMade)
{
    // A plain node is no label, and there is no background: the caller's mistakes.
    struct Case
    {
        const char* name;
        SGNode* label;
        SGScale9Sprite* background;
    };
    const Case mistakes[] = {
        {"plain node", SGNode::create(), SGScale9Sprite::create()},
        {"no background", FakeLabel::create(1, 1), nullptr},
    };
    for (const Case& c : mistakes) {
        SCOPED_TRACE(c.name);
        SGControlButton* button = nullptr;
        if (pibo::test::refused([&] { button = SGControlButton::create(c.label, c.background); },
                                "the label must be a label")) {
            EXPECT_EQ(button, nullptr);
        }
    }
    // The cast gives the null a type, which selects the create() that takes just a background.
    EXPECT_EQ(SGControlButton::create(static_cast<SGScale9Sprite*>(nullptr)), nullptr);
}
