/*
 * Checks in what order composed actions start, update and stop the actions inside them, by
 * comparing whole logs. A table entry builds an action out of probes on a fresh stage, the stage
 * drives it frame by frame, and the log must match entry for entry. Later tests cover durations,
 * refused input, run counts, copies, targets and positions. The stage must exist before the
 * actions, since it opens the autorelease scope that holds them and owns the log they write to.
 */
#include <algorithm>
#include <cfloat>
#include <functional>

#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/base/SGArray.h"
#include "tests/engine/actions/action_trace.h"

using namespace sg;
using trace::Log;

namespace {

using trace::Stage;

// One scripted run. The tables of these are static, so they hold builders instead of actions; an
// action is made only once a stage is there to hold it.
struct TraceCase
{
    const char* name;
    std::function<SGAction*(Stage&)> build;
    // An upper limit, since a run ends at the first frame that leaves the node without actions.
    // Spare frames let a late finish show as an extra "#k".
    std::vector<float> frames;
    // Entries ahead of "#1" come from runAction, before any time passes. A sequence logs nothing
    // there because it starts its parts from its updates, while a repeat starts its inner action
    // at once.
    Log expected;
};

// A caller of the argument-list form; the arguments are read as action base pointers.
SGSequence* sequenceOfVariableList(SGFiniteTimeAction* first, ...)
{
    // The list carries no count, so a null pointer ends it. Arguments passed through the ellipsis
    // are not converted to the base class, so the caller has to hand over base pointers, the
    // closing null included.
    va_list args;
    va_start(args, first);
    SGSequence* sequence = SGSequence::createWithVariableList(first, args);
    va_end(args);
    return sequence;
}

// Each case runs on a stage of its own so the logs do not mix.
void runCases(const TraceCase* begin, const TraceCase* end)
{
    for (const TraceCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        Stage stage;
        EXPECT_EQ(stage.run(c->build(stage), c->frames), c->expected);
    }
}

} // namespace

// The first update passes 0 whatever its frame time and later frames add up, so a 1 second action
// fed 0.5 ends on the third frame. A sequence splits its total at the first part's share. With
// durations -1 and 2 the total is 1 and the split -1, so t = 0 is already past it and the second
// part gets (0 + 1) / (1 + 1) = 0.5, then 0.75 and 1.
static const TraceCase kSequenceCases[] = {
    {"move then call: the call runs once, on the frame the move ends",
     [](Stage& t) { return SGSequence::createWithTwoActions(t.probe("A", 1), t.instant("I")); },
     {0.5f, 0.5f, 0.5f},
     {"#1", "A start", "A 0", "#2", "A 0.5", "#3", "A 1", "A stop", "I start", "I run", "I stop",
      "done"}},
    {"one long frame runs every skipped action completely, in order",
     [](Stage& t) {
         return SGSequence::create(t.probe("A", 1), t.probe("B", 1), t.probe("C", 1), nullptr);
     },
     {0.1f, 3.0f},
     {"#1", "A start", "A 0", "#2", "A 1", "A stop", "B start", "B 1", "B stop", "C start", "C 1",
      "C stop", "done"}},
    {"the array form nests to the left like the list form",
     [](Stage& t) {
         SGArray* actions = SGArray::create();
         actions->addObject(t.probe("A", 1));
         actions->addObject(t.probe("B", 1));
         actions->addObject(t.probe("C", 1));
         return SGSequence::create(actions);
     },
     {0.1f, 3.0f},
     {"#1", "A start", "A 0", "#2", "A 1", "A stop", "B start", "B 1", "B stop", "C start", "C 1",
      "C stop", "done"}},
    {"a started argument list nests the same way",
     [](Stage& t) {
         SGFiniteTimeAction* b = t.probe("B", 1);
         SGFiniteTimeAction* c = t.probe("C", 1);
         return sequenceOfVariableList(t.probe("A", 1), b, c,
                                       static_cast<SGFiniteTimeAction*>(nullptr));
     },
     {0.1f, 3.0f},
     {"#1", "A start", "A 0", "#2", "A 1", "A stop", "B start", "B 1", "B stop", "C start", "C 1",
      "C stop", "done"}},
    {"an instant first action runs on the very first update",
     [](Stage& t) { return SGSequence::createWithTwoActions(t.instant("I"), t.probe("A", 1)); },
     {0.5f, 0.5f, 0.5f},
     {"#1", "I start", "I run", "I stop", "A start", "A 0", "#2", "A 0.5", "#3", "A 1", "A stop",
      "done"}},
    {"a zero-duration first action gets 0, then 1 when time passes",
     [](Stage& t) { return SGSequence::createWithTwoActions(t.probe("A", 0), t.probe("B", 2)); },
     {1, 1, 1},
     {"#1", "A start", "A 0", "#2", "A 1", "A stop", "B start", "B 0.5", "#3", "B 1", "B stop",
      "done"}},
    {"a negative first duration is skipped and the second runs on the whole sum",
     [](Stage& t) { return SGSequence::createWithTwoActions(t.probe("A", -1), t.probe("B", 2)); },
     {0.5f, 0.5f, 0.5f},
     {"#1", "A start", "A 1", "A stop", "B start", "B 0.5", "#2", "B 0.75", "#3", "B 1", "B stop",
      "done"}},
    {"a negative total is done on its first frame",
     [](Stage& t) { return SGSequence::createWithTwoActions(t.probe("A", -1), t.probe("B", -1)); },
     {0.5f, 0.5f},
     {"#1", "A start", "A 0", "A stop", "done"}},
    {"reverse plays the reversed second action first",
     [](Stage& t) {
         return SGSequence::createWithTwoActions(t.probe("A", 1), t.probe("B", 1))->reverse();
     },
     {0.5f, 1.0f, 1.0f},
     {"#1", "B' start", "B' 0", "#2", "B' 1", "B' stop", "A' start", "A' 0", "#3", "A' 1",
      "A' stop", "done"}},
    {"time running backwards through a sequence steps back into the first action",
     [](Stage& t) {
         // The sequence receives 1 - t, here 1, 0.75, 0.5, 0.25 and 0. The opening 1 has to
         // complete A before B can be shown at its end. At 0.25 the split is crossed backwards: B
         // is set to 0 and stopped, then A starts again at 0.25 / 0.5 = 0.5.
         return SGReverseTime::create(
             SGSequence::createWithTwoActions(t.probe("A", 1), t.probe("B", 1)));
     },
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     {"#1", "A start", "A 1", "A stop", "B start", "B 1", "#2", "B 0.5", "#3", "B 0", "#4", "B 0",
      "B stop", "A start", "A 0.5", "#5", "A 0", "A stop", "done"}},
};

static const TraceCase kSpawnCases[] = {
    {"the shorter action runs first and then waits",
     [](Stage& t) { return SGSpawn::createWithTwoActions(t.probe("A", 2), t.probe("B", 1)); },
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     {"A start", "#1", "A 0", "B start", "B 0", "#2", "A 0.25", "B 0.5", "#3", "A 0.5", "B 1",
      "B stop", "#4", "A 0.75", "#5", "A 1", "A stop", "done"}},
    {"its reverse waits first",
     [](Stage& t) {
         // The padded part is reversed as a whole, so its delay moves to the front and B' starts
         // at t = 0.5.
         return SGSpawn::createWithTwoActions(t.probe("A", 2), t.probe("B", 1))->reverse();
     },
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     {"A' start", "#1", "A' 0", "#2", "A' 0.25", "#3", "A' 0.5", "B' start", "B' 0", "#4",
      "A' 0.75", "B' 0.5", "#5", "A' 1", "B' 1", "A' stop", "B' stop", "done"}},
    {"instant actions run once each, not at both ends",
     [](Stage& t) { return SGSpawn::createWithTwoActions(t.instant("I"), t.instant("J")); },
     {0.5f, 0.5f, 0.5f},
     {"I start", "J start", "#1", "I run", "J run", "#2", "I stop", "J stop", "done"}},
    {"a lone instant action paired with an empty one runs once",
     [](Stage& t) { return SGSpawn::create(t.instant("I"), nullptr); },
     {0.5f, 0.5f, 0.5f},
     {"I start", "#1", "I run", "#2", "I stop", "done"}},
    {"a spawn of instants inside a sequence runs them once",
     [](Stage& t) {
         return SGSequence::createWithTwoActions(
             SGSpawn::createWithTwoActions(t.instant("I"), t.instant("J")), t.probe("A", 2));
     },
     {1, 1, 1},
     {"#1", "I start", "J start", "I run", "J run", "#2", "I stop", "J stop", "A start", "A 0.5",
      "#3", "A 1", "A stop", "done"}},
};

// A new run starts only once time has gone past a boundary. In the first case frame 3 ends exactly
// on it and logs "A 1"; frame 4 logs "A 1" again, completes the run, restarts A and goes on to
// 0.5. The double "A stop" is the last run's stop and then the repeat's own. Repeat forever
// carries 1.2 - 1 = 0.2 into its next run and logs no stop in between.
static const TraceCase kRepeatCases[] = {
    {"each run boundary completes the run and restarts the action",
     [](Stage& t) { return SGRepeat::create(t.probe("A", 1), 3); },
     {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
     {"A start", "#1",      "A 0",     "#2",    "A 0.5", "#3",     "A 1",    "#4",
      "A 1",     "A stop",  "A start", "A 0.5", "#5",    "A 1",    "#6",     "A 1",
      "A stop",  "A start", "A 0.5",   "#7",    "A 1",   "A stop", "A stop", "done"}},
    {"a frame across several boundaries completes each run",
     [](Stage& t) { return SGRepeat::create(t.probe("A", 1), 3); },
     {0.1f, 2.5f, 1.0f},
     {"A start", "#1", "A 0", "#2", "A 1", "A stop", "A start", "A 1", "A stop", "A start", "A 0.5",
      "#3", "A 1", "A stop", "A stop", "done"}},
    {"an instant action runs exactly the count, on the second frame",
     [](Stage& t) { return SGRepeat::create(t.instant("I"), 3); },
     {0.5f, 0.5f, 0.5f},
     {"I start", "#1", "#2", "I run", "I stop", "I start", "I run", "I stop", "I start", "I run",
      "I stop", "I start", "I stop", "done"}},
    {"an instant action repeated once runs once",
     [](Stage& t) { return SGRepeat::create(t.instant("I"), 1); },
     {0.5f, 0.5f, 0.5f},
     {"I start", "#1", "#2", "I run", "I stop", "I start", "I stop", "done"}},
    {"repeating the reverse of an instant repeat keeps the count",
     [](Stage& t) { return SGRepeat::create(t.instant("I"), 2)->reverse(); },
     {0.5f, 0.5f},
     {"I start", "#1", "#2", "I run", "I stop", "I start", "I run", "I stop", "I start", "I stop",
      "done"}},
    {"a count of 0 is done after one frame",
     [](Stage& t) { return SGRepeat::create(t.probe("A", 1), 0); },
     {0.5f, 0.5f},
     {"A start", "#1", "A 0", "A stop", "done"}},
    {"repeat forever carries each run's overshoot into the next",
     [](Stage& t) { return SGRepeatForever::create(t.probe("A", 1)); },
     {0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
     {"A start", "#1", "A 0", "#2", "A 0.4", "#3", "A 0.8", "#4", "A 1", "A start", "A 0", "A 0.2",
      "#5", "A 0.6"}},
    {"reverse time runs an action from its end to its start",
     [](Stage& t) { return SGReverseTime::create(t.probe("A", 1)); },
     {0.5f, 0.5f, 0.5f},
     {"A start", "#1", "A 1", "#2", "A 0.5", "#3", "A 0", "A stop", "done"}},
    {"a delay only waits",
     [](Stage& t) {
         return SGSequence::createWithTwoActions(SGDelayTime::create(1), t.instant("I"));
     },
     {0.5f, 0.5f, 0.5f},
     {"#1", "#2", "#3", "I start", "I run", "I stop", "done"}},
};

TEST(CompositionTraces, Sequences)
{
    runCases(std::begin(kSequenceCases), std::end(kSequenceCases));
}

TEST(CompositionTraces, Spawns)
{
    runCases(std::begin(kSpawnCases), std::end(kSpawnCases));
}

TEST(CompositionTraces, RepeatsDelaysAndReverseTime)
{
    runCases(std::begin(kRepeatCases), std::end(kRepeatCases));
}

TEST(Compositions, ListAndArrayFormsRefuseNothingToRun)
{
    Stage stage;
    EXPECT_EQ(SGSequence::create(static_cast<SGFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(SGSpawn::create(static_cast<SGFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(SGSequence::create(SGArray::create()), nullptr);
    EXPECT_EQ(SGSpawn::create(SGArray::create()), nullptr);

    // A lone action is paired with an empty one and keeps its own duration.
    SGSequence* lone = SGSequence::create(stage.probe("A", 2), nullptr);
    EXPECT_FLOAT_EQ(lone->getDuration(), 2.0f);
    EXPECT_EQ(stage.run(lone, {1, 1, 1}),
              (Log{"#1", "A start", "A 0", "#2", "A 0.5", "#3", "A 1", "A stop", "done"}));

    EXPECT_FLOAT_EQ(
        SGSpawn::createWithTwoActions(stage.probe("B", 2), stage.probe("C", 1))->getDuration(),
        2.0f);
    EXPECT_FLOAT_EQ(SGRepeat::create(stage.probe("D", 0.5f), 3)->getDuration(), 1.5f);
    // An instant adds no time, so the product is 0 and a single FLT_EPSILON replaces it, which
    // keeps the duration above zero.
    EXPECT_FLOAT_EQ(SGRepeat::create(stage.instant("E"), 3)->getDuration(), FLT_EPSILON);
}

// Counts whose summed run shares land a rounding step above or below 1 must still end with
// exactly one final update of 1 and the right number of runs.
TEST(Compositions, RepeatEndsExactlyOnceWhateverTheCount)
{
    for (unsigned int times : {3u, 7u, 10u, 12u, 25u}) {
        SCOPED_TRACE(times);
        Stage stage;
        SGRepeat* repeat = SGRepeat::create(stage.probe("A", 1), times);
        repeat->retain();
        // The first update gives 0 and a run then takes two half-second frames, so the end falls
        // on frame 2 * times + 1, which is "#7" for 3 runs. Two spare frames make a late finish
        // visible.
        std::vector<float> frames(2 * times + 3, 0.5f);
        const Log& got = stage.run(repeat, frames);

        ASSERT_EQ(got.back(), "done");
        EXPECT_EQ(std::count(got.begin(), got.end(), "#" + std::to_string(2 * times + 1)), 1);
        EXPECT_EQ(std::count(got.begin(), got.end(), "#" + std::to_string(2 * times + 2)), 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), "A start"), static_cast<long>(times));
        EXPECT_EQ(repeat->getTotal(), times);
        // The last frame completes the last run once; the repeat's own stop follows.
        Log tail(got.end() - 4, got.end());
        EXPECT_EQ(tail, (Log{"A 1", "A stop", "A stop", "done"}));
        // With half-run frames the action only sees the middle or the end of a run after its
        // very first update.
        for (const std::string& entry : got) {
            if (entry.rfind("A ", 0) == 0 && entry != "A start" && entry != "A stop") {
                EXPECT_TRUE(entry == "A 0" || entry == "A 0.5" || entry == "A 1") << entry;
            }
        }
        // Later runs never show 0, because the frame that crosses a boundary carries on to 0.5 of
        // the new run right after starting it.
        EXPECT_EQ(std::count(got.begin(), got.end(), "A 0"), 1);
        repeat->release();
    }
}

TEST(Compositions, CopiesRunLikeTheirSources)
{
    using Builder = SGFiniteTimeAction* (*)(Stage&);
    // The return type is spelled out because a lambda converts to a function pointer only when the
    // return types match; deduced ones would differ between entries.
    const Builder builders[] = {
        [](Stage& t) -> SGFiniteTimeAction* {
            return SGSequence::createWithTwoActions(t.probe("A", 1), t.instant("I"));
        },
        [](Stage& t) -> SGFiniteTimeAction* {
            return SGSpawn::createWithTwoActions(t.probe("A", 2), t.probe("B", 1));
        },
        [](Stage& t) -> SGFiniteTimeAction* { return SGRepeat::create(t.instant("I"), 3); },
        [](Stage& t) -> SGFiniteTimeAction* { return SGRepeat::create(t.probe("A", 1), 2); },
        [](Stage& t) -> SGFiniteTimeAction* { return SGReverseTime::create(t.probe("A", 1)); },
        [](Stage&) -> SGFiniteTimeAction* { return SGDelayTime::create(1); },
    };
    const std::vector<float> frames(6, 0.5f);
    for (size_t i = 0; i < std::size(builders); ++i) {
        SCOPED_TRACE(i);
        Stage original;
        Log expected = original.run(builders[i](original), frames);

        Stage copied;
        SGFiniteTimeAction* source = builders[i](copied);
        source->setTag(4);
        // Only the copy is run. A copied probe keeps its source's name and log pointer, so its
        // entries land in this stage's log. The caller owns the copy, hence the autorelease that
        // follows.
        SGFiniteTimeAction* copy = static_cast<SGFiniteTimeAction*>(source->copy());
        copy->autorelease();
        EXPECT_EQ(copy->getTag(), 4);
        EXPECT_FLOAT_EQ(copy->getDuration(), source->getDuration());
        EXPECT_EQ(copied.run(copy, frames), expected);
    }
}

TEST(Compositions, TargetedActionDrivesItsForcedTarget)
{
    Stage stage;
    SGNode* other = stage.makeNode();
    trace::Probe* inner = stage.probe("A", 1);
    SGTargetedAction* targeted = SGTargetedAction::create(other, inner);
    // Held so that its target can still be read after the manager has dropped the finished action.
    targeted->retain();
    EXPECT_EQ(targeted->getForcedTarget(), other);
    EXPECT_EQ(targeted->reverse(), nullptr);

    EXPECT_EQ(stage.run(targeted, {0.5f}), (Log{"A start", "#1", "A 0"}));
    EXPECT_EQ(inner->getTarget(), other);
    EXPECT_EQ(targeted->getTarget(), stage.node);

    // Updating the manager directly adds no "#k" or "done" entries, so the probe's stop stays last
    // in the log.
    stage.manager->update(0.5f);
    stage.manager->update(0.5f);
    EXPECT_EQ(stage.node->numberOfRunningActions(), 0u);
    EXPECT_EQ(stage.log.back(), "A stop");
    EXPECT_EQ(inner->getTarget(), nullptr);
    // Its own stop leaves the node it ran on in place.
    EXPECT_EQ(targeted->getTarget(), stage.node);
    targeted->release();
}

TEST(Compositions, RemovingARepeatForeverDoesNotStopItsInnerAction)
{
    Stage stage;
    SGRepeatForever* forever = SGRepeatForever::create(stage.probe("A", 1));
    stage.run(forever, {0.5f, 0.5f});
    EXPECT_FALSE(forever->isDone());
    stage.node->stopAction(forever);
    // One more update shows that nothing runs after the removal. The log has no "A stop" either,
    // so an inner action cannot rely on its stop for cleanup here.
    stage.manager->update(0.5f);
    EXPECT_EQ(stage.log, (Log{"A start", "#1", "A 0", "#2", "A 0.5"}));
}

TEST(Compositions, ReverseTimeOfAMoveStartsAtItsEndAndReturns)
{
    Stage stage;
    stage.node->setPosition(SGPoint(5, 5));
    SGReverseTime* back = SGReverseTime::create(SGMoveBy::create(1, SGPoint(10, 0)));
    // The first update hands the move 1 instead of 0, so the node jumps from x = 5 to 5 + 10 = 15
    // at once. The next two updates pass 0.5 and 0, giving 10 and 5.
    stage.run(back, {0.5f});
    EXPECT_FLOAT_EQ(stage.node->getPosition().x, 15);
    stage.manager->update(0.5f);
    EXPECT_FLOAT_EQ(stage.node->getPosition().x, 10);
    stage.manager->update(0.5f);
    EXPECT_FLOAT_EQ(stage.node->getPosition().x, 5);
    EXPECT_FLOAT_EQ(stage.node->getPosition().y, 5);
    EXPECT_EQ(stage.node->numberOfRunningActions(), 0u);
}
