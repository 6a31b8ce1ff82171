#pragma once

// The first scene: one frame after it enters it chooses the first real
// screen, the story when the device model gave the display mode and the
// display-quality screen otherwise. The screens register the two actions
// that show them; until they do, the first scene stays and draws black.
#include <functional>

#include "engine/scene/SGScene.h"

namespace sg {
class SGAction;
}

namespace quenza {

class QZApplicationScene : public sg::SGScene
{
public:
    // Each answers the action that replaces the running scene (autoreleased).
    using ScreenAction = std::function<sg::SGAction*()>;
    static void setFirstScreenActions(ScreenAction showStory, ScreenAction showDisplay);

    void onEnter() override;
    void showFirstScene();
};

} // namespace quenza
