/*
 * Keeps a hash table from target object to the list of actions running on it, and steps those
 * lists once per update. An entry is made by the first addAction for a target and dropped when its
 * last action goes. Since a step may call back into the manager, update publishes its position in
 * m_pCurrentTarget and in the entry's currentAction and actionIndex. The removal methods consult
 * these and, where update still needs an object, set a salvaged flag instead of letting it go.
 * update then does the postponed release or deletion.
 */
#include "engine/scene/SGActionManager.h"

#include <uthash.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGAction.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGNode.h"

namespace sg {

// The actions of one target.
struct sgHashActionEntry
{
    // Null in a new entry until actionAllocWithHashElement allocates it, just before the first
    // action is appended.
    sgArray* actions;
    SGObject* target; // retained
    // Position of update's loop in the array; a removal moves it back to match the shifted
    // actions.
    unsigned int actionIndex;
    SGAction* currentAction;
    // True once a removal has taken an extra reference to currentAction, which update must give
    // back.
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

// The table compares the bytes of SGObject pointers. Node pointers are converted here before they
// serve as keys, because a base-class conversion may change the address.
SGObject* asObject(SGNode* node)
{
    return node;
}

} // namespace

SGActionManager::SGActionManager() = default;

SGActionManager::~SGActionManager()
{
    removeAllActions();
}

// Must not run on the entry update is looping over until that loop has ended. The target is copied
// out first because the entry is gone by the time it is released.
void SGActionManager::deleteHashElement(sgHashActionEntry* element)
{
    SGObject* target = element->target;
    sgArrayFree(element->actions);
    HASH_DEL(m_pTargets, element);
    delete element;
    // Last, since releasing may destroy the target and run its destructor.
    target->release();
}

void SGActionManager::actionAllocWithHashElement(sgHashActionEntry* element)
{
    if (!element->actions) {
        // Starts with room for 4 and doubles when full, so the fifth action makes it 8 and the
        // ninth 16.
        element->actions = sgArrayNew(4);
    } else if (element->actions->num == element->actions->max) {
        sgArrayDoubleCapacity(element->actions);
    }
}

void SGActionManager::removeActionAtIndex(unsigned int index, sgHashActionEntry* element)
{
    SGAction* action = static_cast<SGAction*>(element->actions->arr[index]);
    // The action being stepped stays alive until its step returns.
    if (action == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    sgArrayRemoveObjectAtIndex(element->actions, index, true);
    // Step the running loop back so that it does not skip the next action.
    if (element->actionIndex >= index) {
        // With the loop at 2, removing index 1 shifts the action at 3 down to 2; the index drops
        // to 1 and the loop's increment returns it to 2. At position 0 the unsigned index wraps
        // around and the increment wraps it back to 0.
        element->actionIndex--;
    }
    if (element->actions->num == 0) {
        if (m_pCurrentTarget == element) {
            // update still reads this entry after the step, so it is only marked here and is
            // deleted at the end of its turn.
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteHashElement(element);
        }
    }
}

void SGActionManager::addAction(SGAction* action, SGNode* target, bool paused)
{
    if (!action || !target) {
        return;
    }

    SGObject* object = asObject(target);
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &object, element);
    if (!element) {
        element = new sgHashActionEntry();
        element->paused = paused;
        element->target = object;
        object->retain();
        HASH_ADD_PTR(m_pTargets, target, element);
    }

    // Must come before the duplicate test, since a new entry has no array yet.
    actionAllocWithHashElement(element);
    if (!SG_ASSERT(!sgArrayContainsObject(element->actions, action),
                   "addAction: the action runs on this target already"))
        return;
    sgArrayAppendObject(element->actions, action);
    action->startWithTarget(target);
}

void SGActionManager::removeAllActions()
{
    sgHashActionEntry* element = nullptr;
    sgHashActionEntry* next = nullptr;
    // HASH_ITER fetches the next entry before the body runs, so the body may delete the current
    // one.
    HASH_ITER(hh, m_pTargets, element, next)
    {
        removeAllActionsFromTarget(element->target);
    }
}

void SGActionManager::removeAllActionsFromTarget(SGObject* target)
{
    if (!target) {
        return;
    }
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element) {
        return;
    }

    // The flag test limits this to one extra reference, however many removals a single step makes.
    if (element->currentAction && !element->currentActionSalvaged &&
        sgArrayContainsObject(element->actions, element->currentAction)) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    sgArrayRemoveAllObjects(element->actions);
    if (m_pCurrentTarget == element) {
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteHashElement(element);
    }
}

void SGActionManager::removeAction(SGAction* action)
{
    if (!action) {
        return;
    }
    // An action without an original target yields a null key. No entry has one, because addAction
    // refuses null targets.
    SGObject* target =
        action->getOriginalTarget() ? asObject(action->getOriginalTarget()) : nullptr;
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element) {
        return;
    }
    unsigned int index = sgArrayGetIndexOfObject(element->actions, action);
    if (index != UINT_MAX) {
        removeActionAtIndex(index, element);
    }
}

void SGActionManager::removeActionByTag(int tag, SGObject* target)
{
    if (!target) {
        return;
    }
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element) {
        return;
    }
    for (unsigned int i = 0; i < element->actions->num; ++i) {
        SGAction* action = static_cast<SGAction*>(element->actions->arr[i]);
        SGNode* original = action->getOriginalTarget();
        if (action->getTag() == tag && original && asObject(original) == target) {
            // Only the first match goes. The scan must end here, as the removal shifts the array
            // and may delete the entry.
            removeActionAtIndex(i, element);
            return;
        }
    }
}

SGAction* SGActionManager::getActionByTag(int tag, SGObject* target)
{
    if (!target) {
        return nullptr;
    }
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element || !element->actions) {
        return nullptr;
    }
    for (unsigned int i = 0; i < element->actions->num; ++i) {
        SGAction* action = static_cast<SGAction*>(element->actions->arr[i]);
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

// Actions of a paused target are counted as well.
unsigned int SGActionManager::numberOfRunningActionsInTarget(SGObject* target)
{
    if (!target) {
        return 0;
    }
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    return element && element->actions ? element->actions->num : 0;
}

// A target without an entry is ignored. When an action pauses its own target, the target's
// remaining actions still run in this update, because update tests the flag once, before its inner
// loop.
void SGActionManager::setTargetPaused(SGObject* target, bool paused)
{
    if (!target) {
        return;
    }
    sgHashActionEntry* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (element) {
        element->paused = paused;
    }
}

void SGActionManager::pauseTarget(SGObject* target)
{
    setTargetPaused(target, true);
}

void SGActionManager::resumeTarget(SGObject* target)
{
    setTargetPaused(target, false);
}

SGSet* SGActionManager::pauseAllRunningActions()
{
    SGSet* paused = SGSet::create();
    for (sgHashActionEntry* element = m_pTargets; element;
         element = static_cast<sgHashActionEntry*>(element->hh.next)) {
        // Targets that were paused already stay out of the set, so handing it to resumeTargets
        // does not wake them.
        if (!element->paused) {
            element->paused = true;
            paused->addObject(element->target);
        }
    }
    return paused;
}

void SGActionManager::resumeTargets(SGSet* targets)
{
    if (!targets) {
        return;
    }
    for (SGObject* target : *targets) {
        resumeTarget(target);
    }
}

void SGActionManager::update(float dt)
{
    for (sgHashActionEntry* element = m_pTargets; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        if (!element->paused) {
            // The count is re-read on every turn: steps may add and remove actions.
            for (element->actionIndex = 0; element->actionIndex < element->actions->num;
                 ++element->actionIndex) {
                SGAction* action =
                    static_cast<SGAction*>(element->actions->arr[element->actionIndex]);
                element->currentAction = action;
                if (!action) {
                    continue;
                }
                // Cleared before the step, so that a set flag afterwards means a removal during
                // this step.
                element->currentActionSalvaged = false;
                sgMarkFrameChanged();
                action->step(dt);

                if (element->currentActionSalvaged) {
                    // Removed during its step: the salvage kept it alive until now.
                    action->release();
                } else if (action->isDone()) {
                    action->stop();
                    if (element->currentActionSalvaged) {
                        // Its stop removed it already.
                        action->release();
                    } else {
                        // Cleared first so that removeActionAtIndex treats this as an ordinary
                        // removal; otherwise it would take an extra reference that nothing here
                        // gives back.
                        element->currentAction = nullptr;
                        removeAction(action);
                    }
                }
                element->currentAction = nullptr;
            }
        }

        // Taken after the loop, so targets added meanwhile are reached in this
        // update.
        sgHashActionEntry* next = static_cast<sgHashActionEntry*>(element->hh.next);
        // The count is tested again because an action may have been added after the entry was
        // marked, for example by a step that removes the last action and starts another.
        if (m_bCurrentTargetSalvaged && element->actions->num == 0) {
            deleteHashElement(element);
        }
        element = next;
    }
    m_pCurrentTarget = nullptr;
}

} // namespace sg
