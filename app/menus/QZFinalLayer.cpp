/*
 * Plays the closing music on entry and offers a single way out, back to the welcome scene. A click
 * and a key take the same path: the key handler sends the button its touch-up event, and
 * createPressButtonAction maps a press of that button to the scene change.
 */
#include "app/menus/QZFinalLayer.h"

#include "app/audio/QZAudioNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZFinalLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                  unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonBack, &QZFinalLayerBase::createPressButtonBackAction}});
}

bool QZFinalLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                 sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonBack", _buttonBack},
                        {"labelFinal", _labelFinal}});
}

void QZFinalLayer::onEnterBefore()
{
    // A missing scene or audio node only means that no track is started.
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(5);
        }
    }
}

sg::SGFiniteTimeAction* QZFinalLayer::createPressButtonBackAction(unsigned int)
{
    return QZActions::createShowWelcomeSceneAction();
}

void QZFinalLayer::onEnterKey(bool pressed)
{
    // The null check covers a layout without the button, and the enabled check keeps keys from
    // pressing what a click could not. Key releases are ignored.
    if (pressed && getButtonBack() && getButtonBack()->isEnabled()) {
        getButtonBack()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

} // namespace quenza
