#pragma once

// What the application object asks of the root screen layer of a game scene
// when the application is paused or resumed: pass it on to the layer's scene
// (mute and pause the audio, stop the game). The screen framework's node base
// implements it.
namespace quenza {

class QZPausableNode
{
public:
    virtual ~QZPausableNode() = default;
    virtual void setOwningScenePaused(bool paused) = 0;
};

} // namespace quenza
