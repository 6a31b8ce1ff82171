/*
 * Covers the wait while the next scene is built and then switches to it. Entering clears the
 * stored scene and schedules build(), which runs the builder and passes the result to
 * setNextScene. That method updates labels and button and, without help, presses the button
 * itself, so the automatic and the manual way both end in createPressButtonAction. The help flag
 * and the builder must therefore be set before the delay is over.
 */
#include "app/menus/QZLoadingLayer.h"

#include <string>

#include "app/context/QZApplicationContext.h"
#include "app/menus/QZHelpNode.h"
#include "app/screens/QZLabelTTF.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGDirector.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"

namespace quenza {

sg::SGFiniteTimeAction* QZLoadingLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                    unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_button, &QZLoadingLayerBase::createPressButtonAction}});
}

bool QZLoadingLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                   sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"button", _button},
                        {"labelReady", _labelReady},
                        {"labelWait", _labelWait},
                        {"nodeBackground", _nodeBackground},
                        {"nodeHelpDesktop", _nodeHelpDesktop},
                        {"nodeHelpMobile", _nodeHelpMobile}});
}

void QZLoadingLayer::setShowHelp(bool show)
{
    // Read again by setNextScene, which decides from it between waiting for a press and going on
    // at once.
    _showHelp = show;
    if (getNodeBackground())
        getNodeBackground()->setVisible(show);
    QZApplicationContext* context = QZApplicationContext::instance();
    bool mobile = context && context->isMobileDevice();
    if (getNodeHelpDesktop())
        getNodeHelpDesktop()->setVisible(!mobile);
    if (getNodeHelpMobile())
        getNodeHelpMobile()->setVisible(mobile);
}

void QZLoadingLayer::setSceneBuilder(const std::function<sg::SGScene*()>& builder)
{
    _sceneBuilder = builder;
}

void QZLoadingLayer::setNextScene(sg::SGScene* scene)
{
    // Storing the same scene twice must not send a second press. Null is let through even when
    // nothing is stored, because entering relies on it to put the labels and button into the
    // waiting state.
    if (scene != nullptr && scene == _scene.get()) {
        return;
    }
    // Stored before the press below, since the press action takes the scene from _scene.
    _scene = scene;
    const bool stored = _scene.get() != nullptr;
    if (getLabelReady())
        getLabelReady()->setVisible(stored && _showHelp);
    if (getLabelWait())
        getLabelWait()->setVisible(!stored);
    // Enabled only while a scene is stored, which also keeps onEnterKey from acting during the
    // wait.
    if (getButton())
        getButton()->setEnabled(stored);
    setLocked(_showHelp);
    // Without help there is nothing to read, so the button is pressed in code and the change takes
    // the same path as a click.
    if (stored && !_showHelp && getButton()) {
        getButton()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

void QZLoadingLayer::build()
{
    // An unset builder and a builder that returns null are handled alike.
    sg::SGScene* scene = _sceneBuilder ? _sceneBuilder() : nullptr;
    if (scene == nullptr) {
        // Waiting for ever helps nobody: back to the stage selection.
        sg::SGLog("ERR: the next scene could not be built; back to the stage selection");
        runAction(QZActions::createShowStagesSceneAction(pibo::user::instance().getWorld()));
        return;
    }
    setNextScene(scene);
}

void QZLoadingLayer::onEnterBefore()
{
    setLocked(false);
    setNextScene(nullptr);
    // The builder runs synchronously inside build() and may take long; the delay leaves time for
    // the waiting text to appear first.
    runAction(sg::SGSequence::create(
        sg::SGDelayTime::create(0.1f),
        createFunctionalAction([this](sg::SGObject*) { build(); }, nullptr)));
}

sg::SGFiniteTimeAction* QZLoadingLayer::createPressButtonAction(unsigned int)
{
    return createFunctionalAction(
        [this](sg::SGObject*) {
            // Sets the colour used by later clears to opaque black before the scenes are
            // exchanged.
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            // A press that arrives with no scene stored replaces nothing.
            if (_scene) {
                sg::SGDirector::sharedDirector()->replaceScene(_scene.get());
            }
        },
        nullptr);
}

void QZLoadingLayer::onEnterKey(bool pressed)
{
    if (pressed && getButton() && getButton()->isEnabled()) {
        getButton()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

} // namespace quenza
