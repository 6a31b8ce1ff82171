/*
 * Fills one stage entry from the stored records and starts its stage when the button is pressed.
 * onStage keeps just the record that fits the entry's place, storing its id and world; the button
 * action later reads these two, so a record has to arrive before a press. A stage that is not open
 * leaves the button visible but disabled, and that pair of states is what isStageLocked reads and
 * shakeLock relies on.
 */
#include "app/menus/QZStageNode.h"

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZIconNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/base/SGArray.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"

namespace quenza {

namespace {

// Marks the shake among the button's actions so that a running one can be found.
const int kShakeTag = 0x5a4b;
// The general sound that says no: the one of a badge not won.
const unsigned int kRefusedSound = 6;

} // namespace

sg::SGFiniteTimeAction* QZStageNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                 unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_button, &QZStageNodeBase::createPressButtonAction}});
}

bool QZStageNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"button", _button},
                        {"labelStageName", _labelStageName},
                        {"labelStageScore", _labelStageScore},
                        {"nodeAtom", _nodeAtom},
                        {"nodeMolecule", _nodeMolecule},
                        {"nodeTime", _nodeTime}});
}

void QZStageNode::onEnterBefore()
{
    setVisible(true);
}

sg::SGFiniteTimeAction* QZStageNode::createPressButtonAction(unsigned int)
{
    return QZActions::createShowLevelSceneAction(_world, _stageId, true, true);
}

void QZStageNode::onStage(const pibo::user::stage_record& record)
{
    // Places count from 0, stage numbers from 1. Record 203 is stage 3 of world 2: 203 % 100 = 3,
    // so the entry at place 2 takes it and the others ignore it.
    const int place = getChildIndex();
    if (!record.currentWorld || record.id % 100 != unsigned(place + 1)) {
        return;
    }
    _stageId = record.id;
    _world = record.world;
    if (getLabelStageName()) {
        getLabelStageName()->format(record.name);
    }
    if (getLabelStageScore()) {
        getLabelStageScore()->format(record.score);
    }
    if (sg::extension::SGControlButton* button = getButton()) {
        button->setVisible(true);
        button->setHighlighted(false);
        // The first stage of a world is always open, any other once the
        // stage before it has a score.
        button->setEnabled(record.previousPlayed || place == 0);
    }
    if (getNodeAtom()) {
        getNodeAtom()->setActive(record.atomsBadge);
    }
    if (getNodeTime()) {
        getNodeTime()->setActive(record.timeBadge);
    }
    if (getNodeMolecule()) {
        getNodeMolecule()->setActive(record.moleculesBadge);
    }
}

bool QZStageNode::isOnCard(sg::SGTouch* touch)
{
    if (touch == nullptr || getChildren() == nullptr) {
        return false;
    }
    // The first scale-9 sprite among the children decides alone; later ones are not tried. Its
    // bounding box is in this node's coordinates, hence the touch is converted to the same space.
    for (sg::SGObject* child : *getChildren()) {
        if (auto* card = dynamic_cast<sg::extension::SGScale9Sprite*>(child)) {
            return card->isVisible() && card->boundingBox().containsPoint(convertTouchToNodeSpace(touch));
        }
    }
    return false;
}

bool QZStageNode::isStageLocked()
{
    sg::extension::SGControlButton* button = getButton();
    return button && button->isVisible() && !button->isEnabled();
}

void QZStageNode::shakeLock()
{
    sg::extension::SGControlButton* button = getButton();
    // isStageLocked() is false for a null button, so that test has to stay first. A second shake
    // is refused because it would take a displaced position as the one to return to.
    if (!isStageLocked() || button->getActionByTag(kShakeTag)) {
        return;
    }
    // Half a second, dying down: a shake over in a quarter second went by unseen.
    const sg::SGPoint at = button->getPosition();
    // The offsets cancel out (6 - 12 + 10 - 8 + 6 - 2 = 0) over 0.49 seconds; the final place
    // still puts the button exactly at its start, whatever rounding the moves leave.
    sg::SGAction* shake = sg::SGSequence::create(
        sg::SGMoveBy::create(0.05f, sg::SGPoint(6, 0)), sg::SGMoveBy::create(0.1f, sg::SGPoint(-12, 0)),
        sg::SGMoveBy::create(0.1f, sg::SGPoint(10, 0)), sg::SGMoveBy::create(0.1f, sg::SGPoint(-8, 0)),
        sg::SGMoveBy::create(0.08f, sg::SGPoint(6, 0)), sg::SGMoveBy::create(0.06f, sg::SGPoint(-2, 0)),
        sg::SGPlace::create(at));
    shake->setTag(kShakeTag);
    button->runAction(shake);
    if (QZOwningScene* scene = getScene()) {
        if (QZAudioNode* audio = scene->getAudioNode()) {
            audio->playGeneralSound(kRefusedSound);
        }
    }
}

} // namespace quenza
