/*
 * Runs the change from one scene to another: it holds both, draws both, passes on their lifecycle
 * calls and at the end gives the incoming one to the director. initWithDuration fixes the two
 * scenes and onEnter starts the change; a derived kind adds its motion there and ends it with
 * finish. finish resets the scenes and schedules setNewScene, which replaces this transition in
 * the director. cleanup depends on flags that setNewScene sets, so it can tell a completed change
 * from one cut short.
 */
#include "engine/transitions/SGTransitionScene.h"

#include "engine/actions/SGActionInstant.h"
#include "engine/base/SGLog.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouchDispatcher.h"

namespace sg {

SGTransitionScene::SGTransitionScene() = default;

SGTransitionScene::~SGTransitionScene() = default;

SGTransitionScene* SGTransitionScene::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionScene>(duration, scene);
}

bool SGTransitionScene::initWithDuration(float duration, SGScene* scene)
{
    // Every kind sends the incoming scene its lifecycle calls and draws it.
    if (!scene) {
        SGLog("transition: no incoming scene");
        return false;
    }
    if (!SGScene::init())
        return false;
    m_fDuration = duration;
    m_pInScene = scene;
    SGScene* running = SGDirector::sharedDirector()->getRunningScene();
    // An empty scene stands in when nothing is running, so later code can use the outgoing scene
    // without a null check.
    m_pOutScene = running ? running : SGScene::create();
    sceneOrder();
    return true;
}

void SGTransitionScene::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void SGTransitionScene::draw()
{
    SGScene::draw();
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

SGAction* SGTransitionScene::finishAction()
{
    return SGCallFunc::create(this, sg_callfunc_selector(SGTransitionScene::finish));
}

// Kinds may have moved, scaled, rotated or hidden the scenes, so both are put back to neutral and
// only the incoming one is left visible.
void SGTransitionScene::finish()
{
    for (SGScene* scene : {m_pInScene.get(), m_pOutScene.get()}) {
        scene->setVisible(scene == m_pInScene.get());
        scene->setPosition(SGPoint(0, 0));
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->getCamera()->restore();
    }
    // The hand-over waits for the next scheduler pass, out of the action step.
    schedule(sg_schedule_selector(SGTransitionScene::setNewScene), 0);
}

void SGTransitionScene::setNewScene(float)
{
    // Scheduled with interval 0 it would run again on each pass, so it takes itself off first.
    unschedule(sg_schedule_selector(SGTransitionScene::setNewScene));
    SGDirector* director = SGDirector::sharedDirector();
    // Both flags are set before replaceScene, so that they are in place for any cleanup which that
    // call leads to.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    m_bHandedOver = true;
    director->replaceScene(m_pInScene);
    // Undoes the hiding done by finish, in case the outgoing scene is kept elsewhere and shown
    // again.
    m_pOutScene->setVisible(true);
}

void SGTransitionScene::hideOutShowIn()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void SGTransitionScene::onEnter()
{
    SGScene::onEnter();
    if (SGTouchDispatcher* touches = SGDirector::sharedDirector()->getTouchDispatcher())
        touches->setDispatchEvents(false);
    // The outgoing scene gets its other exit call, and the incoming one its second enter call,
    // only in onExit.
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void SGTransitionScene::onExit()
{
    SGScene::onExit();
    if (SGTouchDispatcher* touches = SGDirector::sharedDirector()->getTouchDispatcher())
        touches->setDispatchEvents(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void SGTransitionScene::cleanup()
{
    SGScene::cleanup();
    // A third case does nothing: after a hand-over without the flag, the outgoing scene keeps its
    // actions.
    if (m_bIsSendCleanupToScene) {
        m_pOutScene->cleanup();
    } else if (!m_bHandedOver) {
        // Ended mid-course: the motion still running on the two scenes holds this
        // transition, which holds them.
        m_pInScene->stopAllActions();
        m_pOutScene->stopAllActions();
    }
}

// --- oriented ---

SGTransitionSceneOriented* SGTransitionSceneOriented::create(float duration, SGScene* scene,
                                                             tOrientation orientation)
{
    return sgCreateTransition<SGTransitionSceneOriented>(duration, scene, orientation);
}

bool SGTransitionSceneOriented::initWithDuration(float duration, SGScene* scene,
                                                 tOrientation orientation)
{
    if (!SGTransitionScene::initWithDuration(duration, scene))
        return false;
    // Stored after the base has run sceneOrder, so an override of sceneOrder would still see the
    // default orientation.
    m_eOrientation = orientation;
    return true;
}

} // namespace sg
