// The timelines a layout carries, as the reader builds them for the animation manager.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBSequence.h"
#include "extensions/layout-reader/SGBValue.h"
#include "layout_test_support.h"

using namespace sg;
using namespace sg::extension;
using layout::Value;
using layouttest::node;
using layouttest::prop;

namespace {

// Both casts are unchecked: the object must be an array of strings and the index within its count.
// Callback and sound keyframes hold their values this way, even their numbers.
const char* textAt(SGObject* array, unsigned i)
{
    return static_cast<SGString*>(static_cast<SGArray*>(array)->objectAtIndex(i))->getCString();
}

class TimelineModelTest : public layouttest::LayoutTest
{
protected:
    // The reader leaves the manager as the root's user object. A failed read and a user object of
    // another type both give null here, so one check in the test covers both.
    SGBAnimationManager* managerOf(SGNode* root)
    {
        return root ? dynamic_cast<SGBAnimationManager*>(root->getUserObject()) : nullptr;
    }
};

} // namespace

TEST_F(TimelineModelTest, SequencesCarryTheirChannelsOnlyWhenTheyHaveKeyframes)
{
    layout::Document d = layouttest::document(node("SGNode"));
    // In order: duration, name, id, chained id, callback keyframes, sound keyframes. So "intro"
    // lasts 2.5 s, has id 3 and goes on to id 4, while "loop" has id 4 and chains to itself.
    d.sequences = {
        layout::Sequence{2.5f, "intro", 3, 4, {{0.5f, "onStart", 1}, {1.0f, "onOwner", 2}},
                         {{0.25f, "click.wav", 1.5f, -0.5f, 0.75f}}},
        layout::Sequence{1, "loop", 4, 4, {}, {}},
    };
    d.autoPlaySequenceId = -1;
    SGBAnimationManager* manager = managerOf(read(d));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getAutoPlaySequenceId(), -1);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr) << "auto-play -1 starts nothing";
    ASSERT_EQ(manager->getSequences()->count(), 2u);

    SGBSequence* intro = manager->getSequence(3);
    ASSERT_NE(intro, nullptr);
    EXPECT_STREQ(intro->getName(), "intro");
    EXPECT_EQ(intro->getDuration(), 2.5f);
    EXPECT_EQ(intro->getChainedSequenceId(), 4);
    EXPECT_EQ(manager->getSequenceId("loop"), 4);
    // Names are matched with their case, and -1 stands for no match, so an id of 0 stays usable.
    EXPECT_EQ(manager->getSequenceId("Loop"), -1);

    SGArray* callbacks = intro->getCallbackChannel()->getKeyframes();
    ASSERT_EQ(callbacks->count(), 2u);
    auto* first = static_cast<SGBKeyframe*>(callbacks->objectAtIndex(0));
    EXPECT_EQ(first->getTime(), 0.5f);
    // A callback's value is a pair, the name and then the target number as text: {0.5f, "onStart",
    // 1} becomes "onStart" and "1".
    EXPECT_STREQ(textAt(first->getValue(), 0), "onStart");
    EXPECT_STREQ(textAt(first->getValue(), 1), "1");
    EXPECT_STREQ(textAt(static_cast<SGBKeyframe*>(callbacks->objectAtIndex(1))->getValue(), 1), "2");

    auto* sound = static_cast<SGBKeyframe*>(intro->getSoundChannel()->getKeyframes()->objectAtIndex(0));
    EXPECT_STREQ(textAt(sound->getValue(), 0), "click.wav");
    // The three numbers after the file name are stored as text with six decimals. 1.5, -0.5 and
    // 0.75 are exact in binary, so the strings can be compared whole.
    EXPECT_STREQ(textAt(sound->getValue(), 1), "1.500000");
    EXPECT_STREQ(textAt(sound->getValue(), 2), "-0.500000");
    EXPECT_STREQ(textAt(sound->getValue(), 3), "0.750000");

    SGBSequence* loop = manager->getSequence(4);
    EXPECT_EQ(loop->getCallbackChannel(), nullptr) << "no keyframes: no channel, not an empty one";
    EXPECT_EQ(loop->getSoundChannel(), nullptr);
}

TEST_F(TimelineModelTest, KeyframesCarryTimeEasingAndValueByPropertyType)
{
    // The base values differ from the keyframes' (12 against 1 and 2 for the rotation), so a
    // mix-up between the two would show.
    layout::Node n = node("SGNode", {prop(layout::Degrees, "rotation", Value::number(12)),
                                     prop(layout::Position, "position", Value::position(1, 2, 3))});
    // The leading 0 is the id of the sequence these properties belong to. A keyframe is time,
    // easing, easing option and value, and the list has one property for each of six value types.
    n.timelines = {{0, {
        {"rotation", layout::Degrees, {{0, 8, 0, Value::number(1)}, {1, 2, 2.5f, Value::number(2)}}},
        {"position", layout::Position, {{0.5f, 1, 0, Value::point(3, 4)}}},
        {"visible", layout::Check, {{0, 1, 0, Value::check(true)}}},
        {"opacity", layout::Byte, {{0, 13, 0, Value::byte(200)}}},
        {"color", layout::Color3, {{0, 0, 0, Value::color3(10, 20, 30)}}},
        {"speed", layout::Float, {{0, 1, 0, Value{}}}},
    }}};
    layout::Document d = layouttest::document(n);
    d.sequences = {layout::Sequence{1, "a", 0, -1, {}, {}}};
    SGNode* root = read(d);
    SGBAnimationManager* manager = managerOf(root);
    ASSERT_NE(manager, nullptr);
    SGDictionary* timelines = manager->getNodeSequences(root);
    ASSERT_NE(timelines, nullptr);
    // Two levels of lookup: the sequence id gives a dictionary, in which the property's name gives
    // its keyframes.
    auto* props = static_cast<SGDictionary*>(timelines->objectForKey(intptr_t(0)));
    ASSERT_NE(props, nullptr);
    // Neither the property nor the index is checked, so a name missing from the layout would be
    // dereferenced as null. Ask only for what the node above declares.
    auto keyframe = [&](const char* name, unsigned i) {
        auto* p = static_cast<SGBSequenceProperty*>(props->objectForKey(std::string(name)));
        return static_cast<SGBKeyframe*>(p->getKeyframes()->objectAtIndex(i));
    };

    EXPECT_EQ(keyframe("rotation", 0)->getEasingType(), 8);
    EXPECT_EQ(keyframe("rotation", 0)->getEasingOpt(), 0) << "easing 8 carries no option";
    EXPECT_EQ(keyframe("rotation", 1)->getEasingType(), 2);
    EXPECT_EQ(keyframe("rotation", 1)->getEasingOpt(), 2.5f);
    EXPECT_EQ(static_cast<SGBValue*>(keyframe("rotation", 1)->getValue())->getFloatValue(), 2);

    // A position keyframe holds just the pair x and y, so index 1 is the 4 of point(3, 4).
    auto* pair = static_cast<SGArray*>(keyframe("position", 0)->getValue());
    EXPECT_EQ(keyframe("position", 0)->getTime(), 0.5f);
    EXPECT_EQ(static_cast<SGBValue*>(pair->objectAtIndex(1))->getFloatValue(), 4);
    EXPECT_TRUE(static_cast<SGBValue*>(keyframe("visible", 0)->getValue())->getBoolValue());
    // 200 is above 127, so this would fail if the byte were read back as a signed one.
    EXPECT_EQ(static_cast<SGBValue*>(keyframe("opacity", 0)->getValue())->getByteValue(), 200);
    EXPECT_EQ(static_cast<sgColor3BWapper*>(keyframe("color", 0)->getValue())->getColor().g, 20);
    EXPECT_EQ(keyframe("speed", 0)->getValue(), nullptr) << "a Float keyframe has no value";

    // Base values: what the animated properties were read as.
    EXPECT_EQ(static_cast<SGBValue*>(manager->getBaseValue(root, "rotation"))->getFloatValue(), 12);
    // Unlike a keyframe, the base position keeps the third number of position(1, 2, 3), and keeps
    // it as an integer.
    auto* base = static_cast<SGArray*>(manager->getBaseValue(root, "position"));
    ASSERT_EQ(base->count(), 3u);
    EXPECT_EQ(static_cast<SGBValue*>(base->objectAtIndex(2))->getIntValue(), 3);
}

TEST_F(TimelineModelTest, AutoPlayStartsUnlessTheFileIsScriptControlled)
{
    // The same document is read both ways, so the flag alone accounts for the difference.
    for (bool scripted : {false, true}) {
        layout::Document d = layouttest::document(node("SGNode"));
        d.scriptControlled = scripted;
        d.sequences = {layout::Sequence{1, "intro", 0, -1, {{0.5f, "cb", 1}}, {}}};
        d.autoPlaySequenceId = 0;
        SGNode* root = read(d);
        SGBAnimationManager* manager = managerOf(root);
        ASSERT_NE(manager, nullptr) << scripted;
        // A script-controlled file starts nothing by itself. The manager instead lists its
        // callbacks as "target:name", here "1:cb" from {0.5f, "cb", 1}, and the reader lists the
        // nodes that have managers.
        if (scripted) {
            EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
            ASSERT_EQ(manager->getKeyframeCallbacks()->count(), 1u);
            EXPECT_STREQ(static_cast<SGString*>(manager->getKeyframeCallbacks()->objectAtIndex(0))->getCString(),
                         "1:cb");
            ASSERT_EQ(lastReader->getNodesWithAnimationManagers()->count(), 1u);
        } else {
            // Auto-play has begun by the time the read returns, before the root is put on stage.
            EXPECT_STREQ(manager->getRunningSequenceName(), "intro");
        }
    }
}

TEST_F(TimelineModelTest, AManagerHoldsTheTimelineListItIsGiven)
{
    auto* manager = new SGBAnimationManager();
    SGArray* sequences = SGArray::create();
    manager->setSequences(sequences);
    // The pool's reference and the manager's: a borrowed list would be released at the
    // manager's end without ever having been retained.
    ASSERT_EQ(sequences->retainCount(), 2u);
    EXPECT_EQ(manager->getSequences(), sequences);
    // This gives up the reference that new made, which ends the manager. The list must then lose
    // exactly one reference and live on with the pool's.
    manager->release();
    EXPECT_EQ(sequences->retainCount(), 1u);
}
