// The pause panel: hidden on entry with its menu ready, the resume action
// the level screen hands it, the options shown in place of the menu until
// their OK, restart and exit by the current stage, and the focus ring.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screens/QZFunctionalAction.h"
#include "panel_test_support.h"

namespace {

using quenza::QZOptionsNodeBase;
using quenza::QZPauseNode;
using sg::extension::SGControlButton;

// Each test has the fixture enter a panel for a world and stage, works it through its own buttons
// or focus calls, and reads the outcome back from getters, recorded sounds, reference counts or
// the scene reached. Panels start hidden, so the tests that press buttons make theirs visible
// first. Pointers are asserted non-null before use, because a failed ASSERT ends the test before
// they are dereferenced.
class PausePanelTest : public paneltest::PanelTest
{
};

TEST_F(PausePanelTest, EntersHiddenAndResumesWithTheActionItWasHanded)
{
    QZPauseNode* panel = enter(1, 102);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getNodeMenu(), nullptr);
    ASSERT_NE(panel->getNodeOptions(), nullptr);
    ASSERT_NE(panel->getNodeFinish(), nullptr);
    EXPECT_EQ(panel->getWorld(), 1u);
    EXPECT_EQ(panel->getStage(), 102u);
    EXPECT_STREQ(panel->getLabelPauseResume()->getString(), "Resume");
    run(0.05f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->getNodeMenu()->isVisible());
    EXPECT_FALSE(panel->getNodeOptions()->isVisible());
    EXPECT_FALSE(panel->getNodeFinish()->isVisible());

    // Without a resume action the press only clicks.
    panel->setVisible(true);
    press(panel->getButtonResume());
    // Comparing the whole list also fails on an extra sound, not just a missing one.
    EXPECT_EQ(sounds(), std::vector<unsigned int>{4});

    int resumed = 0;
    // This reference keeps the action alive after the panel drops it, so its count can still be
    // read; the lambda captures the counter by reference, so the counter is declared first and
    // outlives it.
    sg::SGRef<sg::SGFiniteTimeAction> action(
        quenza::QZFunctionalAction::create([&resumed](sg::SGObject*) { ++resumed; }, nullptr));
    const unsigned int count = action->retainCount();
    panel->setResumeAction(action.get());
    // Handing over the same action again must not add a second retain: the count ends at count +
    // 1, not count + 2.
    panel->setResumeAction(action.get());
    EXPECT_EQ(action->retainCount(), count + 1) << "retained once";
    EXPECT_EQ(panel->getResumeAction(), action.get());
    // The second press shows that the action is not used up by the first.
    for (int presses = 1; presses <= 2; ++presses) {
        press(panel->getButtonResume());
        EXPECT_EQ(resumed, presses);
    }
    // Another action lets go of the first.
    pibotest::drain(); // the finished press sequences
    // A fresh baseline, taken after the drain so that the drop to held - 1 measures the panel's
    // reference alone.
    const unsigned int held = action->retainCount();
    panel->setResumeAction(sg::SGDelayTime::create(0.1f));
    EXPECT_EQ(action->retainCount(), held - 1);
    panel->setResumeAction(nullptr);
    EXPECT_EQ(panel->getResumeAction(), nullptr);
}

TEST_F(PausePanelTest, OptionsShowInPlaceOfTheMenuUntilTheirOk)
{
    QZPauseNode* panel = enter(1, 101);
    ASSERT_NE(panel, nullptr);
    panel->setVisible(true);
    run(0.05f);
    quenza::QZOptionsNode* options = panel->getNodeOptions();
    // The second round shows that OK leaves both the menu and the options ready to be used again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        press(panel->getButtonOptions());
        EXPECT_FALSE(panel->getNodeMenu()->isVisible());
        EXPECT_TRUE(options->isVisible());
        press(options->getButton(QZOptionsNodeBase::Ok));
        EXPECT_TRUE(panel->getNodeMenu()->isVisible());
        EXPECT_FALSE(options->isVisible());
    }
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PausePanelTest, RestartAndExitFollowTheCurrentStage)
{
    QZPauseNode* panel = enter(2, 202);
    ASSERT_NE(panel, nullptr);
    panel->setVisible(true);
    // Gives the final check a checkpoint to find cleared; otherwise a zero there would prove
    // little.
    pibo::user::instance().recordCheckpoint(2);
    struct Case { SGControlButton* button; const char* scene; unsigned int stage; };
    // Both buttons stay in world 2, but restart carries stage 202 along while exit leaves the
    // stage at 0.
    const Case cases[] = {{panel->getButtonRestart(), "loading", 202},
                          {panel->getButtonExit(), "stages", 0}};
    for (const Case& c : cases)
        expectPressLeadsTo(c.button, c.scene, 2, c.stage);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(202), 0u) << "a restart starts afresh";
}

TEST_F(PausePanelTest, TheFocusRingsThroughTheFourButtons)
{
    QZPauseNode* panel = enter(1, 101);
    ASSERT_NE(panel, nullptr);
    SGControlButton* resume = panel->getButtonResume();
    SGControlButton* restart = panel->getButtonRestart();
    SGControlButton* options = panel->getButtonOptions();
    SGControlButton* exit = panel->getButtonExit();
    EXPECT_EQ(panel->getFocusButton(), resume);
    EXPECT_TRUE(resume->isHighlighted());
    struct Move { bool forward; SGControlButton* focus; };
    // Each row starts from the focus the previous one left, so the order matters: four steps
    // forward wrap from exit to resume, then four back begin by wrapping from resume to exit.
    const Move moves[] = {{true, restart},  {true, options}, {true, exit},    {true, resume},
                          {false, exit},    {false, options}, {false, restart}, {false, resume}};
    for (const Move& m : moves) {
        panel->moveFocus(m.forward);
        EXPECT_EQ(panel->getFocusButton(), m.focus);
        EXPECT_TRUE(m.focus->isHighlighted());
    }
    SGControlButton* other = options->getParent() ? panel->getNodeFinish()->getButtonNext() : nullptr;
    // A button outside the ring comes back unchanged, and null stays null.
    EXPECT_EQ(panel->getNextFocusButton(other, true), other);
    EXPECT_EQ(panel->getNextFocusButton(nullptr, false), nullptr);
    // Neither null nor a button of the finish panel gets a press action from this panel.
    EXPECT_EQ(panel->createPressButtonAction(nullptr, 32), nullptr);
    EXPECT_EQ(panel->createPressButtonAction(other, 32), nullptr);
}

} // namespace
