/*
 * Shows either the options or the about panel and passes keys to whichever panel or dialog lies
 * innermost. The choice must be set before onEnterBefore runs, since that is where it is applied
 * to the two panels. Each key press asks active() afresh which panel is in front, so no state has
 * to be updated here when a dialog opens or closes. Enter and the arrows then work on that panel's
 * focus, while Back presses the button that active() reports with it.
 */
#include "app/menus/QZSettingsLayer.h"

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZAboutNode.h"
#include "app/menus/QZConfirmNode.h"
#include "app/menus/QZCreditsLayer.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/screens/QZOwningScene.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

bool QZSettingsLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                    sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"nodeAbout", _nodeAbout},
                        {"nodeOptions", _nodeOptions}});
}

void QZSettingsLayer::onEnterBefore()
{
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(2);
        }
    }
    QZOptionsNode* options = getNodeOptions();
    QZAboutNode* about = getNodeAbout();
    if (options) {
        // Here the panel's OK leads to the welcome scene; the action is set again on each entry.
        options->setOkAction(QZActions::createShowWelcomeSceneAction());
        options->setVisible(_showOptions);
    }
    if (about) {
        about->setVisible(!_showOptions);
    }
    // Both actions are run whichever panel shows, so each one tests its captured pointer and the
    // buttons for null. Of the three buttons, Ok alone is left highlighted.
    runFunctionalAction(
        [options](sg::SGObject*) {
            if (!options)
                return;
            using B = QZOptionsNodeBase::Button;
            if (options->getButton(B::Ok))
                options->getButton(B::Ok)->setHighlighted(true);
            if (options->getButton(B::Help))
                options->getButton(B::Help)->setHighlighted(false);
            if (options->getButton(B::Reset))
                options->getButton(B::Reset)->setHighlighted(false);
        },
        nullptr);
    runFunctionalAction(
        [about](sg::SGObject*) {
            if (!about)
                return;
            using B = QZAboutNodeBase::Button;
            if (about->getButton(B::AboutRate))
                about->getButton(B::AboutRate)->setHighlighted(false);
            if (about->getButton(B::AboutCredits))
                about->getButton(B::AboutCredits)->setHighlighted(false);
            if (about->getButton(B::AboutOk))
                about->getButton(B::AboutOk)->setHighlighted(true);
        },
        nullptr);
}

// Tests the dialogs before the panel that holds them, since the panel would otherwise take the
// keys when both are visible. With the confirmation open, for instance, the result is that node
// with its No button. The panel can be non-null while *back is null, if its button was not bound.
QZNodeBase* QZSettingsLayer::active(sg::extension::SGControlButton** back)
{
    QZOptionsNode* options = getNodeOptions();
    QZAboutNode* about = getNodeAbout();
    if (options && options->getNodeConfirm() && options->getNodeConfirm()->isVisible()) {
        *back = options->getNodeConfirm()->getButtonNo();
        return options->getNodeConfirm();
    }
    if (options && options->getNodeHelp() && options->getNodeHelp()->isVisible()) {
        *back = options->getNodeHelp()->getButtonBack();
        return options->getNodeHelp();
    }
    if (options && options->isVisible()) {
        *back = options->getButton(QZOptionsNodeBase::Ok);
        return options;
    }
    if (about && about->getNodeCredits() && about->getNodeCredits()->isVisible()) {
        *back = about->getNodeCredits()->getButtonBack();
        return about->getNodeCredits();
    }
    if (about && about->isVisible()) {
        *back = about->getButton(QZAboutNodeBase::AboutOk);
        return about;
    }
    *back = nullptr;
    return nullptr;
}

void QZSettingsLayer::onEnterKey(bool pressed)
{
    sg::extension::SGControlButton* back = nullptr;
    if (pressed) {
        if (QZNodeBase* panel = active(&back))
            panel->pressFocusedButton();
    }
}

void QZSettingsLayer::onBackKey(bool pressed)
{
    sg::extension::SGControlButton* back = nullptr;
    // active() has to come first, as it fills in back. Sending the touch event presses the button
    // as a click would, so both end in the same button action.
    if (pressed && active(&back) && back) {
        back->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

void QZSettingsLayer::onLeftKey(bool pressed)
{
    sg::extension::SGControlButton* back = nullptr;
    if (pressed) {
        if (QZNodeBase* panel = active(&back))
            panel->moveFocus(false);
    }
}

void QZSettingsLayer::onRightKey(bool pressed)
{
    sg::extension::SGControlButton* back = nullptr;
    if (pressed) {
        if (QZNodeBase* panel = active(&back))
            panel->moveFocus(true);
    }
}

// Asks the about panel first. The current button comes back unchanged when neither panel is
// visible.
sg::extension::SGControlButton* QZSettingsLayer::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    if (getNodeAbout() && getNodeAbout()->isVisible()) {
        return getNodeAbout()->getNextFocusButton(current, forward);
    }
    if (getNodeOptions() && getNodeOptions()->isVisible()) {
        return getNodeOptions()->getNextFocusButton(current, forward);
    }
    return current;
}

} // namespace quenza
