#pragma once

// Transitions that turn the scenes with an orbiting camera: the outgoing scene turns away over
// the first half, the incoming one turns in over the second; the zoom kinds also shrink and
// grow them.
#include "engine/transitions/SGTransitionScene.h"

namespace sg {

#define SG_DECLARE_FLIP_TRANSITION(NAME)                                                           \
    class NAME : public SGTransitionSceneOriented                                                  \
    {                                                                                              \
    public:                                                                                        \
        static NAME* create(float duration, SGScene* scene, tOrientation orientation);             \
        static NAME* create(float duration, SGScene* scene);                                       \
        void onEnter() override;                                                                   \
    };

// Orientation right-over turns from 270 degrees by 90; left-over from 90 by -90.
SG_DECLARE_FLIP_TRANSITION(SGTransitionFlipX)
// Orientation up-over turns from 270 degrees by 90; down-over from 90 by -90.
SG_DECLARE_FLIP_TRANSITION(SGTransitionFlipY)
// As the horizontal flip, about a diagonal.
SG_DECLARE_FLIP_TRANSITION(SGTransitionFlipAngular)
SG_DECLARE_FLIP_TRANSITION(SGTransitionZoomFlipX)
SG_DECLARE_FLIP_TRANSITION(SGTransitionZoomFlipY)
SG_DECLARE_FLIP_TRANSITION(SGTransitionZoomFlipAngular)

#undef SG_DECLARE_FLIP_TRANSITION

} // namespace sg
