#include <cmath>
#include <functional>

#include "engine/scene/SGCamera.h"
#include "engine/transitions/SGTransitionFlips.h"
#include "engine/transitions/SGTransitionMoves.h"
#include "engine/transitions/transition_test_support.h"

using namespace sg;
using namespace transitiontest;

namespace {

const sgColor3B kGreen3 = {0, 255, 0};
const sgColor3B kBlue3 = {0, 0, 255};

// Places both scenes' actions at known times: after begin() they have made their first
// step (at time 0), and each advance(dt) moves them on by exactly dt.
class TransitionMotionTest : public TransitionTest
{
protected:
    void begin(const std::function<SGTransitionScene*(SGScene*)>& make)
    {
        if (director->getRunningScene()) {
            ColourScene* next = newScene("a", kGreen3);
            director->replaceScene(next);
            next->release();
            frame();
        } else {
            runFirst(newScene("a", kGreen3));
        }
        out = director->getRunningScene();
        in = newScene("b", kBlue3);
        replaceWith([&] { return make(in); });
        in->release();
        frame(); // the transition enters and starts the actions
        frame(); // their first step
    }
    void advance(double dt) { frame(dt); }
    bool finish() { return runUntilHandedOver(); }

    SGScene* out = nullptr;
    SGScene* in = nullptr;
};

// The angle in degrees of a scene's camera about its centre, turned from straight ahead
// (+z) towards the azimuth the orbit turns in.
float orbitAngle(SGScene* scene, float azimuthDegrees)
{
    float ex, ey, ez, cx, cy, cz;
    scene->getCamera()->getEyeXYZ(&ex, &ey, &ez);
    scene->getCamera()->getCenterXYZ(&cx, &cy, &cz);
    const double az = azimuthDegrees * M_PI / 180;
    const double sideways = (ex - cx) * std::cos(az) + (ey - cy) * std::sin(az);
    const double degrees = std::atan2(sideways, double(ez - cz)) * 180 / M_PI;
    return float(std::fmod(degrees + 360, 360));
}

} // namespace

// The outgoing scene spins 720 degrees while shrinking over the first half; the incoming
// one waits tiny and unturned, then spins back 720 degrees while growing to full size.
TEST_F(TransitionMotionTest, RotoZoomTurnsTheIncomingSceneBackWhileItGrows)
{
    begin([](SGScene* s) { return SGTransitionRotoZoom::create(1.0f, s); });
    advance(0.25);
    EXPECT_NEAR(out->getRotation(), 360, 1e-3);
    EXPECT_NEAR(out->getScale(), 0.5005f, 1e-4);
    EXPECT_NEAR(in->getRotation(), 0, 1e-3);
    EXPECT_NEAR(in->getScale(), 0.001f, 1e-6);

    advance(0.5);
    EXPECT_NEAR(out->getRotation(), 720, 1e-3);
    EXPECT_NEAR(out->getScale(), 0.001f, 1e-6);
    EXPECT_NEAR(in->getRotation(), -360, 1e-3);
    EXPECT_NEAR(in->getScale(), 0.5005f, 1e-4);

    ASSERT_TRUE(finish());
    EXPECT_EQ(in->getRotation(), 0);
    EXPECT_EQ(in->getScale(), 1);
}

// Each flip turns the outgoing scene's camera away from 0 over the first half and the
// incoming one's in from its start angle over the second, in the direction the orientation
// gives; the zoom kinds shrink the outgoing scene to half and grow the incoming one back.
TEST_F(TransitionMotionTest, FlipsTurnByTheirOrientationAndTheZoomKindsScale)
{
    using Make = std::function<SGTransitionScene*(float, SGScene*, tOrientation)>;
    const struct
    {
        const char* name;
        Make make;
        int forwardOrientation; // the one turning from 270 by +90
        float inAzimuth, outAzimuth;
        bool zoom;
    } kinds[] = {
        {"FlipX",
         [](float d, SGScene* s, tOrientation o) { return SGTransitionFlipX::create(d, s, o); }, 1,
         0, 0, false},
        {"FlipY",
         [](float d, SGScene* s, tOrientation o) { return SGTransitionFlipY::create(d, s, o); }, 0,
         90, 90, false},
        {"FlipAngular",
         [](float d, SGScene* s, tOrientation o) {
             return SGTransitionFlipAngular::create(d, s, o);
         },
         1, -45, 45, false},
        {"ZoomFlipX",
         [](float d, SGScene* s, tOrientation o) { return SGTransitionZoomFlipX::create(d, s, o); },
         1, 0, 0, true},
        {"ZoomFlipY",
         [](float d, SGScene* s, tOrientation o) { return SGTransitionZoomFlipY::create(d, s, o); },
         0, 90, 90, true},
        {"ZoomFlipAngular",
         [](float d, SGScene* s, tOrientation o) {
             return SGTransitionZoomFlipAngular::create(d, s, o);
         },
         1, -45, 45, true},
    };
    for (const auto& kind : kinds) {
        for (int orientation : {0, 1}) {
            SCOPED_TRACE(std::string(kind.name) + " orientation " + std::to_string(orientation));
            const bool forward = orientation == kind.forwardOrientation;
            const float inStart = forward ? 270 : 90;
            const float turn = forward ? 90 : -90;
            begin([&](SGScene* s) {
                return kind.make(1.0f, s, static_cast<tOrientation>(orientation));
            });

            advance(0.25); // half-way through the outgoing turn
            EXPECT_NEAR(orbitAngle(out, kind.outAzimuth), std::fmod(turn / 2 + 360, 360), 0.1);
            EXPECT_TRUE(out->isVisible());
            EXPECT_FALSE(in->isVisible());
            EXPECT_NEAR(out->getScale(), kind.zoom ? 0.75f : 1.0f, 1e-4);
            EXPECT_NEAR(in->getScale(), kind.zoom ? 0.5f : 1.0f, 1e-4);

            advance(0.5); // half-way through the incoming turn
            EXPECT_NEAR(orbitAngle(in, kind.inAzimuth), inStart + turn / 2, 0.1);
            EXPECT_FALSE(out->isVisible());
            EXPECT_TRUE(in->isVisible());
            EXPECT_NEAR(in->getScale(), kind.zoom ? 0.75f : 1.0f, 1e-4);
            EXPECT_NEAR(out->getScale(), kind.zoom ? 0.5f : 1.0f, 1e-4);

            ASSERT_TRUE(finish());
            EXPECT_EQ(in->getScale(), 1);
        }
    }
}
