// The shared texture cache: one texture per full path, with an asynchronous loader.
#pragma once

#include <string>

#include "engine/base/SGObject.h"

namespace sg {

class SGDictionary;
class SGImage;
class SGTexture2D;

typedef void (SGObject::*SEL_CallFuncO)(SGObject*);
// The same selector type as the notification centre's and the call actions', spelt the same
// way so that the three headers can meet in one file.
typedef void (SGObject::*SEL_SGCallFuncO)(SGObject*);
#define sg_callfuncO_selector(_SELECTOR) static_cast<sg::SEL_SGCallFuncO>(&_SELECTOR)

// One queued asynchronous request: the full path and who to tell.
struct AsyncStruct
{
    std::string filename;
    SGObject* target; // retained from queueing until answered
    SEL_CallFuncO selector;
};

class SGTextureCache : public SGObject
{
public:
    SGTextureCache();
    // Stops the loader thread (waiting for it) and releases the textures.
    ~SGTextureCache() override;

    static SGTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // The cached texture of the name's full path, or a new one loaded by the loader that
    // its file name picks; null when it cannot be loaded (nothing is cached then).
    SGTexture2D* addImage(const char* fileName);
    // Why addImage gave no texture for the name, for the log lines of what is not drawn:
    // "is missing" or "is not an image the engine reads".
    static const char* whyNoImage(const char* fileName);
    SGTexture2D* addPVRImage(const char* path);
    SGTexture2D* addETCImage(const char* path);
    // Without a key the texture is neither stored nor autoreleased: the caller owns it.
    SGTexture2D* addUIImage(SGImage* image, const char* key);
    // Decodes on the loader thread; the texture is made on the main thread in a later
    // frame and handed to target's selector.
    void addImageAsync(const char* fileName, SGObject* target, SEL_CallFuncO selector);

    SGTexture2D* textureForKey(const char* key);
    void removeAllTextures();
    void removeUnusedTextures();
    void removeTexture(SGTexture2D* texture);
    void removeTextureForKey(const char* key);
    bool reloadTexture(const char* fileName);
    void reloadAllTextures();
    SGDictionary* snapshotTextures();
    const char* description();

    // The per-frame hand-over of decoded images, scheduled while requests are pending.
    void addImageAsyncCallBack(float dt);

private:
    SGDictionary* m_pTextures;
};

} // namespace sg
