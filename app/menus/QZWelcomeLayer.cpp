#include "app/menus/QZWelcomeLayer.h"

#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZGameCenterText.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZWelcomeLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                    unsigned int event)
{
    if (sender == nullptr) {
        return nullptr;
    }
    if (sender == _buttonAbout) {
        return createPressButtonAboutAction(event);
    }
    if (sender == _buttonOptions) {
        return createPressButtonOptionsAction(event);
    }
    if (sender == _buttonPlay) {
        return createPressButtonPlayAction(event);
    }
    return nullptr;
}

bool QZWelcomeLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                   sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    using sg::extension::SGControlButton;
    struct Button { const char* name; SGControlButton** slot; };
    const Button buttons[] = {{"buttonAbout", &_buttonAbout},
                              {"buttonOptions", &_buttonOptions},
                              {"buttonPlay", &_buttonPlay}};
    for (const Button& button : buttons) {
        if (member == button.name) {
            *button.slot = dynamic_cast<SGControlButton*>(node);
            return true;
        }
    }
    if (member == "labelGameCenter" || member == "labelPlay") {
        QZLabelTTF*& slot = member == "labelPlay" ? _labelPlay : _labelGameCenter;
        slot = dynamic_cast<QZLabelTTF*>(node);
        if (slot) {
            slot->setKey(member);
        }
        return true;
    }
    if (member == "nodeConfirm") {
        _nodeConfirm = dynamic_cast<QZConfirmNode*>(node);
        return true;
    }
    return false;
}

void QZWelcomeLayer::onEnterBefore()
{
    if (getNodeConfirm()) {
        getNodeConfirm()->setVisible(false);
    }
    if (QZScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(2);
        }
    }
    const std::string text = buildGameCenterText(copyLeaderboard());
    if (QZLabelTTF* label = getLabelGameCenter()) {
        label->setString(text.c_str());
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
    if (!pressed || !confirm) {
        return;
    }
    if (confirm->isVisible()) {
        confirm->setVisible(false);
    } else {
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
    if (confirm && confirm->isVisible()) {
        return confirm->getNextFocusButton(current, forward);
    }
    sg::extension::SGControlButton* order[] = {getButtonPlay(), getButtonAbout(),
                                               getButtonOptions()};
    for (int i = 0; i < 3; ++i) {
        if (current != nullptr && current == order[i]) {
            return order[(i + (forward ? 1 : 2)) % 3];
        }
    }
    return current;
}

} // namespace quenza
