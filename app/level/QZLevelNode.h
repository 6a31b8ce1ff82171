#pragma once

// The level runner: the level screen's node that owns the stage's physics. It
// builds a world, loads the current stage's level document into it and below
// itself, places the hero at the saved checkpoint, counts the stage's atoms
// and molecules into the play context and follows the hero with the camera.
// Every frame it steps the world by one animation interval while the game
// runs and moves every sprite to its body. A stage without a hero is refused:
// logged, emptied, and the stage selection shown.
#include <functional>
#include <list>

#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "engine/layers/SGLayer.h"
#include "extensions/layout-reader/SGStandardLoaders.h"

class b2World;
class LevelLoader;

namespace sg {
class SGArray;
} // namespace sg

namespace pibo::sprites {
class character;
class checkpoint;
class item;
} // namespace pibo::sprites

namespace quenza {

// An array's elements as a list of T, up to the first null or foreign one.
template <typename T> struct SGArrayCreateListFunctionT
{
    static std::list<T*> Execute(sg::SGArray* array);
};

class QZLevelNode : public sg::SGLayer
{
public:
    static QZLevelNode* create();
    ~QZLevelNode() override;

    bool init() override;
    void update(float dt) override;

    virtual sg::SGString* getLevelFile() { return _levelFile; }
    virtual void setLevelFile(sg::SGString* levelFile);
    virtual b2World* getWorld() { return _world; }
    virtual LevelLoader* getLoader() { return _loader; }
    virtual pibo::sprites::character* getCharacter() { return _character; }

    using CheckpointFilter = std::function<bool(const pibo::sprites::checkpoint&)>;
    using CheckpointAction = std::function<void(pibo::sprites::checkpoint&)>;
    using ItemFilter = std::function<bool(const pibo::sprites::item&)>;
    using ItemAction = std::function<void(pibo::sprites::item&)>;
    static void forEachCheckpoint(LevelLoader* loader, const CheckpointFilter& filter,
                                  const CheckpointAction& action);
    static void forEachItem(LevelLoader* loader, const ItemFilter& filter,
                            const ItemAction& action);

    // Moves every body's sprite to its body (metres to points, radians to
    // clockwise degrees).
    static void moveSpritesToBodies(b2World* world);

private:
    void clear();

    sg::SGRef<sg::SGString> _levelFile;
    b2World* _world = nullptr;
    sg::SGRef<LevelLoader> _loader;
    pibo::sprites::character* _character = nullptr;
};

class QZLevelNodeLoader : public sg::extension::SGLayerLoader
{
public:
    SG_LOADER_CREATE_FUNC(QZLevelNodeLoader);

protected:
    sg::SGNode* createSGNode(sg::SGNode* parent, sg::extension::SGBReader* reader) override;
};

} // namespace quenza
