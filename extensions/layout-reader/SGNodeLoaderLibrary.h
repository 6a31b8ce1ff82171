#pragma once

// Maps the class names a layout gives its nodes to the loaders that make and configure them.
#include <map>
#include <string>

#include "engine/base/SGObject.h"

namespace sg {
namespace extension {

class SGNodeLoader;
class SGNodeLoaderLibrary;

// Lets code above the reader add loaders to every default library without the reader
// knowing them.
using SGNodeLoaderRegistration = void (*)(SGNodeLoaderLibrary* library);
void sgAddDefaultNodeLoaders(SGNodeLoaderRegistration registration);

class SGNodeLoaderLibrary : public SGObject
{
public:
    SGNodeLoaderLibrary() = default;
    ~SGNodeLoaderLibrary() override;

    // The standard loaders, then those added through sgAddDefaultNodeLoaders.
    void registerDefaultSGNodeLoaders();
    // The first loader registered under a name stays; unregister to replace it.
    void registerSGNodeLoader(const char* className, SGNodeLoader* loader);
    void unregisterSGNodeLoader(const char* className);
    SGNodeLoader* getSGNodeLoader(const char* className) const;
    void purge(bool releaseNodeLoaders);

    static SGNodeLoaderLibrary* library();
    static SGNodeLoaderLibrary* newDefaultSGNodeLoaderLibrary();
    static SGNodeLoaderLibrary* sharedSGNodeLoaderLibrary();
    static void purgeSharedSGNodeLoaderLibrary();

private:
    std::map<std::string, SGNodeLoader*> m_nodeLoaders;
};

} // namespace extension
} // namespace sg
