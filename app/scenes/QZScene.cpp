/*
 * Builds a scene from its name and keeps it fitted to the window and pausable. Creation looks the
 * name up in the application's catalogue, checks the layout's file name, then reads the layout
 * with a library holding the game's own loaders and adds the resulting layer beside an audio node.
 * Loader factories live in one table shared by all scenes, so they must be registered before a
 * scene is created. Pausing saves the mutes and the running flag, silences the game and stops the
 * director a moment later; resuming puts the saved values back.
 */
#include "app/scenes/QZScene.h"

#include <map>
#include <utility>
#include <vector>

#include "app/audio/QZAudioNode.h"
#include "app/context/QZApplicationContext.h"
#include "app/screens/QZControlButtonLoader.h"
#include "app/screens/QZFunctionalAction.h"
#include "app/screens/QZLabelTTF.h"
#include "app/screens/QZNodeBase.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/layers/SGLayer.h"
#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"
#include "extensions/layout-reader/SGBLayoutRules.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "game/commons/context.h"
#include "game/user/user.h"

namespace quenza {

// The closing null is the end mark for the loops over this table, so new names go before it.
const char* const QZScene::kScreenClassNames[] = {
    "QZLevelNode",     "QZConfirmNode",   "QZCreditsNode",      "QZHelpNode",
    "QZDesktopHelpNode", "QZMobileHelpNode", "QZOptionsNode",    "QZAboutNode",
    "QZStageNode",     "QZIconNode",      "QZControllerNode",   "QZWalkControllerNode",
    "QZFinishNode",    "QZPauseNode",     "QZStoryLayer",       "QZWelcomeLayer",
    "QZSettingsLayer", "QZStagesLayer",   "QZLoadingLayer",     "QZLevelLayer",
    "QZCreditsLayer",  "QZFinalLayer",    "QZDisplayLayer",     nullptr,
};

namespace {

// The factories are keyed by class name; extraNames keeps those names that kScreenClassNames
// lacks, so that createLayer can find them too.
struct ScreenLoaders
{
    std::map<std::string, QZScene::LoaderFactory> factories;
    std::vector<std::string> extraNames;
};

ScreenLoaders& screenLoaders()
{
    // Constructed on first use, so registration works even before other globals of this file are
    // ready.
    static ScreenLoaders loaders;
    return loaders;
}

// Null in gives null out, and so does an entry of another type. Lookups can therefore be nested
// without a test at each level.
sg::SGDictionary* dictionaryAt(sg::SGDictionary* d, const char* key)
{
    return d != nullptr ? dynamic_cast<sg::SGDictionary*>(d->objectForKey(key)) : nullptr;
}

// Walks the tree depth first and lists a parent before its children. The pointers are borrowed and
// hold only as long as the tree does.
void collectScreens(sg::SGNode* node, std::vector<QZNodeBase*>& screens)
{
    if (node == nullptr) {
        return;
    }
    if (auto* screen = dynamic_cast<QZNodeBase*>(node)) {
        screens.push_back(screen);
    }
    if (sg::SGArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            // A child that is no node casts to null and ends in the early return above.
            collectScreens(dynamic_cast<sg::SGNode*>(children->objectAtIndex(i)), screens);
        }
    }
}

void registerLoader(sg::extension::SGNodeLoaderLibrary* library, const std::string& name)
{
    auto& loaders = screenLoaders();
    auto it = loaders.factories.find(name);
    // The second test catches a name registered with an empty factory, which would throw when
    // called.
    if (it == loaders.factories.end() || !it->second) {
        return;
    }
    if (sg::extension::SGNodeLoader* loader = it->second()) {
        library->registerSGNodeLoader(name.c_str(), loader);
    }
}

} // namespace

void QZScene::setScreenLoader(const std::string& className, LoaderFactory factory)
{
    auto& loaders = screenLoaders();
    bool known = false;
    for (const char* const* n = kScreenClassNames; *n != nullptr; ++n) {
        known = known || className == *n;
    }
    // This test has to come before the assignment below: once the name is in the map, its count is
    // 1 and it would never reach extraNames. It also keeps a repeated registration from listing
    // the name twice.
    if (!known && loaders.factories.count(className) == 0) {
        loaders.extraNames.push_back(className);
    }
    loaders.factories[className] = std::move(factory);
}

QZScene* QZScene::create(const std::string& name)
{
    return sg::sgCreate<QZScene>([&name](QZScene* scene) { return scene->initWithName(name); });
}

QZScene::~QZScene() = default;

bool QZScene::isSafeFileName(const std::string& fileName)
{
    // The name becomes part of a path, so an empty one, a leading slash, "..", a backslash or an
    // embedded null character is refused. A slash further in is allowed.
    return !fileName.empty() && fileName.front() != '/' && fileName.find("..") == std::string::npos &&
           fileName.find('\\') == std::string::npos && fileName.find('\0') == std::string::npos;
}

int QZScene::resolutionPolicyFor(float frameWidth, float frameHeight)
{
    const float design = float(kDesignWidth) / float(kDesignHeight);
    // A frame without height takes the design's own ratio, which avoids the division and ends in
    // the exact fit.
    const float frame = frameHeight > 0.0f ? frameWidth / frameHeight : design;
    // A frame narrower than the design keeps the full design width, a wider one the full height.
    // If the design ratio were 1.5, a 4:3 frame (1.33) would get fixed width and a 16:9 frame
    // (1.78) fixed height.
    if (design > frame) {
        return sg::kResolutionFixedWidth;
    }
    if (design < frame) {
        return sg::kResolutionFixedHeight;
    }
    return sg::kResolutionExactFit;
}

void QZScene::applyDesignResolution()
{
    if (sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView()) {
        const sg::SGSize frame = view->getFrameSize();
        view->setDesignResolutionSize(
            float(kDesignWidth), float(kDesignHeight), sg::ResolutionPolicy(resolutionPolicyFor(frame.width, frame.height)));
    }
}

void QZScene::followWindow()
{
    const sg::SGSize window = sg::SGDirector::sharedDirector()->getWinSize();
    // Equal sizes end here, so entering a scene again in an unchanged window costs no new layout.
    if (window.equals(getContentSize())) {
        return;
    }
    // The scene takes the new size before its children are laid out against that same size.
    setContentSize(window);
    if (sg::SGArray* children = getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            sg::extension::relayoutNodeGraph(dynamic_cast<sg::SGNode*>(children->objectAtIndex(i)),
                                             window);
        }
    }
}

void QZScene::onEnter()
{
    // The window may have changed since the scene was built, so the layout is corrected before the
    // base class enters the scene.
    followWindow();
    sg::SGScene::onEnter();
}

bool QZScene::initWithName(const std::string& name)
{
    if (!sg::SGScene::init()) {
        return false;
    }
    _audioNode = QZAudioNode::create();
    if (_audioNode == nullptr) {
        sg::SGLog("scene '%s': no audio node", name.c_str());
        return false;
    }
    addChild(_audioNode, 100);

    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->setAnimationInterval(1.0 / 60.0);
    director->setDisplayStats(false);
    applyDesignResolution();
    QZApplicationContext* context = QZApplicationContext::instance();
    // Without a context, or with a factor of zero or less, the director keeps the factor it has.
    if (context != nullptr && context->getContentScaleFactor() > 0.0f) {
        director->setContentScaleFactor(context->getContentScaleFactor());
    }

    sg::SGDictionary* catalogue = context != nullptr ? context->getProperties() : nullptr;
    // A missing context, catalogue or scene entry passes through as null and leaves fileName
    // empty, which the check below turns into a failed creation.
    sg::SGDictionary* scene = dictionaryAt(dictionaryAt(catalogue, "scenes"), name.c_str());
    sg::SGDictionary* messages = dictionaryAt(scene, "messages");
    std::string fileName;
    if (scene != nullptr) {
        if (auto* s = dynamic_cast<sg::SGString*>(scene->objectForKey("filename"))) {
            fileName = s->getCString();
        }
    }
    if (!isSafeFileName(fileName)) {
        sg::SGLog("scene '%s': refusing the layout name \"%s\"", name.c_str(), fileName.c_str());
        return false;
    }
    sg::SGRef<sg::SGLayer> root;
    // createLayer returns a reference that the caller owns; adopt takes it over without a further
    // retain, so it is given up when root goes out of scope, and the scene holds its own.
    root.adopt(createLayer("UI/scene_" + fileName + ".sgbi", messages));
    if (root == nullptr) {
        sg::SGLog("scene '%s': no screen layer in \"UI/scene_%s.sgbi\"", name.c_str(),
                  fileName.c_str());
        return false;
    }
    addChild(root, root->getZOrder());
    return true;
}

sg::SGLayer* QZScene::createLayer(const std::string& path, sg::SGDictionary* messages)
{
    auto* library = new sg::extension::SGNodeLoaderLibrary();
    library->registerDefaultSGNodeLoaders();
    // The stock loaders for labels and buttons make way for the game's own under the same class
    // names. The label loader also gets the scene's messages, which may be null.
    library->unregisterSGNodeLoader("SGLabelTTF");
    library->registerSGNodeLoader("SGLabelTTF", QZLabelTTFLoader::create(messages));
    library->unregisterSGNodeLoader("SGControlButton");
    library->registerSGNodeLoader("SGControlButton", QZControlButtonLoader::loader());
    for (const char* const* n = kScreenClassNames; *n != nullptr; ++n) {
        registerLoader(library, *n);
    }
    for (const std::string& n : screenLoaders().extraNames) {
        registerLoader(library, n);
    }

    // A pool of its own makes the temporary objects of the reading go away at the pop below, not
    // at the end of the frame.
    sg::SGPoolManager::sharedPoolManager()->push();
    auto* reader = new sg::extension::SGBReader(library, nullptr, nullptr, nullptr);
    sg::SGNode* node = reader->readNodeGraphFromFile(path.c_str());
    sg::SGLayer* root = nullptr;
    // The root has to be both one of the game's screens and a layer; anything else is dropped with
    // the pool, and null is returned.
    if (dynamic_cast<QZNodeBase*>(node) != nullptr) {
        root = dynamic_cast<sg::SGLayer*>(node);
    }
    if (root != nullptr) {
        // Without this retain the pop below could destroy the layer. It is also the reference
        // handed to the caller.
        root->retain();
        std::vector<QZNodeBase*> screens;
        collectScreens(root, screens);
        // The user progress visits the screens after the whole graph has been read, so nodes
        // nested in a screen already exist.
        for (QZNodeBase* screen : screens) {
            pibo::user::instance().visit(*screen);
        }
    }
    reader->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    library->release();
    return root;
}

void QZScene::setPaused(bool paused)
{
    // Besides saving work, this protects the saved state: a second pause would otherwise record
    // the forced mutes and the halted game as the values to restore.
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    pibo::context* play = pibo::context::instance();
    if (paused) {
        if (_audioNode != nullptr) {
            // The mutes as they are now, which an in-game pause panel may
            // have changed from the settings.
            _savedMusicMuted = _audioNode->isMusicMuted();
            _savedEffectsMuted = _audioNode->isEffectsMuted();
            _audioNode->setMusicMuted(true);
            _audioNode->setEffectsMuted(true);
            _audioNode->setPaused(true);
        }
        if (play != nullptr) {
            // The old value is kept because the game may already be halted, for instance by an
            // in-game pause panel, and then has to stay so on resuming.
            _savedRunning = play->gameIsRunning_;
            play->gameIsRunning_ = false;
        }
        // The director stops only after half a second, as the delay itself needs a running
        // director to elapse.
        runAction(sg::SGSequence::createWithTwoActions(
            sg::SGDelayTime::create(0.5f),
            QZFunctionalAction::create([this](sg::SGObject*) { stopDirectorIfPaused(); }, nullptr)));
        return;
    }
    if (_audioNode != nullptr) {
        // The mutes are restored before the audio leaves its pause, so playback resumes with the
        // right settings.
        _audioNode->setMusicMuted(_savedMusicMuted);
        _audioNode->setEffectsMuted(_savedEffectsMuted);
    }
    if (play != nullptr) {
        play->gameIsRunning_ = _savedRunning;
    }
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->resume();
    director->startAnimation();
    if (_audioNode != nullptr) {
        _audioNode->setPaused(false);
    }
}

void QZScene::stopDirectorIfPaused()
{
    // A resume within the half second leaves the delayed action pending; this test keeps it from
    // stopping a game that is running again.
    if (!_paused) {
        return;
    }
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    director->stopAnimation();
    director->pause();
}

} // namespace quenza
