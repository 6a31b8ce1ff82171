/*
 * Holds two forms of the credits. The layer is a screen of its own: it starts its music on entry,
 * and Back or the Enter key leads to the welcome scene. The node is a panel inside another screen:
 * it trades visibility with a main node, and Back merely hides it.
 */
#include "app/menus/QZCreditsLayer.h"

#include "app/audio/QZAudioNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

namespace {

const unsigned int kEndMusic = 4;

} // namespace

sg::SGFiniteTimeAction* QZCreditsLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                    unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonBack, &QZCreditsLayerBase::createPressButtonBackAction}});
}

bool QZCreditsLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                   sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonBack", _buttonBack},
                        {"labelCredits", _labelCredits}});
}

void QZCreditsLayer::onEnterBefore()
{
    // Without an owning scene or an audio node the screen still opens, and the music is left as it
    // was.
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(kEndMusic);
        }
    }
}

sg::SGFiniteTimeAction* QZCreditsLayer::createPressButtonBackAction(unsigned int)
{
    return QZActions::createShowWelcomeSceneAction();
}

void QZCreditsLayer::onEnterKey(bool pressed)
{
    // Enter goes through the button's own touch event, so it takes the same path as a tap.
    // Releases are ignored, which keeps one keystroke to one event, and a missing or disabled
    // button does nothing.
    if (pressed && getButtonBack() && getButtonBack()->isEnabled()) {
        getButtonBack()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

sg::SGFiniteTimeAction* QZCreditsNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                   unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonBack, &QZCreditsNodeBase::createPressButtonBackAction}});
}

bool QZCreditsNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                  sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonBack", _buttonBack},
                        {"labelCreditsText", _labelCreditsText}});
}

void QZCreditsNode::setVisible(bool visible)
{
    // The host sets the main node before the first showing, as the about panel does; with none
    // set, only this panel changes.
    if (_mainNode) {
        _mainNode->setVisible(!visible);
    }
    sg::SGLayer::setVisible(visible);
    // Comes last, so the focus is applied with the new visibility already in place.
    setFocusButton(getFocusButton());
}

sg::SGFiniteTimeAction* QZCreditsNode::createPressButtonBackAction(unsigned int)
{
    // Uses the override above, so closing the panel also shows the main node again.
    return createFunctionalAction([this](sg::SGObject*) { setVisible(false); }, nullptr);
}

} // namespace quenza
