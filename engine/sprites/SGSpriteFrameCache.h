#pragma once

// The process-wide table of sprite frames by name, with alias names, filled from sprite-sheet
// property lists (frame-record formats 0 to 3) and by hand. Lookups and loads fail silently.
// Main thread only.
#include <set>
#include <string>

#include "engine/base/SGObject.h"

namespace sg {

class SGDictionary;
class SGSpriteFrame;
class SGTexture2D;

class SGSpriteFrameCache : public SGObject
{
public:
    SGSpriteFrameCache();
    ~SGSpriteFrameCache() override;

    static SGSpriteFrameCache* sharedSpriteFrameCache();
    // The next access creates a new, empty cache.
    static void purgeSharedSpriteFrameCache();

    bool init();

    // Every frame of the sheet on the given texture; names already cached keep their frame.
    void addSpriteFramesWithDictionary(SGDictionary* dictionary, SGTexture2D* texture);
    void addSpriteFramesWithFile(const char* plist, SGTexture2D* texture);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    // Loads each name once; the texture is the sheet's "textureFileName" beside the list, or
    // the list's own name with ".png" in place of its extension.
    void addSpriteFramesWithFile(const char* plist);
    void addSpriteFrame(SGSpriteFrame* frame, const char* frameName);

    // Aliases included; not retained for the caller; null when unknown.
    SGSpriteFrame* spriteFrameByName(const char* name);

    void removeSpriteFrames();
    // Frames held by nothing but the cache.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* name);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(SGDictionary* dictionary);
    void removeSpriteFramesFromTexture(SGTexture2D* texture);

    bool isFileLoaded(const std::string& plist) const { return m_loadedFileNames.count(plist); }

private:
    SGDictionary* m_pSpriteFrames = nullptr;
    SGDictionary* m_pSpriteFramesAliases = nullptr;
    std::set<std::string> m_loadedFileNames;
};

} // namespace sg
