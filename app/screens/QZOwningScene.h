#pragma once

// What a screen asks of the scene that holds it: its audio node and the pause
// of the game as a whole. The game's scene class implements it; the screens
// find it by walking up their parents.
namespace quenza {

class QZAudioNode;

class QZOwningScene
{
public:
    virtual bool isPaused() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual QZAudioNode* getAudioNode() = 0;

protected:
    ~QZOwningScene() = default;
};

} // namespace quenza
