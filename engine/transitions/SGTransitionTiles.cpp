/*
 * Changes scenes by cutting the picture into tiles, rows or columns with grid actions. Each
 * onEnter calls the base first, then builds an action, passes it through easeActionWithAction and
 * follows it with finish and SGStopGrid. The tile kinds run this on the outgoing scene, which lies
 * on top, so that the incoming one shows through the gaps. The split kinds run it on the
 * transition itself and exchange the scenes halfway. Derived kinds reuse onEnter and override only
 * the method that makes the action.
 */
#include "engine/transitions/SGTransitionTiles.h"

#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGActionTiledGrid.h"
#include "engine/scene/SGDirector.h"

namespace sg {

// The column count is cut down to a whole number: 480 x 320 gives 12 * 1.5 = 18 columns, and 1136
// x 640 gives 21.3, so 21. A height of 0 gives 12 x 12.
SGSize sgTransitionTileGridSize(const SGSize& winSize)
{
    // A window without height has no aspect; square tiles then.
    const float aspect = winSize.height > 0 ? winSize.width / winSize.height : 1.0f;
    const int x = int(12 * aspect);
    return SGSize(float(x), 12);
}

namespace {

// Reads the window size when called, which is on entering and not when the transition is created.
SGSize tileGrid()
{
    return sgTransitionTileGridSize(SGDirector::sharedDirector()->getWinSize());
}

} // namespace

// --- tiles off ---

SGTransitionTurnOffTiles* SGTransitionTurnOffTiles::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionTurnOffTiles>(duration, scene);
}

void SGTransitionTurnOffTiles::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void SGTransitionTurnOffTiles::onEnter()
{
    SGTransitionScene::onEnter();
    SGActionInterval* off = SGTurnOffTiles::create(m_fDuration, tileGrid());
    // SGStopGrid has to run on the scene that carries the grid, so it sits in the same sequence as
    // the tile action.
    m_pOutScene->runAction(SGSequence::create(easeActionWithAction(off), finishAction(),
                                              SGStopGrid::create(), nullptr));
}

// No easing by default; a derived kind can wrap the action here without touching onEnter.
SGActionInterval* SGTransitionTurnOffTiles::easeActionWithAction(SGActionInterval* action)
{
    return action;
}

// --- splits ---

SGTransitionSplitCols* SGTransitionSplitCols::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionSplitCols>(duration, scene);
}

// The grid is on the transition, so it splits whatever the transition draws. The incoming scene
// stays hidden during the first half; hideOutShowIn then swaps the two while the parts are away,
// and the reversed split closes over the new scene.
void SGTransitionSplitCols::onEnter()
{
    SGTransitionScene::onEnter();
    m_pInScene->setVisible(false);
    // The same split closes again when run backwards.
    SGActionInterval* split = action();
    SGActionInterval* inner = SGSequence::create(
        split, SGCallFunc::create(this, sg_callfunc_selector(SGTransitionScene::hideOutShowIn)),
        split->reverse(), nullptr);
    // The easing wraps the whole open, swap and close sequence, not each half by itself.
    runAction(SGSequence::create(easeActionWithAction(inner), finishAction(), SGStopGrid::create(),
                                 nullptr));
}

// Half the duration, because onEnter plays the split twice: a duration of 2 gives one second to
// open and one to close.
SGActionInterval* SGTransitionSplitCols::action()
{
    return SGSplitCols::create(m_fDuration / 2, 3);
}

SGActionInterval* SGTransitionSplitCols::easeActionWithAction(SGActionInterval* action)
{
    return SGEaseInOut::create(action, 3.0f);
}

SGTransitionSplitRows* SGTransitionSplitRows::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionSplitRows>(duration, scene);
}

SGActionInterval* SGTransitionSplitRows::action()
{
    return SGSplitRows::create(m_fDuration / 2, 3);
}

// --- tile fades ---

SGTransitionFadeTR* SGTransitionFadeTR::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionFadeTR>(duration, scene);
}

void SGTransitionFadeTR::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void SGTransitionFadeTR::onEnter()
{
    SGTransitionScene::onEnter();
    // actionWithSize is virtual, so the other fade kinds change the direction there and share the
    // rest.
    m_pOutScene->runAction(SGSequence::create(easeActionWithAction(actionWithSize(tileGrid())),
                                              finishAction(), SGStopGrid::create(), nullptr));
}

SGActionInterval* SGTransitionFadeTR::actionWithSize(const SGSize& gridSize)
{
    return SGFadeOutTRTiles::create(m_fDuration, gridSize);
}

SGActionInterval* SGTransitionFadeTR::easeActionWithAction(SGActionInterval* action)
{
    return action;
}

SGTransitionFadeBL* SGTransitionFadeBL::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionFadeBL>(duration, scene);
}

SGActionInterval* SGTransitionFadeBL::actionWithSize(const SGSize& gridSize)
{
    return SGFadeOutBLTiles::create(m_fDuration, gridSize);
}

SGTransitionFadeUp* SGTransitionFadeUp::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionFadeUp>(duration, scene);
}

SGActionInterval* SGTransitionFadeUp::actionWithSize(const SGSize& gridSize)
{
    return SGFadeOutUpTiles::create(m_fDuration, gridSize);
}

SGTransitionFadeDown* SGTransitionFadeDown::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionFadeDown>(duration, scene);
}

SGActionInterval* SGTransitionFadeDown::actionWithSize(const SGSize& gridSize)
{
    return SGFadeOutDownTiles::create(m_fDuration, gridSize);
}

} // namespace sg
