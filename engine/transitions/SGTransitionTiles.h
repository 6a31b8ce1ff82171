#pragma once

// Transitions that break the outgoing scene into tiles: tiles switched off at random, rows or
// columns sliding apart, and tiles shrinking away in a direction. The tile grid is twelve
// cells high and as many wide as the window's aspect allows.
#include "engine/base/SGGeometry.h"
#include "engine/transitions/SGTransitionScene.h"

namespace sg {

// (trunc(12 w / h), 12) for a window of w x h points.
SGSize sgTransitionTileGridSize(const SGSize& winSize);

class SGTransitionTurnOffTiles : public SGTransitionScene, public SGTransitionEaseScene
{
public:
    static SGTransitionTurnOffTiles* create(float duration, SGScene* scene);
    void onEnter() override;
    SGActionInterval* easeActionWithAction(SGActionInterval* action) override;

protected:
    void sceneOrder() override;
};

// Runs on the transition itself: the columns part, the scenes swap, the columns close.
class SGTransitionSplitCols : public SGTransitionScene, public SGTransitionEaseScene
{
public:
    static SGTransitionSplitCols* create(float duration, SGScene* scene);
    void onEnter() override;
    virtual SGActionInterval* action();
    SGActionInterval* easeActionWithAction(SGActionInterval* action) override;
};

class SGTransitionSplitRows : public SGTransitionSplitCols
{
public:
    static SGTransitionSplitRows* create(float duration, SGScene* scene);
    SGActionInterval* action() override;
};

// The outgoing scene's tiles shrink away towards the top right.
class SGTransitionFadeTR : public SGTransitionScene, public SGTransitionEaseScene
{
public:
    static SGTransitionFadeTR* create(float duration, SGScene* scene);
    void onEnter() override;
    virtual SGActionInterval* actionWithSize(const SGSize& gridSize);
    SGActionInterval* easeActionWithAction(SGActionInterval* action) override;

protected:
    void sceneOrder() override;
};

class SGTransitionFadeBL : public SGTransitionFadeTR
{
public:
    static SGTransitionFadeBL* create(float duration, SGScene* scene);
    SGActionInterval* actionWithSize(const SGSize& gridSize) override;
};

class SGTransitionFadeUp : public SGTransitionFadeTR
{
public:
    static SGTransitionFadeUp* create(float duration, SGScene* scene);
    SGActionInterval* actionWithSize(const SGSize& gridSize) override;
};

class SGTransitionFadeDown : public SGTransitionFadeTR
{
public:
    static SGTransitionFadeDown* create(float duration, SGScene* scene);
    SGActionInterval* actionWithSize(const SGSize& gridSize) override;
};

} // namespace sg
