#pragma once

// What gameplay asks of the sound of the scene it plays in. The scene's audio
// node (in the application) implements it; a sprite finds it through the
// nearest ancestor that owns one.
#include <map>
#include <string>

namespace pibo::commons {

class audio
{
public:
    virtual ~audio() = default;
    // The hero's sound state: 1 run ... 6 appearance, other values silence.
    virtual void setCharacterSound(int state) = 0;
    // 0 molecule ... 10 highscore, with parameters as normalised values.
    virtual void playGeneralSound(const unsigned int& sound,
                                  const std::map<std::string, float>& parameters) = 0;
    // A non-zero id, or 0 when the event cannot be played.
    virtual unsigned int playSound(const std::string& path, bool loop) = 0;
    // The same for a positioned sound: placed before it starts, so that not even
    // its first moment is heard from elsewhere.
    virtual unsigned int playSoundAt(const std::string& path, float x, float y, float z) = 0;
    // Sets the id to 0.
    virtual void stopSound(unsigned int& id) = 0;
    // The id names a sound still kept: one that ended on its own is let go, so
    // the ids of one-shots do not pile up.
    virtual bool hasSound(unsigned int id) const = 0;
    virtual void setSoundParameters(const unsigned int& id,
                                    const std::map<std::string, float>& parameters) = 0;
    virtual void setSoundPosition(const unsigned int& id, float x, float y, float z) = 0;
    // 0 stops the music; 6 is the current stage's own.
    virtual void playMusic(int music) = 0;
};

// A node that gives its subtree the scene's sound (the screens' node base).
class audio_owner
{
public:
    virtual ~audio_owner() = default;
    // Null when its scene has none.
    virtual audio* getAudio() = 0;
};

} // namespace pibo::commons
