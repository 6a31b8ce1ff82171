// Compiled layouts built as the game builds its screens: the game's loader library (its
// labels, buttons and screen classes over the standard loaders) reads the bytes as a
// scene's layout, every screen object of it is walked over the saved progress, and the
// screen is put on stage for a few frames. Names inside the layout find no files.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/registry/QZMenuScreens.h"
#include "app/scenes/QZScene.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static fuzz::Folder folder;
    static sg::SGDictionary* messages = [] {
        // Saved progress goes to the folder, never to the home of whoever runs this.
        setenv("XDG_DATA_HOME", folder.path("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", folder.path("cache").c_str(), 1);
        quenza::registerMenuScreens();
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths({folder.path("") });
        auto* d = new sg::SGDictionary();
        d->setObject(sg::SGString::create("Score %d"), "labelScore");
        d->setObject(sg::SGString::create("%s"), "labelTitle");
        return d;
    }();
    if (!folder.ok() || !fuzz::openGL())
        return 0;
    const std::string path = folder.write("screen.sgbi", bytes, size);

    sg::SGPoolManager::sharedPoolManager()->push();
    if (sg::SGLayer* root = quenza::QZScene::createLayer(path, messages)) {
        root->onEnter();
        sg::SGActionManager* actions = sg::SGDirector::sharedDirector()->getActionManager();
        for (int frame = 0; frame < 4; ++frame)
            actions->update(0.25f);
        root->onExit();
        root->cleanup();
        root->release();
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
