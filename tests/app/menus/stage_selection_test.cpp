// The stage selection over two worlds of a small catalogue, filled from the
// saved progress: its texts, which stages can be started, the badges, and
// where its buttons lead, pressed by mouse and by keyboard.
#include <gtest/gtest.h>

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZFinalLayer.h"
#include "app/menus/QZIconNode.h"
#include "app/menus/QZLoadingLayer.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/menus/QZWelcomeLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "game/user/user.h"
#include "support/running_game.h"

namespace {

using gametest::button;
using gametest::label;
using gametest::nested;
using gametest::root;
using quenza::QZActions;
using quenza::QZStageNode;
using quenza::QZStagesLayer;
using sg::extension::SGControlButton;

std::string stage(const char* name, int time)
{
    return std::string("<dict><key>name</key><string>") + name +
           "</string><key>filename</key><string>l</string><key>time</key><integer>" +
           std::to_string(time) + "</integer></dict>";
}

// World 1 has three stages and needs no badge; world 2, the last, has four
// and needs four badges.
const std::string kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>scenes</key><dict>
  <key>stages</key><dict><key>filename</key><string>stages</string>
   <key>messages</key><dict>
    <key>labelName</key><string>%s</string>
    <key>labelBadgesUnlock</key><string>Need %u</string>
    <key>labelBadgesTotal</key><string>Badges %u</string>
    <key>labelScore</key><string>Score %u</string>
    <key>labelStageName</key><string>%s</string>
    <key>labelStageScore</key><string>%u</string>
   </dict></dict>
  <key>welcome</key><dict><key>filename</key><string>welcome</string></dict>
  <key>final</key><dict><key>filename</key><string>final</string></dict>
  <key>loading</key><dict><key>filename</key><string>loading</string></dict>
 </dict>
 <key>worlds</key><array>
  <dict><key>name</key><string>Lab</string><key>badges</key><integer>0</integer><key>stages</key><array>)" +
                              stage("First", 60) + stage("Second", 60) + stage("Third", 60) + R"(</array></dict>
  <dict><key>name</key><string>Roof</string><key>badges</key><integer>4</integer><key>stages</key><array>)" +
                              stage("A", 60) + stage("B", 60) + stage("C", 60) + stage("D", 60) + R"(</array></dict>
 </array>
</dict></plist>
)";

std::string entry(const char* member, int x)
{
    return R"({"class": "SGBFile", "member": ")" + std::string(member) +
           R"(", "properties": {"sgbFile": "UI/stage_entry", "position": [)" + std::to_string(x) +
           ", 160]}}";
}

// A plain node holding one button, as the layout shows Previous and Next.
std::string held(const std::string& child)
{
    return R"({"class": "SGNode", "children": [)" + child + "]}";
}

std::vector<std::pair<std::string, std::string>> layouts()
{
    return {
        {"UI/UI/scene_stages.sgbi",
         root("QZStagesLayer",
              {label("labelName"), label("labelBadgesTotal"), label("labelBadgesUnlock"),
               label("labelScore"),
               // The entries' order among their parent's children picks their stage,
               // not their names.
               R"({"class": "SGNode", "children": [)" +
                   gametest::list({entry("nodeStage01", 60), entry("nodeStage02", 180),
                                   entry("nodeStage03", 300), entry("nodeStage04", 420)}) +
                   "]}",
               held(button("buttonPrevious", 70, 36)), button("buttonBack", 240, 36),
               held(button("buttonNext", 410, 36))})},
        // As the game's entry: the button hidden and disabled until a stage is shown.
        {"UI/UI/stage_entry.sgbi",
         root("QZStageNode",
              {label("labelStageName"), label("labelStageScore"), nested("nodeAtom", "UI/icon"),
               nested("nodeMolecule", "UI/icon"), nested("nodeTime", "UI/icon"),
               R"({"class": "SGControlButton", "member": "button", "properties": {"preferedSize": [60, 30],
                  "position": [0, -48], "visible": false, "enabled": false,
                  "sgControl": {"selector": "onPressButton", "target": "root"}}})"},
              false)},
        {"UI/UI/icon.sgbi",
         root("QZIconNode",
              {R"({"class": "SGControlButton", "member": "button", "properties": {"preferedSize": [10, 10]}})"},
              false)},
        {"UI/UI/scene_welcome.sgbi",
         root("QZWelcomeLayer", {button("buttonPlay", 240, 100), button("buttonAbout", 120, 100),
                                 button("buttonOptions", 360, 100), label("labelPlay"),
                                 label("labelGameCenter"), nested("nodeConfirm", "UI/confirm")})},
        {"UI/UI/confirm.sgbi",
         root("QZConfirmNode", {button("buttonNo", 180, 200), button("buttonYes", 300, 200)}, false)},
        {"UI/UI/scene_final.sgbi", root("QZFinalLayer", {label("labelFinal"), button("buttonBack", 240, 60)})},
        {"UI/UI/scene_loading.sgbi",
         root("QZLoadingLayer", {label("labelWait"), label("labelReady"), button("button", 240, 100)})},
    };
}

class StageSelection : public ::testing::Test
{
protected:
    StageSelection() : game(kCatalogue, layouts()) {}

    QZStagesLayer* showWorld(unsigned int world)
    {
        return game.show<QZStagesLayer>(QZActions::createShowStagesSceneAction(world));
    }
    // Runs the frames a key or click takes and says whether the screen left.
    template <typename T> T* after(sg::SGScene* before) { return game.waitForNew<T>(before); }
    sg::SGScene* running() { return game.director()->getRunningScene(); }
    static SGControlButton* entryButton(QZStagesLayer* s, int i) { return s->getNodeStage(i)->getButton(); }
    static std::string text(quenza::QZLabelTTF* l) { return l->getString(); }

    gametest::Game game;
};

TEST_F(StageSelection, TheSavedWorldShowsItsStagesBadgesAndTotalsAndOnlyReachableStagesOpen)
{
    pibo::user& progress = pibo::user::instance();
    progress.setScore(101, 500);
    progress.setAtoms(101, true);
    progress.setTime(101, 50);
    progress.setScore(103, 300);
    progress.setMolecules(103, true);
    for (unsigned int id : {201u, 202u, 203u})
        progress.setScore(id, 10);

    QZStagesLayer* stages = showWorld(1);
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(progress.getWorld(), 1u);
    EXPECT_EQ(progress.getStage(), 0u);
    EXPECT_EQ(quenza::QZAudioNode::lastMusic(), 2) << "the title music";
    EXPECT_EQ(text(stages->getLabelName()), "Lab");
    EXPECT_EQ(text(stages->getLabelBadgesUnlock()), "Need 0");
    EXPECT_EQ(text(stages->getLabelScore()), "Score 830");
    EXPECT_EQ(text(stages->getLabelBadgesTotal()), "Badges 3");
    EXPECT_EQ(stages->getWorldCount(), 2u);
    EXPECT_EQ(stages->getNextWorld(), 2u);
    EXPECT_EQ(stages->getPreviousWorld(), 0u);
    EXPECT_TRUE(stages->isNextEnabled());
    EXPECT_FALSE(stages->isPreviousEnabled());
    EXPECT_FALSE(stages->getButtonPrevious()->getParent()->isVisible()) << "world 1 has no previous";
    EXPECT_FALSE(stages->getButtonPrevious()->isEnabled());
    EXPECT_TRUE(stages->getButtonNext()->getParent()->isVisible());
    EXPECT_TRUE(stages->getButtonNext()->isEnabled());

    // Per entry: the stage, its score, its badges and whether it opens.
    struct Entry { unsigned int id; const char* name; const char* score; bool shown; bool open;
                   bool atom; bool molecule; bool time; };
    const Entry entries[] = {{101, "First", "500", true, true, true, false, true},
                             {102, "Second", "0", true, true, false, false, false},
                             // Stage 2 has no score yet: stage 3 stays closed.
                             {103, "Third", "300", true, false, false, true, false},
                             // World 1 has no fourth stage: the layout's entry as it was.
                             {0, "-", "-", false, false, false, false, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Entry& e = entries[i];
        QZStageNode* node = stages->getNodeStage(i);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getStageId(), e.id);
        EXPECT_EQ(node->getWorld(), e.id / 100);
        EXPECT_EQ(text(node->getLabelStageName()), e.id ? e.name : "%s");
        EXPECT_EQ(text(node->getLabelStageScore()), e.id ? e.score : "%u");
        EXPECT_EQ(node->getButton()->isVisible(), e.shown);
        EXPECT_EQ(node->getButton()->isEnabled(), e.open);
        ASSERT_NE(node->getNodeAtom(), nullptr);
        EXPECT_EQ(node->getNodeAtom()->isActive(), e.atom);
        EXPECT_EQ(node->getNodeAtom()->getButton()->isHighlighted(), e.atom);
        EXPECT_EQ(node->getNodeMolecule()->isActive(), e.molecule);
        EXPECT_EQ(node->getNodeTime()->isActive(), e.time);
    }

    // The focus starts on the first stage; Left there does nothing in world
    // 1; Right stops before the closed stage 3.
    EXPECT_EQ(stages->getFocusButton(), entryButton(stages, 0));
    EXPECT_TRUE(entryButton(stages, 0)->isHighlighted());
    sg::SGScene* scene = running();
    struct Key { SDL_Scancode key; int focused; };
    const Key keys[] = {{SDL_SCANCODE_LEFT, 0}, {SDL_SCANCODE_RIGHT, 1}, {SDL_SCANCODE_RIGHT, 1},
                        {SDL_SCANCODE_UP, 1},   {SDL_SCANCODE_LEFT, 0},  {SDL_SCANCODE_LEFT, 0}};
    for (const Key& k : keys) {
        game.press(k.key);
        EXPECT_EQ(stages->getFocusButton(), entryButton(stages, k.focused)) << k.key;
    }
    game.frames(15);
    EXPECT_EQ(running(), scene) << "no key left world 1";

    // Escape presses Back although a stage has the focus.
    game.press(SDL_SCANCODE_ESCAPE);
    ASSERT_NE(after<quenza::QZWelcomeLayer>(scene), nullptr);

    // Back by mouse.
    stages = showWorld(1);
    ASSERT_NE(stages, nullptr);
    scene = running();
    game.click(stages->getButtonBack());
    ASSERT_NE(after<quenza::QZWelcomeLayer>(scene), nullptr);
}

// A locked stage answers a click, and an arrow that cannot move onto it, by shaking its
// lock for a moment; the screen stays and the focus keeps its place.
TEST_F(StageSelection, ALockedStageShakesItsLockWhenClickedOrWalkedInto)
{
    pibo::user::instance().setScore(101, 500);
    QZStagesLayer* stages = showWorld(1);
    ASSERT_NE(stages, nullptr);
    SGControlButton* locked = entryButton(stages, 2);
    ASSERT_TRUE(locked->isVisible());
    ASSERT_FALSE(locked->isEnabled());
    const float rest = locked->getPositionX();
    sg::SGScene* scene = running();
    // The shake takes half a second (these frames run by the wall clock).
    auto settle = [&] {
        for (int i = 0; i < 300 && locked->getPositionX() != rest; ++i)
            game.frames(1);
    };

    game.click(locked, 0);
    game.frames(3);
    EXPECT_NE(locked->getPositionX(), rest) << "a click shakes the lock";
    settle();
    EXPECT_EQ(locked->getPositionX(), rest) << "and it comes to rest where it was";
    EXPECT_EQ(running(), scene);

    game.press(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(stages->getFocusButton(), entryButton(stages, 1));
    EXPECT_EQ(locked->getPositionX(), rest) << "moving the focus shakes nothing";
    game.press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(stages->getFocusButton(), entryButton(stages, 1));
    EXPECT_NE(locked->getPositionX(), rest) << "Right into the locked stage shakes its lock";
    settle();
    EXPECT_EQ(locked->getPositionX(), rest);
    // An open stage that the focus leaves stays put.
    EXPECT_EQ(entryButton(stages, 0)->getPositionX(), entryButton(stages, 1)->getPositionX());
}

TEST_F(StageSelection, NextAndPreviousLeadBetweenWorldsAndAfterTheLastOneToTheFinalScreen)
{
    pibo::user& progress = pibo::user::instance();
    progress.setScore(101, 500);
    progress.setAtoms(101, true);
    progress.setTime(101, 50);
    progress.setScore(103, 300);
    progress.setMolecules(103, true);
    for (unsigned int id : {201u, 202u, 203u})
        progress.setScore(id, 10);

    // Next by mouse from world 1: world 2 saved and shown.
    QZStagesLayer* stages = showWorld(1);
    ASSERT_NE(stages, nullptr);
    sg::SGScene* scene = running();
    game.click(stages->getButtonNext());
    stages = after<QZStagesLayer>(scene);
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(progress.getWorld(), 2u);
    EXPECT_EQ(text(stages->getLabelName()), "Roof");
    EXPECT_EQ(text(stages->getLabelBadgesUnlock()), "Need 4");
    EXPECT_EQ(stages->getNodeStage(3)->getStageId(), 204u);
    EXPECT_TRUE(stages->getButtonPrevious()->getParent()->isVisible());
    EXPECT_TRUE(stages->getButtonPrevious()->isEnabled());
    // The last world without its four badges: Next shown but closed, and
    // Right on the fourth stage does nothing.
    EXPECT_TRUE(stages->getButtonNext()->getParent()->isVisible());
    EXPECT_FALSE(stages->getButtonNext()->isEnabled());
    for (int i = 1; i < 4; ++i) {
        game.press(SDL_SCANCODE_RIGHT);
        ASSERT_EQ(stages->getFocusButton(), entryButton(stages, i));
    }
    scene = running();
    game.press(SDL_SCANCODE_RIGHT);
    game.frames(15);
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(stages->getFocusButton(), entryButton(stages, 3));
    // Back to the first stage; Left there presses Previous.
    for (int i = 0; i < 3; ++i)
        game.press(SDL_SCANCODE_LEFT);
    ASSERT_EQ(stages->getFocusButton(), entryButton(stages, 0));
    game.press(SDL_SCANCODE_LEFT);
    stages = after<QZStagesLayer>(scene);
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(progress.getWorld(), 1u);
    EXPECT_EQ(text(stages->getLabelName()), "Lab");

    // Previous by mouse from world 2.
    stages = showWorld(2);
    ASSERT_NE(stages, nullptr);
    scene = running();
    game.click(stages->getButtonPrevious());
    stages = after<QZStagesLayer>(scene);
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(progress.getWorld(), 1u);

    // A fourth badge opens the way beyond the last world: Right on the
    // fourth stage and a click on Next both lead to the final screen.
    progress.setAtoms(201, true);
    stages = showWorld(2);
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(stages->getButtonNext()->isEnabled());
    scene = running();
    for (int i = 0; i < 4; ++i)
        game.press(SDL_SCANCODE_RIGHT);
    ASSERT_NE(after<quenza::QZFinalLayer>(scene), nullptr);
    stages = showWorld(2);
    ASSERT_NE(stages, nullptr);
    scene = running();
    game.click(stages->getButtonNext());
    EXPECT_NE(after<quenza::QZFinalLayer>(scene), nullptr);
}

TEST_F(StageSelection, AStageStartsFreshThroughTheLoadingScreenWithHelpOnlyForTheFirst)
{
    pibo::user& progress = pibo::user::instance();
    progress.setScore(101, 500);
    progress.setCheckpoint(101, 3);
    progress.setCheckpoint(102, 2);

    // Return on the first focus: stage 101, with help, its checkpoint reset.
    QZStagesLayer* stages = showWorld(1);
    ASSERT_NE(stages, nullptr);
    sg::SGScene* scene = running();
    game.press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(progress.getWorld(), 1u);
    EXPECT_EQ(progress.getStage(), 101u);
    EXPECT_EQ(progress.getCheckpoint(101), 0u);
    quenza::QZLoadingLayer* loading = after<quenza::QZLoadingLayer>(scene);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isShowHelp());

    // A click on the second stage: 102, without help. (This catalogue has no
    // level scene, so the loading screen goes back to the stage selection.)
    stages = showWorld(1);
    ASSERT_NE(stages, nullptr);
    scene = running();
    game.click(entryButton(stages, 1));
    EXPECT_EQ(progress.getStage(), 102u);
    EXPECT_EQ(progress.getCheckpoint(102), 0u);
    loading = after<quenza::QZLoadingLayer>(scene);
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isShowHelp());

    // The first stage of a world opens although the last stage of the world
    // before has no score.
    stages = showWorld(2);
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(entryButton(stages, 0)->isEnabled());
    EXPECT_FALSE(entryButton(stages, 1)->isEnabled());
}

TEST_F(StageSelection, AnUnknownSavedWorldKeepsTheTemplatesAndOpensNothing)
{
    pibo::user::instance().setScore(101, 40);
    QZStagesLayer* stages = showWorld(7);
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(text(stages->getLabelName()), "%s");
    EXPECT_EQ(text(stages->getLabelBadgesUnlock()), "Need %u");
    EXPECT_EQ(text(stages->getLabelScore()), "Score 40");
    EXPECT_EQ(text(stages->getLabelBadgesTotal()), "Badges 0");
    EXPECT_TRUE(stages->getButtonNext()->getParent()->isVisible());
    EXPECT_FALSE(stages->getButtonNext()->isEnabled());
    EXPECT_FALSE(stages->getButtonPrevious()->getParent()->isVisible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stages->getNodeStage(i)->getStageId(), 0u) << i;
        EXPECT_FALSE(entryButton(stages, i)->isVisible()) << i;
    }
    // Return on the closed first entry starts nothing; Back still works.
    sg::SGScene* scene = running();
    game.press(SDL_SCANCODE_RETURN);
    game.press(SDL_SCANCODE_RIGHT);
    game.frames(15);
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(pibo::user::instance().getStage(), 0u);
    game.press(SDL_SCANCODE_ESCAPE);
    EXPECT_NE(after<quenza::QZWelcomeLayer>(scene), nullptr);
}

} // namespace
