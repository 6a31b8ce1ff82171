#include "app/menus/QZCreditsLayer.h"

#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

namespace {

const unsigned int kEndMusic = 4;

// The two credits bases bind the same pattern: Back and one text.
bool bindCredits(sg::SGObject* self, sg::SGObject* target, const char* name, sg::SGNode* node,
                 const char* labelName, sg::extension::SGControlButton*& button,
                 QZLabelTTF*& label)
{
    if (target != self || name == nullptr) {
        return false;
    }
    const std::string member = name;
    if (member == "buttonBack") {
        button = dynamic_cast<sg::extension::SGControlButton*>(node);
        return true;
    }
    if (member == labelName) {
        label = dynamic_cast<QZLabelTTF*>(node);
        if (label) {
            label->setKey(member);
        }
        return true;
    }
    return false;
}

} // namespace

sg::SGFiniteTimeAction* QZCreditsLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                    unsigned int event)
{
    if (sender != nullptr && sender == _buttonBack) {
        return createPressButtonBackAction(event);
    }
    return nullptr;
}

bool QZCreditsLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                   sg::SGNode* node)
{
    return bindCredits(this, target, name, node, "labelCredits", _buttonBack, _labelCredits);
}

void QZCreditsLayer::onEnterBefore()
{
    if (QZScene* scene = getScene()) {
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
    if (pressed && getButtonBack() && getButtonBack()->isEnabled()) {
        getButtonBack()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

sg::SGFiniteTimeAction* QZCreditsNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                   unsigned int event)
{
    if (sender != nullptr && sender == _buttonBack) {
        return createPressButtonBackAction(event);
    }
    return nullptr;
}

bool QZCreditsNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                  sg::SGNode* node)
{
    return bindCredits(this, target, name, node, "labelCreditsText", _buttonBack,
                       _labelCreditsText);
}

void QZCreditsNode::setVisible(bool visible)
{
    if (_mainNode) {
        _mainNode->setVisible(!visible);
    }
    sg::SGLayer::setVisible(visible);
    setFocusButton(getFocusButton());
}

sg::SGFiniteTimeAction* QZCreditsNode::createPressButtonBackAction(unsigned int)
{
    return createFunctionalAction([this](sg::SGObject*) { setVisible(false); }, nullptr);
}

} // namespace quenza
