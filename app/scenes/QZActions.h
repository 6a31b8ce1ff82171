#pragma once

// The actions that lead from one screen to another, one factory per
// destination. Each returns an autoreleased action that does nothing until a
// node runs it; some also write the saved progress or reset the play state at
// the moment they are called.
#include <functional>

namespace sg {
class SGFiniteTimeAction;
class SGScene;
} // namespace sg

namespace quenza {

// What the navigation asks of the settings screen's layer.
class QZSettingsScreen
{
public:
    // True: the options panel; false: the about panel.
    virtual void setShowOptions(bool showOptions) = 0;

protected:
    ~QZSettingsScreen() = default;
};

// What the navigation asks of the loading screen's layer.
class QZLoadingScreen
{
public:
    virtual void setShowHelp(bool showHelp) = 0;
    // Called when loading is done, for the scene to show next.
    virtual void setSceneBuilder(const std::function<sg::SGScene*()>& builder) = 0;

protected:
    ~QZLoadingScreen() = default;
};

class QZActions
{
public:
    QZActions() = delete;

    static sg::SGFiniteTimeAction* createShowStorySceneAction(bool throughLoading);
    static sg::SGFiniteTimeAction* createShowWelcomeSceneAction();
    static sg::SGFiniteTimeAction* createShowDisplaySceneAction();
    // Stores the world and stage 0 at once; when run, updates the leaderboard
    // score, then changes to the stages screen.
    static sg::SGFiniteTimeAction* createShowStagesSceneAction(unsigned int world);
    static sg::SGFiniteTimeAction* createShowOptionsSceneAction();
    static sg::SGFiniteTimeAction* createShowAboutSceneAction();
    static sg::SGFiniteTimeAction* createShowCreditsSceneAction();
    static sg::SGFiniteTimeAction* createShowFinalSceneAction();
    static sg::SGFiniteTimeAction* createShowLoadingSceneAction(
        bool showHelp, const std::function<sg::SGScene*()>& builder);
    // Stores world and stage id at once; with restart also stops the music,
    // resets the checkpoint, the play clock and the collected lists. The
    // loading screen shows help only for stage 101 with withHelp.
    static sg::SGFiniteTimeAction* createShowLevelSceneAction(unsigned int world,
                                                              unsigned int stage, bool restart,
                                                              bool withHelp);
    // Runs the exit handler the application installed at launch (nothing without one).
    static sg::SGFiniteTimeAction* createExitApplicationAction();
    // What asking the application to quit does; the launch sets it.
    static void setExitHandler(std::function<void()> handler);
};

} // namespace quenza
