// The finish panel after a victory: the result counted up line by line with
// a sound per badge, the icons and record mark lit at the end of each count,
// the stage that follows found in the catalogue walk, and its three buttons.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menus/QZIconNode.h"
#include "app/screens/QZLabelTTF.h"
#include "panel_test_support.h"

namespace {

using quenza::QZFinishNode;
using Sounds = std::vector<unsigned int>;

// A call to showFinish rebuilds the whole scene, so a test can loop over cases on new panels; the
// pointer returned by an earlier call must not be used after the next one.
class FinishPanelTest : public paneltest::PanelTest
{
protected:
    // The level screen's victory: the panel shows only the finish panel.
    QZFinishNode* showFinish(unsigned int world, unsigned int stage)
    {
        if (!enter(world, stage))
            return nullptr;
        QZFinishNode* finish = pause->getNodeFinish();
        if (!finish)
            return nullptr;
        pause->getNodeMenu()->setVisible(false);
        pause->getNodeOptions()->setVisible(false);
        finish->setVisible(true);
        pause->setVisible(true);
        // Three frames let the panel settle. The record is cleared only afterwards, so the sounds
        // a test compares begin with its own first action.
        run(0.05f);
        sounds().clear();
        return finish;
    }
    static std::string text(quenza::QZLabelTTF* label) { return label->getString(); }
    // The atom, time and molecule labels share a group with their icon, and a line is hidden by
    // hiding that group. The score and record labels have no such group, so tests ask them
    // directly.
    static bool shown(quenza::QZLabelTTF* label) { return label->getParent()->isVisible(); }
};

// The sounds follow from the result: 5 for a count that has something to count, 6 for a badge
// lost, 10 for the record. Badges won take 7, 8 and 9 in the order they are won, whichever line
// they belong to. With atoms at 3 of 5 the first line gives 5 and 6, so the time badge, won next,
// gives 7 and the molecule 8. The molecule line has no counting sound, and neither has a time or
// score of 0.
TEST_F(FinishPanelTest, EachLineEndsWithTheSoundOfItsBadge)
{
    struct Case {
        const char* name;
        unsigned int atoms, total;
        // Zero still wins the badge and reads "+0"; only a negative delta loses it and turns the
        // sign to a minus.
        int timeDelta;
        bool molecule;
        unsigned int score;
        bool record;
        Sounds sounds;
        const char *atomText, *timeText, *moleculeText, *scoreText;
        bool atomLit, timeLit, moleculeLit;
    };
    const Case cases[] = {
        {"every badge and a record", 5, 5, 12, true, 900, true, {5, 7, 5, 8, 9, 5, 10},
         "5 / 5", "+12", "x2", "900", true, true, true},
        // Nothing to count: no counting sound, yet the badge is won.
        {"a stage without atoms", 0, 0, 3, false, 100, false, {7, 5, 8, 6, 5},
         "0 / 0", "+3", "x1", "100", true, true, false},
        {"first lost, the others won", 3, 5, 0, true, 250, false, {5, 6, 7, 8, 5},
         "3 / 5", "+0", "x2", "250", false, true, true},
        {"time over target", 2, 2, -7, false, 0, false, {5, 7, 5, 6, 6},
         "2 / 2", "-7", "x1", "0", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZFinishNode* finish = showFinish(1, 102);
        ASSERT_NE(finish, nullptr);
        finish->setResult(c.atoms, c.total, c.timeDelta, c.molecule, c.score, c.record);
        // The last count ends 3.9 s after setResult, so 4.6 s covers the whole sequence along with
        // the final badge and record.
        run(4.6f);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(text(finish->getLabelFinishAtom()), c.atomText);
        EXPECT_EQ(text(finish->getLabelFinishTime()), c.timeText);
        EXPECT_EQ(text(finish->getLabelFinishMolecule()), c.moleculeText);
        EXPECT_EQ(text(finish->getLabelFinishScore()), c.scoreText);
        EXPECT_EQ(finish->getLabelFinishRecord()->isVisible(), c.record);
        EXPECT_EQ(finish->getNodeAtom()->isActive(), c.atomLit);
        EXPECT_EQ(finish->getNodeTime()->isActive(), c.timeLit);
        EXPECT_EQ(finish->getNodeMolecule()->isActive(), c.moleculeLit);
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_TRUE(finish->getLine(i)->done) << i;
    }
}

TEST_F(FinishPanelTest, WhileALineCountsTheLinesAfterItAreHidden)
{
    QZFinishNode* finish = showFinish(1, 102);
    ASSERT_NE(finish, nullptr);
    // Shown with every line cleared.
    EXPECT_FALSE(shown(finish->getLabelFinishAtom()));
    EXPECT_FALSE(finish->getLabelFinishScore()->isVisible());
    EXPECT_FALSE(finish->getLabelFinishRecord()->isVisible());
    EXPECT_TRUE(finish->getButtonNext()->isHighlighted()) << "the first focus";

    // 10 of 12 loses the atom badge and -20 the time badge, while the molecule is won, so the
    // checks below see both lit and unlit icons.
    finish->setResult(10, 12, -20, true, 1000, true);
    struct Moment { float at; bool atom, time, molecule, score; };
    // Atoms count 0 to 0.5 s, time 1.2 to 1.7 s, molecule 2.3 to 2.575 s,
    // score 3.4 to 3.9 s.
    const Moment moments[] = {{0.3f, true, false, false, false},
                              {1.5f, true, true, false, false},
                              {2.45f, true, true, true, false},
                              {3.65f, true, true, true, true}};
    // The moments are measured from setResult but run() takes a duration, so only the difference
    // is run: 0.3 s, then 1.2, 0.95 and 1.2 s, which is 219 frames, or 3.65 s.
    float now = 0.0f;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        run(m.at - now);
        now = m.at;
        EXPECT_EQ(shown(finish->getLabelFinishAtom()), m.atom);
        EXPECT_EQ(shown(finish->getLabelFinishTime()), m.time);
        EXPECT_EQ(shown(finish->getLabelFinishMolecule()), m.molecule);
        EXPECT_EQ(finish->getLabelFinishScore()->isVisible(), m.score);
        // The record mark waits for the end of the score count, so it is hidden at all four
        // moments although the result is a record.
        EXPECT_FALSE(finish->getLabelFinishRecord()->isVisible());
    }
    // Half-way through: the counts are between their ends, and the time
    // counts the excess with a minus.
    run(0.0f);
    // At 3.65 s the score is 0.25 s into its 0.5 s count. Only the open range is checked, so the
    // test does not depend on the exact curve or rounding.
    const unsigned int score = finish->getLine(3)->value;
    EXPECT_GT(score, 0u);
    EXPECT_LT(score, 1000u);
    EXPECT_EQ(text(finish->getLabelFinishTime()), "-20");
    EXPECT_FALSE(finish->getNodeAtom()->isActive()) << "12 atoms not all collected";
    EXPECT_TRUE(finish->getNodeMolecule()->isActive());

    // This brings the clock to 4.65 s, past the end of the score count at 3.9 s.
    run(1.0f);
    EXPECT_TRUE(finish->getLabelFinishRecord()->isVisible());
    EXPECT_EQ(text(finish->getLabelFinishScore()), "1000");

    // Hiding and showing again clears the lines.
    finish->setVisible(false);
    finish->setVisible(true);
    EXPECT_FALSE(shown(finish->getLabelFinishAtom()));
    // Clearing sets the collected count back to 0 but keeps the total of the last result.
    EXPECT_EQ(text(finish->getLabelFinishAtom()), "0 / 12");
    EXPECT_FALSE(finish->getLabelFinishRecord()->isVisible());
    EXPECT_FALSE(finish->getNodeMolecule()->isActive());
    EXPECT_EQ(finish->getFocusButton(), finish->getButtonNext());
}

// One of these results gives five sounds: 5 and 7 for the atom, 5 and 8 for the time, 9 for the
// molecule, and none for a score of 0. The second setResult does not cancel the first, so ten are
// expected. Six badges are won in the two runs together, yet no sound may run past 9, since 10
// belongs to the record.
TEST_F(FinishPanelTest, TwoCountsAtOnceKeepTheirBadgeSoundsInTheTable)
{
    QZFinishNode* finish = showFinish(1, 102);
    ASSERT_NE(finish, nullptr);
    finish->setResult(1, 1, 1, true, 0, false);
    // Twelve frames in, the first atom count of 0.5 s is still going, so the two sequences
    // overlap.
    run(0.2f);
    finish->setResult(1, 1, 1, true, 0, false);
    run(5.0f);
    ASSERT_EQ(sounds().size(), 10u);
    for (unsigned int s : sounds())
        EXPECT_TRUE(s == 5 || (s >= 7 && s <= 9)) << s;
}

TEST_F(FinishPanelTest, NextLeadsToTheFollowingStageOrItsWorldOrTheCredits)
{
    struct Case {
        unsigned int world, stage;
        // A next stage of 0 means that nothing follows; the next world then has no expected value
        // and is not compared.
        unsigned int nextWorld, nextStage;
        const char* name;
        const char* scene; // the scene the press leads to
        // What the press leaves saved. Within a world it is the next stage; after the last stage
        // of world 1 it is that same world with stage 0, for the stage list; after the very last
        // stage it is unchanged.
        unsigned int savedWorld, savedStage;
    };
    const Case cases[] = {
        {1, 101, 1, 102, "First", "loading", 1, 102},
        {1, 102, 1, 103, "Second", "loading", 1, 103},
        {1, 103, 2, 201, "Third", "stages", 1, 0}, // last of its world
        {2, 201, 2, 202, "Fourth", "loading", 2, 202},
        {2, 202, 0, 0, "Last", "credits", 2, 202}, // last of all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        QZFinishNode* finish = showFinish(c.world, c.stage);
        ASSERT_NE(finish, nullptr);
        EXPECT_EQ(finish->getWorld(), c.world);
        EXPECT_EQ(finish->getStage(), c.stage);
        EXPECT_EQ(finish->getNextStage(), c.nextStage);
        if (c.nextStage != 0) {
            EXPECT_EQ(finish->getNextWorld(), c.nextWorld);
        }
        EXPECT_EQ(text(finish->getLabelFinishName()), c.name);

        // The scene change is seen only through the log, which quotes the scene's name, so the
        // output is captured around the press and the frames that carry it out.
        testing::internal::CaptureStdout();
        press(finish->getButtonNext());
        run(0.2f);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string("'") + c.scene + "'"), std::string::npos) << log;
        EXPECT_EQ(pibo::user::instance().getWorld(), c.savedWorld);
        EXPECT_EQ(pibo::user::instance().getStage(), c.savedStage);
        EXPECT_EQ(sounds(), Sounds{4}) << "the click";
    }
}

TEST_F(FinishPanelTest, BackAndRestartKeepToTheCurrentWorldAndStage)
{
    QZFinishNode* finish = showFinish(2, 201);
    ASSERT_NE(finish, nullptr);
    // Recorded for stage 201, which showFinish made current, so that the restart has something to
    // reset.
    pibo::user::instance().recordCheckpoint(3);
    struct Case { sg::extension::SGControlButton* button; const char* scene; unsigned int stage; };
    const Case cases[] = {{finish->getButtonRestart(), "loading", 201},
                          {finish->getButtonBack(), "stages", 0}};
    // Both presses use the same panel, and the helper saves world 1 before each. World 2 can
    // therefore only come back from the panel itself.
    for (const Case& c : cases)
        expectPressLeadsTo(c.button, c.scene, 2, c.stage);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(201), 0u) << "a restart starts afresh";
}

TEST_F(FinishPanelTest, TheFocusRingsThroughTheThreeButtons)
{
    QZFinishNode* finish = showFinish(1, 101);
    ASSERT_NE(finish, nullptr);
    sg::extension::SGControlButton* next = finish->getButtonNext();
    sg::extension::SGControlButton* back = finish->getButtonBack();
    sg::extension::SGControlButton* restart = finish->getButtonRestart();
    EXPECT_EQ(finish->getFocusButton(), next);
    struct Move { bool forward; sg::extension::SGControlButton* focus; };
    // The moves build on one another: three forward steps go from Next through Back and Restart to
    // Next again, and three backward steps undo them.
    const Move moves[] = {{true, back},    {true, restart}, {true, next},
                          {false, restart}, {false, back},  {false, next}};
    for (const Move& m : moves) {
        finish->moveFocus(m.forward);
        EXPECT_EQ(finish->getFocusButton(), m.focus);
        EXPECT_TRUE(m.focus->isHighlighted());
    }
    // A button outside the ring is its own neighbour, so focus cannot jump from an icon into the
    // ring.
    EXPECT_EQ(finish->getNextFocusButton(finish->getNodeAtom()->getButton(), true),
              finish->getNodeAtom()->getButton());
    // Null and a button the panel does not handle both yield no action, so a caller has to allow
    // for a null result.
    EXPECT_EQ(finish->createPressButtonAction(nullptr, 32), nullptr);
    EXPECT_EQ(finish->createPressButtonAction(finish->getNodeAtom()->getButton(), 32), nullptr);
}

} // namespace
