#pragma once

// The finish panel shown after a victory: it counts the result up line by
// line (atoms, time, molecule, score), each line followed by a sound saying
// whether its badge was won, lights the badge icons, marks a new best score,
// and offers the stage selection, the next stage and a restart. The stage
// that follows the current one is found during the catalogue walk.
#include "app/screens/QZNode.h"

namespace quenza {

class QZIconNode;

class QZFinishNodeBase : public QZNode<sg::SGNode, sg::extension::SGNodeLoader>
{
public:
    sg::SGFiniteTimeAction* createPressButtonAction(sg::SGObject* sender, unsigned int event) override;
    virtual sg::extension::SGControlButton* getButtonBack() { return _buttonBack; }
    virtual sg::extension::SGControlButton* getButtonNext() { return _buttonNext; }
    virtual sg::extension::SGControlButton* getButtonRestart() { return _buttonRestart; }
    virtual QZLabelTTF* getLabelFinishAtom() { return _labels[Atom]; }
    virtual QZLabelTTF* getLabelFinishBack() { return _labels[Back]; }
    virtual QZLabelTTF* getLabelFinishMolecule() { return _labels[Molecule]; }
    virtual QZLabelTTF* getLabelFinishName() { return _labels[Name]; }
    virtual QZLabelTTF* getLabelFinishNext() { return _labels[Next]; }
    virtual QZLabelTTF* getLabelFinishRecord() { return _labels[Record]; }
    virtual QZLabelTTF* getLabelFinishRestart() { return _labels[Restart]; }
    virtual QZLabelTTF* getLabelFinishScore() { return _labels[Score]; }
    virtual QZLabelTTF* getLabelFinishTime() { return _labels[Time]; }
    virtual QZIconNode* getNodeAtom() { return _nodeAtom; }
    virtual QZIconNode* getNodeMolecule() { return _nodeMolecule; }
    virtual QZIconNode* getNodeTime() { return _nodeTime; }
    bool onAssignSGBMemberVariable(sg::SGObject* target, const char* name, sg::SGNode* node) override;
    void onNodeLoaded(sg::SGNode*, sg::extension::SGNodeLoader*) override {}
    virtual sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonNextAction(unsigned int event) = 0;
    virtual sg::SGFiniteTimeAction* createPressButtonRestartAction(unsigned int event) = 0;

    // The label members, in member order.
    enum Label { Atom, Back, Molecule, Name, Next, Record, Restart, Score, Time, LabelCount };
    static const char* const kLabelNames[LabelCount];

private:
    sg::extension::SGControlButton* _buttonBack = nullptr;
    sg::extension::SGControlButton* _buttonNext = nullptr;
    sg::extension::SGControlButton* _buttonRestart = nullptr;
    QZLabelTTF* _labels[LabelCount] = {};
    QZIconNode* _nodeAtom = nullptr;
    QZIconNode* _nodeMolecule = nullptr;
    QZIconNode* _nodeTime = nullptr;
};

class QZFinishNode : public QZFinishNodeBase, public QZFocusButtonHandler
{
public:
    // The counter state of one result line.
    struct Context
    {
        struct Base
        {
            virtual ~Base() = default;
            bool done = false;    // the line's count has finished
            bool visible = false;
            bool badge = false;   // the badge is won; for the score, a new record
            unsigned int value = 0; // the number shown; for the time, the seconds
        };
        struct Atom : Base {};
        struct Time : Base {};
        struct Molecule : Base {};
        struct Score : Base {};
    };

    // Finds the stage after the current one, and the current one's name.
    void onStage(const pibo::user::stage_record& record) override;
    void onEnd(const pibo::user::totals&) override {}
    void onWorld(const pibo::user::world_record&) override {}

    virtual unsigned int getNextWorld() { return _nextWorld; }
    virtual void setNextWorld(unsigned int world) { _nextWorld = world; }
    // 0: the current stage is the last of all.
    virtual unsigned int getNextStage() { return _nextStage; }
    virtual void setNextStage(unsigned int stage) { _nextStage = stage; }
    virtual unsigned int getAtoms() { return _atoms; }
    virtual void setAtoms(unsigned int atoms) { _atoms = atoms; }
    virtual unsigned int getAtomsTotal() { return _atomsTotal; }
    virtual void setAtomsTotal(unsigned int atomsTotal) { _atomsTotal = atomsTotal; }
    // Target time minus play time, in whole seconds.
    virtual int getTimeDelta() { return _timeDelta; }
    virtual void setTimeDelta(int timeDelta) { _timeDelta = timeDelta; }
    virtual bool isMolecule() { return _molecule; }
    virtual void setMolecule(bool molecule) { _molecule = molecule; }
    virtual unsigned int getScore() { return _score; }
    virtual void setScore(unsigned int score) { _score = score; }
    virtual bool isRecord() { return _record; }
    virtual void setRecord(bool record) { _record = record; }
    virtual unsigned int getWorld() { return _world; }
    virtual unsigned int getStage() { return _stage; }

    sg::extension::SGControlButton* getDefaultFocusButton() override;
    sg::extension::SGControlButton* getNextFocusButton(sg::extension::SGControlButton* current,
                                                       bool forward) override;

    // Showing or hiding clears every line; the focus highlight is applied again.
    void setVisible(bool visible) override;
    void onEnterBefore() override;
    sg::SGFiniteTimeAction* createPressButtonBackAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonNextAction(unsigned int event) override;
    sg::SGFiniteTimeAction* createPressButtonRestartAction(unsigned int event) override;

    // Stores the result and starts counting it up (about 4.4 s).
    void setResult(unsigned int atoms, unsigned int atomsTotal, int timeDelta, bool molecule,
                   unsigned int score, bool record);

    // The counter state of line 0 (atoms) to 3 (score); null past it.
    const Context::Base* getLine(unsigned int index) const;

    // Shows the lines, labels, icons and record mark from the counter state.
    void updateView();

private:
    void runUpdateViewAction();
    // One step of the count of a line, t from 0 to 1.
    void updateLine(unsigned int index, float t);
    // The end of a line's count: its badge sound, then it is done.
    void endLine(unsigned int index);
    Context::Base& line(unsigned int index);
    void playSound(unsigned int sound);

    unsigned int _nextWorld = 0;
    unsigned int _nextStage = 0;
    unsigned int _atoms = 0;
    unsigned int _atomsTotal = 0;
    int _timeDelta = 0;
    bool _molecule = false;
    unsigned int _score = 0;
    bool _record = false;
    unsigned int _world = 0;
    unsigned int _stage = 0;
    Context::Atom _atomLine;
    Context::Time _timeLine;
    Context::Molecule _moleculeLine;
    Context::Score _scoreLine;
};

} // namespace quenza
