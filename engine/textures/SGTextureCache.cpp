/*
 * Keeps textures in a dictionary under their resolved full paths, so different names for one file
 * share a texture. A synchronous request looks there first and then loads with a loader picked
 * from the file name. An asynchronous one goes to the loader's queue and comes back through a
 * per-frame callback, which makes the texture, stores it and calls the target. s_asyncRefCount
 * ties the two ends together: the callback stays scheduled while it is above zero. The dictionary
 * holds one reference to each texture, which is how unused ones are recognised.
 */
#include "engine/textures/SGTextureCache.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImage.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureLoader.h"

namespace sg {

namespace {

SGTextureCache* s_sharedTextureCache = nullptr;
// Requests queued and not yet answered: going from 0 to 1 schedules the callback, going back to 0
// unschedules it.
unsigned int s_asyncRefCount = 0; // main thread only

// A null name gives an empty path, which the loading methods treat as a failure.
std::string fullPath(const char* name)
{
    return name ? SGFileUtils::sharedFileUtils()->fullPathForFilename(name) : std::string();
}

// The lower-cased name of the file itself: folders do not pick the loader.
std::string lowerFileName(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // tolower is undefined for negative values, so bytes beyond ASCII are passed as unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Matches a suffix anywhere in the name, and the first row of the table that fits wins:
// "hero.png.bak" and "a.jpg.png" both count as PNG.
SGImage::EImageFormat formatForName(const std::string& lower)
{
    struct Suffix
    {
        const char* text;
        SGImage::EImageFormat format;
    };
    static const Suffix kSuffixes[] = {
        {".png", SGImage::kFmtPng},  {".jpg", SGImage::kFmtJpg},   {".jpeg", SGImage::kFmtJpg},
        {".tif", SGImage::kFmtTiff}, {".tiff", SGImage::kFmtTiff}, {".webp", SGImage::kFmtWebp},
    };
    for (const Suffix& s : kSuffixes) {
        if (lower.find(s.text) != std::string::npos) {
            return s.format;
        }
    }
    return SGImage::kFmtUnKnown;
}

// TGA images are read only for tile-map atlases: a texture asked of one is named, as none
// comes of it.
bool namedAsTGA(const std::string& path)
{
    const std::string lower = lowerFileName(path);
    // The length is tested first because size() - 4 would wrap for a shorter name.
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".tga") != 0) {
        return false;
    }
    SGLog("SGTextureCache: %s is a TGA image, which only a tile-map atlas reads; no texture",
          path.c_str());
    return true;
}

// A texture that loads itself from a file (PVR, ETC), cached under the full path.
SGTexture2D* addLoadedTexture(SGDictionary* textures, const char* path,
                              bool (SGTexture2D::*load)(const char*))
{
    std::string key = fullPath(path);
    if (key.empty()) {
        return nullptr;
    }
    if (auto* cached = static_cast<SGTexture2D*>(textures->objectForKey(key))) {
        return cached;
    }
    auto* texture = new SGTexture2D();
    if (!(texture->*load)(fullPath(key.c_str()).c_str())) {
        texture->release();
        return nullptr;
    }
    // Stored only after a successful load, so a file that failed is tried again on the next
    // request. The autorelease gives up the creation reference, and the dictionary keeps its own.
    textures->setObject(texture, key);
    texture->autorelease();
    return texture;
}

} // namespace

SGTextureCache::SGTextureCache() : m_pTextures(new SGDictionary()) {}

SGTextureCache::~SGTextureCache()
{
    sgpTextureLoaderStop();
    SG_SAFE_RELEASE(m_pTextures);
}

namespace {

// Unused textures go only while a view's GL context can delete them.
void removeUnusedTexturesWithView()
{
    if (s_sharedTextureCache && SGDirector::sharedDirector()->getOpenGLView())
        s_sharedTextureCache->removeUnusedTextures();
}

} // namespace

// Created on first use, which also registers the purge with the director. After a purge the next
// call builds a new, empty cache and registers again.
SGTextureCache* SGTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache) {
        s_sharedTextureCache = new SGTextureCache();
        SGDirector::registerPurge(kSGPurgeTextureCache, purgeSharedTextureCache,
                                  removeUnusedTexturesWithView);
    }
    return s_sharedTextureCache;
}

void SGTextureCache::purgeSharedTextureCache()
{
    SG_SAFE_RELEASE_NULL(s_sharedTextureCache);
}

// The caller does not own the result and must retain it to keep it beyond its removal from the
// cache.
SGTexture2D* SGTextureCache::addImage(const char* fileName)
{
    std::string key = fullPath(fileName);
    if (key.empty()) {
        return nullptr;
    }
    if (auto* cached = static_cast<SGTexture2D*>(m_pTextures->objectForKey(key))) {
        return cached;
    }
    // The loader is picked from the resolved path, not from the name asked for, since resolving
    // may lead to another file.
    std::string lower = lowerFileName(key);
    // Looks anywhere in the name, so "hero.pvr.gz" also goes to the PVR loader.
    if (lower.find(".pvr") != std::string::npos) {
        return addPVRImage(key.c_str());
    }
    if (lower.find(".pkm") != std::string::npos) {
        return addETCImage(key.c_str());
    }
    if (namedAsTGA(key)) {
        return nullptr;
    }

    auto* image = new SGImage();
    SGTexture2D* texture = nullptr;
    if (image->initWithImageFile(key.c_str(), formatForName(lower))) {
        texture = new SGTexture2D();
        if (texture->initWithImage(image)) {
            // Reached only with a fully made texture; after a failure nothing is stored and the
            // next call reads the file again.
            m_pTextures->setObject(texture, key);
            texture->release(); // the dictionary holds it now
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

const char* SGTextureCache::whyNoImage(const char* fileName)
{
    const std::string path = fullPath(fileName);
    if (path.empty() || !SGFileUtils::sharedFileUtils()->isFileExist(path))
        return "is missing";
    return "is not an image the engine reads";
}

SGTexture2D* SGTextureCache::addPVRImage(const char* path)
{
    return addLoadedTexture(m_pTextures, path, &SGTexture2D::initWithPVRFile);
}

SGTexture2D* SGTextureCache::addETCImage(const char* path)
{
    return addLoadedTexture(m_pTextures, path, &SGTexture2D::initWithETCFile);
}

SGTexture2D* SGTextureCache::addUIImage(SGImage* image, const char* key)
{
    std::string path = key ? fullPath(key) : std::string();
    if (key) {
        // A key already in the cache wins: its texture is returned and image is not looked at.
        if (auto* cached = static_cast<SGTexture2D*>(m_pTextures->objectForKey(path))) {
            return cached;
        }
    }
    auto* texture = new SGTexture2D();
    if (!texture->initWithImage(image)) {
        // An empty texture would be cached and handed out as if it were the image.
        texture->release();
        return nullptr;
    }
    if (key) {
        m_pTextures->setObject(texture, path);
        texture->autorelease();
    }
    return texture;
}

// A cached texture is handed over at once, before this call returns, so the selector must be ready
// to run inside it. A second request for a path still being loaded is queued as well and makes its
// own texture.
void SGTextureCache::addImageAsync(const char* fileName, SGObject* target, SEL_CallFuncO selector)
{
    std::string key = fullPath(fileName);
    if (auto* cached = static_cast<SGTexture2D*>(m_pTextures->objectForKey(key))) {
        if (target && selector) {
            (target->*selector)(cached);
        }
        return;
    }
    // Only the first pending request schedules the callback. Interval 0 runs it every frame.
    if (s_asyncRefCount == 0) {
        SGDirector::sharedDirector()->getScheduler()->scheduleSelector(
            sg_schedule_selector(SGTextureCache::addImageAsyncCallBack), this, 0, false);
    }
    // The loader leaves such a file unread, as any it cannot read.
    namedAsTGA(key);
    ++s_asyncRefCount;
    SG_SAFE_RETAIN(target);
    // The request now travels with the loader and comes back in ImageInfo; addImageAsyncCallBack
    // deletes it.
    sgpTextureLoaderEnqueue(new AsyncStruct{key, target, selector});
}

// Takes at most one result per call, which spreads texture creation over frames: three decoded
// images need three calls. When decoding or texture creation fails the selector is not called, but
// the request is still released and counted off.
void SGTextureCache::addImageAsyncCallBack(float)
{
    ImageInfo info;
    if (!sgpTextureLoaderTakeResult(info)) {
        return;
    }
    AsyncStruct* request = info.asyncStruct;
    if (info.image) {
        auto* texture = new SGTexture2D();
        if (texture->initWithImage(info.image)) {
            m_pTextures->setObject(texture, request->filename);
            // Autoreleased rather than released, so the texture outlives the selector even if that
            // empties the cache.
            texture->autorelease();
            if (request->target && request->selector) {
                (request->target->*request->selector)(texture);
            }
        } else {
            texture->release();
        }
        info.image->release();
    }
    // The target is let go only after its selector has run, as this may be the last reference to
    // it.
    SG_SAFE_RELEASE(request->target);
    delete request;

    // Counted down after the selector: a request made inside it raises the count from 1 to 2, so
    // the callback stays scheduled and is not scheduled twice.
    if (--s_asyncRefCount == 0) {
        SGDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            sg_schedule_selector(SGTextureCache::addImageAsyncCallBack), this);
    }
}

SGTexture2D* SGTextureCache::textureForKey(const char* key)
{
    return key ? static_cast<SGTexture2D*>(m_pTextures->objectForKey(fullPath(key))) : nullptr;
}

// Drops only the cache's references. Textures retained elsewhere live on, but a later request for
// the same file loads a second copy.
void SGTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

void SGTextureCache::removeUnusedTextures()
{
    if (m_pTextures->count() == 0) {
        return;
    }
    // Collected first: removing while walking would break the walk.
    std::vector<std::string> unused;
    for (SGDictElement* element : *m_pTextures) {
        // A count of 1 means that only the dictionary holds the texture. One that a sprite retains
        // has 2 and stays, as does one whose autorelease is still pending.
        if (element->getObject()->retainCount() == 1) {
            unused.push_back(element->getStrKey());
        }
    }
    for (const std::string& key : unused) {
        m_pTextures->removeObjectForKey(key);
    }
}

void SGTextureCache::removeTexture(SGTexture2D* texture)
{
    if (!texture) {
        return;
    }
    // One texture may be stored under several keys, so all of them are removed.
    SGArray* keys = m_pTextures->allKeysForObject(texture);
    if (keys) {
        m_pTextures->removeObjectsForKeys(keys);
    }
}

void SGTextureCache::removeTextureForKey(const char* key)
{
    if (key) {
        m_pTextures->removeObjectForKey(fullPath(key));
    }
}

// Loads the pixels into the existing texture object, so everything that holds it shows the new
// image. A file not yet cached is simply added.
bool SGTextureCache::reloadTexture(const char* fileName)
{
    std::string key = fullPath(fileName);
    if (key.empty()) {
        return false;
    }
    auto* texture = static_cast<SGTexture2D*>(m_pTextures->objectForKey(key));
    if (!texture) {
        return addImage(fileName) != nullptr;
    }
    auto* image = new SGImage();
    bool ok =
        image->initWithImageFile(key.c_str(), SGImage::kFmtPng) && texture->initWithImage(image);
    image->release();
    return ok;
}

void SGTextureCache::reloadAllTextures() {}

// The copy retains the textures as well, so while it lives removeUnusedTextures finds counts above
// 1 and keeps them. Later changes to the cache do not alter it.
SGDictionary* SGTextureCache::snapshotTextures()
{
    SGDictionary* snapshot = SGDictionary::create();
    for (SGDictElement* element : *m_pTextures) {
        snapshot->setObject(element->getObject(), element->getStrKey());
    }
    return snapshot;
}

const char* SGTextureCache::description()
{
    return SGString::createWithFormat("<SGTextureCache | Number of textures = %u>",
                                      m_pTextures->count())
        ->getCString();
}

} // namespace sg
