/*
 * Shows one world with up to four stage entries and leads to its neighbours, the title and the
 * final screen. onWorld and onEnd receive the saved records, fill the labels and store the
 * neighbour worlds; onEnterBefore then sets up the buttons from those fields, so it needs the
 * records to have come first. Changing world does not refill this layer but returns an action that
 * shows the stages scene for the other world. Arrow keys and clicks meet in shakeLockOf, which
 * makes a locked entry shake.
 */
#include "app/menus/QZStagesLayer.h"

#include <algorithm>
#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZStageNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

namespace {

const int kTitleMusic = 2;
// The order has to match the getters: getNodeStage01() returns entry 0, and so on.
const char* const kStageNames[4] = {"nodeStage01", "nodeStage02", "nodeStage03", "nodeStage04"};

} // namespace

sg::SGFiniteTimeAction* QZStagesLayerBase::createPressButtonAction(sg::SGObject* sender,
                                                                   unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonBack, &QZStagesLayerBase::createPressButtonBackAction},
                          {_buttonNext, &QZStagesLayerBase::createPressButtonNextAction},
                          {_buttonPrevious, &QZStagesLayerBase::createPressButtonPreviousAction}});
}

bool QZStagesLayerBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                  sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonBack", _buttonBack},
                        {"buttonNext", _buttonNext},
                        {"buttonPrevious", _buttonPrevious},
                        {"labelBadgesTotal", _labelBadgesTotal},
                        {"labelBadgesUnlock", _labelBadgesUnlock},
                        {"labelName", _labelName},
                        {"labelScore", _labelScore},
                        {kStageNames, _nodeStages}});
}

void QZStagesLayer::onWorld(const pibo::user::world_record& record)
{
    if (record.current) {
        // World 1 gives next 2 and previous 0, with the previous button disabled.
        _nextWorld = record.world + 1;
        _previousWorld = record.world - 1;
        _previousEnabled = record.world != 1;
        _nextEnabled = record.unlocked;
        if (getLabelName()) {
            getLabelName()->format(record.name);
        }
        if (getLabelBadgesUnlock()) {
            getLabelBadgesUnlock()->format(record.requiredBadges);
        }
    }
    // Taken over every record, not just the current one, so that the highest world number is known
    // when Next is pressed.
    _worldCount = std::max(_worldCount, record.world);
}

void QZStagesLayer::onEnd(const pibo::user::totals& totals)
{
    if (getLabelScore()) {
        getLabelScore()->format(totals.score);
    }
    if (getLabelBadgesTotal()) {
        getLabelBadgesTotal()->format(totals.badges);
    }
}

void QZStagesLayer::onEnterBefore()
{
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playMusic(kTitleMusic);
        }
    }
    setVisible(true);
    if (sg::extension::SGControlButton* next = getButtonNext()) {
        if (next->getParent()) {
            next->getParent()->setVisible(true);
        }
        next->setEnabled(_nextEnabled);
    }
    // A previous world of 0 means there is none, so the button's parent is hidden; Next stays
    // shown and is merely disabled when _nextEnabled is false.
    if (sg::extension::SGControlButton* previous = getButtonPrevious()) {
        if (previous->getParent()) {
            previous->getParent()->setVisible(_previousWorld > 0);
        }
        previous->setEnabled(_previousEnabled);
    }
    if (getButtonBack()) {
        getButtonBack()->setEnabled(true);
    }
    // Clicks that no enabled button takes reach the screen: those on a locked entry.
    setTouchEnabled(true);
}

sg::SGFiniteTimeAction* QZStagesLayer::createPressButtonBackAction(unsigned int)
{
    return QZActions::createShowWelcomeSceneAction();
}

sg::SGFiniteTimeAction* QZStagesLayer::createPressButtonNextAction(unsigned int)
{
    // With 5 worlds, world 5 gives 6 >= 6 and the final scene, while world 4 gives 5 and the next
    // stages scene.
    if (_nextWorld >= _worldCount + 1) {
        return QZActions::createShowFinalSceneAction();
    }
    return QZActions::createShowStagesSceneAction(_nextWorld);
}

sg::SGFiniteTimeAction* QZStagesLayer::createPressButtonPreviousAction(unsigned int)
{
    return QZActions::createShowStagesSceneAction(_previousWorld);
}

void QZStagesLayer::onEnterKey(bool pressed)
{
    if (pressed) {
        pressFocusedButton();
    }
}

void QZStagesLayer::onBackKey(bool pressed)
{
    if (pressed && getButtonBack()) {
        getButtonBack()->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

// The highlight tells whether the end entry has the focus. If so, the arrow leaves the row for the
// neighbour world, else it moves the focus.
void QZStagesLayer::pressOrMove(int endEntry, sg::extension::SGControlButton* neighbour,
                                bool forward)
{
    sg::extension::SGControlButton* end = entryButton(endEntry);
    if (end == nullptr || !end->isHighlighted()) {
        // If the focus is still on the same button after the move, the entry next in that
        // direction is asked to shake: with entry 0 focused and entry 1 locked, a Right that
        // leaves the focus in place shakes entry 1.
        sg::extension::SGControlButton* before = getFocusButton();
        moveFocus(forward);
        if (before != nullptr && getFocusButton() == before) {
            shakeLockOf(getNextFocusButton(before, forward));
        }
        return;
    }
    // The parent is tested because onEnterBefore hides Previous through its parent, not through
    // the button itself.
    if (neighbour && neighbour->getParent() && neighbour->getParent()->isVisible() &&
        neighbour->isEnabled()) {
        neighbour->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    }
}

void QZStagesLayer::onLeftKey(bool pressed)
{
    if (pressed) {
        pressOrMove(0, getButtonPrevious(), false);
    }
}

void QZStagesLayer::onRightKey(bool pressed)
{
    if (pressed) {
        pressOrMove(3, getButtonNext(), true);
    }
}

void QZStagesLayer::sgTouchesBegan(sg::SGSet* touches, sg::SGEvent*)
{
    for (sg::SGObject* object : *touches) {
        auto* touch = static_cast<sg::SGTouch*>(object);
        // A locked card answers wherever it is clicked, not only on its padlock.
        for (int i = 0; i < 4; ++i) {
            QZStageNode* entry = getNodeStage(i);
            sg::extension::SGControlButton* button = entryButton(i);
            // Unlocked entries can pass this test too; shakeLock() does nothing for them.
            if (entry && button && (button->isTouchInside(touch) || entry->isOnCard(touch))) {
                shakeLockOf(button);
            }
        }
    }
}

void QZStagesLayer::shakeLockOf(sg::extension::SGControlButton* button)
{
    for (int i = 0; i < 4; ++i) {
        // The null test matters: an unbound entry also yields a null button, so a null argument
        // would match it and call shakeLock() on a null node.
        if (button != nullptr && button == entryButton(i)) {
            getNodeStage(i)->shakeLock();
        }
    }
}

sg::extension::SGControlButton* QZStagesLayer::entryButton(int index)
{
    QZStageNode* entry = getNodeStage(index);
    return entry ? entry->getButton() : nullptr;
}

sg::extension::SGControlButton* QZStagesLayer::getDefaultFocusButton()
{
    return entryButton(0);
}

sg::extension::SGControlButton* QZStagesLayer::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    for (int i = 0; i < 4; ++i) {
        if (current != nullptr && current == entryButton(i)) {
            // Adding 3 steps back by one without going negative: from entry 0, (0 + 3) % 4 = 3,
            // and forward from entry 3, (3 + 1) % 4 = 0. The result is null if the entry reached
            // is unbound.
            return entryButton((i + (forward ? 1 : 3)) % 4);
        }
    }
    return current;
}

} // namespace quenza
