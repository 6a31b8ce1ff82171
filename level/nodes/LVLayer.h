#pragma once
// A level layer: builds its children from the level document (sprites through the tag
// factories, beziers, batches, nested layers) and answers the depth-first queries behind
// the loader's. A main layer's draw is where deferred removals finally happen.
#include <string>

#include "engine/layers/SGLayer.h"
#include "level/base/LVLevelLayer.h"
#include "level/base/LVRemovable.h"

class b2World;
class LVAbstractClass;
class LVBatch;
class LVBezier;
class LVSprite;
class LevelLoader;
namespace sg {
class SGArray;
class SGDictionary;
} // namespace sg

class LVLayer : public sg::SGLayer, public LVLevelLayer, public LVRemovable
{
public:
    LVLayer() = default;
    ~LVLayer() override;

    static LVLayer* layerWithDictionary(sg::SGDictionary* dictionary);
    virtual bool initWithDictionary(sg::SGDictionary* dictionary);
    void addChildFromDictionary(sg::SGDictionary* child);
    void loadUserCustomInfo(sg::SGDictionary* customClassInfo);
    LVAbstractClass* userInfo() const { return m_userInfo; }
    std::string userInfoClassName() const;
    LevelLoader* parentLoader() const override { return m_loader; }
    // The loader that builds the layer and the world it builds into.
    void setParentLoader(LevelLoader* loader, b2World* world)
    {
        m_loader = loader;
        m_world = world;
    }
    bool isMainLayer() const { return m_mainLayer; }
    void setMainLayer(bool mainLayer) { m_mainLayer = mainLayer; }
    const std::string& uniqueName() const { return m_uniqueName; }
    static bool isLVLayer(sg::SGObject* node);
    void removeSelf() override;
    void draw() override;

    // Depth-first queries; arrays are new and autoreleased.
    LVSprite* spriteWithUniqueName(const std::string& name);
    LVBezier* bezierWithUniqueName(const std::string& name) override;
    LVBatch* batchWithUniqueName(const std::string& name);
    LVLayer* layerWithUniqueName(const std::string& name);
    sg::SGArray* allSprites();
    sg::SGArray* allBeziers();
    sg::SGArray* allBatches();
    sg::SGArray* allLayers();
    sg::SGArray* spritesWithTag(int tag);
    sg::SGArray* beziersWithTag(int tag);
    sg::SGArray* batchesWithTag(int tag);
    sg::SGArray* layersWithTag(int tag);

private:
    LVAbstractClass* m_userInfo = nullptr; // owned
    bool m_mainLayer = false;
    std::string m_uniqueName;
    LevelLoader* m_loader = nullptr;
    b2World* m_world = nullptr; // the loader's
};
