// Compiled layouts: read with loaders that need no drawing, then their timelines are played
// for a few frames. Names inside the layout find no files (the search path is empty).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGData.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBFile.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGControlLoaders.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "extensions/layout-reader/SGStandardLoaders.h"

using namespace sg;
using namespace sg::extension;

// Reads the input as a compiled layout and, when that yields a root node, runs the tree by hand
// instead of through the director's loop. The root is retained and entered, its first timeline is
// started if it carries an animation manager with sequences, and time is then fed to the
// director's shared action manager. One autorelease pool spans it all, so temporary objects of one
// input are gone before the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static bool ready = [] {
        SGFileUtils::sharedFileUtils()->setSearchPaths({"/nonexistent-pibo-fuzz/"});
        return true;
    }();
    (void)ready;

    SGPoolManager::sharedPoolManager()->push();
    SGNodeLoaderLibrary* library = SGNodeLoaderLibrary::library();
    library->registerSGNodeLoader("SGNode", SGNodeLoader::loader());
    library->registerSGNodeLoader("SGLayer", SGLayerLoader::loader());
    library->registerSGNodeLoader("SGBFile", SGBFileLoader::loader());
    library->registerSGNodeLoader("SGScale9Sprite", SGScale9SpriteLoader::loader());
    library->registerSGNodeLoader("SGScrollView", SGScrollViewLoader::loader());
    // Drawn classes read their properties as plain nodes here.
    library->registerSGNodeLoader("SGSprite", SGNodeLoader::loader());

    auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
    auto* data = new SGData(bytes, size);
    SGNode* root = reader->readNodeGraphFromData(data, nullptr, SGSize(480, 320));
    data->release();
    if (root) {
        root->retain();
        root->onEnter();
        // The user object may be missing or of another class; the cast gives null for both, and
        // the tree is then stepped without a timeline.
        if (auto* manager = dynamic_cast<SGBAnimationManager*>(root->getUserObject())) {
            if (manager->getSequences()->count() > 0)
                manager->runAnimationsForSequenceIdTweenDuration(0, 0.1f);
        }
        SGActionManager* actions = SGDirector::sharedDirector()->getActionManager();
        // Eight steps of 0.25 s make 2 s of action time, well past the 0.1 s tween into sequence
        // 0.
        for (int frame = 0; frame < 8; ++frame)
            actions->update(0.25f);
        // The action manager outlives this input, so the tree is exited and cleaned up before our
        // reference is dropped.
        root->onExit();
        root->cleanup();
        root->release();
    }
    reader->release();
    SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
