#pragma once

#include "engine/base/SGObject.h"

namespace sg {

class SGAction;
class SGNode;
class SGSet;

struct sgHashActionEntry;

// Runs the actions of every target: steps each once per update, then stops and drops the
// ones that are done. Actions and targets may be removed, and actions added, from inside a
// step; the running action and its target's entry stay alive until the step returns.
class SGActionManager : public SGObject
{
public:
    SGActionManager();
    ~SGActionManager() override;

    // Starts the action on the target at once; the target's entry is created paused when
    // asked (an existing entry keeps its state). The same action must not be added twice.
    void addAction(SGAction* action, SGNode* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(SGObject* target);
    // Removal does not call the action's stop.
    void removeAction(SGAction* action);
    void removeActionByTag(int tag, SGObject* target);

    SGAction* getActionByTag(int tag, SGObject* target);
    unsigned int numberOfRunningActionsInTarget(SGObject* target);

    void pauseTarget(SGObject* target);
    void resumeTarget(SGObject* target);
    // Returns an autoreleased set of the targets it paused.
    SGSet* pauseAllRunningActions();
    void resumeTargets(SGSet* targets);

    void update(float dt) override;

private:
    void setTargetPaused(SGObject* target, bool paused);
    void removeActionAtIndex(unsigned int index, sgHashActionEntry* element);
    void deleteHashElement(sgHashActionEntry* element);
    void actionAllocWithHashElement(sgHashActionEntry* element);

    sgHashActionEntry* m_pTargets = nullptr;
    sgHashActionEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
};

} // namespace sg
