/*
 * Presents a level's result line by line: atoms, time, molecule, score. setResult stores the
 * figures and starts one action sequence, whose counting steps call updateLine with the progress
 * and whose end steps call endLine, which plays the closing sound and marks the line done. Both
 * change the line records and then call updateView, which copies them to the labels and icons.
 * Separately, onStage takes the stage records one by one and settles which stage the panel stands
 * for and where its buttons lead.
 */
#include "app/level/QZFinishNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/audio/QZAudioNode.h"
#include "app/menus/QZIconNode.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZOwningScene.h"
#include "engine/actions/SGActionCopy.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGRef.h"
#include "extensions/gui/SGControlButton.h"

namespace quenza {

namespace {

// Shared by every finish panel; each counting sequence starts it again.
unsigned int badgeSoundCount = 0;
// Lost, first, second and third badge won, new record.
const unsigned int badgeSounds[] = {6, 7, 8, 9, 10};
const unsigned int kCountingSound = 5;
const unsigned int kRecordSound = 10;

} // namespace

const char* const QZFinishNodeBase::kLabelNames[LabelCount] = {
    "labelFinishAtom",   "labelFinishBack",    "labelFinishMolecule",
    "labelFinishName",   "labelFinishNext",    "labelFinishRecord",
    "labelFinishRestart", "labelFinishScore",  "labelFinishTime"};

sg::SGFiniteTimeAction* QZFinishNodeBase::createPressButtonAction(sg::SGObject* sender,
                                                                  unsigned int event)
{
    return dispatchPress(this, sender, event,
                         {{_buttonBack, &QZFinishNodeBase::createPressButtonBackAction},
                          {_buttonNext, &QZFinishNodeBase::createPressButtonNextAction},
                          {_buttonRestart, &QZFinishNodeBase::createPressButtonRestartAction}});
}

bool QZFinishNodeBase::onAssignSGBMemberVariable(sg::SGObject* target, const char* name,
                                                 sg::SGNode* node)
{
    return bindMembers(target, name, node,
                       {{"buttonBack", _buttonBack},
                        {"buttonNext", _buttonNext},
                        {"buttonRestart", _buttonRestart},
                        {kLabelNames, _labels},
                        {"nodeAtom", _nodeAtom},
                        {"nodeMolecule", _nodeMolecule},
                        {"nodeTime", _nodeTime}});
}

void QZFinishNode::onStage(const pibo::user::stage_record& record)
{
    // This test must come before the one for the current stage. With records 101, 102 (current)
    // and 103, the first sets the next stage to 101, the second clears it and the third sets it to
    // 103. In the other order the current stage would become its own next.
    if (_nextStage == 0) {
        _nextStage = record.id;
        _nextWorld = record.world;
    }
    if (record.current) {
        if (QZLabelTTF* label = getLabelFinishName()) {
            label->format(record.name);
        }
        _world = record.world;
        _stage = record.id;
        // Frees the slot for the record that follows; if none does, it stays 0 and the next button
        // leads to the credits.
        _nextStage = 0;
    }
}

sg::extension::SGControlButton* QZFinishNode::getDefaultFocusButton()
{
    return getButtonNext();
}

// Forward runs from next to back to restart and round to next again, and backward runs the other
// way. Null or a button outside this ring is returned unchanged.
sg::extension::SGControlButton* QZFinishNode::getNextFocusButton(
    sg::extension::SGControlButton* current, bool forward)
{
    if (current == nullptr) {
        return current;
    }
    if (current == getButtonNext()) {
        return forward ? getButtonBack() : getButtonRestart();
    }
    if (current == getButtonBack()) {
        return forward ? getButtonRestart() : getButtonNext();
    }
    if (current == getButtonRestart()) {
        return forward ? getButtonNext() : getButtonBack();
    }
    return current;
}

void QZFinishNode::setVisible(bool visible)
{
    // Only a real change resets the lines, so showing a panel that is already visible leaves its
    // figures alone.
    if (visible != isVisible()) {
        for (unsigned int i = 0; i < 4; ++i) {
            Context::Base& l = line(i);
            l.done = false;
            l.visible = false;
            l.badge = false;
        }
        _atomLine.value = 0;
        _timeLine.value = 0;
        _scoreLine.value = 0;
        // Refreshed before the visibility changes, so a panel that appears does not show the
        // previous result first.
        updateView();
    }
    QZFinishNodeBase::setVisible(visible);
}

void QZFinishNode::onEnterBefore()
{
    setVisible(false);
}

sg::SGFiniteTimeAction* QZFinishNode::createPressButtonBackAction(unsigned int)
{
    return QZActions::createShowStagesSceneAction(_world);
}

sg::SGFiniteTimeAction* QZFinishNode::createPressButtonNextAction(unsigned int event)
{
    if (_nextStage == 0) {
        return QZActions::createShowCreditsSceneAction();
    }
    // Stage 201 leaves 1 and takes this branch; 202 leaves 2 and opens its level directly.
    if (_nextStage % 100 == 1) {
        // A new world starts at its stage selection.
        return createPressButtonBackAction(event);
    }
    return QZActions::createShowLevelSceneAction(_nextWorld, _nextStage, true, true);
}

sg::SGFiniteTimeAction* QZFinishNode::createPressButtonRestartAction(unsigned int)
{
    return QZActions::createShowLevelSceneAction(_world, _stage, true, false);
}

void QZFinishNode::setResult(unsigned int atoms, unsigned int atomsTotal, int timeDelta,
                             bool molecule, unsigned int score, bool record)
{
    setAtoms(atoms);
    setAtomsTotal(atomsTotal);
    setTimeDelta(timeDelta);
    setMolecule(molecule);
    setScore(score);
    setRecord(record);
    // Must come last, because the steps read the stored figures while they run and not copies made
    // here.
    runUpdateViewAction();
}

const QZFinishNode::Context::Base* QZFinishNode::getLine(unsigned int index) const
{
    const Context::Base* lines[] = {&_atomLine, &_timeLine, &_moleculeLine, &_scoreLine};
    return index < 4 ? lines[index] : nullptr;
}

QZFinishNode::Context::Base& QZFinishNode::line(unsigned int index)
{
    Context::Base* lines[] = {&_atomLine, &_timeLine, &_moleculeLine, &_scoreLine};
    // A reference cannot be null, so an index past the end is clamped to the score line, where
    // getLine answers null.
    return *lines[std::min(index, 3u)];
}

void QZFinishNode::playSound(unsigned int sound)
{
    QZOwningScene* scene = getScene();
    if (QZAudioNode* audio = scene ? scene->getAudioNode() : nullptr) {
        audio->playGeneralSound(sound);
    }
}

// Builds the whole presentation as one sequence run by the panel. The lines must follow in index
// order, because updateLine hides those after the one being counted.
void QZFinishNode::runUpdateViewAction()
{
    // Counts one line of the result up over its duration.
    class QZContextAction : public sg::SGActionInterval
    {
    public:
        static QZContextAction* create(unsigned int index, float duration)
        {
            return sg::sgCreate<QZContextAction>([&](QZContextAction* action) {
                action->initWithDuration(duration);
                action->_index = index;
                return true;
            });
        }
        sg::SGObject* copyWithZone(sg::SGZone* zone) override
        {
            const unsigned int index = _index;
            // The index has to be carried over to the copy; left at its default of 0, the copy
            // would count the atoms whatever line the original was for.
            return sg::sgCopyActionWithZone<QZContextAction, sg::SGActionInterval>(
                this, zone, [index](QZContextAction* copy) { copy->_index = index; });
        }
        void startWithTarget(sg::SGNode* target) override
        {
            sg::SGActionInterval::startWithTarget(target);
            // A target of another type gives null here, and update then does nothing.
            _finish = dynamic_cast<QZFinishNode*>(target);
        }
        void update(float t) override
        {
            if (_finish) {
                _finish->updateLine(_index, t);
            }
        }

    private:
        unsigned int _index = 0;
        QZFinishNode* _finish = nullptr;
    };

    // The question is put when the step runs, not when the sequence is built. A figure of zero has
    // nothing to count and so gets no counting sound.
    auto soundWhen = [this](bool (*ask)(QZFinishNode*)) {
        return createFunctionalAction(
            [this, ask](sg::SGObject*) {
                if (ask(this)) {
                    playSound(kCountingSound);
                }
            },
            nullptr);
    };
    auto end = [this](unsigned int index) {
        return createFunctionalAction([this, index](sg::SGObject*) { endLine(index); }, nullptr);
    };

    badgeSoundCount = 0;
    sg::SGArray* steps = sg::SGArray::create();
    steps->addObject(soundWhen([](QZFinishNode* n) { return n->getAtoms() > 0; }));
    steps->addObject(QZContextAction::create(0, 0.5f));
    steps->addObject(sg::SGDelayTime::create(0.1f));
    steps->addObject(end(0));
    steps->addObject(sg::SGDelayTime::create(0.5f));
    steps->addObject(soundWhen([](QZFinishNode* n) { return n->getTimeDelta() != 0; }));
    steps->addObject(QZContextAction::create(1, 0.5f));
    steps->addObject(sg::SGDelayTime::create(0.1f));
    steps->addObject(end(1));
    steps->addObject(sg::SGDelayTime::create(0.5f));
    // The molecule has no number to count, so this step only reveals its line and has no counting
    // sound before it.
    steps->addObject(QZContextAction::create(2, 0.275f));
    steps->addObject(end(2));
    // Fills the molecule's share up to 1.1 seconds, the same as 0.5 + 0.1 + 0.5 for each other
    // line, which makes 4.4 seconds in all.
    steps->addObject(sg::SGDelayTime::create(1.1f - 0.275f));
    steps->addObject(soundWhen([](QZFinishNode* n) { return n->getScore() > 0; }));
    steps->addObject(QZContextAction::create(3, 0.5f));
    steps->addObject(sg::SGDelayTime::create(0.1f));
    steps->addObject(end(3));
    steps->addObject(sg::SGDelayTime::create(0.5f));
    runAction(sg::SGSequence::create(steps));
}

void QZFinishNode::updateLine(unsigned int index, float t)
{
    if (index == 0) {
        // With 7 atoms of 8, t = 0.5 gives 3.5, rounded to 4, and t = 1 gives 7, so the badge is
        // missed; 8 of 8 earns it.
        _atomLine.value = static_cast<unsigned int>(std::lround(static_cast<float>(_atoms) * t));
        _atomLine.badge = _atomLine.value == _atomsTotal;
        _atomLine.done = false;
    }
    _atomLine.visible = true;
    if (index == 1) {
        const float v = static_cast<float>(_timeDelta) * t;
        // The value is unsigned, so the sign is kept in the badge: a delta of -12 at t = 0.5 gives
        // value 6 without a badge, shown with a minus. A delta of 0 counts as won.
        _timeLine.value = static_cast<unsigned int>(std::lround(std::fabs(v)));
        _timeLine.badge = v >= 0.0f;
        _timeLine.done = false;
    }
    // Lines up to the counted one are visible and later ones hidden: index 2 shows atoms, time and
    // molecule but not yet the score.
    _timeLine.visible = index != 0;
    if (index == 2) {
        _moleculeLine.badge = _molecule;
        _moleculeLine.done = false;
    }
    _moleculeLine.visible = index > 1;
    if (index == 3) {
        _scoreLine.value = static_cast<unsigned int>(std::lround(static_cast<float>(_score) * t));
        _scoreLine.badge = _record;
        _scoreLine.done = false;
    }
    _scoreLine.visible = index > 2;
    updateView();
}

void QZFinishNode::endLine(unsigned int index)
{
    Context::Base& l = line(index);
    const bool score = index == 3;
    if (l.badge) {
        if (score) {
            playSound(kRecordSound);
        } else {
            // Two counts running at once on one panel would count past the
            // three badges; they keep the third badge's sound.
            badgeSoundCount = std::min(badgeSoundCount + 1, 3u);
            // The count is raised before the lookup, as entry 0 is the sound of a lost line. With
            // atoms won, time lost and molecule won, entries 1, 0 and 2 play, since a loss does
            // not advance the count.
            playSound(badgeSounds[badgeSoundCount]);
        }
    } else if (!score) {
        playSound(badgeSounds[0]);
    }
    // Set before the refresh, because only a line that is done can light its badge.
    l.done = true;
    updateView();
}

void QZFinishNode::updateView()
{
    // Switches the label's parent, so whatever else sits under that parent appears and disappears
    // with the label.
    auto showParent = [](QZLabelTTF* label, bool visible) {
        if (label && label->getParent()) {
            label->getParent()->setVisible(visible);
        }
    };
    // The badge can already be true in mid-count, for instance from the start with a positive time
    // delta; waiting for done keeps the icon dark until endLine.
    auto lit = [](const Context::Base& l) { return l.done && l.badge; };

    QZLabelTTF* atom = getLabelFinishAtom();
    showParent(atom, _atomLine.visible);
    if (atom) {
        atom->format(_atomLine.value, _atomsTotal);
    }
    if (getNodeAtom()) {
        getNodeAtom()->setActive(lit(_atomLine));
    }

    QZLabelTTF* time = getLabelFinishTime();
    showParent(time, _timeLine.visible);
    if (time) {
        time->format(_timeLine.badge ? '+' : '-', _timeLine.value);
    }
    if (getNodeTime()) {
        getNodeTime()->setActive(lit(_timeLine));
    }

    QZLabelTTF* molecule = getLabelFinishMolecule();
    showParent(molecule, _moleculeLine.visible);
    if (molecule) {
        molecule->format(lit(_moleculeLine) ? 2 : 1);
    }
    if (getNodeMolecule()) {
        getNodeMolecule()->setActive(lit(_moleculeLine));
    }

    if (QZLabelTTF* score = getLabelFinishScore()) {
        // Here the label itself is switched and not its parent, so the parent's other children are
        // unaffected.
        score->setVisible(_scoreLine.visible);
        score->format(_scoreLine.value);
    }
    if (QZLabelTTF* record = getLabelFinishRecord()) {
        // The record label waits for the end of the score count, and so appears together with the
        // record sound.
        record->setVisible(lit(_scoreLine));
    }
}

} // namespace quenza
