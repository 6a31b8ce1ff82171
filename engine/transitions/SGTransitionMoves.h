#pragma once

// Transitions that move the scenes: rotate and zoom, jump and zoom, move the incoming scene
// in, slide both scenes, and shrink the outgoing scene while the incoming one grows.
#include "engine/transitions/SGTransitionScene.h"

namespace sg {

class SGTransitionRotoZoom : public SGTransitionScene
{
public:
    static SGTransitionRotoZoom* create(float duration, SGScene* scene);
    void onEnter() override;
};

class SGTransitionJumpZoom : public SGTransitionScene
{
public:
    static SGTransitionJumpZoom* create(float duration, SGScene* scene);
    void onEnter() override;
};

// The incoming scene moves in from the left over the still outgoing one.
class SGTransitionMoveInL : public SGTransitionScene, public SGTransitionEaseScene
{
public:
    static SGTransitionMoveInL* create(float duration, SGScene* scene);
    void onEnter() override;
    virtual void initScenes();
    virtual SGActionInterval* action();
    SGActionInterval* easeActionWithAction(SGActionInterval* action) override;
};

class SGTransitionMoveInR : public SGTransitionMoveInL
{
public:
    static SGTransitionMoveInR* create(float duration, SGScene* scene);
    void initScenes() override;
};

class SGTransitionMoveInT : public SGTransitionMoveInL
{
public:
    static SGTransitionMoveInT* create(float duration, SGScene* scene);
    void initScenes() override;
};

class SGTransitionMoveInB : public SGTransitionMoveInL
{
public:
    static SGTransitionMoveInB* create(float duration, SGScene* scene);
    void initScenes() override;
};

// Both scenes slide by the window's width less half a point: the incoming one from the left.
class SGTransitionSlideInL : public SGTransitionScene, public SGTransitionEaseScene
{
public:
    static SGTransitionSlideInL* create(float duration, SGScene* scene);
    void onEnter() override;
    virtual void initScenes();
    virtual SGActionInterval* action();
    SGActionInterval* easeActionWithAction(SGActionInterval* action) override;

protected:
    void sceneOrder() override;
};

class SGTransitionSlideInR : public SGTransitionSlideInL
{
public:
    static SGTransitionSlideInR* create(float duration, SGScene* scene);
    void initScenes() override;
    SGActionInterval* action() override;

protected:
    void sceneOrder() override;
};

class SGTransitionSlideInT : public SGTransitionSlideInL
{
public:
    static SGTransitionSlideInT* create(float duration, SGScene* scene);
    void initScenes() override;
    SGActionInterval* action() override;

protected:
    void sceneOrder() override;
};

class SGTransitionSlideInB : public SGTransitionSlideInL
{
public:
    static SGTransitionSlideInB* create(float duration, SGScene* scene);
    void initScenes() override;
    SGActionInterval* action() override;

protected:
    void sceneOrder() override;
};

class SGTransitionShrinkGrow : public SGTransitionScene, public SGTransitionEaseScene
{
public:
    static SGTransitionShrinkGrow* create(float duration, SGScene* scene);
    void onEnter() override;
    SGActionInterval* easeActionWithAction(SGActionInterval* action) override;
};

} // namespace sg
