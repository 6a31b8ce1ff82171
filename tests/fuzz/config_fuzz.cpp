// The engine configuration file and the file-name lookup file: the bytes are read as
// both, on fresh shared objects; then names are looked up through what was read.
#include <cstdint>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGConfiguration.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    if (!folder.ok())
        return 0;
    const std::string path = folder.write("config.plist", data, size);

    sg::SGPoolManager::sharedPoolManager()->push();
    sg::SGConfiguration::purgeConfiguration();
    sg::SGConfiguration* configuration = sg::SGConfiguration::sharedConfiguration();
    configuration->loadConfigFile(path.c_str());
    (void)configuration->getNumber("sg.fps", 60);
    (void)configuration->getBool("sg.display_fps", false);
    (void)configuration->getCString("sg.gl.projection", "3d");

    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    files->loadFilenameLookupDictionaryFromFile(path);
    for (const char* name : {"a.png", "sheets/b.plist", "", "../c"}) {
        (void)files->getNewFilename(name);
        (void)files->fullPathForFilename(name);
        (void)files->contentPathFromRelativeFile(name, path);
    }
    files->setFilenameLookupDictionary(nullptr);
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}
