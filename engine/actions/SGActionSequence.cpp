/*
 * Builds larger actions out of smaller ones: in order, side by side, repeated, backwards or on
 * another node, plus a plain wait. Longer lists are nested into pairs, so the sequence and the
 * spawn handle just two children each. A container retains its children, starts them before
 * updating them, and turns its own time fraction into one for the child; the endless repeat
 * instead passes frame time on through step. Copying a container clones its child actions as well,
 * because they hold running state.
 */
#include "engine/actions/SGActionSequence.h"

#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGAssert.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

template <class T> T* autoreleasedCopy(T* action)
{
    // copy returns an object the caller owns. That ownership is given up here because the
    // initialisers that receive the clone retain it themselves.
    T* copy = static_cast<T*>(action->copy());
    copy->autorelease();
    return copy;
}

// Folds a list that ends at its first null to the left with the two-action creator; a lone
// action is paired with an empty one.
template <class T, class Next> T* nestList(SGFiniteTimeAction* first, Next next)
{
    if (!first) {
        return nullptr;
    }
    SGFiniteTimeAction* action = next();
    if (!action) {
        return T::createWithTwoActions(first, ExtraAction::create());
    }
    // A, B, C, D grows as (A, B), then ((A, B), C), then (((A, B), C), D). Only a null ends the
    // loop, so a list without one would be read past its end.
    T* result = T::createWithTwoActions(first, action);
    while ((action = next()) != nullptr) {
        result = T::createWithTwoActions(result, action);
    }
    return result;
}

// Nests like nestList, but goes by the count instead of an end marker. The elements are cast
// unchecked, so the array must hold nothing but finite-time actions.
template <class T> T* nestArray(SGArray* actions)
{
    if (!actions || actions->count() == 0) {
        return nullptr;
    }
    SGFiniteTimeAction* first = static_cast<SGFiniteTimeAction*>(actions->objectAtIndex(0));
    if (actions->count() == 1) {
        return T::createWithTwoActions(first, ExtraAction::create());
    }
    T* result =
        T::createWithTwoActions(first, static_cast<SGFiniteTimeAction*>(actions->objectAtIndex(1)));
    for (unsigned int i = 2; i < actions->count(); ++i) {
        result = T::createWithTwoActions(
            result, static_cast<SGFiniteTimeAction*>(actions->objectAtIndex(i)));
    }
    return result;
}

// Spawn and repeat ask once, in their initialisers, and keep the answer, which spares them a
// run-time cast in every update.
bool isInstant(SGFiniteTimeAction* action)
{
    return dynamic_cast<SGActionInstant*>(action) != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SGSequence

SGSequence::~SGSequence()
{
    SG_SAFE_RELEASE(m_pActions[0]);
    SG_SAFE_RELEASE(m_pActions[1]);
}

SGSequence* SGSequence::createWithTwoActions(SGFiniteTimeAction* first, SGFiniteTimeAction* second)
{
    return sgCreate<SGSequence>(
        [&](SGSequence* sequence) { return sequence->initWithTwoActions(first, second); });
}

SGSequence* SGSequence::createWithVariableList(SGFiniteTimeAction* first, va_list args)
{
    // args is captured by reference, so each call of the lambda moves on to the next argument.
    return nestList<SGSequence>(first, [&] { return va_arg(args, SGFiniteTimeAction*); });
}

SGSequence* SGSequence::createWithList(SGFiniteTimeAction* first, SGFiniteTimeAction* const* rest)
{
    return nestList<SGSequence>(first, [&] { return *rest++; });
}

SGSequence* SGSequence::create(SGArray* actions)
{
    return nestArray<SGSequence>(actions);
}

bool SGSequence::initWithTwoActions(SGFiniteTimeAction* first, SGFiniteTimeAction* second)
{
    // The assertion yields its condition, so a null child makes the initialiser fail before any
    // duration is read.
    if (!SG_ASSERT(first != nullptr && second != nullptr,
                   "sequence: both actions must be non-null"))
        return false;
    initWithDuration(first->getDuration() + second->getDuration());
    // Both new children are retained before the old ones are released, so passing in a child that
    // is already held cannot free it.
    first->retain();
    second->retain();
    SG_SAFE_RELEASE(m_pActions[0]);
    SG_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = first;
    m_pActions[1] = second;
    return true;
}

SGObject* SGSequence::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGSequence, SGActionInterval>(this, zone, [this](SGSequence* copy) {
        copy->initWithTwoActions(autoreleasedCopy(m_pActions[0]), autoreleasedCopy(m_pActions[1]));
    });
}

void SGSequence::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // The first action's share of the whole: 1 s followed by 3 s gives 1 / 4 = 0.25. A first
    // action without length gives 0, a second one without length gives 1.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // -1 means that neither part has been started in this run; update and stop both depend on it.
    m_last = -1;
}

void SGSequence::stop()
{
    // At most one part is active: update stops the other whenever it switches, so only m_last
    // needs stopping.
    if (m_last != -1) {
        m_pActions[m_last]->stop();
    }
    SGActionInterval::stop();
}

void SGSequence::update(float t)
{
    int found = 0;
    float local = 0.0f;
    // Stretches the part's share to the range 0 to 1. With a split of 0.25, t = 0.1 becomes 0.1 /
    // 0.25 = 0.4 in the first part, and t = 0.5 becomes 0.25 / 0.75, a third of the second.
    if (t < m_split) {
        found = 0;
        local = m_split != 0.0f ? t / m_split : 1.0f;
    } else {
        found = 1;
        // A second part without length would divide by zero, so it goes straight to its end.
        local = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
    }
    if (std::isnan(local)) {
        // Durations that do not add up (infinite, or not numbers) leave no share for either
        // part: the part reached ends, as an interval's own step ends on a NaN.
        local = 1.0f;
    }

    if (found == 1) {
        if (m_last == -1) {
            // The time jumped over the whole first action: run it completely first.
            m_pActions[0]->startWithTarget(m_pTarget);
            // The end state must be on the target before the second action starts, since that one
            // may read its starting values from there.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // A frame seldom lands exactly on the split, so the first action gets a last update at
            // its end before it is stopped.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    } else if (m_last == 1) {
        // Time went back from the second part into the first.
        m_pActions[1]->update(0.0f);
        // The second part has been put back to its start. As found now differs from m_last, the
        // first part is started again below.
        m_pActions[1]->stop();
    }

    // Keeps an instant action from acting again on later updates.
    if (found == m_last && m_pActions[found]->isDone()) {
        return;
    }
    if (found != m_last) {
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(local);
    // Set last, because the tests above compare against the part used by the previous update.
    m_last = found;
}

SGSequence* SGSequence::reverse()
{
    SGFiniteTimeAction* second = m_pActions[1]->reverse();
    SGFiniteTimeAction* first = m_pActions[0]->reverse();
    if (!first || !second) {
        return nullptr;
    }
    // Backwards means the order is swapped too: (A, B) becomes reversed B, then reversed A. If
    // either part has no reverse, the result is null rather than half a sequence.
    return createWithTwoActions(second, first);
}

// ---------------------------------------------------------------------------------------------
// SGSpawn

SGSpawn::~SGSpawn()
{
    SG_SAFE_RELEASE(m_pOne);
    SG_SAFE_RELEASE(m_pTwo);
}

SGSpawn* SGSpawn::createWithTwoActions(SGFiniteTimeAction* one, SGFiniteTimeAction* two)
{
    SGSpawn* spawn = new SGSpawn();
    spawn->initWithTwoActions(one, two);
    spawn->autorelease();
    return spawn;
}

SGSpawn* SGSpawn::createWithVariableList(SGFiniteTimeAction* first, va_list args)
{
    return nestList<SGSpawn>(first, [&] { return va_arg(args, SGFiniteTimeAction*); });
}

SGSpawn* SGSpawn::createWithList(SGFiniteTimeAction* first, SGFiniteTimeAction* const* rest)
{
    return nestList<SGSpawn>(first, [&] { return *rest++; });
}

SGSpawn* SGSpawn::create(SGArray* actions)
{
    return nestArray<SGSpawn>(actions);
}

bool SGSpawn::initWithTwoActions(SGFiniteTimeAction* one, SGFiniteTimeAction* two)
{
    // Both actions must be non-null, as their durations are read without a test.
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    initWithDuration(std::fmax(d1, d2));

    // Pad the shorter action so both receive the same time fraction.
    if (d1 > d2) {
        two = SGSequence::createWithTwoActions(two, SGDelayTime::create(d1 - d2));
    } else if (d2 > d1) {
        // With 2 s and 5 s, the first becomes a sequence of itself and a 3 s delay, so both last 5
        // s. Equal lengths need no padding.
        one = SGSequence::createWithTwoActions(one, SGDelayTime::create(d2 - d1));
    }
    one->retain();
    two->retain();
    SG_SAFE_RELEASE(m_pOne);
    SG_SAFE_RELEASE(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    // Asked after the padding: an instant action paired with a longer one is by now wrapped in a
    // sequence, which has its own guard against acting twice, so its flag is false.
    m_bOneInstant = isInstant(one);
    m_bTwoInstant = isInstant(two);
    m_bOneActed = false;
    m_bTwoActed = false;
    return true;
}

SGObject* SGSpawn::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGSpawn, SGActionInterval>(this, zone, [this](SGSpawn* copy) {
        // The stored children already have equal lengths, so the copy does not pad them again.
        copy->initWithTwoActions(autoreleasedCopy(m_pOne), autoreleasedCopy(m_pTwo));
    });
}

void SGSpawn::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // Cleared at each start, or an instant child would stay silent when the spawn is run a second
    // time.
    m_bOneActed = false;
    m_bTwoActed = false;
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void SGSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    SGActionInterval::stop();
}

void SGSpawn::update(float t)
{
    // Only an instant child is held back after its first update; without this a visibility toggle
    // would flip again on each later one.
    if (m_pOne && !(m_bOneInstant && m_bOneActed)) {
        m_bOneActed = true;
        m_pOne->update(t);
    }
    if (m_pTwo && !(m_bTwoInstant && m_bTwoActed)) {
        m_bTwoActed = true;
        m_pTwo->update(t);
    }
}

SGSpawn* SGSpawn::reverse()
{
    SGFiniteTimeAction* one = m_pOne->reverse();
    SGFiniteTimeAction* two = m_pTwo->reverse();
    if (!one || !two) {
        return nullptr;
    }
    // Both parts ran over the same span, so they keep their places. A shorter action was padded at
    // its end, and its reversed sequence therefore waits first.
    return createWithTwoActions(one, two);
}

// ---------------------------------------------------------------------------------------------
// SGRepeat

SGRepeat::~SGRepeat()
{
    SG_SAFE_RELEASE(m_pInnerAction);
}

SGRepeat* SGRepeat::create(SGFiniteTimeAction* action, unsigned int times)
{
    SGRepeat* repeat = new SGRepeat();
    repeat->initWithAction(action, times);
    repeat->autorelease();
    return repeat;
}

bool SGRepeat::initWithAction(SGFiniteTimeAction* action, unsigned int times)
{
    // A 2 s action repeated 3 times lasts 6 s, so each run takes a third of the time fraction.
    initWithDuration(action->getDuration() * static_cast<float>(times));
    m_uTimes = times;
    action->retain();
    SG_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = action;
    m_bActionInstant = isInstant(action);
    m_uTotal = 0;
    return true;
}

SGObject* SGRepeat::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGRepeat, SGActionInterval>(this, zone, [this](SGRepeat* copy) {
        // The clone is made from the inner action alone; the number of completed runs starts at 0
        // in the copy.
        copy->initWithAction(autoreleasedCopy(m_pInnerAction), m_uTimes);
    });
}

// The fraction at which a run begins, counting from 0: three runs of 2 s in 6 s begin at 0, 1/3
// and 2/3.
float SGRepeat::runStart(unsigned int runs) const
{
    // Formed like the repeat's own time fraction, so a boundary reached by exact frame times
    // compares equal to it.
    return static_cast<float>(runs) * m_pInnerAction->getDuration() / m_fDuration;
}

float SGRepeat::deadlineAfter(unsigned int runs) const
{
    // The last run of a timed action ends exactly at 1: a running sum of shares would land a
    // rounding step off and either miss the end or run the action once more.
    if (!m_bActionInstant && runs + 1 >= m_uTimes) {
        return 1.0f;
    }
    // Instant inner actions come here for their last run too, so they do not have to wait for the
    // fraction 1.
    return runStart(runs + 1);
}

float SGRepeat::localTime(float t) const
{
    // Measured from the start of the current run rather than wrapped with fmod, which would
    // snap to 0 when t lies a rounding step below a boundary.
    float share = m_pInnerAction->getDuration() / m_fDuration;
    // With three runs and one of them complete, t = 0.5 gives (0.5 - 1/3) / (1/3) = 0.5, halfway
    // through the second. A zero share would divide by zero and counts as the end.
    return share != 0.0f ? (t - runStart(m_uTotal)) / share : 1.0f;
}

void SGRepeat::startWithTarget(SGNode* target)
{
    // m_uTotal counts completed runs. It and the deadline are reset together, since localTime and
    // update need them to describe the same run.
    m_uTotal = 0;
    m_fNextDt = deadlineAfter(0);
    SGActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void SGRepeat::stop()
{
    m_pInnerAction->stop();
    SGActionInterval::stop();
}

void SGRepeat::update(float t)
{
    if (t < m_fNextDt) {
        m_pInnerAction->update(localTime(t));
        return;
    }

    // Complete every run whose end the time has passed, restarting the inner action each time.
    // An instant inner action has no share of the time, so all its runs happen here at once.
    while (t > m_fNextDt && m_uTotal < m_uTimes) {
        // One long frame can finish several runs. With three runs, a jump from 0 to t = 0.9 passes
        // the deadlines 1/3 and 2/3, leaving m_uTotal at 2 and the deadline at 1; the final update
        // below then puts the third run at 0.7.
        m_pInnerAction->update(1.0f);
        // Counted before deadlineAfter is called, which expects the number of completed runs.
        ++m_uTotal;
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_fNextDt = deadlineAfter(m_uTotal);
    }

    // The last run is complete when the repeat reaches its end.
    if (t >= 1.0f && m_uTotal < m_uTimes) {
        // The loop compares strictly, so at exactly t = 1 the last run, whose deadline is 1, is
        // not yet counted.
        ++m_uTotal;
    }

    // The loop has already done the instant runs; another update here would make the action act
    // once too often.
    if (m_bActionInstant) {
        return;
    }
    if (m_uTotal == m_uTimes) {
        // For a t above 1 the loop has completed the last run and started the inner action once
        // more. This update puts it back at its end before it is stopped.
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
    } else {
        m_pInnerAction->update(localTime(t));
    }
}

bool SGRepeat::isDone()
{
    // Goes by completed runs, not by elapsed time, so a repeat of 0 times is done from the start.
    return m_uTotal == m_uTimes;
}

SGRepeat* SGRepeat::reverse()
{
    SGFiniteTimeAction* inner = m_pInnerAction->reverse();
    // The runs are all alike, so reversing the inner action and keeping the count is enough.
    return inner ? create(inner, m_uTimes) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// SGRepeatForever

SGRepeatForever::~SGRepeatForever()
{
    SG_SAFE_RELEASE(m_pInnerAction);
}

SGRepeatForever* SGRepeatForever::create(SGActionInterval* action)
{
    SGRepeatForever* repeat = new SGRepeatForever();
    repeat->initWithAction(action);
    repeat->autorelease();
    return repeat;
}

bool SGRepeatForever::initWithAction(SGActionInterval* action)
{
    setInnerAction(action);
    return true;
}

void SGRepeatForever::setInnerAction(SGActionInterval* action)
{
    if (action == m_pInnerAction) {
        return;
    }
    // The new action is held before the old one is released, in case the old one keeps it alive.
    SG_SAFE_RETAIN(action);
    SG_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = action;
}

SGObject* SGRepeatForever::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGRepeatForever, SGActionInterval>(
        this, zone,
        [this](SGRepeatForever* copy) { copy->initWithAction(autoreleasedCopy(m_pInnerAction)); });
}

void SGRepeatForever::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void SGRepeatForever::step(float dt)
{
    // Uses step, so the inner action keeps its own clock. Containers drive their children through
    // update, so an endless repeat belongs directly on a node and not inside a sequence or spawn.
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Carry the time beyond the end of the finished run into the new one.
        float overshoot = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0.0f);
        // A 1 s action found at 1.25 s begins its next run with 0.25 s already played, which keeps
        // the loop from falling behind the clock.
        m_pInnerAction->step(overshoot);
    }
}

bool SGRepeatForever::isDone()
{
    // The action never ends by itself; it runs until it is stopped from outside.
    return false;
}

SGRepeatForever* SGRepeatForever::reverse()
{
    SGActionInterval* inner = m_pInnerAction->reverse();
    return inner ? create(inner) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// SGDelayTime

SGDelayTime* SGDelayTime::create(float duration)
{
    SGDelayTime* delay = new SGDelayTime();
    delay->initWithDuration(duration);
    delay->autorelease();
    return delay;
}

SGObject* SGDelayTime::copyWithZone(SGZone* zone)
{
    // The duration belongs to the interval base, so this class has nothing of its own to copy.
    return sgCopyActionWithZone<SGDelayTime, SGActionInterval>(this, zone, [](SGDelayTime*) {});
}

// The wait comes from the duration alone. That makes the class usable as padding in a spawn, since
// it never touches the target.
void SGDelayTime::update(float /*t*/) {}

SGDelayTime* SGDelayTime::reverse()
{
    // A wait is the same in both directions.
    return create(m_fDuration);
}

// ---------------------------------------------------------------------------------------------
// SGReverseTime

SGReverseTime::~SGReverseTime()
{
    SG_SAFE_RELEASE(m_pOther);
}

SGReverseTime* SGReverseTime::create(SGFiniteTimeAction* action)
{
    SGReverseTime* reverseTime = new SGReverseTime();
    reverseTime->initWithAction(action);
    reverseTime->autorelease();
    return reverseTime;
}

bool SGReverseTime::initWithAction(SGFiniteTimeAction* action)
{
    // The child's length is taken over unchanged, so both fractions cover the same span.
    initWithDuration(action->getDuration());
    action->retain();
    SG_SAFE_RELEASE(m_pOther);
    m_pOther = action;
    return true;
}

SGObject* SGReverseTime::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGReverseTime, SGActionInterval>(
        this, zone,
        [this](SGReverseTime* copy) { copy->initWithAction(autoreleasedCopy(m_pOther)); });
}

void SGReverseTime::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    m_pOther->startWithTarget(target);
}

void SGReverseTime::stop()
{
    m_pOther->stop();
    SGActionInterval::stop();
}

void SGReverseTime::update(float t)
{
    if (m_pOther) {
        // The child runs from its end to its start: t = 0.25 gives it 0.75, and t = 1 gives it 0.
        m_pOther->update(1.0f - t);
    }
}

void SGReverseTime::setAmplitudeRate(float rate)
{
    // Only intervals take an amplitude rate. For any other child, setting it has no effect and
    // reading it gives 0.
    if (auto* interval = dynamic_cast<SGActionInterval*>(m_pOther))
        interval->setAmplitudeRate(rate);
}

float SGReverseTime::getAmplitudeRate()
{
    auto* interval = dynamic_cast<SGActionInterval*>(m_pOther);
    return interval ? interval->getAmplitudeRate() : 0.0f;
}

SGActionInterval* SGReverseTime::reverse()
{
    // Reversing twice gives back the original motion. A clone is used so that the result and this
    // action do not share running state.
    SGFiniteTimeAction* other = autoreleasedCopy(m_pOther);
    if (SGActionInterval* interval = dynamic_cast<SGActionInterval*>(other)) {
        return interval;
    }
    // An instant action ignores the time, so running it reversed is running it.
    return create(other);
}

// ---------------------------------------------------------------------------------------------
// SGTargetedAction

SGTargetedAction::~SGTargetedAction()
{
    SG_SAFE_RELEASE(m_pForcedTarget);
    SG_SAFE_RELEASE(m_pAction);
}

SGTargetedAction* SGTargetedAction::create(SGNode* target, SGFiniteTimeAction* action)
{
    SGTargetedAction* targeted = new SGTargetedAction();
    targeted->initWithTarget(target, action);
    targeted->autorelease();
    return targeted;
}

bool SGTargetedAction::initWithTarget(SGNode* target, SGFiniteTimeAction* action)
{
    initWithDuration(action->getDuration());
    // The forced target need not be the node this action runs on, so the action holds its own
    // reference to keep it alive.
    SG_SAFE_RETAIN(target);
    SG_SAFE_RELEASE(m_pForcedTarget);
    m_pForcedTarget = target;
    action->retain();
    SG_SAFE_RELEASE(m_pAction);
    m_pAction = action;
    return true;
}

SGObject* SGTargetedAction::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGTargetedAction, SGActionInterval>(
        this, zone, [this](SGTargetedAction* copy) {
            // The inner action is cloned, but the node is shared: original and copy act on the
            // same one.
            copy->initWithTarget(m_pForcedTarget, autoreleasedCopy(m_pAction));
        });
}

void SGTargetedAction::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    // The wrapper stays bound to the node it was run on, while the inner action gets the forced
    // one. A sequence on one node can thus contain a step that moves another.
    m_pAction->startWithTarget(m_pForcedTarget);
}

void SGTargetedAction::stop()
{
    m_pAction->stop();
}

void SGTargetedAction::update(float t)
{
    m_pAction->update(t);
}

void SGTargetedAction::setForcedTarget(SGNode* target)
{
    if (target == m_pForcedTarget) {
        return;
    }
    SG_SAFE_RETAIN(target);
    SG_SAFE_RELEASE(m_pForcedTarget);
    // The inner action receives this node only in startWithTarget, so a change made during a run
    // takes effect at the next start.
    m_pForcedTarget = target;
}

} // namespace sg
