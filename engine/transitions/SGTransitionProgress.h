#pragma once

// Transitions that wipe a picture of one scene away, or in, with a progress timer laid over
// both scenes; and the page turn, which curls the outgoing scene away (or, backwards, the
// incoming scene in) with a page-turn grid action.
#include "engine/transitions/SGTransitionScene.h"

namespace sg {

class SGProgressTimer;
class SGRenderTexture;

// The tag of the progress node under the transition.
const int kSGSceneRadial = 0xC001;

// The base makes no progress node, so it hands over at once; the six kinds below wipe.
class SGTransitionProgress : public SGTransitionScene
{
public:
    static SGTransitionProgress* create(float duration, SGScene* scene);
    void onEnter() override;
    void onExit() override;

protected:
    void sceneOrder() override;
    // The timer over the picture, or null.
    virtual SGProgressTimer* progressTimerNodeWithRenderTexture(SGRenderTexture* texture);
    // Which scene is pictured and the percentages the wipe runs between.
    virtual void setupTransition();

    float m_fTo = 0;
    float m_fFrom = 0;
    // One of the two scenes the base holds.
    SGScene* m_pSceneToBeModified = nullptr;
};

#define SG_DECLARE_PROGRESS_TRANSITION(NAME)                                                       \
    class NAME : public SGTransitionProgress                                                       \
    {                                                                                              \
    public:                                                                                        \
        static NAME* create(float duration, SGScene* scene);                                       \
                                                                                                   \
    protected:                                                                                     \
        SGProgressTimer* progressTimerNodeWithRenderTexture(SGRenderTexture* texture) override;    \
    };

SG_DECLARE_PROGRESS_TRANSITION(SGTransitionProgressRadialCCW)
SG_DECLARE_PROGRESS_TRANSITION(SGTransitionProgressRadialCW)
SG_DECLARE_PROGRESS_TRANSITION(SGTransitionProgressHorizontal)
SG_DECLARE_PROGRESS_TRANSITION(SGTransitionProgressVertical)
SG_DECLARE_PROGRESS_TRANSITION(SGTransitionProgressOutIn)

#undef SG_DECLARE_PROGRESS_TRANSITION

// Pictures the incoming scene and grows it from the centre over the outgoing one.
class SGTransitionProgressInOut : public SGTransitionProgress
{
public:
    static SGTransitionProgressInOut* create(float duration, SGScene* scene);

protected:
    SGProgressTimer* progressTimerNodeWithRenderTexture(SGRenderTexture* texture) override;
    void sceneOrder() override;
    void setupTransition() override;
};

class SGTransitionPageTurn : public SGTransitionScene
{
public:
    // Null when the scene is null or the transition cannot be initialised.
    static SGTransitionPageTurn* create(float duration, SGScene* scene, bool backwards);
    using SGTransitionScene::initWithDuration;
    virtual bool initWithDuration(float duration, SGScene* scene, bool backwards);

    void onEnter() override;
    // The page turn for the grid, reversed when turning backwards.
    SGActionInterval* actionWithSize(const SGSize& gridSize);

    bool isBackwards() const { return m_bBack; }

protected:
    void sceneOrder() override;

    bool m_bBack = false;
};

} // namespace sg
