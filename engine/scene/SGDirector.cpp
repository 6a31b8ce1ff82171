/*
 * Runs the frame loop and holds what it needs: scene stack, scheduler, action manager, input
 * dispatchers and view. On each turn of mainLoop, advanceFrame measures the elapsed time and
 * updates the scheduler, then renderFrame switches to a pending scene, visits it and swaps the
 * buffers. pushScene, replaceScene and end only record a request, which the loop carries out at a
 * fixed point, so they can be called during an update. setDefaultValues draws its settings from
 * SGConfiguration, and purgeDirector takes the whole arrangement down in order.
 */
#include "engine/scene/SGDirector.h"

#include <cctype>
#include <cstring>
#include <map>
#include <vector>
#include <typeinfo>

#include "engine/base/SGArray.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "engine/gl/SGDrawingPrimitives.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxVec3.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGKeypadDispatcher.h"
#include "engine/scene/SGNotificationCenter.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGScheduler.h"
#include "engine/scene/SGStatsDisplay.h"
#include "engine/scene/SGTouchDispatcher.h"

namespace sg {

// Read by frameMayChange and cleared at the end of renderFrame. It starts true so that there is
// something to draw at first.
bool g_frameChanged = true;

namespace {

SGDirector* s_SharedDirector = nullptr;
void (*s_setFrameTimer)(double) = nullptr;
SGStatsDisplay* (*s_createStats)() = nullptr;

// The list is created on first use, so other files can register during static initialisation
// whatever order the files are initialised in.
std::vector<void (*)()>& settingsReaders()
{
    static std::vector<void (*)()> readers;
    return readers;
}

// Null counts as no transition, which lets setNextScene pass its pending scene unchecked.
bool isTransitionScene(SGScene* scene)
{
    return scene && scene->isTransition();
}

// The microsecond part may be negative and is made good by the seconds: from 10 s 900000 us to 12
// s 100000 us gives -0.8 + 2 = 1.2.
float secondsBetween(const struct timeval& from, const struct timeval& to)
{
    return static_cast<float>(static_cast<int>(to.tv_usec - from.tv_usec)) / 1000000.0f +
           static_cast<float>(to.tv_sec - from.tv_sec);
}

} // namespace

// --- time ---

int SGTime::gettimeofdaySG(struct timeval* tp, void* tzp)
{
    (void)tzp;
    if (tp)
        gettimeofday(tp, nullptr);
    return 0;
}

// Returns end minus start in milliseconds, and 0 if either is null. From 1 s 500000 us to 2 s 0 us
// it gives 2000 - 1500 = 500.
double SGTime::timersubSG(const struct timeval* start, const struct timeval* end)
{
    if (!start || !end)
        return 0;
    return (end->tv_sec * 1000.0 + end->tv_usec / 1000.0) -
           (start->tv_sec * 1000.0 + start->tv_usec / 1000.0);
}

// --- creation ---

SGDirector* SGDirector::sharedDirector()
{
    if (!s_SharedDirector) {
        // Stored before init runs, so that a call to sharedDirector during init gets this object
        // and does not create a second one.
        s_SharedDirector = new SGDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

SGDirector::SGDirector() = default;

SGDirector::~SGDirector()
{
    delete m_pStatsDisplay;
    SG_SAFE_RELEASE(m_pRunningScene);
    m_pNotificationNode.reset();
    SG_SAFE_RELEASE(m_pobScenesStack);
    SG_SAFE_RELEASE(m_pScheduler);
    SG_SAFE_RELEASE(m_pActionManager);
    SG_SAFE_RELEASE(m_pTouchDispatcher);
    SG_SAFE_RELEASE(m_pKeypadDispatcher);
    delete m_pAccelerometer;

    // Popped after the members are released, so that objects autoreleased on the way are let go as
    // well.
    SGPoolManager::sharedPoolManager()->pop();
    SGPoolManager::purgePoolManager();

    delete m_pLastUpdate;
    // A director that is not the shared one must leave the shared pointer alone.
    if (s_SharedDirector == this)
        s_SharedDirector = nullptr;
}

bool SGDirector::init()
{
    // Comes first because the animation interval it computes is copied a few lines below.
    setDefaultValues();

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    m_dOldAnimationInterval = m_dAnimationInterval;
    m_pobScenesStack = new SGArray();
    m_pLastUpdate = new struct timeval();
    m_bPurgeDirectorInNextLoop = false;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;
    m_uTotalFrames = 0;
    m_fSecondsPerFrame = 0.0f;
    m_bPaused = false;
    m_obWinSizeInPoints = SGSizeZero;
    g_frameChanged = true;

    m_pScheduler = new SGScheduler();
    m_pActionManager = new SGActionManager();
    // This is how actions advance: advanceFrame updates the scheduler, which calls the action
    // manager's update.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kSGPrioritySystem, false);
    // It marks the frame itself, only when it steps an action.
    m_pScheduler->setUpdateQuiet(m_pActionManager, true);
    m_pTouchDispatcher = new SGTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new SGKeypadDispatcher();
    m_pAccelerometer = new SGAccelerometer();

    // Gives autoreleased objects a pool from the start; mainLoop pops once per turn.
    SGPoolManager::sharedPoolManager()->push();
    return true;
}

void SGDirector::setDefaultValues()
{
    SGConfiguration* conf = SGConfiguration::sharedConfiguration();

    double fps = conf->getNumber("sg.fps", 60);
    // Both intervals are set, so that a resume after this call returns to the new rate. At 60
    // frames a second each is 1/60 s, about 0.0167.
    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / fps;

    m_bDisplayStats = conf->getBool("sg.display_fps", false);

    // An unknown name keeps the default 3D projection.
    const char* projection = conf->getCString("sg.gl.projection", "3d");
    if (std::strcmp(projection, "3d") == 0)
        m_eProjection = kSGDirectorProjection3D;
    else if (std::strcmp(projection, "2d") == 0)
        m_eProjection = kSGDirectorProjection2D;
    else if (std::strcmp(projection, "custom") == 0)
        m_eProjection = kSGDirectorProjectionCustom;
    else
        m_eProjection = kSGDirectorProjectionDefault;

    // The readers run after the director's own settings, and again whenever a configuration file
    // is merged.
    for (void (*readSettings)() : settingsReaders())
        readSettings();
}

void SGDirector::registerSettingsReader(void (*readSettings)())
{
    std::vector<void (*)()>& readers = settingsReaders();
    // Registering the same function twice has no effect. A reader added now first runs at the next
    // setDefaultValues, not at once.
    for (void (*reader)() : readers) {
        if (reader == readSettings)
            return;
    }
    readers.push_back(readSettings);
}

std::uint32_t SGDirector::getClassTypeInfo()
{
    static const std::uint32_t hash = [this] {
        std::uint32_t h = 0;
        // Each character multiplies the hash and is then mixed in by XOR, wrapping at 32 bits.
        // From 0, a first character 'a' is raised to 'A' and gives 65. The cast to unsigned char
        // is needed because toupper is undefined for negative values.
        for (const char* c = typeid(*this).name(); *c; ++c)
            h = (h * 16777619u) ^ std::uint32_t(std::toupper(static_cast<unsigned char>(*c)));
        return h;
    }();
    return hash;
}

// --- owned services ---

void SGDirector::setScheduler(SGScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    // The new object is retained before the old one is released, in case the old one holds the
    // last other reference to it.
    SG_SAFE_RETAIN(scheduler);
    SG_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

void SGDirector::setActionManager(SGActionManager* actionManager)
{
    if (actionManager == m_pActionManager)
        return;
    SG_SAFE_RETAIN(actionManager);
    SG_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = actionManager;
}

void SGDirector::setTouchDispatcher(SGTouchDispatcher* touchDispatcher)
{
    if (touchDispatcher == m_pTouchDispatcher)
        return;
    SG_SAFE_RETAIN(touchDispatcher);
    SG_SAFE_RELEASE(m_pTouchDispatcher);
    m_pTouchDispatcher = touchDispatcher;
}

void SGDirector::setKeypadDispatcher(SGKeypadDispatcher* keypadDispatcher)
{
    // There is no test for the same object here; retaining first is what keeps it alive when it is
    // set again.
    SG_SAFE_RETAIN(keypadDispatcher);
    SG_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = keypadDispatcher;
}

void SGDirector::setAccelerometer(SGAccelerometer* accelerometer)
{
    if (accelerometer == m_pAccelerometer)
        return;
    // The accelerometer is not reference counted: the director owns it and deletes it when another
    // takes its place.
    delete m_pAccelerometer;
    m_pAccelerometer = accelerometer;
}

// --- GL view and projection ---

void SGDirector::setOpenGLView(SGDirectorBackend* view)
{
    if (view == m_pobOpenGLView)
        return;
    // The director owns the view, so a replaced one is deleted. Passing null stops after that and
    // leaves no view.
    delete m_pobOpenGLView;
    m_pobOpenGLView = view;
    if (!m_pobOpenGLView)
        return;
    SGConfiguration* conf = SGConfiguration::sharedConfiguration();
    // The GPU's facts need the view's context.
    if (m_pobOpenGLView->isOpenGLReady())
        conf->gatherGPUInfo();
    conf->dumpInfo();
    // Must be set before setGLDefaultValues, whose projection and viewport are computed from this
    // size.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

void SGDirector::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(m_eProjection);
    if (m_pobOpenGLView)
        m_pobOpenGLView->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void SGDirector::setAlphaBlending(bool on)
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->setAlphaBlending(on);
}

void SGDirector::setDepthTest(bool on)
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->setDepthTest(on);
}

void SGDirector::setViewport()
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->setViewPortInPoints(0.0f, 0.0f, m_obWinSizeInPoints.width,
                                             m_obWinSizeInPoints.height);
}

// The 3D projection sees 60 degrees vertically, so at distance d the visible height is 2 * tan(30)
// * d, about 1.1547 * d. This distance therefore makes the plane z = 0 fill the window almost
// exactly: a height of 320 gives about 276.7.
float SGDirector::getZEye()
{
    return m_obWinSizeInPoints.height / 1.1566f;
}

void SGDirector::setProjection(sgDirectorProjection projection)
{
    sgMarkFrameChanged();
    const SGSize size = m_obWinSizeInPoints;
    setViewport();

    switch (projection) {
    case kSGDirectorProjection2D: {
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadIdentity();
        mxMat4 ortho;
        // One unit equals one point, with the origin at the lower left and depths from -1024 to
        // 1024.
        mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
        mxGLMultMatrix(&ortho);
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        break;
    }
    case kSGDirectorProjection3D: {
        const float zeye = getZEye();
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadIdentity();
        mxMat4 perspective;
        // The far plane lies as far behind z = 0 as the eye is in front of it. With a height of
        // 320 the eye is at 276.7 and the view ends at z = -276.7.
        mxMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zeye * 2);
        mxGLMultMatrix(&perspective);

        mxGLMatrixMode(MX_GL_MODELVIEW);
        // The matrix calls multiply onto the current matrix, so it is reset first. The model-view
        // stack stays selected afterwards, as in the 2D case.
        mxGLLoadIdentity();
        mxVec3 eye, center, up;
        mxVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
        mxVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        mxVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        mxMat4 lookAt;
        mxMat4LookAt(&lookAt, &eye, &center, &up);
        mxGLMultMatrix(&lookAt);
        break;
    }
    // The delegate sets up the matrices itself. While it runs, m_eProjection still holds the
    // previous mode.
    case kSGDirectorProjectionCustom:
        if (m_pProjectionDelegate)
            m_pProjectionDelegate->updateProjection();
        break;
    }

    m_eProjection = projection;
    sgSetProjectionMatrixDirty();
}

void SGDirector::reshapeProjection(const SGSize& newWindowSize)
{
    if (!m_pobOpenGLView)
        return;
    m_obWinSizeInPoints = SGSize(newWindowSize.width * m_fContentScaleFactor,
                                 newWindowSize.height * m_fContentScaleFactor);
    setProjection(m_eProjection);
}

// --- scenes ---

void SGDirector::runWithScene(SGScene* scene)
{
    pushScene(scene);
    startAnimation();
}

// The scene below stays on the stack and gets no cleanup, so it can be returned to. The switch
// itself waits for renderFrame.
void SGDirector::pushScene(SGScene* scene)
{
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(scene);
    // Not retained: the scene stack holds the reference until setNextScene takes one.
    m_pNextScene = scene;
}

void SGDirector::popScene()
{
    m_pobScenesStack->removeLastObject();
    // Popping the last scene ends the director instead of leaving nothing to show.
    if (m_pobScenesStack->count() == 0) {
        end();
        return;
    }
    // The popped scene will not come back through the stack, so it is cleaned up when it stops
    // running.
    m_bSendCleanupToScene = true;
    m_pNextScene = static_cast<SGScene*>(m_pobScenesStack->lastObject());
}

void SGDirector::replaceScene(SGScene* scene)
{
    if (!SG_ASSERT(scene != nullptr, "replaceScene: null scene") ||
        !SG_ASSERT(m_pobScenesStack->count() > 0, "replaceScene: no scene has been run"))
        return;
    unsigned int index = m_pobScenesStack->count() - 1;
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(index, scene);
    m_pNextScene = scene;
}

void SGDirector::popToRootScene()
{
    popToSceneStackLevel(1);
}

// The level is the number of scenes to keep. With 4 scenes and level 2, the top two are removed
// and the second becomes the next scene. Level 0 ends the director, and a level at or above the
// count changes nothing.
void SGDirector::popToSceneStackLevel(int level)
{
    if (level == 0) {
        end();
        return;
    }
    int count = static_cast<int>(m_pobScenesStack->count());
    if (level >= count)
        return;
    while (count > level) {
        SGScene* current = static_cast<SGScene*>(m_pobScenesStack->lastObject());
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        // Scenes covered by others are not running and skip the exit calls, but still need their
        // cleanup.
        current->cleanup();
        m_pobScenesStack->removeLastObject();
        --count;
    }
    m_pNextScene = static_cast<SGScene*>(m_pobScenesStack->lastObject());
    m_bSendCleanupToScene = false;
}

void SGDirector::end()
{
    m_bPurgeDirectorInNextLoop = true;
}

void SGDirector::setNextScene()
{
    // Worked out before the pointers change, since both answers are needed while the scenes are
    // swapped.
    const bool runningIsTransition = m_pRunningScene && isTransitionScene(m_pRunningScene);
    const bool newIsTransition = isTransitionScene(m_pNextScene);

    // The exit calls are skipped when the next scene is a transition, and the enter calls below
    // when the outgoing one was.
    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
    }
    // The next scene survives this even if the old one referred to it, because the scene stack
    // holds it.
    SG_SAFE_RELEASE(m_pRunningScene);

    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    m_pNextScene = nullptr;

    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// --- timing ---

void SGDirector::setClock(std::function<void(struct timeval*)> clock)
{
    m_clock = std::move(clock);
}

void SGDirector::readClock(struct timeval* now)
{
    if (m_clock)
        m_clock(now);
    else
        SGTime::gettimeofdaySG(now, nullptr);
}

void SGDirector::calculateDeltaTime()
{
    struct timeval now;
    readClock(&now);
    if (m_bNextDeltaTimeZero) {
        // The flag works for one frame only. The time is still recorded below, so the skipped span
        // does not turn up in the next delta.
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    } else {
        m_fDeltaTime = secondsBetween(*m_pLastUpdate, now);
        // A clock that went backwards gives no time at all.
        if (m_fDeltaTime < 0)
            m_fDeltaTime = 0;
    }
    *m_pLastUpdate = now;
}

// Measures from the clock reading at the start of the frame, taken by calculateDeltaTime, until
// after the buffer swap.
void SGDirector::calculateMPF()
{
    struct timeval now;
    readClock(&now);
    m_fSecondsPerFrame = secondsBetween(*m_pLastUpdate, now);
}

void SGDirector::pause()
{
    if (m_bPaused)
        return;
    // Saved before setAnimationInterval overwrites it. While paused the loop still draws, at four
    // frames a second, but advanceFrame leaves the scheduler alone.
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void SGDirector::resume()
{
    if (!m_bPaused)
        return;
    setAnimationInterval(m_dOldAnimationInterval);
    // Without a fresh reading the time spent paused would count as one frame: after a 10-second
    // pause the next delta would be about 10.
    readClock(m_pLastUpdate);
    m_bPaused = false;
    m_fDeltaTime = 0;
}

void SGDirector::setNextDeltaTimeZero(bool nextDeltaTimeZero)
{
    m_bNextDeltaTimeZero = nextDeltaTimeZero;
}

// --- drawing ---

void SGDirector::drawScene()
{
    advanceFrame();
    renderFrame();
}

void SGDirector::advanceFrame()
{
    calculateDeltaTime();
    if (!m_bPaused)
        m_pScheduler->update(m_fDeltaTime);
}

bool SGDirector::frameMayChange() const
{
    // The statistics change with every frame, so showing them rules out skipping. The first frame
    // is drawn in any case.
    return g_frameChanged || m_pNextScene != nullptr || m_bDisplayStats || m_uTotalFrames == 0;
}

void SGDirector::renderFrame()
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->clearBuffers();

    // Switching here, after the update and before the visit, means no scene is replaced while the
    // scheduler is running through its targets.
    if (m_pNextScene)
        setNextScene();

    // The push and pop keep the matrices of one frame from leaking into the next.
    mxGLPushMatrix();
    if (m_pRunningScene)
        m_pRunningScene->visit();
    // Visited after the scene, so it is drawn over it.
    if (m_pNotificationNode)
        m_pNotificationNode->visit();
    if (m_bDisplayStats)
        showStats();
    mxGLPopMatrix();

    m_uTotalFrames++;

    if (m_pobOpenGLView)
        m_pobOpenGLView->swapBuffers();
    if (m_bDisplayStats)
        calculateMPF();
    // What the visit itself changed (sorting, transforms worked out) is drawn already.
    g_frameChanged = false;
}

namespace {

// Either function may be null and is then skipped. purgeAll runs when the director is taken down,
// purgeCached on purgeCachedData.
struct SGPurge
{
    void (*purgeAll)() = nullptr;
    void (*purgeCached)() = nullptr;
};

std::map<int, SGPurge>& registeredPurges()
{
    static std::map<int, SGPurge> purges;
    return purges;
}

void purgeFileLookups()
{
    SGFileUtils::sharedFileUtils()->purgeCachedEntries();
}

} // namespace

void SGDirector::setFrameTimer(void (*setInterval)(double))
{
    s_setFrameTimer = setInterval;
}

void SGDirector::setStatsFactory(SGStatsDisplay* (*create)())
{
    s_createStats = create;
}

SGStatsDisplay* SGDirector::getStatsDisplay()
{
    // Created at the first request. Without a factory this returns null, which showStats and
    // createStatsLabel accept.
    if (!m_pStatsDisplay && s_createStats)
        m_pStatsDisplay = s_createStats();
    return m_pStatsDisplay;
}

void SGDirector::showStats()
{
    if (SGStatsDisplay* stats = getStatsDisplay())
        stats->show(this, m_fDeltaTime, m_fSecondsPerFrame);
    // Only the scene's draws of one frame are counted, never the statistics' own.
    g_drawCount = 0;
}

void SGDirector::createStatsLabel()
{
    if (SGStatsDisplay* stats = getStatsDisplay())
        stats->rebuild(this);
}

void SGDirector::registerPurge(SGPurgeOrder order, void (*purgeAll)(), void (*purgeCached)())
{
    // The order value is the key: it fixes the place in the sequence, and a second registration
    // under it replaces the first.
    registeredPurges()[order] = SGPurge{purgeAll, purgeCached};
}

void SGDirector::purgeCachedData()
{
    // Works on a copy, so the director's own entry does not end up among the registered ones. The
    // map is walked in ascending order value.
    std::map<int, SGPurge> purges = registeredPurges();
    purges[kSGPurgeFileUtils].purgeCached = purgeFileLookups;
    for (const auto& entry : purges) {
        if (entry.second.purgeCached)
            entry.second.purgeCached();
    }
}

void SGDirector::purgeDirector()
{
    // First, so that nothing scheduled is called while the scene is taken down.
    getScheduler()->unscheduleAll();
    // The dispatchers stay, so that a director its owner kept can run again.
    m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    // Cleared before the stack is emptied, since this pointer holds no reference of its own.
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    // Marks the loop as stopped, so a mainLoop call on a director that lives on does no work.
    stopAnimation();

    if (m_pStatsDisplay)
        m_pStatsDisplay->clear();

    // Caches and singletons, in a fixed order: the registered ones and the director's own.
    std::map<int, SGPurge> purges = registeredPurges();
    purges[kSGPurgeDrawingPrimitives].purgeAll = sgDrawFree;
    purges[kSGPurgeShaderCache].purgeAll = SGShaderCache::purgeSharedShaderCache;
    purges[kSGPurgeFileUtils].purgeAll = SGFileUtils::purgeFileUtils;
    purges[kSGPurgeUserDefault].purgeAll = SGUserDefault::purgeSharedUserDefault;
    purges[kSGPurgeNotificationCenter].purgeAll = SGNotificationCenter::purgeNotificationCenter;
    purges[kSGPurgeGLStateCache].purgeAll = sgGLInvalidateStateCache;
    for (const auto& entry : purges) {
        if (entry.second.purgeAll)
            entry.second.purgeAll();
    }

    if (m_pobOpenGLView) {
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }

    // The shared pointer goes with the destructor, so an owner that retained the director
    // keeps it.
    release();
}

// --- sizes and coordinates ---

SGSize SGDirector::getWinSizeInPixels()
{
    return SGSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

SGSize SGDirector::getVisibleSize()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : SGSizeZero;
}

SGPoint SGDirector::getVisibleOrigin()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : SGPointZero;
}

void SGDirector::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_fContentScaleFactor)
        return;
    m_fContentScaleFactor = scaleFactor;
    sgMarkFrameChanged();
    createStatsLabel();
}

namespace {

// Projection times model-view, the tops of the two stacks now.
mxMat4 currentTransform()
{
    mxMat4 projection, modelView, transform;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelView);
    mxMat4Multiply(&transform, &projection, &modelView);
    return transform;
}

} // namespace

// Turns a view position, y downwards, into scene coordinates by way of clip space. In a 480 by 320
// design, (0, 0) becomes clip (-1, 1) and (240, 160) becomes (0, 0); the inverse transform then
// leads back to the scene.
SGPoint SGDirector::convertToGL(const SGPoint& uiPoint)
{
    mxMat4 transform = currentTransform();
    mxMat4 inverse;
    mxMat4Inverse(&inverse, &transform);

    // The clip depth of the origin.
    float zClip = transform.mat[14] / transform.mat[15];
    SGSize glSize =
        m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    mxVec3 clipCoord;
    mxVec3Fill(&clipCoord, 2.0f * uiPoint.x / glSize.width - 1.0f,
               1.0f - 2.0f * uiPoint.y / glSize.height, zClip);
    mxVec3 glCoord;
    mxVec3TransformCoord(&glCoord, &clipCoord, &inverse);
    return SGPoint(glCoord.x, glCoord.y);
}

// The reverse of convertToGL for points at z = 0: clip x from -1 to 1 maps to 0 to the width, and
// y is negated because it runs downwards on the view. Both depend on the matrices current at the
// call.
SGPoint SGDirector::convertToUI(const SGPoint& glPoint)
{
    mxMat4 transform = currentTransform();
    mxVec3 clipCoord;
    mxVec3 glCoord;
    mxVec3Fill(&glCoord, glPoint.x, glPoint.y, 0.0f);
    mxVec3TransformCoord(&clipCoord, &glCoord, &transform);
    SGSize glSize =
        m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    return SGPoint(static_cast<float>(glSize.width * (clipCoord.x * 0.5 + 0.5)),
                   static_cast<float>(glSize.height * (-clipCoord.y * 0.5 + 0.5)));
}

void SGDirector::setNotificationNode(SGNode* node)
{
    m_pNotificationNode = node;
    sgMarkFrameChanged();
}

// --- the frame-timer director ---

void SGDisplayLinkDirector::startAnimation()
{
    sgMarkFrameChanged();
    // Starts timing from now, so the time spent stopped does not count as the first frame's delta.
    readClock(m_pLastUpdate);
    m_bInvalid = false;
    if (s_setFrameTimer)
        s_setFrameTimer(m_dAnimationInterval);
}

void SGDisplayLinkDirector::stopAnimation()
{
    // Sets only the flag; the frame timer is not told, and mainLoop ignores its calls.
    m_bInvalid = true;
}

void SGDisplayLinkDirector::setAnimationInterval(double interval)
{
    m_dAnimationInterval = interval;
    // A running loop is restarted so that the frame timer receives the new interval. A stopped one
    // stays stopped and uses it at the next start.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void SGDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirectorInNextLoop) {
        // Cleared before the purge, whose final release may delete this object; nothing may touch
        // a member after it. For the same reason this branch does not go on to the pool.
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        advanceFrame();
        // Skipping affects drawing only. The scheduler has already been updated, and that is what
        // may mark the frame as changed.
        if (!m_bSkipQuietFrames || frameMayChange())
            renderFrame();
        // Releases what was autoreleased during this turn, whether or not a frame was drawn.
        SGPoolManager::sharedPoolManager()->pop();
    }
}

} // namespace sg
