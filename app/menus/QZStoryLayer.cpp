/*
 * Starts the story screen's music on entry and leads from there to the welcome scene. The base
 * class stores the button and labels that the layout binds, and passes a press of that button to
 * the one-argument createPressButtonAction. The derived class answers with the scene change, and a
 * key press takes the same way out through the focused button.
 */
#include "app/menus/QZStoryLayer.h"

#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

const char* const QZStoryLayerBase::kLabelNames[9] = {"label01", "label03", "label04",
                                                      "label05", "label06", "label07",
                                                      "label08", "label09", "label10"};

sg::SGFiniteTimeAction* QZStoryLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                  unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_button, &QZStoryLayerBase::createPressButtonAction}});
}

QZLabelTTF* QZStoryLayerBase::getLabel(const std::string& member)
{
    // The slot in _labels follows the position in kLabelNames, not the number in the name:
    // "label03" is found at i = 1 and gives _labels[1]. A name outside the table, such as
    // "label02", gives null.
    for (int i = 0; i < 9; ++i) {
        if (member == kLabelNames[i]) {
            return _labels[i];
        }
    }
    return nullptr;
}

bool QZStoryLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                 sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"button", _button},
                        {kLabelNames, _labels}});
}

void QZStoryLayer::onEnterBefore()
{
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(1);
        }
    }
}

sg::SGFiniteTimeAction* QZStoryLayer::createPressButtonAction(unsigned int)
{
    return QZActions::createShowWelcomeSceneAction();
}

void QZStoryLayer::onEnterKey(bool pressed)
{
    // Only the press counts; acting on the release as well would press the button twice per
    // keystroke.
    if (pressed)
        pressFocusedButton();
}

} // namespace quenza
