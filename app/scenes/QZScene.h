#pragma once

// One screen of the game: a scene with its audio node and one screen layer
// read from the layout the scene catalogue names ("UI/scene_<filename>.sgbi"),
// with every game class registered under its layout class name. The scene
// also pauses and resumes the game as a whole.
#include <functional>
#include <string>

#include "app/screens/QZOwningScene.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGScene.h"

namespace sg {
class SGDictionary;
class SGLayer;
namespace extension {
class SGNodeLoader;
class SGNodeLoaderLibrary;
} // namespace extension
} // namespace sg

namespace quenza {

class QZScene : public sg::SGScene, public QZOwningScene
{
public:
    // Null (logged) when the scene cannot be built.
    static QZScene* create(const std::string& name);
    ~QZScene() override;

    bool isPaused() override { return _paused; }
    // Pausing mutes and pauses the audio, stops the game and, half a second
    // later and only if still paused, the director; resuming puts back the
    // mutes and the running flag as they were when the pause began.
    void setPaused(bool paused) override;
    QZAudioNode* getAudioNode() override { return _audioNode; }
    virtual bool initWithName(const std::string& name);

    // The layout class names of the game's screen classes, in registration
    // order after the label and button loaders.
    static const char* const kScreenClassNames[];
    // Makes the loader of one layout class; each call gives a new loader.
    using LoaderFactory = std::function<sg::extension::SGNodeLoader*()>;
    // Registers (or, with an empty factory, removes) the loader of a screen
    // class for every scene built afterwards. Names outside the table come
    // after it, in the order first set.
    static void setScreenLoader(const std::string& className, LoaderFactory factory);

    // Reads the layout at the path with the game's loaders and walks the
    // saved progress over its screens: the root screen layer (retained by
    // the caller's scene from then on), or null when the root is missing or
    // is not a screen layer.
    static sg::SGLayer* createLayer(const std::string& path, sg::SGDictionary* messages);

    // Whether a catalogue file name may be joined into a resource path:
    // relative and without "..".
    static bool isSafeFileName(const std::string& fileName);

    // The design resolution policy for a frame of that size.
    static int resolutionPolicyFor(float frameWidth, float frameHeight);
    // The game's 480 x 320 design resolution on the GL view, by the policy for its frame.
    static void applyDesignResolution();
    // The design size in points.
    static constexpr int kDesignWidth = 480;
    static constexpr int kDesignHeight = 320;
    // The smallest window: the design size at 1.25, so that the screens' smallest text
    // (11 points) has letters 9 px tall at the least.
    static constexpr int kMinimumWindowWidth = kDesignWidth * 5 / 4;
    static constexpr int kMinimumWindowHeight = kDesignHeight * 5 / 4;
    // Takes the director's present window size and lays the screen out again in it (the
    // layout's relative positions and sizes); nothing when the size is the same.
    void followWindow();
    // A scene built before the window changed follows it when it is shown.
    void onEnter() override;

private:
    void stopDirectorIfPaused();

    bool _paused = false;
    sg::SGRef<QZAudioNode> _audioNode;
    // What the pause found, restored on resume.
    bool _savedMusicMuted = false;
    bool _savedEffectsMuted = false;
    bool _savedRunning = false;
};

} // namespace quenza
