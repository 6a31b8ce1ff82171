/*
 * Keeps a counted reference to one loader per class name, and builds libraries filled with the
 * standard loaders plus those of registration functions added from outside. A registration
 * function is remembered in a list of the whole program and run each time a library gets its
 * defaults. Libraries come in two kinds: autoreleased ones for a caller to retain, and a single
 * shared one that is built on first request and lives until it is purged.
 */
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"

#include <vector>

#include "extensions/layout-reader/SGBFile.h"
#include "extensions/layout-reader/SGControlLoaders.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "extensions/layout-reader/SGStandardLoaders.h"

namespace sg {
namespace extension {

namespace {

// A static inside the function is constructed on the first call, so a registration made while
// other files' globals are still being initialised finds a usable list.
std::vector<SGNodeLoaderRegistration>& extraRegistrations()
{
    static std::vector<SGNodeLoaderRegistration> registrations;
    return registrations;
}

SGNodeLoaderLibrary* s_sharedLibrary = nullptr;

} // namespace

// Takes effect for libraries that get their defaults after this call. A shared library that
// already exists is not updated; it has to be purged and built again to pick up the new loaders.
void sgAddDefaultNodeLoaders(SGNodeLoaderRegistration registration)
{
    for (SGNodeLoaderRegistration known : extraRegistrations()) {
        // Function pointers are compared, so adding the same function twice runs it once per
        // library.
        if (known == registration)
            return;
    }
    extraRegistrations().push_back(registration);
}

SGNodeLoaderLibrary::~SGNodeLoaderLibrary()
{
    purge(true);
}

void SGNodeLoaderLibrary::registerDefaultSGNodeLoaders()
{
    // These go in before the added registrations, and the first entry under a name wins. A
    // registration that wants to replace a standard loader must therefore unregister its name
    // first.
    registerSGNodeLoader("SGNode", SGNodeLoader::loader());
    registerSGNodeLoader("SGLayer", SGLayerLoader::loader());
    registerSGNodeLoader("SGLayerColor", SGLayerColorLoader::loader());
    registerSGNodeLoader("SGLayerGradient", SGLayerGradientLoader::loader());
    registerSGNodeLoader("SGSprite", SGSpriteLoader::loader());
    registerSGNodeLoader("SGLabelBMFont", SGLabelBMFontLoader::loader());
    registerSGNodeLoader("SGLabelTTF", SGLabelTTFLoader::loader());
    registerSGNodeLoader("SGScale9Sprite", SGScale9SpriteLoader::loader());
    registerSGNodeLoader("SGScrollView", SGScrollViewLoader::loader());
    registerSGNodeLoader("SGBFile", SGBFileLoader::loader());
    registerSGNodeLoader("SGMenu", SGMenuLoader::loader());
    registerSGNodeLoader("SGMenuItemImage", SGMenuItemImageLoader::loader());
    registerSGNodeLoader("SGControlButton", SGControlButtonLoader::loader());
    registerSGNodeLoader("SGParticleSystemQuad", SGParticleSystemQuadLoader::loader());
    // Loaders of later parts plug in here.
    for (SGNodeLoaderRegistration registration : extraRegistrations())
        registration(this);
}

void SGNodeLoaderLibrary::registerSGNodeLoader(const char* className, SGNodeLoader* loader)
{
    if (!className || !loader)
        return;
    // emplace leaves an existing entry alone and reports false. Retaining only on success keeps
    // one reference per entry; a rejected loader is left to whatever references it already had.
    auto inserted = m_nodeLoaders.emplace(className, loader);
    if (inserted.second)
        loader->retain();
}

void SGNodeLoaderLibrary::unregisterSGNodeLoader(const char* className)
{
    if (!className)
        return;
    auto it = m_nodeLoaders.find(className);
    if (it == m_nodeLoaders.end())
        return;
    // The release comes first because erase invalidates the iterator.
    it->second->release();
    m_nodeLoaders.erase(it);
}

SGNodeLoader* SGNodeLoaderLibrary::getSGNodeLoader(const char* className) const
{
    if (!className)
        return nullptr;
    auto it = m_nodeLoaders.find(className);
    return it == m_nodeLoaders.end() ? nullptr : it->second;
}

void SGNodeLoaderLibrary::purge(bool releaseNodeLoaders)
{
    // With false the entries are dropped but their references are not, so the caller takes over
    // balancing the retain of each registered loader.
    if (releaseNodeLoaders) {
        for (auto& entry : m_nodeLoaders)
            entry.second->release();
    }
    m_nodeLoaders.clear();
}

SGNodeLoaderLibrary* SGNodeLoaderLibrary::library()
{
    auto* library = new SGNodeLoaderLibrary();
    library->autorelease();
    return library;
}

SGNodeLoaderLibrary* SGNodeLoaderLibrary::newDefaultSGNodeLoaderLibrary()
{
    SGNodeLoaderLibrary* library = SGNodeLoaderLibrary::library();
    library->registerDefaultSGNodeLoaders();
    return library;
}

SGNodeLoaderLibrary* SGNodeLoaderLibrary::sharedSGNodeLoaderLibrary()
{
    if (!s_sharedLibrary) {
        // Not autoreleased, unlike library(): the static pointer owns this reference until the
        // purge.
        s_sharedLibrary = new SGNodeLoaderLibrary();
        s_sharedLibrary->registerDefaultSGNodeLoaders();
    }
    return s_sharedLibrary;
}

void SGNodeLoaderLibrary::purgeSharedSGNodeLoaderLibrary()
{
    // Clearing the pointer lets the next request build a fresh library. Anyone who retained the
    // old one can go on using it.
    SG_SAFE_RELEASE_NULL(s_sharedLibrary);
}

} // namespace extension
} // namespace sg
