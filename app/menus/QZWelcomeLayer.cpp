/*
 * Runs the title screen: it turns three buttons into scene changes and the arrow, Return and
 * Escape keys into focus moves, presses and an exit question. The base class binds the layout's
 * members and routes each button to its own factory method, which the derived class implements
 * through QZActions. The confirm dialog's visibility is the one piece of state that steers the
 * keys: while it shows, active() sends them to the dialog, otherwise to this layer. Entering the
 * screen resets that state and refreshes the leaderboard text.
 */
#include "app/menus/QZWelcomeLayer.h"

#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZGameCenterText.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZWelcomeLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                    unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonAbout, &QZWelcomeLayerBase::createPressButtonAboutAction},
                          {_buttonOptions, &QZWelcomeLayerBase::createPressButtonOptionsAction},
                          {_buttonPlay, &QZWelcomeLayerBase::createPressButtonPlayAction}});
}

bool QZWelcomeLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                   sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonAbout", _buttonAbout},
                        {"buttonOptions", _buttonOptions},
                        {"buttonPlay", _buttonPlay},
                        {"labelGameCenter", _labelGameCenter},
                        {"labelPlay", _labelPlay},
                        {"nodeConfirm", _nodeConfirm}});
}

void QZWelcomeLayer::onEnterBefore()
{
    // The dialog has to start hidden, because the key handlers take its visibility as the sign
    // that it is in charge.
    if (getNodeConfirm()) {
        getNodeConfirm()->setVisible(false);
    }
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(2);
        }
    }
    const std::string text = buildGameCenterText(copyLeaderboard());
    if (QZLabelTTF* label = getLabelGameCenter()) {
        label->setString(text.c_str());
        // Visibility is set both ways, so an empty text hides the label and a later entry with
        // scores shows it again.
        label->setVisible(!text.empty());
    }
}

sg::SGFiniteTimeAction* QZWelcomeLayer::createPressButtonAboutAction(unsigned int)
{
    return QZActions::createShowAboutSceneAction();
}

sg::SGFiniteTimeAction* QZWelcomeLayer::createPressButtonOptionsAction(unsigned int)
{
    return QZActions::createShowOptionsSceneAction();
}

sg::SGFiniteTimeAction* QZWelcomeLayer::createPressButtonPlayAction(unsigned int)
{
    // Creating this action already stores world 1 and stage 0 in the progress, even before the
    // action runs.
    return QZActions::createShowStagesSceneAction(1);
}

QZNodeBase* QZWelcomeLayer::active()
{
    QZConfirmNode* confirm = getNodeConfirm();
    if (confirm && confirm->isVisible()) {
        return confirm;
    }
    return this;
}

void QZWelcomeLayer::onEnterKey(bool pressed)
{
    if (pressed)
        active()->pressFocusedButton();
}

void QZWelcomeLayer::onBackKey(bool pressed)
{
    QZConfirmNode* confirm = getNodeConfirm();
    // Without a bound dialog there is no way to ask, so the key does nothing rather than exit at
    // once.
    if (!pressed || !confirm) {
        return;
    }
    if (confirm->isVisible()) {
        confirm->setVisible(false);
    } else {
        // The yes action is made anew at each opening and set before the dialog appears, so a
        // visible dialog has its answer ready.
        confirm->setYesAction(QZActions::createExitApplicationAction());
        confirm->setVisible(true);
    }
}

void QZWelcomeLayer::onLeftKey(bool pressed)
{
    if (pressed)
        active()->moveFocus(false);
}

void QZWelcomeLayer::onRightKey(bool pressed)
{
    if (pressed)
        active()->moveFocus(true);
}

sg::extension::SGControlButton* QZWelcomeLayer::getDefaultFocusButton()
{
    return getButtonPlay();
}

sg::extension::SGControlButton* QZWelcomeLayer::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    QZConfirmNode* confirm = getNodeConfirm();
    // An open dialog supplies its own order, which keeps the focus off the buttons behind it.
    if (confirm && confirm->isVisible()) {
        return confirm->getNextFocusButton(current, forward);
    }
    sg::extension::SGControlButton* order[] = {getButtonPlay(), getButtonAbout(),
                                               getButtonOptions()};
    for (int i = 0; i < 3; ++i) {
        // The null test matters because an unbound button leaves a null in the array, which a null
        // current would match. A button that is not in the ring comes back unchanged.
        if (current != nullptr && current == order[i]) {
            // Adding 2 modulo 3 is one step back without a negative index: back from play is (0 +
            // 2) % 3 = 2, options; forward from options is (2 + 1) % 3 = 0, play.
            return order[(i + (forward ? 1 : 2)) % 3];
        }
    }
    return current;
}

} // namespace quenza
