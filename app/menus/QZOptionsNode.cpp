/*
 * Runs the options panel: on and off buttons for effects and music, help, a confirmed reset, and
 * an Ok action supplied from outside. The saved user settings are the source for the switches:
 * showSwitches() lights them from there, and switchAction() writes a change back and passes it to
 * the audio node. Help and confirm are sub-panels that take the place of the main node, so each is
 * given that node before it is shown. While one is visible, the focus order is asked of it instead
 * of this panel.
 */
#include "app/menus/QZOptionsNode.h"

#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZHelpNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "engine/actions/SGActionSequence.h"
#include "extensions/gui/SGControlButton.h"
#include "game/user/user.h"

namespace quenza {

// The position of a name is the Button value used to index _buttons, so a new button needs its
// name and its enum value at the same place.
const char* const QZOptionsNodeBase::kButtonNames[ButtonCount] = {
    "buttonOptions01L", "buttonOptions01R",  "buttonOptions02L",  "buttonOptions02R",
    "buttonOptionsHelp", "buttonOptionsOk", "buttonOptionsReset"};

// Parallel to _labels: getLabel returns the entry at the index where the name matched.
const char* const QZOptionsNodeBase::kLabelNames[10] = {
    "labelOptions01",  "labelOptions01L",   "labelOptions01R", "labelOptions02",
    "labelOptions02L", "labelOptions02R",   "labelOptionsHelp", "labelOptionsOk",
    "labelOptionsReset", "labelOptionsTitle"};

sg::SGFiniteTimeAction* QZOptionsNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                   unsigned int event)
{
    using Base = QZOptionsNodeBase;
    return dispatchPress(this, sender, event,
                         {{_buttons[Effects01L], &Base::createPressButtonOptions01LAction},
                          {_buttons[Effects01R], &Base::createPressButtonOptions01RAction},
                          {_buttons[Music02L], &Base::createPressButtonOptions02LAction},
                          {_buttons[Music02R], &Base::createPressButtonOptions02RAction},
                          {_buttons[Help], &Base::createPressButtonOptionsHelpAction},
                          {_buttons[Ok], &Base::createPressButtonOptionsOkAction},
                          {_buttons[Reset], &Base::createPressButtonOptionsResetAction}});
}

QZLabelTTF* QZOptionsNodeBase::getLabel(const std::string& member)
{
    for (int i = 0; i < 10; ++i) {
        if (member == kLabelNames[i]) {
            return _labels[i];
        }
    }
    // Unknown names end here; a known name may also give null if its label is not bound.
    return nullptr;
}

bool QZOptionsNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                  sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{kButtonNames, _buttons},
                        {kLabelNames, _labels},
                        {"nodeConfirm", _nodeConfirm},
                        {"nodeHelp", _nodeHelp},
                        {"nodeMain", _nodeMain}});
}

void QZOptionsNode::setOkAction(sg::SGFiniteTimeAction* action)
{
    // Setting the action already held changes nothing.
    if (action != _okAction.get()) {
        _okAction = action;
    }
}

// Lights exactly one button of each pair from the saved settings, L for on and R for off.
void QZOptionsNode::showSwitches()
{
    pibo::user& progress = pibo::user::instance();
    const bool effects = progress.getSetting("effects");
    const bool music = progress.getSetting("music");
    // Filled by position, so it relies on the four switch values being 0 to 3 in this order. With
    // effects on and music off it holds true, false, false, true; the entries after these are
    // false and the loop never reads them.
    const bool states[ButtonCount] = {effects, !effects, music, !music};
    for (int i = Effects01L; i <= Music02R; ++i) {
        if (getButton(Button(i))) {
            getButton(Button(i))->setHighlighted(states[i]);
        }
    }
}

// The work is wrapped in a functional action, unlike QZHelpNode's direct change, so callers should
// not count on the panel having switched by the time this returns.
void QZOptionsNode::setVisible(bool visible)
{
    runFunctionalAction(
        [this, visible](sg::SGObject*) {
            // Read when the action runs, so the switches match the settings saved at that moment.
            showSwitches();
            // The base version by name; the override would only queue another action.
            sg::SGNode::setVisible(visible);
            setFocusButton(getFocusButton());
        },
        nullptr);
}

void QZOptionsNode::onEnterBefore()
{
    if (getNodeConfirm())
        getNodeConfirm()->setVisible(false);
    if (getNodeHelp())
        getNodeHelp()->setVisible(false);
    // Comes last, so the main node ends up visible whatever hiding the sub-panels did to it.
    if (getNodeMain())
        getNodeMain()->setVisible(true);
}

// Builds the action behind all four switch buttons: music picks the pair, on the new state.
// Creating it changes nothing; highlight, setting and sound change together when it runs.
sg::SGFiniteTimeAction* QZOptionsNode::switchAction(bool music, bool on)
{
    return createFunctionalAction(
        [this, music, on](sg::SGObject*) {
            // L is the on button and R the off button, and they get opposite highlights, so
            // pressing the one already lit leaves the pair as it was.
            sg::extension::SGControlButton* onButton = getButton(music ? Music02L : Effects01L);
            sg::extension::SGControlButton* offButton = getButton(music ? Music02R : Effects01R);
            if (onButton)
                onButton->setHighlighted(on);
            if (offButton)
                offButton->setHighlighted(!on);
            // Saved before the audio node is looked up, so the choice is kept even if there is no
            // scene or audio to apply it to.
            pibo::user::instance().setSetting(music ? "music" : "effects", on);
            QZOwningScene* scene = getScene();
            QZAudioNode* audio = scene ? scene->getAudioNode() : nullptr;
            // Muting is the opposite of on: the music R button arrives as (true, false), saves
            // "music" as false and calls setMusicMuted(true).
            if (audio) {
                if (music)
                    audio->setMusicMuted(!on);
                else
                    audio->setEffectsMuted(!on);
            }
        },
        nullptr);
}

sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptions01LAction(unsigned int)
{
    return switchAction(false, true);
}

sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptions01RAction(unsigned int)
{
    return switchAction(false, false);
}

sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptions02LAction(unsigned int)
{
    return switchAction(true, true);
}

sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptions02RAction(unsigned int)
{
    return switchAction(true, false);
}

sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptionsHelpAction(unsigned int)
{
    return createFunctionalAction(
        [this](sg::SGObject*) {
            QZHelpNode* help = getNodeHelp();
            if (!help) {
                return;
            }
            // Must come before setVisible, which hides the main node it has been given; otherwise
            // both would show at once.
            help->setMainNode(getNodeMain());
            help->setVisible(true);
        },
        nullptr);
}

sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptionsOkAction(unsigned int)
{
    // The panel does not close itself here; what Ok does is up to the action given through
    // setOkAction.
    return getOkAction();
}

// The press only opens the question. The reset itself sits in the yes action, which is built anew
// for each press.
sg::SGFiniteTimeAction* QZOptionsNode::createPressButtonOptionsResetAction(unsigned int)
{
    return createFunctionalAction(
        [this](sg::SGObject*) {
            QZConfirmNode* confirm = getNodeConfirm();
            if (!confirm) {
                return;
            }
            confirm->setMainNode(getNodeMain());
            confirm->setYesAction(createFunctionalAction(
                [this](sg::SGObject*) {
                    // Progress is reset at once, and the story scene follows 0.1 s later through
                    // an action run on this node.
                    pibo::user::instance().reset();
                    runAction(sg::SGSequence::create(sg::SGDelayTime::create(0.1f),
                                                     QZActions::createShowStorySceneAction(false)));
                },
                nullptr));
            // Shown last, once the main node and the yes action are in place.
            confirm->setVisible(true);
        },
        nullptr);
}

sg::extension::SGControlButton* QZOptionsNode::getDefaultFocusButton()
{
    return getButton(Ok);
}

sg::extension::SGControlButton* QZOptionsNode::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    // An open sub-panel decides first, confirm before help, so the focus does not move to buttons
    // of the main part behind it.
    if (getNodeConfirm() && getNodeConfirm()->isVisible()) {
        return getNodeConfirm()->getNextFocusButton(current, forward);
    }
    if (getNodeHelp() && getNodeHelp()->isVisible()) {
        return getNodeHelp()->getNextFocusButton(current, forward);
    }
    // The ring is Ok, Help, Reset. Forward from Reset gives (2 + 1) % 3 = 0, Ok; back from Ok
    // gives (0 + 2) % 3 = 2, Reset. The four switch buttons are not part of it.
    sg::extension::SGControlButton* order[] = {getButton(Ok), getButton(Help), getButton(Reset)};
    for (int i = 0; i < 3; ++i) {
        if (current != nullptr && current == order[i]) {
            return order[(i + (forward ? 1 : 2)) % 3];
        }
    }
    // Null or a button outside the ring, such as a switch, comes back unchanged.
    return current;
}

} // namespace quenza
