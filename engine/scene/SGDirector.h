#pragma once

#include <cstdint>
#include <functional>

#include <sys/time.h>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/gl/SGGLFrameInfo.h"
#include "engine/scene/SGDirectorBackend.h"

namespace sg {

class SGActionManager;
class SGEGLViewProtocol;
class SGArray;
class SGKeypadDispatcher;
class SGNode;
class SGScene;
class SGScheduler;
class SGStatsDisplay;
class SGTouchDispatcher;

enum sgDirectorProjection {
    kSGDirectorProjection2D = 0,
    kSGDirectorProjection3D = 1,
    // Set up by the director's delegate.
    kSGDirectorProjectionCustom = 2,
    kSGDirectorProjectionDefault = kSGDirectorProjection3D,
};

// Sets up a custom projection.
class SGDirectorDelegate
{
public:
    virtual ~SGDirectorDelegate() = default;
    virtual void updateProjection() = 0;
};

// Holds no data and does nothing on this platform; kept so the director has one.
class SGAccelerometer
{};

// Where each cache is emptied when the director is purged, lowest first. The director
// purges what lies below it itself; caches in the folders above register theirs
// (SGDirector::registerPurge) when they are first created.
enum SGPurgeOrder {
    kSGPurgeFontConfigurations = 10,
    kSGPurgeDrawingPrimitives = 20,
    kSGPurgeAnimationCache = 30,
    kSGPurgeSpriteFrameCache = 40,
    kSGPurgeTextureCache = 50,
    kSGPurgeShaderCache = 60,
    kSGPurgeFileUtils = 70,
    kSGPurgeConfiguration = 80,
    kSGPurgeUserDefault = 90,
    kSGPurgeNotificationCenter = 100,
    kSGPurgeGLStateCache = 110,
};

// The system clock as the director reads it.
struct SGTime
{
    // Fills the value from the system clock; the zone is ignored. Always 0.
    static int gettimeofdaySG(struct timeval* tp, void* tzp);
    // Milliseconds from start to end; 0 when either is null.
    static double timersubSG(const struct timeval* start, const struct timeval* end);
};

// The process-wide object that runs the engine: owns the scheduler, the action manager and
// the scene stack, and draws one frame per call of its main loop. Scene operations only
// record the next scene; the switch happens inside the next drawn frame, after that frame's
// scheduler update.
class SGDirector : public SGObject
{
public:
    // Created and initialised on first use.
    static SGDirector* sharedDirector();

    SGDirector();
    ~SGDirector() override;

    virtual bool init();
    // Reads the start-up settings from the engine configuration, then runs the registered
    // settings readers (registerSettingsReader).
    void setDefaultValues();
    // Hash of the dynamic class's type name, computed once.
    virtual std::uint32_t getClassTypeInfo();

    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One pass, once per tick of the frame timer.
    virtual void mainLoop() = 0;

    virtual SGScheduler* getScheduler() { return m_pScheduler; }
    virtual void setScheduler(SGScheduler* scheduler);
    virtual SGActionManager* getActionManager() { return m_pActionManager; }
    virtual void setActionManager(SGActionManager* actionManager);
    virtual SGTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual void setTouchDispatcher(SGTouchDispatcher* touchDispatcher);
    virtual SGKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    virtual void setKeypadDispatcher(SGKeypadDispatcher* keypadDispatcher);
    virtual SGAccelerometer* getAccelerometer() { return m_pAccelerometer; }
    // Owned: the previous one is deleted.
    virtual void setAccelerometer(SGAccelerometer* accelerometer);
    virtual float getDeltaTime() { return m_fDeltaTime; }

    // Takes ownership of the view. Nothing happens when it is the current one.
    void setOpenGLView(SGDirectorBackend* view);
    SGDirectorBackend* getOpenGLView() { return m_pobOpenGLView; }
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void setProjection(sgDirectorProjection projection);
    sgDirectorProjection getProjection() { return m_eProjection; }
    void setViewport();
    float getZEye();
    void reshapeProjection(const SGSize& newWindowSize);

    // For the first scene; no scene may be running yet.
    void runWithScene(SGScene* scene);
    void pushScene(SGScene* scene);
    // Popping the last scene ends the director.
    void popScene();
    // A scene must have been run before.
    void replaceScene(SGScene* scene);
    void popToRootScene();
    void popToSceneStackLevel(int level);
    // The next main-loop pass purges the director instead of drawing.
    void end();

    SGScene* getRunningScene() { return m_pRunningScene; }
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }
    unsigned int getTotalFrames() { return m_uTotalFrames; }
    double getAnimationInterval() { return m_dAnimationInterval; }
    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool displayStats) { m_bDisplayStats = displayStats; }
    bool isPaused() { return m_bPaused; }

    // Drawing goes on at four frames per second; nothing scheduled runs.
    void pause();
    // The first delta time after resuming is 0.
    void resume();
    void setNextDeltaTimeZero(bool nextDeltaTimeZero);

    const SGSize& getWinSize() { return m_obWinSizeInPoints; }
    SGSize getWinSizeInPixels();
    SGSize getVisibleSize();
    SGPoint getVisibleOrigin();
    float getContentScaleFactor() { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    // Window coordinates (y downwards) to GL coordinates and back, through the current
    // projection and model-view matrices.
    SGPoint convertToGL(const SGPoint& uiPoint);
    SGPoint convertToUI(const SGPoint& glPoint);

    // Visited after the running scene every frame; retained.
    void setNotificationNode(SGNode* node);
    SGNode* getNotificationNode() { return m_pNotificationNode; }
    // Not retained.
    void setDelegate(SGDirectorDelegate* delegate) { m_pProjectionDelegate = delegate; }
    SGDirectorDelegate* getDelegate() { return m_pProjectionDelegate; }

    // Source of "now" for delta times: the system clock unless a caller sets its own.
    // An empty function restores the system clock.
    void setClock(std::function<void(struct timeval*)> clock);

    // Draws one frame: delta time, scheduler, scene switch, visit.
    void drawScene();
    // With this on, a main-loop pass after which nothing can have changed what the frame
    // shows (see SGFrameChange.h) runs the scheduler but neither draws nor swaps: the
    // window keeps showing the same pixels. Off by default.
    void setSkipQuietFrames(bool skip) { m_bSkipQuietFrames = skip; }
    bool isSkippingQuietFrames() const { return m_bSkipQuietFrames; }
    // Whether the next frame may show anything else than the last one drawn.
    bool frameMayChange() const;
    // Ends the director after end(): empties every cache and singleton, ends the view and
    // releases the director once.
    void purgeDirector();
    // Drops what can be loaded again: font configurations, unused textures, file lookups.
    void purgeCachedData();
    // Registers (again: replaces) the purge at this place: purgeAll runs in purgeDirector,
    // purgeCached (may be null) in purgeCachedData. Main thread only; kept for the process.
    static void registerPurge(SGPurgeOrder order, void (*purgeAll)(),
                              void (*purgeCached)() = nullptr);
    // Adds a reader of the start-up settings a folder above keeps itself (the default texture
    // formats): setDefaultValues runs each after its own, in the order added, so at every
    // director's start and after every configuration file. Adding one again changes nothing.
    // Kept for the process.
    static void registerSettingsReader(void (*readSettings)());
    // Sets the interval of the frame timer that calls mainLoop; the application installs
    // it. Without one (headless runs) starting the animation sets no timer.
    static void setFrameTimer(void (*setInterval)(double interval));
    // Makes the frame statistics of each director, on first need; the application installs it
    // (engine/stats/SGStatsLabels.h). Without one the statistics show nothing, and a frame
    // that shows them still resets the draw count. Kept for the process.
    static void setStatsFactory(SGStatsDisplay* (*create)());
    // This director's frame statistics, made on first call; null without a factory.
    SGStatsDisplay* getStatsDisplay();
    // The built-in digits image of the frame statistics.
    void getFPSImageData(const unsigned char** data, unsigned int* length);

protected:
    // The first half of a frame: delta time and the scheduler's update.
    void advanceFrame();
    // The second half: clear, scene switch, visit, swap.
    void renderFrame();
    void setNextScene();
    void calculateDeltaTime();
    void calculateMPF();
    void readClock(struct timeval* now);
    // Shows the frame statistics; resets the draw counter in every case.
    void showStats();
    // Builds the frame statistics again (a new view, design size or scale).
    void createStatsLabel();

    SGScheduler* m_pScheduler = nullptr;
    SGActionManager* m_pActionManager = nullptr;
    SGTouchDispatcher* m_pTouchDispatcher = nullptr;
    SGKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    SGAccelerometer* m_pAccelerometer = nullptr;
    float m_fDeltaTime = 0.0f;
    bool m_bPurgeDirectorInNextLoop = false;
    SGDirectorBackend* m_pobOpenGLView = nullptr;
    // The three the GL layer reads live in its frame info.
    double& m_dAnimationInterval = sgGLFrameInfo().animationInterval;
    double m_dOldAnimationInterval = 1.0 / 60;
    bool m_bDisplayStats = false;
    bool m_bPaused = false;
    unsigned int& m_uTotalFrames = sgGLFrameInfo().totalFrames;
    float m_fSecondsPerFrame = 0.0f;
    // Owned.
    SGStatsDisplay* m_pStatsDisplay = nullptr;
    SGScene* m_pRunningScene = nullptr;
    // Held by the scene stack, not here.
    SGScene* m_pNextScene = nullptr;
    bool m_bSendCleanupToScene = false;
    SGArray* m_pobScenesStack = nullptr;
    struct timeval* m_pLastUpdate = nullptr;
    bool m_bNextDeltaTimeZero = false;
    sgDirectorProjection m_eProjection = kSGDirectorProjectionDefault;
    SGSize m_obWinSizeInPoints;
    float& m_fContentScaleFactor = sgGLFrameInfo().contentScaleFactor;
    SGRef<SGNode> m_pNotificationNode;
    SGDirectorDelegate* m_pProjectionDelegate = nullptr;
    std::function<void(struct timeval*)> m_clock;
    bool m_bSkipQuietFrames = false;

    // A new design resolution becomes the window size and re-applies the GL
    // defaults.
    friend class SGEGLViewProtocol;
};

// The director driven by the window shell's repeating frame timer.
class SGDisplayLinkDirector : public SGDirector
{
public:
    SGDisplayLinkDirector() = default;

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    // Purges after end(); else draws and drains the frame's autorelease pool, unless the
    // animation is stopped.
    void mainLoop() override;

protected:
    // Set while the animation is stopped.
    bool m_bInvalid = false;
};

} // namespace sg
