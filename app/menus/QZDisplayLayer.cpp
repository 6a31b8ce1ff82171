/*
 * Offers three quality buttons and moves on to the story once one is pressed. The handlers found
 * by dispatchPress differ only in the number they give to choose(): 1 for LQ, 2 for MQ and 3 for
 * HQ. choose() stores that number in the application context, relights the buttons from it and
 * returns the action for the next scene. The key handlers work on the focus instead, which walks
 * the same three buttons in a ring starting at MQ.
 */
#include "app/menus/QZDisplayLayer.h"

#include "app/audio/QZAudioNode.h"
#include "app/context/QZApplicationContext.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZDisplayLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                    unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonHQ, &QZDisplayLayerBase::createPressButtonHQAction},
                          {_buttonLQ, &QZDisplayLayerBase::createPressButtonLQAction},
                          {_buttonMQ, &QZDisplayLayerBase::createPressButtonMQAction}});
}

bool QZDisplayLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                   sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonHQ", _buttonHQ},
                        {"buttonLQ", _buttonLQ},
                        {"buttonMQ", _buttonMQ},
                        {"labelDisplayTitle", _labelDisplayTitle},
                        {"labelHQ", _labelHQ},
                        {"labelLQ", _labelLQ},
                        {"labelMQ", _labelMQ}});
}

void QZDisplayLayer::onEnterBefore()
{
    // Without an owning scene or an audio node the music request is skipped and the screen still
    // opens.
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(0);
        }
    }
}

// Storing the mode and relighting the buttons happen while the action is being created; only the
// change of scene waits until the returned action runs.
sg::SGFiniteTimeAction* QZDisplayLayer::choose(int mode)
{
    QZApplicationContext* context = QZApplicationContext::instance();
    if (context) {
        context->setDisplayName(mode);
        // The stored value is read back instead of trusting mode, so the lights show what the
        // context really holds. If it holds 2, only MQ is lit.
        int now = context->getDisplayName();
        if (getButtonLQ())
            getButtonLQ()->setHighlighted(now == 1);
        if (getButtonMQ())
            getButtonMQ()->setHighlighted(now == 2);
        if (getButtonHQ())
            getButtonHQ()->setHighlighted(now == 3);
    }
    return QZActions::createShowStorySceneAction(false);
}

sg::SGFiniteTimeAction* QZDisplayLayer::createPressButtonHQAction(unsigned int)
{
    return choose(3);
}

sg::SGFiniteTimeAction* QZDisplayLayer::createPressButtonLQAction(unsigned int)
{
    return choose(1);
}

sg::SGFiniteTimeAction* QZDisplayLayer::createPressButtonMQAction(unsigned int)
{
    return choose(2);
}

void QZDisplayLayer::onEnterKey(bool pressed)
{
    // Acts on the key going down; the release arrives with pressed false and is ignored.
    if (pressed)
        pressFocusedButton();
}

void QZDisplayLayer::onUpKey(bool pressed)
{
    if (pressed)
        moveFocus(true);
}

void QZDisplayLayer::onDownKey(bool pressed)
{
    if (pressed)
        moveFocus(false);
}

sg::extension::SGControlButton* QZDisplayLayer::getDefaultFocusButton()
{
    return getButtonMQ();
}

sg::extension::SGControlButton* QZDisplayLayer::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    // The ring runs LQ, MQ, HQ. Adding 2 modulo 3 is one step back without a negative index: back
    // from LQ gives (0 + 2) % 3 = 2, HQ, and forward from HQ gives (2 + 1) % 3 = 0, LQ.
    sg::extension::SGControlButton* order[] = {getButtonLQ(), getButtonMQ(), getButtonHQ()};
    for (int i = 0; i < 3; ++i) {
        if (current != nullptr && current == order[i]) {
            return order[(i + (forward ? 1 : 2)) % 3];
        }
    }
    // A null button or one outside the ring is handed back unchanged.
    return current;
}

} // namespace quenza
