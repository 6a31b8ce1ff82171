#include "app/menus/QZFinalLayer.h"

#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZFinalLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                  unsigned int event)
{
    if (sender != nullptr && sender == _buttonBack) {
        return createPressButtonBackAction(event);
    }
    return nullptr;
}

bool QZFinalLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                 sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    if (member == "buttonBack") {
        _buttonBack = dynamic_cast<sg::extension::SGControlButton*>(node);
        return true;
    }
    if (member == "labelFinal") {
        _labelFinal = dynamic_cast<QZLabelTTF*>(node);
        if (_labelFinal) {
            _labelFinal->setKey(member);
        }
        return true;
    }
    return false;
}

void QZFinalLayer::onEnterBefore()
{
    if (QZScene* scene = getScene()) {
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
    if (pressed && getButtonBack() && getButtonBack()->isEnabled()) {
        getButtonBack()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

} // namespace quenza
