/*
 * Checks the timing curves that wrap an inner action and reshape the fraction passed on to it.
 * Curve values are read by updating an ease directly and looking at what its inner action
 * received, while whole runs go through a stage and are compared as logs or positions. Reverses
 * and copies are mostly built around probes, whose names in the log show which inner action ran. A
 * stage or a pushed pool has to exist before the autoreleased actions are created.
 */
#include <functional>
#include <typeinfo>

#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGMoveActions.h"
#include "tests/engine/actions/action_trace.h"

using namespace sg;
using trace::Log;
using trace::Stage;

namespace {

// Keeps the last fraction it was updated with.
class Fraction : public SGActionInterval
{
public:
    static Fraction* create()
    {
        Fraction* action = new Fraction();
        action->initWithDuration(1);
        action->autorelease();
        return action;
    }
    void update(float t) override { last = t; }
    // A fresh action is enough here: an ease can be reversed only around an inner action that has
    // a reverse.
    Fraction* reverse() override { return create(); }
    // Far outside what the curves tested here give, about -0.25 to 1.25, so a missing update
    // cannot pass for a result.
    float last = -100;
};

using EaseMaker = std::function<SGActionEase*(SGActionInterval*)>;

struct CurvePoint
{
    float t;
    float value;
};

struct CurveCase
{
    const char* name;
    EaseMaker make;
    std::vector<CurvePoint> points;
};

} // namespace

// Several values can be worked out by hand. Rate 2 gives 0.5^2 = 0.25 going in and 0.5^(1/2) =
// 0.7071 going out. In-out with rate 3 at 0.25 doubles the time and halves the result, 0.5 * 0.5^3
// = 0.0625, and mirrors it at 0.75 as 1 - 0.0625. Exponential in-out does not touch its ends: it
// goes from 2^-11 to 1 - 2^-11. Bounce in mirrors bounce out, 1 - 0.75 = 0.25.
TEST(Eases, CurvesGiveTheirValues)
{
    const CurveCase cases[] = {
        {"in, rate 2",
         [](SGActionInterval* a) { return SGEaseIn::create(a, 2); },
         {{0, 0}, {0.5f, 0.25f}, {1, 1}}},
        {"out, rate 2",
         [](SGActionInterval* a) { return SGEaseOut::create(a, 2); },
         {{0.5f, 0.70710677f}, {1, 1}}},
        {"in-out, rate 3",
         [](SGActionInterval* a) { return SGEaseInOut::create(a, 3); },
         {{0.25f, 0.0625f}, {0.5f, 0.5f}, {0.75f, 0.9375f}}},
        {"exponential in",
         [](SGActionInterval* a) { return SGEaseExponentialIn::create(a); },
         {{0, 0}, {0.5f, 0.03025f}, {1, 1}}},
        {"exponential out",
         [](SGActionInterval* a) { return SGEaseExponentialOut::create(a); },
         {{0, 0}, {0.5f, 0.96875f}, {1, 1}}},
        {"exponential in-out",
         [](SGActionInterval* a) { return SGEaseExponentialInOut::create(a); },
         {{0, 0.00048828125f}, {0.5f, 0.5f}, {1, 0.99951172f}}},
        {"sine in",
         [](SGActionInterval* a) { return SGEaseSineIn::create(a); },
         {{0, 0}, {0.5f, 0.29289323f}, {1, 1}}},
        {"sine out",
         [](SGActionInterval* a) { return SGEaseSineOut::create(a); },
         {{0, 0}, {0.5f, 0.70710677f}, {1, 1}}},
        {"sine in-out",
         [](SGActionInterval* a) { return SGEaseSineInOut::create(a); },
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"elastic in",
         [](SGActionInterval* a) { return SGEaseElasticIn::create(a); },
         {{0, 0}, {0.9f, -0.25f}, {1, 1}}},
        {"elastic out",
         [](SGActionInterval* a) { return SGEaseElasticOut::create(a, 0.3f); },
         {{0, 0}, {0.1f, 1.25f}, {1, 1}}},
        {"elastic in-out",
         [](SGActionInterval* a) { return SGEaseElasticInOut::create(a); },
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"bounce out",
         [](SGActionInterval* a) { return SGEaseBounceOut::create(a); },
         {{0, 0}, {1.5f / 2.75f, 0.75f}, {2.25f / 2.75f, 0.9375f}, {1, 1}}},
        {"bounce in",
         [](SGActionInterval* a) { return SGEaseBounceIn::create(a); },
         {{0, 0}, {1 - 1.5f / 2.75f, 0.25f}, {1, 1}}},
        {"bounce in-out",
         [](SGActionInterval* a) { return SGEaseBounceInOut::create(a); },
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"back in",
         [](SGActionInterval* a) { return SGEaseBackIn::create(a); },
         {{0, 0}, {0.42f, -0.100004f}, {1, 1}}},
        {"back out",
         [](SGActionInterval* a) { return SGEaseBackOut::create(a); },
         {{0, 0}, {0.58f, 1.100004f}, {1, 1}}},
        {"back in-out",
         [](SGActionInterval* a) { return SGEaseBackInOut::create(a); },
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
    };
    Stage stage;
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fraction* inner = Fraction::create();
        SGActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getInnerAction(), inner);
        // The updates below bypass the manager, so t is the exact fraction and not elapsed time
        // divided by a duration.
        ease->startWithTarget(stage.node);
        for (const CurvePoint& p : c.points) {
            ease->update(p.t);
            // An absolute tolerance, since some expected values are 0 and others are rounded.
            EXPECT_NEAR(inner->last, p.value, 2e-5f) << "at t = " << p.t;
        }
    }
}

// An eased action must land exactly where its inner action ends.
TEST(Eases, ExponentialInEndsExactlyAtOne)
{
    // The middle value is 2^-5 - 0.001 = 0.03025. The same formula at t = 1 would give 0.999 and
    // leave a move to x = 480 short of its goal, so the last update has to pass on exactly 1.
    Stage stage;
    stage.run(SGEaseExponentialIn::create(stage.probe("A", 1)), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(stage.log,
              (Log{"A start", "#1", "A 0", "#2", "A 0.03025", "#3", "A 1", "A stop", "done"}));

    Stage moved;
    // Five quarter-second frames are needed because the first one counts as 0. The position is
    // then compared exactly, so a last fraction slightly below 1 would fail.
    moved.run(SGEaseExponentialIn::create(SGMoveTo::create(1, SGPoint(480, -320))),
              {0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
    EXPECT_EQ(moved.log.back(), "done");
    EXPECT_EQ(moved.node->getPosition().x, 480.0f);
    EXPECT_EQ(moved.node->getPosition().y, -320.0f);
}

TEST(Eases, BounceTimeAndElasticDefaults)
{
    // There is no stage here, so the test opens its own autorelease scope and closes it at the
    // end.
    SGPoolManager::sharedPoolManager()->push();
    SGEaseBounce* bounce = SGEaseBounce::create(Fraction::create());
    EXPECT_NEAR(bounce->bounceTime(1), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(bounce->bounceTime(1.5f / 2.75f), 0.75f);
    EXPECT_FLOAT_EQ(bounce->bounceTime(2.25f / 2.75f), 0.9375f);

    EXPECT_FLOAT_EQ(SGEaseElastic::create(Fraction::create())->getPeriod(), 0.3f);
    SGEaseElasticInOut* inOut = SGEaseElasticInOut::create(Fraction::create(), 0);
    // A period of 0 leaves the choice to the action. An update at the very end does not need one
    // and keeps 0; the first update in between settles on 0.45, and the reverse then takes that
    // value over. The order of the two updates matters.
    inOut->update(1);
    EXPECT_EQ(inOut->getPeriod(), 0);
    inOut->update(0.25f);
    EXPECT_FLOAT_EQ(inOut->getPeriod(), 0.45f);
    EXPECT_FLOAT_EQ(static_cast<SGEaseElastic*>(inOut->reverse())->getPeriod(), 0.45f);
    SGPoolManager::sharedPoolManager()->pop();
}

TEST(Eases, ReversesSwapDirectionsAndKeepParameters)
{
    struct ReverseCase
    {
        const char* name;
        EaseMaker make;
        const std::type_info& reverseType;
        float parameter; // rate or period of the reverse; 0 when the class has none
    };
    // The one-sided rate eases keep their class and invert the rate, so 3 becomes 1/3 and 2
    // becomes 0.5, while the in-out one keeps its 2. The other one-sided curves swap in for out,
    // and the elastic ones keep their period. In-out curves return their own class.
    const ReverseCase cases[] = {
        {"ease", [](SGActionInterval* a) { return SGActionEase::create(a); }, typeid(SGActionEase),
         0},
        {"rate", [](SGActionInterval* a) { return SGEaseRateAction::create(a, 4); },
         typeid(SGEaseRateAction), 0.25f},
        {"in", [](SGActionInterval* a) { return SGEaseIn::create(a, 3); }, typeid(SGEaseIn),
         1.0f / 3},
        {"out", [](SGActionInterval* a) { return SGEaseOut::create(a, 2); }, typeid(SGEaseOut),
         0.5f},
        {"in-out", [](SGActionInterval* a) { return SGEaseInOut::create(a, 2); },
         typeid(SGEaseInOut), 2},
        {"exponential in", [](SGActionInterval* a) { return SGEaseExponentialIn::create(a); },
         typeid(SGEaseExponentialOut), 0},
        {"exponential out", [](SGActionInterval* a) { return SGEaseExponentialOut::create(a); },
         typeid(SGEaseExponentialIn), 0},
        {"exponential in-out",
         [](SGActionInterval* a) { return SGEaseExponentialInOut::create(a); },
         typeid(SGEaseExponentialInOut), 0},
        {"sine in", [](SGActionInterval* a) { return SGEaseSineIn::create(a); },
         typeid(SGEaseSineOut), 0},
        {"sine out", [](SGActionInterval* a) { return SGEaseSineOut::create(a); },
         typeid(SGEaseSineIn), 0},
        {"sine in-out", [](SGActionInterval* a) { return SGEaseSineInOut::create(a); },
         typeid(SGEaseSineInOut), 0},
        {"elastic in", [](SGActionInterval* a) { return SGEaseElasticIn::create(a, 0.4f); },
         typeid(SGEaseElasticOut), 0.4f},
        {"elastic out", [](SGActionInterval* a) { return SGEaseElasticOut::create(a, 0.4f); },
         typeid(SGEaseElasticIn), 0.4f},
        {"elastic in-out", [](SGActionInterval* a) { return SGEaseElasticInOut::create(a, 0.4f); },
         typeid(SGEaseElasticInOut), 0.4f},
        {"bounce", [](SGActionInterval* a) { return SGEaseBounce::create(a); },
         typeid(SGEaseBounce), 0},
        {"bounce in", [](SGActionInterval* a) { return SGEaseBounceIn::create(a); },
         typeid(SGEaseBounceOut), 0},
        {"bounce out", [](SGActionInterval* a) { return SGEaseBounceOut::create(a); },
         typeid(SGEaseBounceIn), 0},
        {"bounce in-out", [](SGActionInterval* a) { return SGEaseBounceInOut::create(a); },
         typeid(SGEaseBounceInOut), 0},
        {"back in", [](SGActionInterval* a) { return SGEaseBackIn::create(a); },
         typeid(SGEaseBackOut), 0},
        {"back out", [](SGActionInterval* a) { return SGEaseBackOut::create(a); },
         typeid(SGEaseBackIn), 0},
        {"back in-out", [](SGActionInterval* a) { return SGEaseBackInOut::create(a); },
         typeid(SGEaseBackInOut), 0},
    };
    Stage stage;
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SGActionEase* ease = c.make(stage.probe("A", 2));
        SGActionEase* reversed = static_cast<SGActionEase*>(ease->reverse());
        ASSERT_NE(reversed, nullptr);
        // On a dereferenced pointer typeid gives the class of the object itself, so neither a
        // parent class nor a subclass would pass.
        EXPECT_EQ(typeid(*reversed), c.reverseType);
        EXPECT_FLOAT_EQ(reversed->getDuration(), 2);
        if (auto* rate = dynamic_cast<SGEaseRateAction*>(reversed)) {
            EXPECT_FLOAT_EQ(rate->getRate(), c.parameter);
        }
        if (auto* elastic = dynamic_cast<SGEaseElastic*>(reversed)) {
            EXPECT_FLOAT_EQ(elastic->getPeriod(), c.parameter);
        }
        // Around the inner action's reverse, which logs with a prime.
        stage.log.clear();
        reversed->startWithTarget(stage.node);
        EXPECT_EQ(stage.log, (Log{"A' start"}));

        // No reverse without an inner reverse.
        EXPECT_EQ(c.make(SGActionInterval::create(1))->reverse(), nullptr);
    }
    // The probe can be reversed, so this null comes from the elastic class and not from the inner
    // action.
    EXPECT_EQ(SGEaseElastic::create(stage.probe("B", 1))->reverse(), nullptr);
    EXPECT_EQ(SGEaseIn::create(nullptr, 2), nullptr);
}

TEST(Eases, CopiesCarryTheInnerActionAndOnlyTheBaseCopiesTheTag)
{
    Stage stage;
    SGActionEase* plain = SGActionEase::create(stage.probe("A", 1));
    plain->setTag(5);
    SGEaseIn* in = SGEaseIn::create(stage.probe("B", 3), 3);
    in->setTag(5);
    SGEaseBounceOut* bounce = SGEaseBounceOut::create(stage.probe("C", 1));
    bounce->setTag(5);

    auto* plainCopy = static_cast<SGActionEase*>(plain->copy()->autorelease());
    auto* inCopy = static_cast<SGEaseIn*>(in->copy()->autorelease());
    auto* bounceCopy = static_cast<SGEaseBounceOut*>(bounce->copy()->autorelease());
    EXPECT_EQ(plainCopy->getTag(), 5);
    // The tag is not carried over here, so code that looks actions up by tag has to tag such a
    // copy again.
    EXPECT_EQ(inCopy->getTag(), -1);
    EXPECT_EQ(bounceCopy->getTag(), -1);
    EXPECT_FLOAT_EQ(inCopy->getRate(), 3);
    EXPECT_FLOAT_EQ(inCopy->getDuration(), 3);
    // The inner action is copied too; a shared one would have its target changed by both eases.
    EXPECT_NE(inCopy->getInnerAction(), in->getInnerAction());

    // A copy runs on its own, like its source.
    stage.run(inCopy, {1, 1.5f, 1.5f});
    // The duration is 3, so the frames give 0, 1.5 / 3 = 0.5 and 1, and rate 3 turns the middle
    // one into 0.5^3 = 0.125. The copied probe kept its log pointer, so it writes to this log.
    EXPECT_EQ(stage.log,
              (Log{"B start", "#1", "B 0", "#2", "B 0.125", "#3", "B 1", "B stop", "done"}));
}
