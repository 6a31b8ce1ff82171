/*
 * Builds the actions that move the game between scenes, mostly by handing a scene name and a setup
 * callback to QZSceneChange. Destinations that need settings pass them in the callback, which
 * finds the target layer through a small interface instead of its concrete class. Story and level
 * scenes can go through the loading scene, which is given a builder for the scene that follows.
 * The stages and level factories also change the shared user progress while the action is being
 * created, so they should be called only when the move is really meant.
 */
#include "app/scenes/QZActions.h"

#include <utility>

#include "app/audio/QZAudioNode.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/scenes/QZScene.h"
#include "app/scenes/QZSceneManager.h"
#include "app/screens/QZFunctionalAction.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "game/commons/context.h"
#include "game/user/user.h"

namespace quenza {

namespace {

// Serves as the setup callback for scenes whose layer needs no settings.
void none(sg::SGLayer*) {}

std::function<void()>& exitHandler()
{
    // A function-local static is constructed on first use, so the handler can be set or read at
    // any point of the start-up.
    static std::function<void()> handler;
    return handler;
}

// Gives the call action an object and a member function to call, which a plain std::function is
// not.
class QZExitNode : public sg::SGNode
{
public:
    static QZExitNode* create() { return sg::sgCreate<QZExitNode>(); }
    void execute()
    {
        // The handler is looked up when the action runs, so one installed after the action was
        // created still takes effect. An empty handler is skipped, since calling it would throw.
        if (exitHandler()) {
            exitHandler()();
        }
    }
};

sg::SGFiniteTimeAction* showSettings(bool showOptions)
{
    return QZSceneChange::replaceSceneAction("settings", [showOptions](sg::SGLayer* layer) {
        // Options and about are two panels of the same scene, told apart by this flag. A layer
        // that does not implement the interface is left as it is.
        if (auto* settings = dynamic_cast<QZSettingsScreen*>(layer)) {
            settings->setShowOptions(showOptions);
        }
    });
}

} // namespace

sg::SGFiniteTimeAction* QZActions::createShowStorySceneAction(bool throughLoading)
{
    if (throughLoading) {
        return createShowLoadingSceneAction(false, QZSceneChange::sceneBuilder("story", none));
    }
    return QZSceneChange::replaceSceneAction("story", none);
}

sg::SGFiniteTimeAction* QZActions::createShowWelcomeSceneAction()
{
    return QZSceneChange::replaceSceneAction("welcome", none);
}

sg::SGFiniteTimeAction* QZActions::createShowDisplaySceneAction()
{
    return QZSceneChange::replaceSceneAction("display", none);
}

sg::SGFiniteTimeAction* QZActions::createShowStagesSceneAction(unsigned int world)
{
    pibo::user& progress = pibo::user::instance();
    progress.setWorld(world);
    progress.setStage(0);
    // The score update comes first in the sequence because the second step replaces the scene.
    return sg::SGSequence::createWithTwoActions(
        QZFunctionalAction::create(
            [](sg::SGObject*) { pibo::gamecenter::updateGameCenterScore(); },
            nullptr),
        QZSceneChange::replaceSceneAction("stages", none));
}

sg::SGFiniteTimeAction* QZActions::createShowOptionsSceneAction()
{
    return showSettings(true);
}

sg::SGFiniteTimeAction* QZActions::createShowAboutSceneAction()
{
    return showSettings(false);
}

sg::SGFiniteTimeAction* QZActions::createShowCreditsSceneAction()
{
    return QZSceneChange::replaceSceneAction("credits", none);
}

sg::SGFiniteTimeAction* QZActions::createShowFinalSceneAction()
{
    return QZSceneChange::replaceSceneAction("final", none);
}

sg::SGFiniteTimeAction* QZActions::createShowLoadingSceneAction(
    bool showHelp, const std::function<sg::SGScene*()>& builder)
{
    // The builder is captured by value: the callback runs after this function has returned, when
    // the caller's reference may be gone.
    return QZSceneChange::replaceSceneAction("loading", [showHelp, builder](sg::SGLayer* layer) {
        if (auto* loading = dynamic_cast<QZLoadingScreen*>(layer)) {
            loading->setShowHelp(showHelp);
            loading->setSceneBuilder(builder);
        }
    });
}

sg::SGFiniteTimeAction* QZActions::createShowLevelSceneAction(unsigned int world,
                                                              unsigned int stage, bool restart,
                                                              bool withHelp)
{
    // Progress is written on every call, with or without restart, so the level scene built later
    // can find its world and stage there.
    pibo::user& progress = pibo::user::instance();
    progress.setWorld(world);
    progress.setStage(stage);
    if (restart) {
        // The cast gives null when no scene is running or when it is of another class; then the
        // music is left alone and the rest of the reset goes on.
        auto* running = dynamic_cast<QZScene*>(sg::SGDirector::sharedDirector()->getRunningScene());
        if (running != nullptr && running->getAudioNode() != nullptr) {
            running->getAudioNode()->playMusic(0);
        }
        progress.resetCheckpoint();
        // The clock and the lists belong to a play context, which may not exist; the checkpoint
        // above is reset either way.
        if (pibo::context* play = pibo::context::instance()) {
            play->resetTime();
            play->_mElements._ids.clear();
            play->_iElements._ids.clear();
        }
    }
    // With withHelp set, stage 101 gives true and stage 102 gives false.
    return createShowLoadingSceneAction(withHelp && stage == 101,
                                        QZSceneChange::sceneBuilder("level", none));
}

void QZActions::setExitHandler(std::function<void()> handler)
{
    exitHandler() = std::move(handler);
}

sg::SGFiniteTimeAction* QZActions::createExitApplicationAction()
{
    return sg::SGCallFunc::create(QZExitNode::create(), sg_callfunc_selector(QZExitNode::execute));
}

} // namespace quenza
