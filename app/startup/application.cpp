#include "app/startup/application.h"

#include "app/scenes/QZActions.h"
#include "app/scenes/QZScene.h"
#include "engine/actions/SGAction.h"
#include "app/startup/QZApplicationScene.h"
#include "app/screens/QZPausableNode.h"
#include "engine/base/SGArray.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/images/SGFontLayer.h"
#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/stats/SGStatsLabels.h"

namespace pibo {

namespace {

// What the first screen needs and no frame before it: the GL programs and the system's
// font configuration. Made while the first screen's change waits its 0.1 s (the frame
// clock counts the time), they no longer hold up its first frame.
void prepareScreens()
{
    sg::SGShaderCache::sharedShaderCache();
    sg::sgpPrepareFontLookup();
}

} // namespace

application::application() : application(environment()) {}

application::application(const environment& where)
    : m_context(), _context(where.deviceModel, where.resourceRoot)
{
}

application::~application()
{
    setAudioBackground(nullptr);
    _view = nullptr;
    _director.reset();
    _fileManager = nullptr;
}

application* application::instance()
{
    return dynamic_cast<application*>(sg::SGApplication::sharedApplication());
}

bool application::applicationDidFinishLaunching()
{
    _fileManager = sg::SGFileUtils::sharedFileUtils();
    if (_fileManager == nullptr) {
        return false;
    }
    // The engine's frame statistics, for a configuration that turns them on.
    sg::SGDirector::setStatsFactory(sg::SGStatsLabels::create);
    _director = sg::SGDirector::sharedDirector();
    if (_director == nullptr) {
        return false;
    }
    _view = sg::SGEGLView::sharedOpenGLView();
    if (_view == nullptr) {
        return false;
    }
    _director->setOpenGLView(_view);
    // A screen where nothing moves costs no drawing.
    _director->setSkipQuietFrames(true);
    quenza::QZApplicationScene::setFirstScreenActions(
        [] {
            prepareScreens();
            return quenza::QZActions::createShowStorySceneAction(false);
        },
        [] {
            prepareScreens();
            return quenza::QZActions::createShowDisplaySceneAction();
        });
    quenza::QZApplicationScene* first = sg::sgCreate<quenza::QZApplicationScene>();
    if (first == nullptr) {
        return false;
    }
    _director->runWithScene(first);
    return true;
}

void application::applicationDidEnterBackground()
{
    setRunningScenePaused(true);
}

void application::applicationWillEnterForeground()
{
    setRunningScenePaused(false);
}

void application::applicationScreenSizeChanged(int, int)
{
    quenza::QZScene::applyDesignResolution();
    if (_director != nullptr) {
        if (auto* scene = dynamic_cast<quenza::QZScene*>(_director->getRunningScene())) {
            scene->followWindow();
        }
    }
}

void application::setRunningScenePaused(bool paused)
{
    if (_director == nullptr) {
        return;
    }
    sg::SGScene* scene = _director->getRunningScene();
    sg::SGArray* children = scene != nullptr ? scene->getChildren() : nullptr;
    if (children == nullptr || children->count() == 0) {
        return;
    }
    // Once drawn, a game scene's children are sorted: the screen layer (z 0)
    // comes before the audio node (z 100).
    if (auto* screen = dynamic_cast<quenza::QZPausableNode*>(children->objectAtIndex(0))) {
        screen->setOwningScenePaused(paused);
    }
}

} // namespace pibo
