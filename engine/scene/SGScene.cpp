/*
 * Builds a scene as large as the director's window and anchored at its centre; create returns it
 * autoreleased, or deletes it and returns null when init finds no director.
 */
#include "engine/scene/SGScene.h"

#include "engine/scene/SGDirector.h"

namespace sg {

SGScene::SGScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(SGPoint(0.5f, 0.5f));
}

SGScene::~SGScene() = default;

SGScene* SGScene::create()
{
    SGScene* scene = new SGScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool SGScene::init()
{
    SGDirector* director = SGDirector::sharedDirector();
    if (!director)
        return false;
    setContentSize(director->getWinSize());
    return true;
}

} // namespace sg
