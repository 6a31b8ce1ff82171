#pragma once

// A scene that stands in for the running scene while it animates the change to an incoming
// scene, then hands the incoming scene to the director. Neither scene is a child: the
// transition draws both and sends them their lifecycle calls. The director recognises a
// transition by its type and leaves the enter and exit calls of the two scenes to it.
#include "engine/base/SGRef.h"
#include "engine/scene/SGScene.h"

namespace sg {

class SGActionInterval;

enum tOrientation {
    kSGTransitionOrientationLeftOver = 0,
    kSGTransitionOrientationRightOver = 1,
    kSGTransitionOrientationUpOver = 0,
    kSGTransitionOrientationDownOver = 1,
};

class SGTransitionScene : public SGScene
{
public:
    SGTransitionScene();
    ~SGTransitionScene() override;

    // Null when the scene is null or the transition cannot be initialised.
    static SGTransitionScene* create(float duration, SGScene* scene);
    // Takes the running scene (or a new empty one) as the outgoing scene.
    virtual bool initWithDuration(float duration, SGScene* scene);

    bool isTransition() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw() override;

    // The end of every kind: puts both scenes back in place and hands over at the next
    // scheduler pass.
    void finish();
    void hideOutShowIn();

    SGScene* getInScene() const { return m_pInScene; }
    SGScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }
    bool isInSceneOnTop() const { return m_bIsInSceneOnTop; }

protected:
    // Which scene draws on top; the base puts the incoming one there.
    virtual void sceneOrder();
    void setNewScene(float dt);
    // A call action that runs finish on this transition.
    SGAction* finishAction();

    SGRef<SGScene> m_pInScene;
    SGRef<SGScene> m_pOutScene;
    float m_fDuration = 0;
    bool m_bIsInSceneOnTop = false;
    bool m_bIsSendCleanupToScene = false;
    bool m_bHandedOver = false;
};

// A transition whose kind gives the two orientation values their meaning.
class SGTransitionSceneOriented : public SGTransitionScene
{
public:
    static SGTransitionSceneOriented* create(float duration, SGScene* scene,
                                             tOrientation orientation);
    using SGTransitionScene::initWithDuration;
    virtual bool initWithDuration(float duration, SGScene* scene, tOrientation orientation);

    tOrientation getOrientation() const { return m_eOrientation; }

protected:
    tOrientation m_eOrientation = kSGTransitionOrientationLeftOver;
};

// Kinds that ease their main action.
class SGTransitionEaseScene
{
public:
    virtual SGActionInterval* easeActionWithAction(SGActionInterval* action) = 0;

protected:
    ~SGTransitionEaseScene() = default;
};

// The create of every kind: allocates, initialises and autoreleases, or returns null.
template <class T, class... Args> T* sgCreateTransition(Args... args)
{
    return sgCreate<T>([&](T* t) { return t->initWithDuration(args...); });
}

} // namespace sg
