#include "app/menus/QZStageNode.h"

#include <string>

#include "app/menus/QZIconNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

sg::SGFiniteTimeAction* QZStageNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                 unsigned int event)
{
    if (sender != nullptr && sender == _button) {
        return createPressButtonAction(event);
    }
    return nullptr;
}

bool QZStageNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                sg::SGNode* node)
{
    if (target != static_cast<sg::SGObject*>(this) || name == nullptr) {
        return false;
    }
    const std::string member = name;
    if (member == "button") {
        _button = dynamic_cast<sg::extension::SGControlButton*>(node);
        return true;
    }
    if (member == "labelStageName" || member == "labelStageScore") {
        QZLabelTTF*& slot = member == "labelStageName" ? _labelStageName : _labelStageScore;
        slot = dynamic_cast<QZLabelTTF*>(node);
        if (slot) {
            slot->setKey(member);
        }
        return true;
    }
    struct Icon { const char* name; QZIconNode** slot; };
    const Icon icons[] = {{"nodeAtom", &_nodeAtom},
                          {"nodeMolecule", &_nodeMolecule},
                          {"nodeTime", &_nodeTime}};
    for (const Icon& icon : icons) {
        if (member == icon.name) {
            *icon.slot = dynamic_cast<QZIconNode*>(node);
            return true;
        }
    }
    return false;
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

} // namespace quenza
