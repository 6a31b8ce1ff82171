/*
 * Runs six flip transitions through one shared routine. Each onEnter turns its orientation into a
 * forward or backward flag and passes it on with the azimuths of the two orbits and a style. The
 * routine then gives each scene a sequence as long as the transition: the outgoing scene turns
 * away and is hidden in the first half, and the incoming one waits, appears and turns into place
 * in the second. The finish action sits at the end of the incoming scene's sequence.
 */
#include "engine/transitions/SGTransitionFlips.h"

#include "engine/actions/SGActionCamera.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGTransformActions.h"

namespace sg {

namespace {

// Angles in degrees: where the incoming scene starts, and the signed sweep that both scenes make.
struct FlipAngles
{
    float inStart;
    float turn;
};

FlipAngles anglesFor(bool forward)
{
    // Either way the incoming scene ends facing front: 270 + 90 = 360, or 90 - 90 = 0. The
    // outgoing one starts at 0 and ends at 90 or -90, edge on, so the scenes change places when
    // neither presents its face.
    return forward ? FlipAngles{270, 90} : FlipAngles{90, -90};
}

// Both zoom styles scale the scenes; ZoomAngular differs from Zoom by one more SGShow before the
// finish.
enum class FlipStyle { Plain, Zoom, ZoomAngular };

// Builds and runs both scenes' actions; X angles are the azimuths of the two orbits.
void runFlip(SGTransitionScene* transition, SGAction* finish, bool forward, float inX, float outX,
             FlipStyle style)
{
    SGScene* in = transition->getInScene();
    SGScene* out = transition->getOutScene();
    const float d = transition->getDuration();
    const FlipAngles a = anglesFor(forward);
    // Without this the incoming scene would be visible through the first half, before its turn
    // begins.
    in->setVisible(false);

    SGActionInterval* inOrbit = SGOrbitCamera::create(d / 2, 1, 0, a.inStart, a.turn, inX, 0);
    SGActionInterval* outOrbit = SGOrbitCamera::create(d / 2, 1, 0, 0, a.turn, outX, 0);
    SGAction* inAction = nullptr;
    SGAction* outAction = nullptr;
    if (style == FlipStyle::Plain) {
        // With d = 1 the incoming scene waits until 0.5, is shown, turns until 1 and then finishes
        // the transition.
        inAction = SGSequence::create(SGDelayTime::create(d / 2), SGShow::create(), inOrbit, finish,
                                      nullptr);
        outAction =
            SGSequence::create(outOrbit, SGHide::create(), SGDelayTime::create(d / 2), nullptr);
    } else {
        // SGShow runs beside the orbit and the scaling, so the scene appears as they begin.
        SGActionInterval* grow =
            SGSpawn::create(inOrbit, SGScaleTo::create(d / 2, 1), SGShow::create(), nullptr);
        if (style == FlipStyle::Zoom) {
            inAction = SGSequence::create(SGDelayTime::create(d / 2), grow, finish, nullptr);
        } else {
            inAction = SGSequence::create(SGDelayTime::create(d / 2), grow, SGShow::create(),
                                          finish, nullptr);
        }
        // The outgoing scene shrinks to half size while it turns, matching the size at which the
        // incoming one starts.
        outAction =
            SGSequence::create(SGSpawn::create(outOrbit, SGScaleTo::create(d / 2, 0.5f), nullptr),
                               SGHide::create(), SGDelayTime::create(d / 2), nullptr);
        // Has to be set before the action runs: the scaling to 1 grows from the scale the scene
        // has then.
        in->setScale(0.5f);
    }
    in->runAction(inAction);
    out->runAction(outAction);
}

} // namespace

// Generates both create overloads of a class; the shorter one passes the default orientation to
// the longer.
#define SG_DEFINE_FLIP_CREATE(NAME, DEFAULT_ORIENTATION)                                           \
    NAME* NAME::create(float duration, SGScene* scene, tOrientation orientation)                   \
    {                                                                                              \
        return sgCreateTransition<NAME>(duration, scene, orientation);                             \
    }                                                                                              \
    NAME* NAME::create(float duration, SGScene* scene)                                             \
    {                                                                                              \
        return create(duration, scene, DEFAULT_ORIENTATION);                                       \
    }

// The defaults are the orientations that the onEnter methods compare against, so a flip made
// without one runs forward.
SG_DEFINE_FLIP_CREATE(SGTransitionFlipX, kSGTransitionOrientationRightOver)
SG_DEFINE_FLIP_CREATE(SGTransitionFlipY, kSGTransitionOrientationUpOver)
SG_DEFINE_FLIP_CREATE(SGTransitionFlipAngular, kSGTransitionOrientationRightOver)
SG_DEFINE_FLIP_CREATE(SGTransitionZoomFlipX, kSGTransitionOrientationRightOver)
SG_DEFINE_FLIP_CREATE(SGTransitionZoomFlipY, kSGTransitionOrientationUpOver)
SG_DEFINE_FLIP_CREATE(SGTransitionZoomFlipAngular, kSGTransitionOrientationRightOver)

#undef SG_DEFINE_FLIP_CREATE

void SGTransitionFlipX::onEnter()
{
    SGTransitionSceneOriented::onEnter();
    // Any orientation other than right-over counts as backward.
    runFlip(this, finishAction(), m_eOrientation == kSGTransitionOrientationRightOver, 0, 0,
            FlipStyle::Plain);
}

void SGTransitionFlipY::onEnter()
{
    SGTransitionSceneOriented::onEnter();
    // The azimuth of 90 swings the same orbit round by a quarter turn, so the scenes tip
    // vertically instead of sideways.
    runFlip(this, finishAction(), m_eOrientation == kSGTransitionOrientationUpOver, 90, 90,
            FlipStyle::Plain);
}

void SGTransitionFlipAngular::onEnter()
{
    SGTransitionSceneOriented::onEnter();
    // The two scenes tilt to opposite sides, -45 for the incoming one and 45 for the outgoing.
    runFlip(this, finishAction(), m_eOrientation == kSGTransitionOrientationRightOver, -45, 45,
            FlipStyle::Plain);
}

void SGTransitionZoomFlipX::onEnter()
{
    SGTransitionSceneOriented::onEnter();
    runFlip(this, finishAction(), m_eOrientation == kSGTransitionOrientationRightOver, 0, 0,
            FlipStyle::Zoom);
}

void SGTransitionZoomFlipY::onEnter()
{
    SGTransitionSceneOriented::onEnter();
    runFlip(this, finishAction(), m_eOrientation == kSGTransitionOrientationUpOver, 90, 90,
            FlipStyle::Zoom);
}

void SGTransitionZoomFlipAngular::onEnter()
{
    SGTransitionSceneOriented::onEnter();
    runFlip(this, finishAction(), m_eOrientation == kSGTransitionOrientationRightOver, -45, 45,
            FlipStyle::ZoomAngular);
}

} // namespace sg
