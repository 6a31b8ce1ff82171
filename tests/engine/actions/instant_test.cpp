/*
 * Runs actions that finish at once through a Stage, which steps them with the given frame times
 * and logs numbered frames and "done". Effects are read from the node itself, or from a Recorder
 * that notes which selector was called and whether its arguments were the expected ones. Several
 * tests end the Stage in an inner block before they look at retain counts or script events,
 * because its actions must be destroyed first. Mirroring is tested on a real sprite driven by the
 * Stage's manager.
 */
#include <algorithm>

#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/sprites/SGSprite.h"
#include "engine/base/SGScriptSupport.h"
#include "support/GLContext.h"
#include "tests/engine/actions/action_trace.h"

using namespace sg;
using trace::Log;
using trace::Stage;

namespace {

// Selector target that logs every call it receives.
class Recorder : public SGObject
{
public:
    void onCall() { log.push_back("call"); }
    // Each callback logs the outcome of its pointer comparison, so one comparison of the log
    // checks the order, the number and the arguments of the calls.
    void onNode(SGNode* node) { log.push_back(node == expectedNode ? "node" : "other node"); }
    void onData(SGNode* node, void* data)
    {
        log.push_back(node == expectedNode && data == expectedData ? "node+data" : "wrong");
    }
    void onObject(SGObject* object)
    {
        log.push_back(object == expectedObject ? "object" : "wrong");
    }

    Log log;
    // Borrowed pointers, compared but never dereferenced or retained. A test sets the ones it
    // needs before running; left at null, they would match only a null argument.
    SGNode* expectedNode = nullptr;
    void* expectedData = nullptr;
    SGObject* expectedObject = nullptr;
};

} // namespace

TEST(InstantActions, VisibilityActionsAndTheirReverses)
{
    // Every run starts from the visibility the previous one left, so each step has to change it:
    // hidden, shown, hidden, shown, then toggled twice.
    Stage stage;
    SGNode* node = stage.node;
    stage.run(SGHide::create(), {0.1f});
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(stage.log, (Log{"#1", "done"}));

    stage.run(SGHide::create()->reverse(), {0.1f});
    EXPECT_TRUE(node->isVisible());
    stage.run(SGShow::create()->reverse(), {0.1f});
    EXPECT_FALSE(node->isVisible());
    stage.run(SGShow::create(), {0.1f});
    EXPECT_TRUE(node->isVisible());

    SGToggleVisibility* toggle = SGToggleVisibility::create();
    stage.run(toggle, {0.1f});
    EXPECT_FALSE(node->isVisible());
    // The reverse of a toggle is another toggle.
    stage.run(toggle->reverse(), {0.1f});
    EXPECT_TRUE(node->isVisible());
}

TEST(InstantActions, PlaceSetsThePositionAndItsReverseIsACopy)
{
    Stage stage;
    SGPlace* place = SGPlace::create(SGPoint(3, -4));
    SGFiniteTimeAction* reverse = place->reverse();
    EXPECT_NE(reverse, place);
    stage.run(place, {0.1f});
    EXPECT_TRUE(stage.node->getPosition().equals(SGPoint(3, -4)));
    // Moves the node away again, so that the second match can only come from the reversed action.
    stage.node->setPosition(SGPoint(0, 0));
    stage.run(reverse, {0.1f});
    EXPECT_TRUE(stage.node->getPosition().equals(SGPoint(3, -4)));
}

TEST(InstantActions, RemoveSelfEndsTheSequenceAndWithCleanupEveryAction)
{
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        Stage stage;
        SGNode* parent = stage.makeNode();
        parent->addChild(stage.node);
        // A bystander action that outlasts the three frames. It shows whether the removal clears
        // only its own sequence or everything on the node.
        stage.node->runAction(stage.probe("B", 5));
        // The reverse of a removal still removes, so the sequence ends the same way as with the
        // plain action.
        SGAction* sequence = SGSequence::create(stage.probe("A", 1),
                                                SGRemoveSelf::create(cleanup)->reverse(), nullptr);

        stage.run(sequence, {0.5f, 0.5f, 0.5f});
        EXPECT_EQ(stage.node->getParent(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        // The first frame counts as 0, so the steps of 0.5 reach 0, 0.5 and 1 for A but only 0,
        // 0.1 and 0.2 for B, which lasts 5. B was added first and therefore logs before A in each
        // frame. Its start precedes "#1" because it was run before the Stage began stepping.
        Log expected{"B start", "#1",    "B 0", "A start", "A 0", "#2",
                     "B 0.1",   "A 0.5", "#3",  "B 0.2",   "A 1", "A stop"};
        // With cleanup B is dropped in the same frame, without a stop.
        if (cleanup) {
            expected.push_back("done");
        }
        EXPECT_EQ(stage.log, expected);
        // Without cleanup B is still running at the end, which is also why that log has no "done".
        EXPECT_EQ(stage.node->numberOfRunningActions(), cleanup ? 0u : 1u);
    }
}

TEST(InstantActions, CallActionsCallOnceWithTheirArguments)
{
    Recorder* recorder = new Recorder();
    SGObject* object = new SGObject();
    int data = 0;
    {
        Stage stage;
        recorder->expectedNode = stage.node;
        recorder->expectedData = &data;
        recorder->expectedObject = object;

        SGArray* calls = SGArray::create();
        calls->addObject(SGCallFunc::create(recorder, sg_callfunc_selector(Recorder::onCall)));
        calls->addObject(SGCallFuncN::create(recorder, sg_callfuncN_selector(Recorder::onNode)));
        calls->addObject(
            SGCallFuncND::create(recorder, sg_callfuncND_selector(Recorder::onData), &data));
        calls->addObject(
            SGCallFuncO::create(recorder, sg_callfuncO_selector(Recorder::onObject), object));
        // Each call action retains the selector target; the last one also its object.
        EXPECT_EQ(recorder->retainCount(), 5u);
        EXPECT_EQ(object->retainCount(), 2u);

        stage.run(SGSequence::create(calls), {0.1f, 0.1f});
        // Four calls in one sequence spread over two frames, yet each is made exactly once and in
        // order.
        EXPECT_EQ(recorder->log, (Log{"call", "node", "node+data", "object"}));
        EXPECT_EQ(stage.log, (Log{"#1", "#2", "done"}));
    }
    // The Stage is gone here, so every reference taken by the actions must have been given back.
    EXPECT_EQ(recorder->retainCount(), 1u);
    EXPECT_EQ(object->retainCount(), 1u);
    recorder->release();
    object->release();
}

TEST(InstantActions, CallAfterADelayRunsOnceTheDelayHasPassed)
{
    Recorder* recorder = new Recorder();
    {
        Stage stage;
        recorder->expectedNode = stage.node;
        SGAction* sequence = SGSequence::create(
            SGDelayTime::create(0.5f),
            SGCallFuncN::create(recorder, sg_callfuncN_selector(Recorder::onNode)), nullptr);
        // More frames than needed: the run stops at "done" after the third, so the last two steps
        // are not used.
        stage.run(sequence, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
        // Frame 1 drops its time; 0.5 s have passed after frame 3.
        EXPECT_EQ(stage.log, (Log{"#1", "#2", "#3", "done"}));
        EXPECT_EQ(recorder->log, (Log{"node"}));
    }
    recorder->release();
}

TEST(InstantActions, RepeatsAndSpawnsOfCallsCallTheRightNumberOfTimes)
{
    Recorder* recorder = new Recorder();
    // Builds a new action on every use, so the parts of a spawn are separate objects.
    auto call = [&] {
        return SGCallFunc::create(recorder, sg_callfunc_selector(Recorder::onCall));
    };
    struct Case
    {
        const char* name;
        SGAction* action;
        size_t calls;
    };
    {
        Stage stage;
        SGRepeat* three = SGRepeat::create(call(), 3);
        // The copy and the reverse are taken from the repeat before it runs, so they do not depend
        // on its progress. A spawn given a single call still counts as one call, so repeating it
        // twice yields 2.
        const Case cases[] = {
            {"repeat of 3", three, 3},
            {"copy of a repeat of 3", static_cast<SGAction*>(three->copy()->autorelease()), 3},
            {"reverse of a repeat of 3", three->reverse(), 3},
            {"repeat of 1", SGRepeat::create(call(), 1), 1},
            {"repeat of 0", SGRepeat::create(call(), 0), 0},
            {"spawn of two calls", SGSpawn::createWithTwoActions(call(), call()), 2},
            {"spawn of three calls", SGSpawn::create(call(), call(), call(), nullptr), 3},
            {"repeat of a spawn", SGRepeat::create(SGSpawn::create(call(), nullptr), 2), 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The recorder is shared by all cases, so the log is emptied to count each case on its
            // own.
            recorder->log.clear();
            stage.run(c.action, {0.1f, 0.1f, 0.1f});
            EXPECT_EQ(recorder->log.size(), c.calls);
        }
    }
    recorder->release();
}

TEST(InstantActions, CopiesOfCallActionsShareTheirTargetAndObject)
{
    Recorder* recorder = new Recorder();
    SGObject* object = new SGObject();
    recorder->expectedObject = object;
    SGCallFuncO* call = new SGCallFuncO();
    call->initWithTarget(recorder, sg_callfuncO_selector(Recorder::onObject), object);
    SGCallFuncO* copy = static_cast<SGCallFuncO*>(call->copy());
    // The test, the original and the copy hold one reference each, which makes 3 for both objects.
    EXPECT_EQ(object->retainCount(), 3u);
    EXPECT_EQ(recorder->retainCount(), 3u);
    // Called directly, without a Stage or a running node: the selector target and the object
    // stored in the copy are enough.
    copy->execute();
    EXPECT_EQ(recorder->log, (Log{"object"}));

    call->release();
    copy->release();
    EXPECT_EQ(object->retainCount(), 1u);
    EXPECT_EQ(recorder->retainCount(), 1u);
    object->release();
    recorder->release();
}

TEST(InstantActions, CallClassesShareOneTypeTag)
{
    // There is no Stage in this test, so it brings its own pool for the autoreleased target and
    // actions.
    SGPoolManager::sharedPoolManager()->push();
    SGObject* target = new SGObject();
    target->autorelease();
    // The selectors may be null because the actions are only asked for their tag and never run.
    TypeInfo* infos[] = {
        SGCallFuncN::create(target, nullptr),
        SGCallFuncND::create(target, nullptr, nullptr),
        SGCallFuncO::create(target, nullptr, nullptr),
    };
    for (TypeInfo* info : infos) {
        EXPECT_EQ(info->getClassTypeInfo(), 1868409374);
    }
    SGPoolManager::sharedPoolManager()->pop();
}

namespace {

// Stands in for a script binding to watch the call actions' hooks.
class ScriptWatcher : public SGScriptEngineProtocol
{
public:
    // The log is borrowed and must outlive the watcher, since removals are still written to it
    // when actions are destroyed.
    explicit ScriptWatcher(Log* log) : m_log(log) {}
    void removeScriptHandler(int handler) override
    {
        m_log->push_back("remove " + std::to_string(handler));
    }
    int executeCallFuncActionEvent(SGCallFunc* action, SGObject* node) override
    {
        // The suffix tells the two kinds of call apart: the node is null for a plain call and set
        // for one that passes its node.
        m_log->push_back("call " + std::to_string(action->getScriptHandler()) +
                         (node ? " with node" : ""));
        return 0;
    }
    // Adding 100 makes a copied handler recognisable: the copy of an action with handler 9 holds
    // 109.
    int reallocateScriptHandler(int handler) override { return handler + 100; }

private:
    Log* m_log;
};

} // namespace

TEST(InstantActions, ScriptHandlersReachAnInstalledEngineOnly)
{
    Log events;
    {
        Stage stage;
        // No engine is installed yet, so handler 7 must leave no trace, neither as a call nor as a
        // removal.
        stage.run(SGCallFunc::create(7), {0.1f});
    }
    SGScriptEngineManager::sharedManager()->setScriptEngine(new ScriptWatcher(&events));
    {
        Stage stage;
        stage.run(SGCallFunc::create(8), {0.1f});
        // Only the copy runs. The original is never executed, so handler 9 shows up among the
        // removals but not among the calls.
        SGCallFuncN* withNode = SGCallFuncN::create(9);
        stage.run(static_cast<SGAction*>(withNode->copy()->autorelease()), {0.1f});
    }
    // The engine is taken out only after the Stage has ended; earlier, the actions destroyed with
    // the Stage would have no engine to report their handlers to.
    SGScriptEngineManager::sharedManager()->removeScriptEngine();

    // Calls in order; each destroyed action then gives its handler back.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(Log(events.begin(), events.begin() + 2), (Log{"call 8", "call 109 with node"}));
    Log removals(events.begin() + 2, events.end());
    // The order in which actions are destroyed is left open, so the removals are sorted. They sort
    // as text, which puts "109" before "8".
    std::sort(removals.begin(), removals.end());
    EXPECT_EQ(removals, (Log{"remove 109", "remove 8", "remove 9"}));
}

// A sprite needs GL for its shader program.
class FlipActions : public pibo::test::GLTest
{};

TEST_F(FlipActions, MirrorASpriteAndTheirReversesUndoIt)
{
    Stage stage;
    SGSprite* sprite = SGSprite::create();
    ASSERT_NE(sprite, nullptr);
    // Must come before runAction(), so that the sprite's actions land in the manager this test
    // updates.
    sprite->setActionManager(stage.manager);
    struct Case
    {
        SGFiniteTimeAction* action;
        bool flipX;
        bool flipY;
    };
    SGFlipX* flipX = SGFlipX::create(true);
    SGFlipY* flipY = SGFlipY::create(true);
    // The steps build on each other, each row giving both mirror states after it. The copied flip
    // repeats a state already set, so nothing changes there and only the last reverse clears
    // flipY.
    const Case steps[] = {
        {flipX, true, false},
        {flipY, true, true},
        {flipX->reverse(), false, true},
        {static_cast<SGFiniteTimeAction*>(flipY->copy()->autorelease()), false, true},
        {flipY->reverse(), false, false},
    };
    for (const Case& c : steps) {
        sprite->runAction(c.action);
        // The sprite never enters a scene here, so its actions are resumed explicitly before the
        // manager steps them.
        stage.manager->resumeTarget(sprite);
        stage.manager->update(0.1f);
        // One update is enough for an instant action to finish and be removed.
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
        EXPECT_EQ(sprite->isFlipX(), c.flipX);
        EXPECT_EQ(sprite->isFlipY(), c.flipY);
    }
    // A plain node is no sprite: nothing to mirror.
    stage.run(SGFlipX::create(true), {0.1f});
    EXPECT_EQ(stage.log, (Log{"#1", "done"}));
}
