// Playing a layout's timelines: keyframe chains over time, base values put back, callbacks,
// sounds, chains, and timelines or values the layout does not hold.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "extensions/layout-reader/SGBActions.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "layout_test_support.h"
#include "support/GLContext.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// The root of the test layouts, which is also the resolver of callback names and the delegate told
// of completions. What reaches it is appended to one list, so tests can check order as well as
// number.
class CallbackRoot : public SGNode, public SGBSelectorResolver, public SGBAnimationManagerDelegate
{
public:
    SEL_MenuHandler onResolveSGBSGMenuItemSelector(SGObject*, const char*) override { return nullptr; }
    SEL_SGCallFuncN onResolveSGBSGCallFuncSelector(SGObject*, const char* name) override
    {
        // The cast turns a CallbackRoot method into the general selector type, so it may only be
        // called on a CallbackRoot.
        if (std::string(name) == "onMark")
            return static_cast<SEL_SGCallFuncN>(&CallbackRoot::onMark);
        return nullptr;
    }
    SEL_SGControlHandler onResolveSGBSGControlSelector(SGObject*, const char*) override
    {
        return nullptr;
    }
    void completedAnimationSequenceNamed(const char* name) override { events.push_back(std::string("done ") + name); }
    void onMark(SGNode*) { events.push_back("mark"); }
    void onDone() { events.push_back("callback"); }
    std::vector<std::string> events;
};

// Only the creation of the node differs from the plain node loader; properties such as rotation
// are still handled by the base class.
class CallbackRootLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(CallbackRootLoader);

protected:
    SGNode* createSGNode(SGNode*, SGBReader*) override { return sgCreate<CallbackRoot>(); }
};

// Easing 1 is even motion, with half the way done at half the time. The option matters only to
// easings that take one, such as 2 to 7.
layout::Keyframe key(float time, const Value& value, int easing = 1, float option = 0)
{
    layout::Keyframe k;
    k.time = time;
    k.value = value;
    k.easing = easing;
    k.easingOption = option;
    return k;
}

class TimelinePlayerTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // Registered before a test reads anything, so that a document naming CallbackRoot gets
        // this class.
        library->registerSGNodeLoader("CallbackRoot", CallbackRootLoader::loader());
    }
    void TearDown() override
    {
        // The root is null when the test started nothing, when the read failed, or when the test
        // has already let go of it.
        if (m_root) {
            // Leaving the stage and cleaning up stop the root's actions before the reference taken
            // in start() is given back.
            m_root->onExit();
            m_root->cleanup();
            m_root->release();
        }
        // The player is shared between tests and may capture a local variable of the test that set
        // it, so it must not outlast that test.
        SGBSoundEffect::setPlayer(nullptr);
        LayoutTest::TearDown();
    }

    // Reads the document and puts its root on stage, so its actions run.
    SGNode* start(const layout::Document& d)
    {
        // Keeps a reference in m_root for TearDown to release. A test that calls this more than
        // once must release the previous root first, or that reference is lost.
        m_root = read(d);
        if (m_root) {
            m_root->retain();
            m_root->onEnter();
            // The first step of an action only starts its clock.
            advance(0);
        }
        return m_root;
    }
    // Valid only after start() has returned a node, as neither the root nor the type of its user
    // object is checked.
    SGBAnimationManager* manager() { return static_cast<SGBAnimationManager*>(m_root->getUserObject()); }
    // Time moves in steps of 1/64 s, which a float holds exactly, so long runs gather no rounding
    // error. The request is rounded to whole steps: 0.45 s becomes 29 steps (0.453 s) and 0.1 s
    // becomes 6 (0.094 s). Zero still makes one update, which starts the clocks of new actions.
    void advance(float seconds)
    {
        SGActionManager* actions = SGDirector::sharedDirector()->getActionManager();
        const float step = 1.0f / 64;
        int steps = int(std::lround(seconds / step));
        if (steps == 0)
            actions->update(0);
        for (int i = 0; i < steps; ++i)
            actions->update(step);
    }

    SGNode* m_root = nullptr;
};

// A root with base rotation 7 and two timelines: "spin" (id 0) turns it through the given keys,
// and "rest" (id 1) has no keyframes at all. Tests should use keys other than 7, so that a base
// value put back can be told from a keyframe's.
layout::Document rotating(std::vector<layout::Keyframe> keys, float duration = 1.5f)
{
    layout::Node n = node("CallbackRoot", {prop(layout::Degrees, "rotation", Value::number(7))});
    n.timelines = {{0, {{"rotation", layout::Degrees, std::move(keys)}}}};
    layout::Document d = layouttest::document(n);
    d.sequences = {layout::Sequence{duration, "spin", 0, -1, {}, {}},
                   layout::Sequence{1, "rest", 1, -1, {}, {}}};
    return d;
}

} // namespace

TEST_F(TimelinePlayerTest, KeyframeChainSetsTheFirstValueWaitsThenTurns)
{
    // The segment between the keys runs from 0.5 s to 1.5 s, so the checks below fall at its
    // start, its middle and its end.
    layout::Document d = rotating({key(0.5f, Value::number(0)), key(1.5f, Value::number(90))});
    d.autoPlaySequenceId = 0;
    SGNode* root = start(d);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getRotation(), 0) << "the first keyframe is set at once";
    advance(0.5f);
    EXPECT_NEAR(root->getRotation(), 0, 0.01) << "nothing happens before the second keyframe's segment";
    advance(0.5f);
    // One step of this segment is 90/64, about 1.4 degrees. The tolerance of 2 allows for the one
    // step that a segment can spend on starting.
    EXPECT_NEAR(root->getRotation(), 45, 2);
    advance(0.5f);
    EXPECT_NEAR(root->getRotation(), 90, 0.01);
}

TEST_F(TimelinePlayerTest, TweenDurationEasesIntoTheFirstValueAndDelaysTheRest)
{
    // No auto-play id is set, so the rotation is still the base 7 when the tween begins.
    SGNode* root = start(rotating({key(0.5f, Value::number(0)), key(1.5f, Value::number(90))}));
    ASSERT_NE(root, nullptr);
    auto* target = static_cast<CallbackRoot*>(root);
    manager()->setDelegate(target);
    manager()->runAnimationsForSequenceIdTweenDuration(0, 0.25f);
    // Spends the first update of the new actions on starting their clocks, so the times below
    // count from zero.
    advance(0);
    EXPECT_FLOAT_EQ(root->getRotation(), 7) << "it starts from the value it has";
    advance(0.125f);
    // Halfway through the 0.25 s tween from 7 to 0.
    EXPECT_NEAR(root->getRotation(), 3.5, 0.3);
    advance(0.125f);
    EXPECT_NEAR(root->getRotation(), 0, 0.01);
    advance(0.5f);
    // 0.125 + 0.125 + 0.5 = 0.75 s have passed: the first key's 0.5 s plus the tween's 0.25 s. The
    // turn to 90 begins only now and reaches its middle at 1.25 s.
    EXPECT_NEAR(root->getRotation(), 0, 0.01) << "the chain waits 0.75 s in all";
    advance(0.5f);
    EXPECT_NEAR(root->getRotation(), 45, 2);
    // The end is due at 1.5 + 0.25 = 1.75 s. These 29 steps lead to about 1.70 s, just before it,
    // and the next 6 to about 1.80 s, just after.
    advance(0.45f);
    EXPECT_TRUE(target->events.empty());
    advance(0.1f);
    EXPECT_EQ(target->events, std::vector<std::string>{"done spin"}) << "after duration + tween";
    EXPECT_NEAR(root->getRotation(), 90, 0.01);
    // The delegate is the root itself, so the manager should not point to it any more when
    // TearDown takes the root down.
    manager()->setDelegate(nullptr);
}

TEST_F(TimelinePlayerTest, CompletionTellsTheDelegateAndStartsTheChainedTimeline)
{
    layout::Document d = rotating({key(0, Value::number(0)), key(1, Value::number(90))}, 1);
    // Timeline 0 names itself as the next one, so it starts again whenever it completes.
    d.sequences[0].chainedId = 0;
    SGNode* root = start(d);
    ASSERT_NE(root, nullptr);
    auto* target = static_cast<CallbackRoot*>(root);
    manager()->setDelegate(target);
    manager()->runAnimationsForSequenceNamed("spin");
    // Two runs of 1 s end within this time and the third is under way. The 0.6 s left over absorbs
    // the steps that restarts spend on starting their clocks.
    advance(2.6f);
    EXPECT_EQ(target->events, (std::vector<std::string>{"done spin", "done spin"}));
    EXPECT_STREQ(manager()->getRunningSequenceName(), "spin") << "it loops on itself";
    EXPECT_EQ(manager()->getLastCompletedSequenceName(), "spin");
    manager()->setDelegate(nullptr);
}

TEST_F(TimelinePlayerTest, AnotherTimelinePutsBackTheBaseValues)
{
    SGNode* root = start(rotating({key(0, Value::number(30)), key(1, Value::number(90))}));
    ASSERT_NE(root, nullptr);
    manager()->runAnimationsForSequenceNamed("spin");
    advance(0.5f);
    EXPECT_GT(root->getRotation(), 30);
    // "rest" has no rotation keyframes, so the property goes back to its base value. The check
    // follows without an advance, because the value is put back in the call itself.
    manager()->runAnimationsForSequenceNamed("rest");
    EXPECT_FLOAT_EQ(root->getRotation(), 7) << "the value it was read with";
}

TEST_F(TimelinePlayerTest, InstantEasingJumpsToTheSegmentsEnd)
{
    // The easing of a segment is taken from the key that begins it, so the 0 on the first key
    // governs the whole way to 90.
    SGNode* root = start(rotating({key(0, Value::number(0), 0), key(1, Value::number(90))}));
    manager()->runAnimationsForSequenceNamed("spin");
    // A single step is enough, although the segment is 1 s long: easing 0 does not wait for the
    // second key's time.
    advance(1.0f / 64);
    EXPECT_FLOAT_EQ(root->getRotation(), 90);
}

TEST_F(TimelinePlayerTest, TimelinesAndValuesTheLayoutDoesNotHoldAreLoggedAndSkipped)
{
    layout::Node n = node("CallbackRoot", {prop(layout::Degrees, "rotation", Value::number(7)),
                                           prop(layout::Byte, "opacity", Value::byte(9))});
    // A byte where an angle belongs, and a position without the base value it is placed by.
    n.timelines = {{0, {{"rotation", layout::Byte, {key(0, Value::byte(40)), key(1, Value::byte(50))}},
                        {"position", layout::Position, {key(0, Value::point(1, 2)), key(1, Value::point(3, 4))}}}}};
    layout::Document d = layouttest::document(n);
    d.sequences = {layout::Sequence{1, "bad", 0, -1, {}, {}}};
    SGNode* root = start(d);
    ASSERT_NE(root, nullptr);

    // The messages are read from standard output. Google Test allows one capture at a time, so
    // this one is closed before the timeline "bad" gets its own.
    testing::internal::CaptureStdout();
    manager()->runAnimationsForSequenceIdTweenDuration(5, 0);
    manager()->runAnimationsForSequenceNamed("missing");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SGBReader: No timeline with id 5"), std::string::npos) << log;
    EXPECT_NE(log.find("SGBReader: No timeline named missing"), std::string::npos) << log;
    // A failed lookup, by id or by name, must leave the manager as it was, with nothing running.
    EXPECT_EQ(manager()->getRunningSequenceName(), nullptr);

    testing::internal::CaptureStdout();
    manager()->runAnimationsForSequenceNamed("bad");
    // Runs past the 1 s timeline, so that neither the start nor the second keys can move a
    // property that was to be skipped.
    advance(1.5f);
    log = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(root->getRotation(), 7);
    EXPECT_EQ(root->getPosition().x, 0);
    EXPECT_NE(log.find("Value of the wrong kind for property: rotation"), std::string::npos) << log;
    EXPECT_NE(log.find("No base value for property: position"), std::string::npos) << log;
}

TEST_F(TimelinePlayerTest, CallbackAndSoundKeyframesRunAtTheirTimes)
{
    std::vector<std::string> sounds;
    // Replaces playback with a list of file names. The lambda holds a reference to the local list,
    // which is why TearDown takes the player away.
    SGBSoundEffect::setPlayer([&sounds](const std::string& file) { sounds.push_back(file); });
    layout::Document d = layouttest::document(node("CallbackRoot"));
    d.sequences = {layout::Sequence{2, "marks", 0, -1,
                                    {{1, "onMark", 1}, {1, "onMark", 1}, {1.5f, "unknown", 1}, {1.5f, "onMark", 7}},
                                    {{0.5f, "click.wav", 1, 0, 1}}}};
    SGNode* root = start(d);
    ASSERT_NE(root, nullptr);
    auto* target = static_cast<CallbackRoot*>(root);
    manager()->runAnimationsForSequenceNamed("marks");
    // 0.75 s lies between the sound at 0.5 s and the first callbacks at 1 s, so just the sound may
    // have happened.
    advance(0.75f);
    EXPECT_EQ(sounds, std::vector<std::string>{"click.wav"});
    EXPECT_TRUE(target->events.empty());
    advance(0.5f);
    EXPECT_EQ(target->events, (std::vector<std::string>{"mark", "mark"}))
        << "two keyframes at one time call twice; unresolved ones and other targets nothing";
}

namespace {

// The x and y targets differ (scale 3 and 2, skew 20 and 10), as do the colour channels, so
// swapped components would show. Skew and colour have no base value here and play all the same,
// unlike a position, which is placed by its base.
layout::Document looking()
{
    layout::Node n = node("SGSprite", {prop(layout::ScaleLock, "scale", Value::scaleLock(1, 1)),
                                       prop(layout::SpriteFrame, "displayFrame",
                                            Value::spriteFrame("cells.plist", "red.png"))});
    n.timelines = {{0,
                    {{"scale", layout::ScaleLock, {key(0, Value::point(1, 1)), key(1, Value::point(3, 2))}},
                     {"skew", layout::FloatXY, {key(0, Value::point(0, 0)), key(1, Value::point(20, 10))}},
                     {"color", layout::Color3, {key(0, Value::color3(0, 0, 0)), key(1, Value::color3(200, 100, 50))}},
                     {"displayFrame", layout::SpriteFrame,
                      {key(0, Value::spriteFrame("cells.plist", "red.png")),
                       key(0.5f, Value::spriteFrame("cells.plist", "green.png"))}}}}};
    layout::Document d = layouttest::document(n);
    d.sequences = {layout::Sequence{1, "look", 0, -1, {}, {}}};
    return d;
}

} // namespace

// Scale, skew and colour move from keyframe to keyframe; the display frame switches when
// its keyframe is reached.
TEST_F(TimelinePlayerTest, ScaleSkewColourAndFrameSegmentsPlayOverTime)
{
    // Reading the layout loads the frames' texture, so a context must be current and its limits
    // gathered before start().
    ASSERT_TRUE(pibo::test::GLContext::makeCurrent()) << "no GL context";
    SGConfiguration::sharedConfiguration()->gatherGPUInfo();
    // Must come before the read, which looks for "cells.plist" in the search paths.
    SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_FIXTURES_DIR "/sprites/");
    SGNode* root = start(looking());
    ASSERT_NE(root, nullptr);
    auto* sprite = dynamic_cast<SGSprite*>(root);
    ASSERT_NE(sprite, nullptr);
    SGSpriteFrameCache* frames = SGSpriteFrameCache::sharedSpriteFrameCache();
    // Reading the layout has put the frames of "cells.plist" in the shared cache, so the names
    // alone find them.
    SGSpriteFrame* red = frames->spriteFrameByName("red.png");
    SGSpriteFrame* green = frames->spriteFrameByName("green.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(green, nullptr);

    manager()->runAnimationsForSequenceNamed("look");
    advance(0.25f);
    EXPECT_TRUE(sprite->isFrameDisplayed(red)) << "before the second frame's keyframe";
    advance(0.25f);
    // Halfway from 1 to 3 is 2, and from 1 to 2 it is 1.5. One step changes x by 2/64, about 0.03,
    // which the tolerance covers.
    EXPECT_NEAR(sprite->getScaleX(), 2, 0.05);
    EXPECT_NEAR(sprite->getScaleY(), 1.5, 0.05);
    // Halfway, give or take the one step (1/64 s) the segment's first update spends.
    EXPECT_NEAR(sprite->getSkewX(), 10, 0.5);
    EXPECT_NEAR(sprite->getSkewY(), 5, 0.5);
    EXPECT_NEAR(sprite->getColor().r, 100, 5);
    EXPECT_NEAR(sprite->getColor().g, 50, 5);
    EXPECT_NEAR(sprite->getColor().b, 25, 5);
    // Two more steps pass the switch at 0.5 s even if one was spent on starting the action.
    advance(1.0f / 32);
    EXPECT_TRUE(sprite->isFrameDisplayed(green)) << "switched at 0.5 s";
    // The total is now about 1.03 s. A finished segment sets its end value, so the checks can be
    // exact again.
    advance(0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 3);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 2);
    EXPECT_FLOAT_EQ(sprite->getSkewX(), 20);
    EXPECT_FLOAT_EQ(sprite->getSkewY(), 10);
    EXPECT_EQ(sprite->getColor().r, 200);
    EXPECT_EQ(sprite->getColor().g, 100);
    EXPECT_EQ(sprite->getColor().b, 50);
    EXPECT_TRUE(sprite->isFrameDisplayed(green));

    // The search paths and the frame cache are shared by the whole process, so both are put back
    // for the tests that follow.
    SGFileUtils::sharedFileUtils()->removeSearchPath(PIBO_FIXTURES_DIR "/sprites/");
    SGSpriteFrameCache::purgeSharedSpriteFrameCache();
}

// Each easing number gives its own curve: a segment eased by the timeline goes exactly as
// the same engine easing around the same rotation does.
TEST_F(TimelinePlayerTest, EasingTypesTwoToThirteenShapeTheSegment)
{
    using Make = std::function<SGActionInterval*(SGActionInterval*)>;
    // The type and option go into the timeline's key, while make builds the engine's own easing.
    // An option is therefore written twice in the table, and the two must agree.
    struct Case
    {
        int type;
        float option;
        Make make;
    };
    const std::vector<Case> cases = {
        {2, 2.5f, [](SGActionInterval* a) { return SGEaseIn::create(a, 2.5f); }},
        {3, 2.5f, [](SGActionInterval* a) { return SGEaseOut::create(a, 2.5f); }},
        {4, 2.5f, [](SGActionInterval* a) { return SGEaseInOut::create(a, 2.5f); }},
        {5, 0.4f, [](SGActionInterval* a) { return SGEaseElasticIn::create(a, 0.4f); }},
        {6, 0.4f, [](SGActionInterval* a) { return SGEaseElasticOut::create(a, 0.4f); }},
        {7, 0.4f, [](SGActionInterval* a) { return SGEaseElasticInOut::create(a, 0.4f); }},
        {8, 0, [](SGActionInterval* a) { return SGEaseBounceIn::create(a); }},
        {9, 0, [](SGActionInterval* a) { return SGEaseBounceOut::create(a); }},
        {10, 0, [](SGActionInterval* a) { return SGEaseBounceInOut::create(a); }},
        {11, 0, [](SGActionInterval* a) { return SGEaseBackIn::create(a); }},
        {12, 0, [](SGActionInterval* a) { return SGEaseBackOut::create(a); }},
        {13, 0, [](SGActionInterval* a) { return SGEaseBackInOut::create(a); }},
    };
    for (const Case& c : cases) {
        layout::Document d = rotating({key(0, Value::number(0), c.type, c.option), key(1, Value::number(100))}, 1);
        SGNode* root = start(d);
        ASSERT_NE(root, nullptr);
        // A bare node starts at rotation 0, the same as the first key, so both turns cover 0 to
        // 100 in 1 s. It goes on stage so that the shared action manager runs its action too.
        SGNode* reference = SGNode::create();
        reference->onEnter();
        manager()->runAnimationsForSequenceNamed("spin");
        reference->runAction(c.make(SGRotateTo::create(1, 100)));
        // One update starts both clocks together; otherwise one of the nodes could trail the other
        // by a step.
        advance(0);
        for (int quarter = 1; quarter <= 4; ++quarter) {
            advance(0.25f);
            EXPECT_NEAR(root->getRotation(), reference->getRotation(), 0.5)
                << "easing " << c.type << " at " << quarter * 0.25f << " s";
        }
        // The action manager is shared, so the reference's action is stopped before the next
        // easing starts.
        reference->onExit();
        reference->cleanup();
        m_root->onExit();
        m_root->cleanup();
        m_root->release();
        // The reference from start() is already released, and a null root keeps TearDown from
        // releasing it again.
        m_root = nullptr;
    }
}

// The completion callback is called on its target after each timeline, with the delegate.
TEST_F(TimelinePlayerTest, CompletionCallbackRunsAfterEveryTimeline)
{
    // "spin" lasts 0.5 s and then hands over to "rest", which lasts 1 s.
    layout::Document d = rotating({key(0, Value::number(0)), key(0.5f, Value::number(90))}, 0.5f);
    d.sequences[0].chainedId = 1;
    SGNode* root = start(d);
    ASSERT_NE(root, nullptr);
    auto* target = static_cast<CallbackRoot*>(root);
    manager()->setDelegate(target);
    manager()->setAnimationCompletedCallback(target, static_cast<SEL_SGCallFunc>(&CallbackRoot::onDone));
    manager()->runAnimationsForSequenceNamed("spin");
    // 29 steps reach about 0.45 s, short of the end at 0.5 s; the next 6 reach about 0.55 s. The
    // delegate's entry must come before the callback's.
    advance(0.45f);
    EXPECT_TRUE(target->events.empty());
    advance(0.1f);
    EXPECT_EQ(target->events, (std::vector<std::string>{"done spin", "callback"}));
    // Brings the total to about 1.55 s, past the 1.5 s at which the chained "rest" ends.
    advance(1.0f);
    EXPECT_EQ(target->events, (std::vector<std::string>{"done spin", "callback", "done rest", "callback"}))
        << "the chained timeline completes too";
    // The callback's target and the delegate are both the root that carries this manager, so both
    // links are cut before it is taken down.
    manager()->setAnimationCompletedCallback(nullptr, nullptr);
    manager()->setDelegate(nullptr);
}
