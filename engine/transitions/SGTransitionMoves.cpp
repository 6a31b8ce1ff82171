/*
 * Moves, turns or scales whole scenes by giving them actions when the transition is entered. Each
 * onEnter first sets starting positions, scales or anchors, then starts the actions; exactly one
 * sequence carries the finish action, so the transition ends once. The move-in and slide-in groups
 * keep their flow in the class that enters from the left, and the other directions override the
 * start position and, for slides, also the distance and the drawing order.
 */
#include "engine/transitions/SGTransitionMoves.h"

#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

SGSize winSize()
{
    return SGDirector::sharedDirector()->getWinSize();
}

// The scenes overlap by half a point while they slide, so no seam shows between them.
const float kSlideOverlap = 0.5f;

} // namespace

// --- rotate and zoom ---

SGTransitionRotoZoom* SGTransitionRotoZoom::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionRotoZoom>(duration, scene);
}

void SGTransitionRotoZoom::onEnter()
{
    SGTransitionScene::onEnter();
    // Tiny but not zero: the reversed scaling below multiplies by 1 / 0.001 = 1000, which brings
    // 0.001 back to 1, while zero would stay zero.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    // Centred anchors make the scenes spin and scale about their middle.
    m_pInScene->setAnchorPoint(SGPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(SGPoint(0.5f, 0.5f));

    const float d = m_fDuration;
    // The outgoing scene shrinks through two full turns in the first half, then rests. Reversed,
    // the rest comes first, so the incoming scene grows while turning the other way in the second
    // half.
    SGActionInterval* rotoZoom = SGSequence::create(
        SGSpawn::create(SGScaleBy::create(d / 2, 0.001f), SGRotateBy::create(d / 2, 720), nullptr),
        SGDelayTime::create(d / 2), nullptr);
    m_pOutScene->runAction(rotoZoom);
    m_pInScene->runAction(SGSequence::create(rotoZoom->reverse(), finishAction(), nullptr));
}

// --- jump and zoom ---

SGTransitionJumpZoom* SGTransitionJumpZoom::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionJumpZoom>(duration, scene);
}

void SGTransitionJumpZoom::onEnter()
{
    SGTransitionScene::onEnter();
    const SGSize s = winSize();
    m_pInScene->setScale(0.5f);
    // One window width to the right; the jump by minus that width brings the scene to 0.
    m_pInScene->setPosition(SGPoint(s.width, 0));
    m_pInScene->setAnchorPoint(SGPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(SGPoint(0.5f, 0.5f));

    const float d = m_fDuration;
    // One jump object serves both scenes: the outgoing one in the second quarter, the
    // incoming one in the third.
    SGActionInterval* jump = SGJumpBy::create(d / 4, SGPoint(-s.width, 0), s.width / 4, 2);
    SGActionInterval* scaleIn = SGScaleTo::create(d / 4, 1.0f);
    SGActionInterval* scaleOut = SGScaleTo::create(d / 4, 0.5f);
    // With d = 2 the outgoing scene shrinks until 0.5 and jumps out until 1; the incoming one then
    // jumps in until 1.5 and grows to full size until 2.
    m_pOutScene->runAction(SGSequence::create(scaleOut, jump, nullptr));
    m_pInScene->runAction(SGSequence::create(SGDelayTime::create(d / 2),
                                             SGSequence::create(jump, scaleIn, nullptr),
                                             finishAction(), nullptr));
}

// --- move in ---

SGTransitionMoveInL* SGTransitionMoveInL::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionMoveInL>(duration, scene);
}

void SGTransitionMoveInL::onEnter()
{
    SGTransitionScene::onEnter();
    // The start position must be in place before the action runs, as the move begins from wherever
    // the scene stands. The outgoing scene gets no action.
    initScenes();
    m_pInScene->runAction(
        SGSequence::create(easeActionWithAction(action()), finishAction(), nullptr));
}

void SGTransitionMoveInL::initScenes()
{
    m_pInScene->setPosition(SGPoint(-winSize().width, 0));
}

SGActionInterval* SGTransitionMoveInL::action()
{
    // The target is absolute, so it suits any starting side; the other move-in directions override
    // initScenes and nothing else.
    return SGMoveTo::create(m_fDuration, SGPoint(0, 0));
}

SGActionInterval* SGTransitionMoveInL::easeActionWithAction(SGActionInterval* action)
{
    // Easing out makes the scene start fast and slow down as it arrives.
    return SGEaseOut::create(action, 2.0f);
}

SGTransitionMoveInR* SGTransitionMoveInR::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionMoveInR>(duration, scene);
}

void SGTransitionMoveInR::initScenes()
{
    m_pInScene->setPosition(SGPoint(winSize().width, 0));
}

SGTransitionMoveInT* SGTransitionMoveInT::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionMoveInT>(duration, scene);
}

void SGTransitionMoveInT::initScenes()
{
    // Y grows upwards, so a positive height places the scene above the window.
    m_pInScene->setPosition(SGPoint(0, winSize().height));
}

SGTransitionMoveInB* SGTransitionMoveInB::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionMoveInB>(duration, scene);
}

void SGTransitionMoveInB::initScenes()
{
    m_pInScene->setPosition(SGPoint(0, -winSize().height));
}

// --- slide in ---

SGTransitionSlideInL* SGTransitionSlideInL::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionSlideInL>(duration, scene);
}

void SGTransitionSlideInL::sceneOrder()
{
    // The scenes overlap slightly, so this decides whose edge covers the other's. Left and top put
    // the outgoing scene on top, right and bottom the incoming one.
    m_bIsInSceneOnTop = false;
}

void SGTransitionSlideInL::onEnter()
{
    SGTransitionScene::onEnter();
    initScenes();
    // Each scene needs an action object of its own, as both run at the same time. They share
    // distance, duration and easing, so the scenes keep their spacing, and the finish action can
    // wait on either one.
    SGActionInterval* in = action();
    SGActionInterval* out = action();
    m_pInScene->runAction(easeActionWithAction(in));
    m_pOutScene->runAction(SGSequence::create(easeActionWithAction(out), finishAction(), nullptr));
}

void SGTransitionSlideInL::initScenes()
{
    // For a window 480 wide the incoming scene starts at -479.5 and moves by 479.5 to end at 0,
    // while the outgoing one goes from 0 to 479.5.
    m_pInScene->setPosition(SGPoint(-(winSize().width - kSlideOverlap), 0));
}

SGActionInterval* SGTransitionSlideInL::action()
{
    // A relative move, so one distance serves both scenes although they start apart. It must
    // cancel the offset set in initScenes, or the incoming scene would not stop at 0; an override
    // of one needs a matching override of the other.
    return SGMoveBy::create(m_fDuration, SGPoint(winSize().width - kSlideOverlap, 0));
}

SGActionInterval* SGTransitionSlideInL::easeActionWithAction(SGActionInterval* action)
{
    return SGEaseOut::create(action, 2.0f);
}

SGTransitionSlideInR* SGTransitionSlideInR::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionSlideInR>(duration, scene);
}

void SGTransitionSlideInR::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void SGTransitionSlideInR::initScenes()
{
    m_pInScene->setPosition(SGPoint(winSize().width - kSlideOverlap, 0));
}

SGActionInterval* SGTransitionSlideInR::action()
{
    // Opposite in sign to the start: from 479.5 by -479.5 in a window 480 wide.
    return SGMoveBy::create(m_fDuration, SGPoint(-(winSize().width - kSlideOverlap), 0));
}

SGTransitionSlideInT* SGTransitionSlideInT::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionSlideInT>(duration, scene);
}

void SGTransitionSlideInT::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void SGTransitionSlideInT::initScenes()
{
    // Starts above the window and slides down: with a height of 320, from 319.5 by -319.5.
    m_pInScene->setPosition(SGPoint(0, winSize().height - kSlideOverlap));
}

SGActionInterval* SGTransitionSlideInT::action()
{
    return SGMoveBy::create(m_fDuration, SGPoint(0, -(winSize().height - kSlideOverlap)));
}

SGTransitionSlideInB* SGTransitionSlideInB::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionSlideInB>(duration, scene);
}

void SGTransitionSlideInB::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void SGTransitionSlideInB::initScenes()
{
    m_pInScene->setPosition(SGPoint(0, -(winSize().height - kSlideOverlap)));
}

SGActionInterval* SGTransitionSlideInB::action()
{
    // Upwards, to bring the incoming scene from below the window to 0 and push the outgoing one
    // out at the top.
    return SGMoveBy::create(m_fDuration, SGPoint(0, winSize().height - kSlideOverlap));
}

// --- shrink and grow ---

SGTransitionShrinkGrow* SGTransitionShrinkGrow::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionShrinkGrow>(duration, scene);
}

void SGTransitionShrinkGrow::onEnter()
{
    SGTransitionScene::onEnter();
    // Starts almost invisible; the scaling below has an absolute target, so it reaches full size
    // from here.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    // Scaling works about the anchor, so the incoming scene grows from a point two thirds across
    // and the outgoing one shrinks towards a point one third across.
    m_pInScene->setAnchorPoint(SGPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(SGPoint(1 / 3.0f, 0.5f));

    SGActionInterval* scaleOut = SGScaleTo::create(m_fDuration, 0.01f);
    SGActionInterval* scaleIn = SGScaleTo::create(m_fDuration, 1.0f);
    m_pInScene->runAction(easeActionWithAction(scaleIn));
    // Both scalings last the full duration, so the incoming scene is at full size when the
    // outgoing one's sequence reaches the finish.
    m_pOutScene->runAction(
        SGSequence::create(easeActionWithAction(scaleOut), finishAction(), nullptr));
}

SGActionInterval* SGTransitionShrinkGrow::easeActionWithAction(SGActionInterval* action)
{
    return SGEaseOut::create(action, 2.0f);
}

} // namespace sg
