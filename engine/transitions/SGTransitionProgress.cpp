/*
 * Wipes between two scenes by taking a still picture of one of them and running a progress timer
 * over it, or turns a page with a grid action. For a wipe, onEnter first lets setupTransition
 * choose the scene and the percentages, then takes the picture, then asks
 * progressTimerNodeWithRenderTexture for the timer. Both routes end in the base's finish, which
 * leaves the hand-over to a later scheduler pass. If the texture or the timer can't be made,
 * onEnter goes straight to finish, so the change still takes place.
 */
#include "engine/transitions/SGTransitionProgress.h"

#include "engine/actions/SGActionGrid.h"
#include "engine/actions/SGActionGrid3D.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionProgress.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGLog.h"
#include "engine/nodes/SGProgressTimer.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSprite.h"

namespace sg {

// --- progress ---

SGTransitionProgress* SGTransitionProgress::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionProgress>(duration, scene);
}

void SGTransitionProgress::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

// The outgoing scene's picture starts whole at 100 and is wiped down to 0, uncovering the live
// incoming scene. onEnter reads all three fields right after this call, so an override has to set
// each of them.
void SGTransitionProgress::setupTransition()
{
    m_pSceneToBeModified = m_pOutScene;
    m_fFrom = 100;
    m_fTo = 0;
}

SGProgressTimer* SGTransitionProgress::progressTimerNodeWithRenderTexture(SGRenderTexture*)
{
    return nullptr;
}

void SGTransitionProgress::onEnter()
{
    // The base call sends the incoming scene its onEnter, so a kind that pictures that scene
    // captures it after it has entered.
    SGTransitionScene::onEnter();
    setupTransition();

    const SGSize size = SGDirector::sharedDirector()->getWinSize();
    SGRenderTexture* texture = SGRenderTexture::create(int(size.width), int(size.height));
    if (!texture) {
        // Nothing to wipe with; the change still has to happen.
        SGLog("progress transition: no render texture for the picture, changing at once");
        hideOutShowIn();
        finish();
        return;
    }
    texture->getSprite()->setAnchorPoint(SGPoint(0.5f, 0.5f));
    texture->setPosition(SGPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(SGPoint(0.5f, 0.5f));
    // Opaque black, so that places the scene doesn't paint are not see-through in the picture.
    texture->clear(0, 0, 0, 1);
    texture->begin();
    m_pSceneToBeModified->visit();
    texture->end();

    // This has to follow the visit above, since it makes the outgoing scene invisible. When the
    // incoming scene is pictured instead, the outgoing one stays visible for the picture to grow
    // over.
    if (m_pSceneToBeModified == m_pOutScene.get())
        hideOutShowIn();

    SGProgressTimer* node = progressTimerNodeWithRenderTexture(texture);
    if (!node) {
        SGLog("progress transition: no progress node, changing at once");
        // Matters when the incoming scene was pictured, because the swap above was then skipped.
        hideOutShowIn();
        finish();
        return;
    }
    // With a duration of 2 and a run from 100 to 0, the timer stands at 50 after one second.
    // finish is the step after the wipe.
    node->runAction(SGSequence::create(SGProgressFromTo::create(m_fDuration, m_fFrom, m_fTo),
                                       finishAction(), nullptr));
    addChild(node, 2, kSGSceneRadial);
}

void SGTransitionProgress::onExit()
{
    // The node's sequence calls back into this transition, so the node is taken out before the
    // base exits.
    removeChildByTag(kSGSceneRadial, true);
    SGTransitionScene::onExit();
}

namespace {

// The timer over the texture's picture, centred in the window; its sprite flipped back
// upright.
SGProgressTimer* timerOver(SGRenderTexture* texture)
{
    SGProgressTimer* node = SGProgressTimer::create(texture->getSprite());
    if (node)
        node->getSprite()->setFlipY(true);
    return node;
}

// Expects a node; both callers return early on null.
SGProgressTimer* placed(SGProgressTimer* node)
{
    const SGSize size = SGDirector::sharedDirector()->getWinSize();
    node->setPosition(SGPoint(size.width / 2, size.height / 2));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    return node;
}

// The percentage should equal the kind's m_fFrom, so that the timer already shows the start of the
// wipe before its action first steps. A null from timerOver is passed on, and onEnter answers it
// with an immediate change.
SGProgressTimer* barTimer(SGRenderTexture* texture, const SGPoint& midpoint, const SGPoint& rate,
                          float percentage)
{
    SGProgressTimer* node = timerOver(texture);
    if (!node)
        return nullptr;
    node->setType(kSGProgressTimerTypeBar);
    node->setMidpoint(midpoint);
    node->setBarChangeRate(rate);
    node->setPercentage(percentage);
    return placed(node);
}

SGProgressTimer* radialTimer(SGRenderTexture* texture, bool reverse)
{
    SGProgressTimer* node = timerOver(texture);
    if (!node)
        return nullptr;
    node->setType(kSGProgressTimerTypeRadial);
    // Set before the percentage, so that the first fan is built with it.
    node->setReverseProgress(reverse);
    node->setPercentage(100);
    return placed(node);
}

} // namespace

// Each kind needs its own create, since the inherited one would build a plain
// SGTransitionProgress, which has no timer.
#define SG_DEFINE_PROGRESS_CREATE(NAME)                                                            \
    NAME* NAME::create(float duration, SGScene* scene)                                             \
    {                                                                                              \
        return sgCreateTransition<NAME>(duration, scene);                                          \
    }

SG_DEFINE_PROGRESS_CREATE(SGTransitionProgressRadialCCW)
SG_DEFINE_PROGRESS_CREATE(SGTransitionProgressRadialCW)
SG_DEFINE_PROGRESS_CREATE(SGTransitionProgressHorizontal)
SG_DEFINE_PROGRESS_CREATE(SGTransitionProgressVertical)
SG_DEFINE_PROGRESS_CREATE(SGTransitionProgressOutIn)
SG_DEFINE_PROGRESS_CREATE(SGTransitionProgressInOut)

#undef SG_DEFINE_PROGRESS_CREATE

SGProgressTimer*
SGTransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(SGRenderTexture* texture)
{
    // The two radial kinds differ in this flag alone; both run from 100 down to 0.
    return radialTimer(texture, false);
}

SGProgressTimer*
SGTransitionProgressRadialCW::progressTimerNodeWithRenderTexture(SGRenderTexture* texture)
{
    return radialTimer(texture, true);
}

SGProgressTimer*
SGTransitionProgressHorizontal::progressTimerNodeWithRenderTexture(SGRenderTexture* texture)
{
    // The rate (1, 0) ties only the width to the percentage, leaving the height whole.
    return barTimer(texture, SGPoint(1, 0), SGPoint(1, 0), 100);
}

SGProgressTimer*
SGTransitionProgressVertical::progressTimerNodeWithRenderTexture(SGRenderTexture* texture)
{
    // Here the rate (0, 1) ties only the height to the percentage.
    return barTimer(texture, SGPoint(0, 0), SGPoint(0, 1), 100);
}

SGProgressTimer*
SGTransitionProgressOutIn::progressTimerNodeWithRenderTexture(SGRenderTexture* texture)
{
    return barTimer(texture, SGPoint(0.5f, 0.5f), SGPoint(1, 1), 100);
}

SGProgressTimer*
SGTransitionProgressInOut::progressTimerNodeWithRenderTexture(SGRenderTexture* texture)
{
    return barTimer(texture, SGPoint(0.5f, 0.5f), SGPoint(1, 1), 0);
}

void SGTransitionProgressInOut::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

// Swaps the base's roles: the incoming scene is pictured and its picture grows from nothing to
// full size, so the timer above starts at 0.
void SGTransitionProgressInOut::setupTransition()
{
    m_pSceneToBeModified = m_pInScene;
    m_fFrom = 0;
    m_fTo = 100;
}

// --- page turn ---

SGTransitionPageTurn* SGTransitionPageTurn::create(float duration, SGScene* scene, bool backwards)
{
    return sgCreateTransition<SGTransitionPageTurn>(duration, scene, backwards);
}

bool SGTransitionPageTurn::initWithDuration(float duration, SGScene* scene, bool backwards)
{
    // The base's scene order must already see the flag.
    m_bBack = backwards;
    return SGTransitionScene::initWithDuration(duration, scene);
}

// The scene that carries the page has to be on top: the outgoing one when it curls away, the
// incoming one when it curls back in.
void SGTransitionPageTurn::sceneOrder()
{
    m_bIsInSceneOnTop = m_bBack;
}

SGActionInterval* SGTransitionPageTurn::actionWithSize(const SGSize& gridSize)
{
    SGActionInterval* turn = SGPageTurn3D::create(m_fDuration, gridSize);
    return m_bBack ? SGReverseTime::create(turn) : turn;
}

void SGTransitionPageTurn::onEnter()
{
    SGTransitionScene::onEnter();
    const SGSize s = SGDirector::sharedDirector()->getWinSize();
    // The longer side gets 16 cells: 640 x 480 gives 16 x 12, while a square window falls to 12 x
    // 16.
    const SGSize grid = s.width > s.height ? SGSize(16, 12) : SGSize(12, 16);
    SGActionInterval* action = actionWithSize(grid);
    if (!m_bBack) {
        // finish only schedules the hand-over, so the scenes are not exchanged in the middle of
        // this sequence and SGStopGrid can still follow on the same scene.
        m_pOutScene->runAction(
            SGSequence::create(action, finishAction(), SGStopGrid::create(), nullptr));
    } else {
        // The incoming scene is on top here and would cover everything flat before the turn
        // begins, so it stays hidden until SGShow starts the sequence.
        m_pInScene->setVisible(false);
        m_pInScene->runAction(SGSequence::create(SGShow::create(), action, finishAction(),
                                                 SGStopGrid::create(), nullptr));
    }
}

} // namespace sg
