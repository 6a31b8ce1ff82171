/*
 * Builds a new screen's scene by catalogue name, lets a callback configure its root layer and
 * makes it the running scene. The QZSceneChange functions all end in createScene: sceneBuilder
 * defers it in a closure, replaceScene calls it at once, and replaceSceneAction reaches
 * replaceScene through a node whose method a call action runs after a delay. The callback runs
 * before the director gets the scene, so what it sets is in place when the scene is entered.
 */
#include "app/scenes/QZSceneManager.h"

#include "app/scenes/QZScene.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"

namespace quenza {

namespace {

// The target of the delayed call; holds the callback as long as the action.
class QZSceneChangeNode : public sg::SGNode
{
public:
    static QZSceneChangeNode* create() { return sg::sgCreate<QZSceneChangeNode>(); }
    virtual QZSceneChange::Callback getFunction() { return _function; }
    virtual void setFunction(const QZSceneChange::Callback& f) { _function = f; }
    void setName(const char* name) { _name = name; }
    void execute() { QZSceneChange::replaceScene(_name, _function); }

private:
    QZSceneChange::Callback _function;
    // Only the pointer is kept, so the characters must live until the action has run; the literals
    // in QZSceneName do.
    const char* _name = "";
};

} // namespace

sg::SGScene* createStoryScene() { return QZScene::create("story"); }
sg::SGScene* createWelcomeScene() { return QZScene::create("welcome"); }
sg::SGScene* createSettingsScene() { return QZScene::create("settings"); }
sg::SGScene* createStagesScene() { return QZScene::create("stages"); }
sg::SGScene* createLoadingScene() { return QZScene::create("loading"); }
sg::SGScene* createLevelScene() { return QZScene::create("level"); }
sg::SGScene* createCreditsScene() { return QZScene::create("credits"); }
sg::SGScene* createFinalScene() { return QZScene::create("final"); }
sg::SGScene* createDisplayScene() { return QZScene::create("display"); }

sg::SGScene* QZSceneChange::createScene(const char* name, const Callback& f)
{
    QZScene* scene = QZScene::create(name);
    if (scene == nullptr) {
        return nullptr;
    }
    sg::SGArray* children = scene->getChildren();
    sg::SGLayer* layer = nullptr;
    // f runs with null when there are fewer than two children or child 1 is no layer, so it must
    // accept null. It must also be callable, as calling an empty std::function throws.
    if (children != nullptr && children->count() > 1) {
        layer = dynamic_cast<sg::SGLayer*>(children->objectAtIndex(1));
    }
    f(layer);
    return scene;
}

QZSceneChange::Builder QZSceneChange::sceneBuilder(const char* name, const Callback& f)
{
    // The name is captured as a pointer and the callback by value; each call of the builder makes
    // a new scene.
    return [name, f] { return createScene(name, f); };
}

sg::SGFiniteTimeAction* QZSceneChange::replaceSceneAction(const char* name, const Callback& f)
{
    QZSceneChangeNode* node = QZSceneChangeNode::create();
    node->setName(name);
    node->setFunction(f);
    sg::SGArray* actions = sg::SGArray::create();
    actions->addObject(sg::SGDelayTime::create(0.1f));
    actions->addObject(
        sg::SGCallFunc::create(node, sg_callfunc_selector(QZSceneChangeNode::execute)));
    return sg::SGSequence::create(actions);
}

bool QZSceneChange::replaceScene(const char* name, const Callback& f)
{
    sg::SGScene* scene = createScene(name, f);
    if (scene == nullptr) {
        sg::SGLog("scene change: the scene '%s' cannot be built; the running scene stays", name);
        return false;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    // With no scene running yet, the first one has to start the director, as there is nothing to
    // replace.
    if (director->getRunningScene() != nullptr) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->purgeCachedData();
    return true;
}

} // namespace quenza
