// The level screen in the running game, over the layouts and art the build wrote: a small
// stage reached the way the game reaches it (the loading screen builds the "level" scene)
// and played with the on-screen controller and the keys. The frames run on a clock of our
// own, 1/60 s each, so the fades and the finish panel's count take their real time.

#include "support/level_game_support.h"

namespace {

using namespace levelgame;

class LevelScreen : public ::testing::Test
{
protected:
    LevelGame game;
};

TEST_F(LevelScreen, TouchesOnTheControllerPressAndReleaseThePadButtons)
{
    game.useStage(stageDocument(true));
    postControllerNotification(false);
    ASSERT_TRUE(game.enterLevel(true));
    QZControllerNode* controller = game.level()->getNodeController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->getNodeWalk(), nullptr);
    SGControlButton* left = controller->getNodeWalk()->getButtonLeft();
    SGControlButton* right = controller->getNodeWalk()->getButtonRight();
    SGControlButton* jump = controller->getButtonJump();
    ASSERT_TRUE(left && right && jump);
    EXPECT_TRUE(controller->isVisible()) << "no controller connected: the touch pad shows";
    EXPECT_FALSE(left->isVisible()) << "buttons show only once touched";
    using Events = std::vector<std::pair<unsigned int, bool>>;
    {
        PadRecorder pad;
        // Slides from left onto right, ends away from both: the release is still right's.
        controller->sgTouchesBegan(setOf(touchAt(1, left)), nullptr);
        controller->sgTouchesMoved(setOf(touchAt(1, left)), nullptr);
        controller->sgTouchesMoved(setOf(touchAt(1, right)), nullptr);
        EXPECT_EQ(controller->padOfTouch(1), 1u);
        controller->sgTouchesEnded(setOf(touchAt(1, game.level()->getButtonPause())), nullptr);
        EXPECT_EQ(pad.events, (Events{{0, true}, {0, false}, {1, true}, {1, false}}));
        EXPECT_EQ(controller->padOfTouch(1), QZControllerNode::kNone);
        EXPECT_TRUE(left->isVisible() && right->isVisible()) << "revealed by the touch";
        EXPECT_FALSE(left->isEnabled()) << "a drawing, never a control";
    }
    {
        PadRecorder pad;
        // Begins outside every button: holds nothing, sends nothing.
        controller->sgTouchesBegan(setOf(touchAt(2, game.level()->getButtonPause())), nullptr);
        controller->sgTouchesEnded(setOf(touchAt(2, game.level()->getButtonPause())), nullptr);
        EXPECT_TRUE(pad.events.empty());
        // Two touches hold jump and right at once; ending one releases only its own.
        controller->sgTouchesBegan(setOf(touchAt(3, jump)), nullptr);
        controller->sgTouchesBegan(setOf(touchAt(4, right)), nullptr);
        EXPECT_EQ(controller->padOfTouch(3), 2u);
        EXPECT_EQ(controller->padOfTouch(4), 1u);
        controller->sgTouchesCancelled(setOf(touchAt(3, jump)), nullptr);
        EXPECT_EQ(pad.events, (Events{{2, true}, {1, true}, {2, false}}));
        controller->sgTouchesEnded(setOf(touchAt(4, right)), nullptr);
    }
    // The held keys light their buttons without enabling them.
    game.key(SDL_SCANCODE_SPACE, true);
    game.frames(2);
    EXPECT_TRUE(jump->isHighlighted());
    EXPECT_FALSE(jump->isEnabled());
    game.key(SDL_SCANCODE_SPACE, false);
    game.key(SDL_SCANCODE_LEFT, true);
    game.frames(2);
    EXPECT_FALSE(jump->isHighlighted());
    EXPECT_TRUE(left->isHighlighted());
    game.key(SDL_SCANCODE_LEFT, false);
    game.frames(2);
    EXPECT_FALSE(left->isHighlighted());

    // The mouse is a touch like any other, through the window.
    {
        PadRecorder pad;
        LevelGame::mouse(SDL_MOUSEBUTTONDOWN, LevelGame::windowPoint(right));
        game.frames(1);
        LevelGame::mouse(SDL_MOUSEMOTION, LevelGame::windowPoint(left));
        game.frames(1);
        LevelGame::mouse(SDL_MOUSEBUTTONUP, LevelGame::windowPoint(left));
        game.frames(1);
        EXPECT_EQ(pad.events, (Events{{1, true}, {1, false}, {0, true}, {0, false}}));
    }

    // A connected controller hides the touch pad, and touches send nothing.
    postControllerNotification(true);
    EXPECT_FALSE(controller->isVisible());
    controller->onEnterBefore();
    EXPECT_FALSE(controller->isVisible());
    PadRecorder pad;
    controller->sgTouchesBegan(setOf(touchAt(5, jump)), nullptr);
    controller->sgTouchesEnded(setOf(touchAt(5, jump)), nullptr);
    EXPECT_TRUE(pad.events.empty());
    EXPECT_FALSE(jump->isVisible());
}

} // namespace

namespace {

// Holds right through the window's touch on the controller's right button until the hero
// passes the mark, something else ends the walk, or the frames run out.
bool walkWithTheTouchPad(LevelGame& game, float mark, int limit = 900)
{
    QZLevelLayer* level = game.level();
    LevelGame::markLevel();
    SGControlButton* right = level->getNodeController()->getNodeWalk()->getButtonRight();
    LevelGame::mouse(SDL_MOUSEBUTTONDOWN, LevelGame::windowPoint(right));
    bool passed = false;
    game.runUntil(
        [mark, &passed] {
            passed = !LevelGame::levelChanged() && LevelGame::heroX() > mark;
            return passed || LevelGame::levelChanged() || !pibo::context::instance()->gameIsRunning_;
        },
        limit);
    LevelGame::mouse(SDL_MOUSEBUTTONUP, LevelGame::windowPoint(right));
    game.frames(1);
    return passed;
}

TEST_F(LevelScreen, AStageIsPlayedFromItsScreenWithTheVirtualPad)
{
    game.useStage(stageDocument(true));
    postControllerNotification(false);
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    pibo::context& play = *pibo::context::instance();
    EXPECT_TRUE(play.gameIsRunning_);
    EXPECT_FALSE(level->getNodeTransition()->isVisible()) << "uncovered after 1.1 s";
    EXPECT_FALSE(level->getButtonDebug()->isVisible());
    EXPECT_EQ(LevelGame::text(level->getLabelLevelAtom()), "0 / 2");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "0 / 1");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelTime()).substr(0, 1), "+");
    EXPECT_EQ(level->getTargetTime(), 60u);

    // Along the floor through both atoms and the molecule to the middle checkpoint.
    ASSERT_TRUE(walkWithTheTouchPad(game, kMiddleX + 24));
    game.frames(30);
    EXPECT_EQ(LevelGame::text(level->getLabelLevelAtom()), "2 / 2");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "1 / 1");
    EXPECT_EQ(pibo::user::instance().getCheckpoint(101), 2u);
    const unsigned int seconds = level->getElapsedSeconds();
    EXPECT_GT(seconds, 0u) << "the clock runs from the first checkpoint";
    EXPECT_EQ(LevelGame::text(level->getLabelLevelTime()), "+" + std::to_string(60 - seconds));
    EXPECT_TRUE(saveScreenshot("level-screen-play"));

    // Back pauses; the world and the clock stand still; the keys move the panel's focus;
    // back again resumes.
    quenza::QZPauseNode* pause = level->getNodePause();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(5);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(pause->getNodeMenu()->isVisible());
    EXPECT_FALSE(level->getNodeController()->isVisible());
    EXPECT_FALSE(level->getNodeInformations()->isVisible());
    EXPECT_FALSE(play.gameIsRunning_);
    const b2Vec2 at = LevelGame::hero()->getBody()->GetPosition();
    const float clock = play.getTime();
    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    game.frames(60);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    game.frames(2);
    EXPECT_EQ(LevelGame::hero()->getBody()->GetPosition().x, at.x) << "paused, the world stays";
    EXPECT_EQ(play.getTime(), clock);
    EXPECT_EQ(pause->getFocusButton(), pause->getButtonRestart()) << "Right moved the focus";
    game.tap(SDL_SCANCODE_UP);
    EXPECT_EQ(pause->getFocusButton(), pause->getButtonResume()) << "Up moves it back";
    EXPECT_TRUE(saveScreenshot("level-screen-pause"));
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(5);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_TRUE(level->getNodeController()->isVisible());
    EXPECT_TRUE(level->getNodeInformations()->isVisible());
    EXPECT_TRUE(play.gameIsRunning_);
    game.frames(60);
    EXPECT_GT(play.getTime(), clock) << "the clock runs again";

    // Into the spikes: the screen fades and the stage is read again, hero at the checkpoint,
    // with what was collected and the clock kept.
    walkWithTheTouchPad(game, kSpikesX + 40, 300);
    ASSERT_TRUE(game.runUntil([] { return LevelGame::levelChanged(); }, 600))
        << "the death reloads the stage";
    game.frames(90);
    level = game.level();
    ASSERT_NE(LevelGame::hero(), nullptr);
    EXPECT_NEAR(LevelGame::heroX(), kMiddleX - 32, 8) << "back beside the saved checkpoint";
    EXPECT_EQ(LevelGame::text(level->getLabelLevelAtom()), "2 / 2");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "1 / 1");
    EXPECT_GE(level->getElapsedSeconds(), seconds);

    // Hop over the spikes with the keys to the goal.
    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    const bool won = game.runUntil(
        [this] {
            if (pibo::user::instance().getScore(101) > 0 || !LevelGame::hero())
                return true;
            const float ahead = kSpikesX - LevelGame::heroX();
            const bool onFloor = std::fabs(LevelGame::hero()->getBody()->GetLinearVelocity().y) < 0.05f;
            if (onFloor && ahead > 32 && ahead < 110) {
                LevelGame::key(SDL_SCANCODE_SPACE, true);
                game.frames(1);
                LevelGame::key(SDL_SCANCODE_SPACE, false);
            }
            return false;
        },
        1200);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_TRUE(won) << "the goal records the result";
    // The finish panel inside the pause panel counts the result up in about 4.4 s.
    pause = level->getNodePause();
    quenza::QZFinishNode* finish = pause->getNodeFinish();
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(finish->isVisible());
    EXPECT_FALSE(pause->getNodeMenu()->isVisible());
    EXPECT_FALSE(level->getNodeController()->isVisible());
    EXPECT_FALSE(level->getNodeInformations()->isVisible()) << "the pause button with it";
    game.frames(330);
    const unsigned int score = pibo::user::instance().getScore(101);
    EXPECT_EQ(finish->getScore(), score);
    EXPECT_TRUE(finish->isRecord()) << "the first result is a record";
    EXPECT_EQ(finish->getAtoms(), 2u);
    EXPECT_EQ(finish->getAtomsTotal(), 2u);
    EXPECT_GT(finish->getTimeDelta(), 0);
    EXPECT_EQ(LevelGame::text(finish->getLabelFinishScore()), std::to_string(score));
    EXPECT_TRUE(finish->getLabelFinishRecord()->isVisible());
    EXPECT_TRUE(finish->getNodeAtom()->isActive());
    EXPECT_TRUE(finish->getNodeTime()->isActive());
    EXPECT_TRUE(finish->getNodeMolecule()->isActive());
    EXPECT_TRUE(saveScreenshot("level-screen-finish"));

    // The saved progress holds the result, on disk.
    sg::SGUserDefault::purgeSharedUserDefault();
    pibo::user& saved = pibo::user::instance();
    EXPECT_GT(saved.getScore(101), 0u);
    EXPECT_TRUE(saved.hasAtoms(101));
    EXPECT_TRUE(saved.hasMolecules(101));
    EXPECT_LT(saved.getTime(101), 60u) << "a time within the target";
}

} // namespace

namespace {

TEST_F(LevelScreen, TheHeadUpDisplayShowsTheTimeLeftOrOverAndIsRebuiltOnlyOnChange)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    pibo::context& play = *pibo::context::instance();
    quenza::QZLabelTTF* time = level->getLabelLevelTime();
    play.stopTime();
    struct Case { float seconds; const char* shown; };
    for (const Case& c : {Case{75.4f, "-15"}, Case{60.0f, "+0"}, Case{12.9f, "+48"}}) {
        play.time_ = c.seconds;
        game.frames(1);
        EXPECT_EQ(LevelGame::text(time), c.shown) << c.seconds;
    }
    // Nothing changed: the texts stay as they are.
    time->setString("kept");
    game.frames(3);
    EXPECT_EQ(LevelGame::text(time), "kept");
    // The first molecule marks the display; a second one does not.
    level->onMoleculeCollected();
    EXPECT_TRUE(level->isHudDirty());
    game.frames(1);
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "1 / 1");
    time->setString("kept");
    level->onMoleculeCollected();
    EXPECT_FALSE(level->isHudDirty());
    game.frames(2);
    EXPECT_EQ(LevelGame::text(time), "kept");
    // The hidden debug button's action only posts pad button 8 pressed.
    EXPECT_FALSE(level->getButtonDebug()->isVisible());
    PadRecorder pad;
    level->runAction(level->createPressButtonDebugAction(32));
    game.frames(2);
    EXPECT_EQ(pad.events, (std::vector<std::pair<unsigned int, bool>>{{8, true}}));
}

TEST_F(LevelScreen, TheHeadUpDisplaysWhiteTextStandsOnADarkBacking)
{
    // Over a white sky (a cloud) the timer's white text reads only on a backing of its own.
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    level->getNodeLevel()->setVisible(false);
    level->addChild(sg::SGLayerColor::create(sg::sgColor4B{255, 255, 255, 255}), -1000);
    game.frames(2);
    quenza::QZLabelTTF* time = level->getLabelLevelTime();
    const sg::SGSize size = time->getContentSize();
    ASSERT_GT(size.width, 4.0f);
    int dark = 0, samples = 0;
    for (float y = 1; y < size.height - 1; y += 2) {
        for (float x = -2; x < size.width + 2; x += 2) {
            const sg::SGPoint p = time->convertToWorldSpace(sg::SGPoint(x, y));
            sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
            const float zoom = LevelGame::shell()->getFrameZoomFactor();
            unsigned char rgba[4] = {};
            glReadPixels(int((view->getViewPortRect().origin.x + p.x * view->getScaleX()) * zoom),
                         int((view->getViewPortRect().origin.y + p.y * view->getScaleY()) * zoom), 1, 1,
                         GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            dark += rgba[0] + rgba[1] + rgba[2] < 400;
            ++samples;
        }
    }
    EXPECT_GT(dark, samples / 3) << dark << " of " << samples << " points round the timer are dark";
}

TEST_F(LevelScreen, EveryNoticeFitsItsBoardLineByLine)
{
    // A notice draws its text top-aligned in the middle four fifths of its sign and breaks
    // a line too long for that width wherever it must: every line of every stage's notices
    // fits across, and all of them on the board above the post (the sign's top 62%).
    const art::Rect sign = art::objectFrame("notice");
    auto* worlds = dynamic_cast<sg::SGArray*>(
        quenza::QZApplicationContext::instance()->getProperties()->objectForKey("worlds"));
    ASSERT_NE(worlds, nullptr);
    int checked = 0;
    for (unsigned int w = 0; w < worlds->count(); ++w) {
        auto* list = dynamic_cast<sg::SGArray*>(
            static_cast<sg::SGDictionary*>(worlds->objectAtIndex(w))->objectForKey("stages"));
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            auto* notices = dynamic_cast<sg::SGDictionary*>(
                static_cast<sg::SGDictionary*>(list->objectAtIndex(i))->objectForKey("notices"));
            sg::SGArray* keys = notices ? notices->allKeys() : nullptr;
            for (unsigned int k = 0; keys && k < keys->count(); ++k) {
                const std::string key = static_cast<sg::SGString*>(keys->objectAtIndex(k))->getCString();
                const std::string text = static_cast<sg::SGString*>(notices->objectForKey(key))->getCString();
                sg::SGLabelTTF* label = sg::SGLabelTTF::create(text.c_str(), "Orbitron-Regular", 14);
                ASSERT_NE(label, nullptr);
                EXPECT_LE(label->getContentSize().width, 0.8f * sign.w) << key << ": " << text;
                EXPECT_LE(label->getContentSize().height, 0.52f * sign.h) << key << ": " << text;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 9);
}

TEST_F(LevelScreen, AStageWithoutAHeroIsRefusedAndLeadsBackToTheStageSelection)
{
    game.useStage(stageDocument(false));
    testing::internal::CaptureStdout();
    const bool entered = game.enterLevel(true);
    game.frames(30);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(entered);
    EXPECT_NE(log.find("no hero"), std::string::npos) << log;
    EXPECT_FALSE(pibo::context::instance()->gameIsRunning_) << "nothing runs in a refused stage";
    EXPECT_EQ(pibo::user::instance().getStage(), 0u);
    EXPECT_EQ(pibo::user::instance().getWorld(), 1u);
    EXPECT_EQ(LevelGame::runningScreen(), "QZStagesLayer") << log;
}

// The game's own catalogue and first stage in the medium display mode, reached through the
// loading screen with its help, which waits for Return.
TEST_F(LevelScreen, TheGamesFirstStagePlaysFromTheLoadingScreen)
{
    quenza::QZApplicationContext::instance()->setDisplayName(2);
    LevelGame::director()->getRunningScene()->runAction(
        quenza::QZActions::createShowLevelSceneAction(1, 101, true, true));
    ASSERT_TRUE(game.runUntil([] { return LevelGame::runningScreen() == "QZLoadingLayer"; }, 300));
    game.frames(30);
    EXPECT_EQ(LevelGame::level(), nullptr) << "the help waits";
    game.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(game.runUntil([] { return LevelGame::level() != nullptr; }, 300));
    game.frames(90);
    ASSERT_NE(LevelGame::hero(), nullptr);
    ASSERT_NE(LevelGame::hero()->getTexture(), nullptr) << "the art found beside the stage";
    EXPECT_EQ(LevelGame::hero()->getTexture()->getPixelsWide(), 2u * art::kCharacterImageW)
        << "the medium mode's art, at twice the size";
    EXPECT_TRUE(pibo::context::instance()->gameIsRunning_);
    const float start = LevelGame::heroX();
    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    game.frames(60);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    EXPECT_GT(LevelGame::heroX(), start + 32) << "the keys walk the hero";
    EXPECT_TRUE(saveScreenshot("level-screen-stage101"));
}

} // namespace

namespace {

TEST_F(LevelScreen, TheKeysGoToTheInnermostVisiblePanel)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    quenza::QZPauseNode* pause = level->getNodePause();
    quenza::QZOptionsNode* options = pause->getNodeOptions();
    ASSERT_TRUE(options && options->getNodeHelp());
    // Return in play presses the pause button; to Options and into it.
    EXPECT_EQ(level->getFocusButton(), level->getButtonPause());
    game.tap(SDL_SCANCODE_RETURN);
    game.frames(3);
    ASSERT_TRUE(pause->isVisible());
    game.tap(SDL_SCANCODE_RIGHT);
    game.tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(pause->getFocusButton(), pause->getButtonOptions());
    game.tap(SDL_SCANCODE_RETURN);
    game.frames(3);
    EXPECT_TRUE(options->isVisible());
    EXPECT_FALSE(pause->getNodeMenu()->isVisible());
    // The help over the options: back closes the help first, then the options.
    options->getButton(quenza::QZOptionsNodeBase::Help)
        ->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    game.frames(3);
    ASSERT_TRUE(options->getNodeHelp()->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_FALSE(options->getNodeHelp()->isVisible());
    EXPECT_TRUE(options->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(pause->getNodeMenu()->isVisible());
    EXPECT_TRUE(pause->isVisible()) << "the options' OK leads back to the menu";
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_FALSE(pause->isVisible()) << "back on the menu resumes";
    EXPECT_TRUE(pibo::context::instance()->gameIsRunning_);

    // R restarts even in play, with the pause panel hidden: checkpoint and items reset.
    pibo::user::instance().setCheckpoint(101, 2);
    pibo::context::instance()->_iElements._ids.push_back("atom_1");
    LevelGame::markLevel();
    game.tap(SDL_SCANCODE_R);
    ASSERT_TRUE(game.runUntil([] { return LevelGame::level() && LevelGame::levelChanged(); }, 600));
    game.frames(90);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(101), 1u) << "only the start reached anew";
    EXPECT_LT(LevelGame::heroX(), kMiddleX - 200) << "from the beginning";
    EXPECT_TRUE(pibo::context::instance()->_iElements._ids.empty());
    EXPECT_EQ(LevelGame::text(game.level()->getLabelLevelAtom()), "0 / 2");

    // After a victory back presses the finish panel's back button: the stage selection.
    level = game.level();
    postCharacterWinNotification();
    game.frames(3);
    EXPECT_TRUE(level->getNodePause()->getNodeFinish()->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(game.runUntil([] { return LevelGame::runningScreen() == "QZStagesLayer"; }, 300));
}

} // namespace

namespace {

// Every object of a stage plays through the level screen's audio node: the hero's steps
// and jumps, the items, the checkpoints and the enemy's positional sound.
TEST_F(LevelScreen, EveryLevelObjectPlaysThroughTheScenesAudioNode)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    auto* scene = dynamic_cast<quenza::QZScene*>(LevelGame::director()->getRunningScene());
    ASSERT_TRUE(scene && scene->getAudioNode());
    pibo::commons::audio* node = scene->getAudioNode();
    LevelLoader* loader = game.level()->getNodeLevel()->getLoader();
    ASSERT_NE(loader, nullptr);
    sg::SGArray* sprites = loader->allSprites();
    int games = 0;
    for (unsigned int i = 0; sprites && i < sprites->count(); ++i) {
        if (auto* sprite = dynamic_cast<GameSpriteBase*>(sprites->objectAtIndex(i))) {
            ++games;
            EXPECT_EQ(sprite->getAudioNode(), node) << sprite->uniqueName();
        }
    }
    EXPECT_GT(games, 10);
}

} // namespace
