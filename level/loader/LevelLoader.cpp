// The level loader. Declared; the bodies come with the loader.
#include "level/loader/LevelLoader.h"

#include "level/base/LVSettings.h"

LevelLoader::LevelLoader(const char* levelFile)
{
    LVSettings::sharedInstance()->setMeterRatio(32.0f);
    loadLevelSceneFile(levelFile);
}
LevelLoader::LevelLoader(sg::SGDictionary* document)
{
    LVSettings::sharedInstance()->setMeterRatio(32.0f);
    loadLevelSceneFromDictionary(document);
}
LevelLoader::~LevelLoader() {}
void LevelLoader::initObjects() {}
void LevelLoader::loadLevelSceneFile(const char*) {}
void LevelLoader::loadLevelSceneFromDictionary(sg::SGDictionary*) {}
void LevelLoader::addObjectsToWorld(b2World* world, sg::SGLayer* layer)
{
    m_world = world;
    m_layer = layer;
    LVSettings::sharedInstance()->setActiveBox2dWorld(world);
}
void LevelLoader::createAllNodes() {}
void LevelLoader::createAllJoints() {}
void LevelLoader::createParallaxes() {}
LVParallaxNode* LevelLoader::parallaxNodeFromDictionary(sg::SGDictionary*, sg::SGLayer*)
{
    return nullptr;
}
void LevelLoader::startAllPaths() {}
void LevelLoader::registerLoadingProgressObserver(sg::SGObject* target,
                                                  LVLoadingProgressSelector selector)
{
    m_progressTarget = target;
    m_progressSelector = selector;
}
void LevelLoader::reportProgress(float) {}
LVSprite* LevelLoader::spriteWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LevelLoader::spritesWithTag(int) { return sg::SGArray::create(); }
sg::SGArray* LevelLoader::allSprites() { return sg::SGArray::create(); }
LVLayer* LevelLoader::layerWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LevelLoader::allLayers() { return sg::SGArray::create(); }
sg::SGArray* LevelLoader::layersWithTag(int) { return sg::SGArray::create(); }
LVBatch* LevelLoader::batchWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LevelLoader::allBatches() { return sg::SGArray::create(); }
sg::SGArray* LevelLoader::batchesWithTag(int) { return sg::SGArray::create(); }
LVBezier* LevelLoader::bezierWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LevelLoader::allBeziers() { return sg::SGArray::create(); }
sg::SGArray* LevelLoader::beziersWithTag(int) { return sg::SGArray::create(); }
LVJoint* LevelLoader::jointWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LevelLoader::allJoints() { return sg::SGArray::create(); }
sg::SGArray* LevelLoader::jointsWithTag(int) { return sg::SGArray::create(); }
LVParallaxNode* LevelLoader::parallaxNodeWithUniqueName(const std::string&) { return nullptr; }
sg::SGArray* LevelLoader::allParallaxes() { return sg::SGArray::create(); }
sg::SGSize LevelLoader::safeFrame() const { return sg::SGSize(m_safeFrame.x, m_safeFrame.y); }
sg::SGRect LevelLoader::gameWorldRect() const { return m_gameWorld; }
LVSprite* LevelLoader::createSpriteWithUniqueName(const std::string&) { return nullptr; }
LVSprite* LevelLoader::createSpriteWithUniqueName(const std::string&, sg::SGNode*)
{
    return nullptr;
}
LVSprite* LevelLoader::createBatchSpriteWithUniqueName(const std::string&) { return nullptr; }
LVSprite* LevelLoader::createSpriteWithName(const std::string&, const std::string&,
                                            const std::string&)
{
    return nullptr;
}
LVSprite* LevelLoader::createSpriteWithName(const std::string&, const std::string&,
                                            const std::string&, sg::SGNode*)
{
    return nullptr;
}
LVSprite* LevelLoader::createSpriteWithName(const std::string&, const std::string&,
                                            const std::string&, int)
{
    return nullptr;
}
LVSprite* LevelLoader::createSpriteWithName(const std::string&, const std::string&,
                                            const std::string&, int, sg::SGNode*)
{
    return nullptr;
}
LVSprite* LevelLoader::createBatchSpriteWithName(const std::string&, const std::string&,
                                                 const std::string&)
{
    return nullptr;
}
LVSprite* LevelLoader::createBatchSpriteWithName(const std::string&, const std::string&,
                                                 const std::string&, int)
{
    return nullptr;
}
sg::SGDictionary* LevelLoader::findSpriteDictionary(const std::string&, sg::SGDictionary*)
{
    return nullptr;
}
void LevelLoader::setPaused(bool paused) { m_paused = paused; }
void LevelLoader::removeJoint(LVJoint*) {}
void LevelLoader::removeParallaxNode(LVParallaxNode*, bool) {}
void LevelLoader::removeAllParallaxes(bool) {}
void LevelLoader::removeMainLayer() {}
void LevelLoader::removeAllPhysics() {}
