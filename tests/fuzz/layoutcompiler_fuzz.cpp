// Layout sources (JSON): compiled as the build compiles the game's layouts, and what
// compiles is read back with loaders that need no drawing. Any error other than the
// compiler's own is a fault.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGData.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGNode.h"
#include "extensions/layout-reader/SGBFile.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "extensions/layout-reader/SGStandardLoaders.h"
#include "tools/layout-compiler/LayoutCompiler.h"

using namespace sg;
using namespace sg::extension;

// Compiles the input text as a layout and hands the resulting bytes to the layout reader, so
// compiler output is tested against the code that consumes it. Text the compiler rejects ends the
// run early; otherwise a library of three plain loaders, a reader and a data object are set up
// inside an autorelease pool. The tree is only built, never entered or stepped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static bool ready = [] {
        SGFileUtils::sharedFileUtils()->setSearchPaths({"/nonexistent-pibo-fuzz/"});
        return true;
    }();
    (void)ready;

    std::vector<std::uint8_t> compiled;
    try {
        // The explicit size keeps zero bytes inside the input as part of the source text.
        compiled = layout::compileToBytes(std::string(reinterpret_cast<const char*>(bytes), size),
                                          "fuzz.json");
    } catch (const layout::CompileError&) {
        // This return comes before the pool is pushed, so no pop is owed.
        return 0;
    }

    SGPoolManager::sharedPoolManager()->push();
    SGNodeLoaderLibrary* library = SGNodeLoaderLibrary::library();
    library->registerSGNodeLoader("SGNode", SGNodeLoader::loader());
    library->registerSGNodeLoader("SGLayer", SGLayerLoader::loader());
    library->registerSGNodeLoader("SGBFile", SGBFileLoader::loader());
    auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
    auto* data = new SGData(compiled.data(), compiled.size());
    SGNode* root = reader->readNodeGraphFromData(data, nullptr, SGSize(480, 320));
    (void)root;
    data->release();
    reader->release();
    SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
