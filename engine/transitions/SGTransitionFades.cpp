/*
 * Changes scenes by fading, with the work set up in onEnter and carried out by an action sequence.
 * One kind raises a coloured layer over the scenes, swaps them while it covers them and lowers it
 * again. The other draws each scene once into a texture and fades the outgoing picture away above
 * the incoming one. In both, hideOutShowIn comes before the end of the transition, and onExit
 * finds the drawing layer by its tag and removes it.
 */
#include "engine/transitions/SGTransitionFades.h"

#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGAppearanceActions.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSprite.h"

namespace sg {

// --- fade through a colour ---

SGTransitionFade* SGTransitionFade::create(float duration, SGScene* scene, const sgColor3B& color)
{
    return sgCreateTransition<SGTransitionFade>(duration, scene, color);
}

SGTransitionFade* SGTransitionFade::create(float duration, SGScene* scene)
{
    return create(duration, scene, sgColor3B{0, 0, 0});
}

bool SGTransitionFade::initWithDuration(float duration, SGScene* scene)
{
    return initWithDuration(duration, scene, sgColor3B{0, 0, 0});
}

bool SGTransitionFade::initWithDuration(float duration, SGScene* scene, const sgColor3B& color)
{
    if (!SGTransitionScene::initWithDuration(duration, scene))
        return false;
    m_tColor = sgColor4B{color.r, color.g, color.b, 0};
    return true;
}

void SGTransitionFade::onEnter()
{
    SGTransitionScene::onEnter();
    SGLayerColor* layer = SGLayerColor::create(m_tColor);
    // During the first half the outgoing scene alone may show under the layer; hideOutShowIn
    // reverses this at the midpoint.
    m_pInScene->setVisible(false);
    addChild(layer, 2, kSGSceneFade);
    SGNode* fader = getChildByTag(kSGSceneFade);
    // For a duration of 1 the layer is opaque at 0.5, the scenes swap there unseen, and it is
    // clear again at 1, when the finish action runs.
    const float half = m_fDuration / 2;
    fader->runAction(SGSequence::create(
        SGFadeIn::create(half),
        SGCallFunc::create(this, sg_callfunc_selector(SGTransitionScene::hideOutShowIn)),
        SGFadeOut::create(half), finishAction(), nullptr));
}

void SGTransitionFade::onExit()
{
    SGTransitionScene::onExit();
    removeChildByTag(kSGSceneFade, true);
}

// --- cross-fade ---

namespace {

// A window-sized picture of the scene, centred; null when no render texture can be made.
SGRenderTexture* pictureOf(SGScene* scene, const SGSize& size)
{
    SGRenderTexture* picture = SGRenderTexture::create(int(size.width), int(size.height));
    if (!picture)
        return nullptr;
    picture->getSprite()->setAnchorPoint(SGPoint(0.5f, 0.5f));
    picture->setPosition(SGPoint(size.width / 2, size.height / 2));
    picture->setAnchorPoint(SGPoint(0.5f, 0.5f));
    // What the scene draws between begin and end goes into the texture. This happens once, so
    // later changes in the scene do not reach the picture.
    picture->begin();
    scene->visit();
    picture->end();
    return picture;
}

} // namespace

SGTransitionCrossFade* SGTransitionCrossFade::create(float duration, SGScene* scene)
{
    return sgCreateTransition<SGTransitionCrossFade>(duration, scene);
}

void SGTransitionCrossFade::draw() {}

void SGTransitionCrossFade::onEnter()
{
    SGTransitionScene::onEnter();
    const SGSize size = SGDirector::sharedDirector()->getWinSize();
    SGLayerColor* layer = SGLayerColor::create(sgColor4B{0, 0, 0, 0});

    SGRenderTexture* inPicture = pictureOf(m_pInScene, size);
    // The second picture is tried only after the first succeeds, so testing outPicture below
    // covers both.
    SGRenderTexture* outPicture = inPicture ? pictureOf(m_pOutScene, size) : nullptr;
    if (!layer || !outPicture) {
        // Without the pictures there is nothing to blend; the change still has to happen.
        SGLog("cross-fade: no render texture for the scenes, changing at once");
        // The same order as in the sequence further down: swap the scenes, then end the
        // transition.
        hideOutShowIn();
        finish();
        return;
    }

    // The incoming picture is added onto the clear layer, then the outgoing one is mixed over it
    // by its alpha. Where the outgoing picture is opaque, alpha 1 shows it alone, 0.25 shows a
    // quarter of it and three quarters of the incoming one, and 0 shows the incoming one alone.
    // The incoming picture must therefore be the first child.
    inPicture->getSprite()->setBlendFunc(sgBlendFunc{GL_ONE, GL_ONE});
    outPicture->getSprite()->setBlendFunc(sgBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inPicture);
    layer->addChild(outPicture);
    inPicture->getSprite()->setOpacity(255);
    outPicture->getSprite()->setOpacity(255);

    // One fade does the whole blend: the incoming picture stays at full opacity and is uncovered
    // as this one goes.
    outPicture->getSprite()->runAction(SGSequence::create(
        SGFadeTo::create(m_fDuration, 0),
        SGCallFunc::create(this, sg_callfunc_selector(SGTransitionScene::hideOutShowIn)),
        finishAction(), nullptr));
    addChild(layer, 2, kSGSceneFade);
}

void SGTransitionCrossFade::onExit()
{
    removeChildByTag(kSGSceneFade, true);
    SGTransitionScene::onExit();
}

} // namespace sg
