#pragma once

// Changing screens: 0.1 s after the action starts, the new screen's scene is
// built by catalogue name, its root layer is handed to a callback that
// configures it, the running scene is replaced and cached data purged. A
// scene that cannot be built is logged and the running scene kept.
// QZSceneManager<T> does this for the screen layer class T, whose catalogue
// name QZSceneName<T> gives.
#include <functional>

namespace sg {
class SGFiniteTimeAction;
class SGLayer;
class SGScene;
} // namespace sg

namespace quenza {

class QZStoryLayer;
class QZWelcomeLayer;
class QZSettingsLayer;
class QZStagesLayer;
class QZLoadingLayer;
class QZLevelLayer;
class QZCreditsLayer;
class QZFinalLayer;
class QZDisplayLayer;

template <typename T> struct QZSceneName;
template <> struct QZSceneName<QZStoryLayer> { static constexpr const char* value = "story"; };
template <> struct QZSceneName<QZWelcomeLayer> { static constexpr const char* value = "welcome"; };
template <> struct QZSceneName<QZSettingsLayer> { static constexpr const char* value = "settings"; };
template <> struct QZSceneName<QZStagesLayer> { static constexpr const char* value = "stages"; };
template <> struct QZSceneName<QZLoadingLayer> { static constexpr const char* value = "loading"; };
template <> struct QZSceneName<QZLevelLayer> { static constexpr const char* value = "level"; };
template <> struct QZSceneName<QZCreditsLayer> { static constexpr const char* value = "credits"; };
template <> struct QZSceneName<QZFinalLayer> { static constexpr const char* value = "final"; };
template <> struct QZSceneName<QZDisplayLayer> { static constexpr const char* value = "display"; };

// The scene factories: the autoreleased scene of that catalogue name, or null.
sg::SGScene* createStoryScene();
sg::SGScene* createWelcomeScene();
sg::SGScene* createSettingsScene();
sg::SGScene* createStagesScene();
sg::SGScene* createLoadingScene();
sg::SGScene* createLevelScene();
sg::SGScene* createCreditsScene();
sg::SGScene* createFinalScene();
sg::SGScene* createDisplayScene();

// The same steps by catalogue name, for any root layer.
class QZSceneChange
{
public:
    using Callback = std::function<void(sg::SGLayer*)>;
    using Builder = std::function<sg::SGScene*()>;

    // The new scene with its root layer (child 1, before any sorting) handed
    // to f (null when it is no layer); null when the scene cannot be built.
    static sg::SGScene* createScene(const char* name, const Callback& f);
    static Builder sceneBuilder(const char* name, const Callback& f);
    // A 0.1 s delay, then replaceScene (autoreleased).
    static sg::SGFiniteTimeAction* replaceSceneAction(const char* name, const Callback& f);
    // Keeps the running scene (logged) when the new one cannot be built.
    static bool replaceScene(const char* name, const Callback& f);
};

template <typename T> class QZSceneManager
{
public:
    using Callback = std::function<void(T*)>;
    static void none(T*) {}

    static sg::SGScene* createScene(Callback f = none)
    {
        return QZSceneChange::createScene(QZSceneName<T>::value, wrap(f));
    }
    static QZSceneChange::Builder sceneBuilder(Callback f = none)
    {
        return QZSceneChange::sceneBuilder(QZSceneName<T>::value, wrap(f));
    }
    static sg::SGFiniteTimeAction* replaceSceneAction(Callback f = none)
    {
        return QZSceneChange::replaceSceneAction(QZSceneName<T>::value, wrap(f));
    }
    static bool replaceScene(Callback f = none)
    {
        return QZSceneChange::replaceScene(QZSceneName<T>::value, wrap(f));
    }

private:
    static QZSceneChange::Callback wrap(Callback f)
    {
        return [f](sg::SGLayer* layer) { f(dynamic_cast<T*>(layer)); };
    }
};

} // namespace quenza
