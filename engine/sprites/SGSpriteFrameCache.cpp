/*
 * Reads sheet lists into a dictionary of frames by name, with a second dictionary that leads from
 * an alias to a frame name. Loading by file finds the sheet's texture first, then passes the
 * parsed list to addSpriteFramesWithDictionary, which turns each record into a frame and skips
 * names already present. A set of list names stops a sheet from being read twice by the
 * one-argument load, so several of the removing calls also clear that set or erase from it.
 * Lookups try the frame names before the aliases.
 */
#include "engine/sprites/SGSpriteFrameCache.h"

#include <cmath>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

SGSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Gives null for a null dictionary, a missing key or a value of another type, so callers can pass
// on a failed list load and test once.
SGDictionary* dictionaryAt(SGDictionary* dictionary, const char* key)
{
    return dictionary != nullptr ? dynamic_cast<SGDictionary*>(dictionary->objectForKey(key))
                                 : nullptr;
}

const char* textAt(SGDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->getCString();
}

float floatAt(SGDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->floatValue();
}

// The frame of one record of the given format, in pixels.
SGSpriteFrame* frameFromRecord(SGDictionary* record, int format, SGTexture2D* texture)
{
    // The caller owns this reference and has to release it after storing the frame.
    SGSpriteFrame* frame = new SGSpriteFrame();
    if (format == 0) {
        // Format 0 keeps each number under its own key and has no turned frames.
        const SGRect rect(floatAt(record, "x"), floatAt(record, "y"), floatAt(record, "width"),
                          floatAt(record, "height"));
        const SGPoint offset(floatAt(record, "offsetX"), floatAt(record, "offsetY"));
        // Magnitudes taken as floats: the smallest int has none as an int.
        const float originalWidth =
            std::fabs(float(record->valueForKey("originalWidth")->intValue()));
        const float originalHeight =
            std::fabs(float(record->valueForKey("originalHeight")->intValue()));
        frame->initWithTexture(texture, rect, false, offset,
                               SGSize(originalWidth, originalHeight));
    } else if (format == 1 || format == 2) {
        const SGRect rect = SGRectFromString(textAt(record, "frame"));
        // Format 1 has no turned frames, so the key is read for format 2 alone.
        const bool rotated = format == 2 && record->valueForKey("rotated")->boolValue();
        const SGPoint offset = SGPointFromString(textAt(record, "offset"));
        const SGSize sourceSize = SGSizeFromString(textAt(record, "sourceSize"));
        frame->initWithTexture(texture, rect, rotated, offset, sourceSize);
    } else {
        const SGSize spriteSize = SGSizeFromString(textAt(record, "spriteSize"));
        const SGPoint spriteOffset = SGPointFromString(textAt(record, "spriteOffset"));
        const SGSize sourceSize = SGSizeFromString(textAt(record, "spriteSourceSize"));
        const SGRect textureRect = SGRectFromString(textAt(record, "textureRect"));
        const bool rotated = record->valueForKey("textureRotated")->boolValue();
        // Position comes from textureRect but size from spriteSize. With a textureRect at (2, 4)
        // sized 60 x 40 and a spriteSize of 40 x 60, the frame's rect is (2, 4, 40, 60). The
        // caller has already refused formats outside 0 to 3, so this branch means format 3.
        frame->initWithTexture(
            texture,
            SGRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height),
            rotated, spriteOffset, sourceSize);
    }
    return frame;
}

// The sheet's texture when it names none: the list's name with its extension replaced. Only
// the last path component is looked at, so a dot in a folder name is not taken for one.
std::string defaultTexturePath(const std::string& plist)
{
    const std::string::size_type slash = plist.rfind('/');
    const std::string::size_type dot = plist.rfind('.');
    // "ui/menu.plist" gives "ui/menu.png". In "ui.v2/menu" the last dot is at 2 and the slash at
    // 5, so nothing is cut and the result is "ui.v2/menu.png".
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (dotInName ? plist.substr(0, dot) : plist) + ".png";
}

// A sheet without its texture gives no frames; the user has to supply the image.
void logNoTexture(const char* plist, const char* texture)
{
    SGLog("SGSpriteFrameCache: sheet %s gives no frames: its texture %s %s",
          plist != nullptr ? plist : "", texture, SGTextureCache::whyNoImage(texture));
}

SGArray* keysOf(const std::vector<std::string>& names)
{
    SGArray* keys = SGArray::createWithCapacity(static_cast<unsigned int>(names.size()));
    for (const std::string& name : names) {
        keys->addObject(SGString::create(name));
    }
    return keys;
}

} // namespace

SGSpriteFrameCache::SGSpriteFrameCache() = default;

SGSpriteFrameCache::~SGSpriteFrameCache()
{
    SG_SAFE_RELEASE(m_pSpriteFrames);
    SG_SAFE_RELEASE(m_pSpriteFramesAliases);
}

SGSpriteFrameCache* SGSpriteFrameCache::sharedSpriteFrameCache()
{
    if (s_sharedSpriteFrameCache == nullptr) {
        s_sharedSpriteFrameCache = new SGSpriteFrameCache();
        s_sharedSpriteFrameCache->init();
        // Lets the director drop the cache through the same function that callers can use.
        SGDirector::registerPurge(kSGPurgeSpriteFrameCache, purgeSharedSpriteFrameCache);
    }
    return s_sharedSpriteFrameCache;
}

void SGSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    // The pointer has to become null as well, since sharedSpriteFrameCache builds a new cache only
    // when it finds null.
    SG_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache);
}

// Can be run again on a live cache: the old dictionaries are released and it starts out empty.
bool SGSpriteFrameCache::init()
{
    SG_SAFE_RELEASE(m_pSpriteFrames);
    SG_SAFE_RELEASE(m_pSpriteFramesAliases);
    m_pSpriteFrames = new SGDictionary();
    m_pSpriteFramesAliases = new SGDictionary();
    m_loadedFileNames.clear();
    return true;
}

void SGSpriteFrameCache::addSpriteFramesWithDictionary(SGDictionary* dictionary,
                                                       SGTexture2D* texture)
{
    if (dictionary == nullptr) {
        return;
    }
    SGDictionary* metadata = dictionaryAt(dictionary, "metadata");
    SGDictionary* frames = dictionaryAt(dictionary, "frames");
    // A list without metadata is read as format 0.
    const int format = metadata != nullptr ? metadata->valueForKey("format")->intValue() : 0;
    if (frames == nullptr || frames->count() == 0 || format < 0 || format > 3) {
        return;
    }
    for (SGDictElement* element : *frames) {
        const std::string name = element->getStrKey();
        SGDictionary* record = dynamic_cast<SGDictionary*>(element->getObject());
        // The first frame stored under a name stays, and the aliases of a skipped record are not
        // read either. To replace a frame from a sheet, remove the old one first.
        if (record == nullptr || m_pSpriteFrames->objectForKey(name) != nullptr) {
            continue;
        }
        SGSpriteFrame* frame = frameFromRecord(record, format, texture);
        if (format == 3) {
            if (SGArray* aliases = dynamic_cast<SGArray*>(record->objectForKey("aliases"))) {
                SGString* frameName = SGString::create(name);
                for (SGObject* alias : *aliases) {
                    if (SGString* aliasName = dynamic_cast<SGString*>(alias)) {
                        // The alias is the key and the frame's name the value, so one frame can
                        // have many aliases, all sharing this string.
                        m_pSpriteFramesAliases->setObject(frameName, aliasName->m_sString);
                    }
                }
            }
        }
        m_pSpriteFrames->setObject(frame, name);
        // Drops the creating reference and leaves the dictionary's. removeUnusedSpriteFrames
        // depends on this: a count of 1 there means that nobody else holds the frame.
        frame->release();
    }
}

// Neither consults nor updates the set of loaded lists, so each call parses the file again; names
// already cached are still skipped.
void SGSpriteFrameCache::addSpriteFramesWithFile(const char* plist, SGTexture2D* texture)
{
    const std::string fullPath = SGFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    SGDictionary* dictionary = SGDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    addSpriteFramesWithDictionary(dictionary, texture);
    // The thread-safe create returns a dictionary owned by the caller rather than an autoreleased
    // one.
    SG_SAFE_RELEASE(dictionary);
}

void SGSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    // The image comes first: without it the list is not even opened.
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (texture != nullptr) {
        addSpriteFramesWithFile(plist, texture);
    } else if (textureFileName != nullptr && *textureFileName != '\0') {
        logNoTexture(plist, textureFileName);
    }
}

void SGSpriteFrameCache::addSpriteFramesWithFile(const char* plist)
{
    // Lists are remembered by the name as passed in, not by full path, so two spellings of one
    // file count as two lists.
    if (plist == nullptr || m_loadedFileNames.count(plist) != 0) {
        return;
    }
    SGFileUtils* files = SGFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(plist);
    SGDictionary* dictionary = SGDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());

    std::string texturePath;
    SGDictionary* metadata = dictionaryAt(dictionary, "metadata");
    const char* textureFileName = metadata != nullptr ? textAt(metadata, "textureFileName") : "";
    if (textureFileName[0] != '\0') {
        // Refused names leave the path empty, so no texture and no frames.
        texturePath = files->contentPathFromRelativeFile(textureFileName, plist);
    } else {
        // Built from the name as given, not from the resolved full path.
        texturePath = defaultTexturePath(plist);
    }

    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture != nullptr) {
        addSpriteFramesWithDictionary(dictionary, texture);
        // Recorded only once the texture is there, so a sheet whose image was missing can be tried
        // again later.
        m_loadedFileNames.insert(plist);
    } else if (dictionary != nullptr && !texturePath.empty()) {
        // A refused name has been named where it was refused.
        logNoTexture(plist, texturePath.c_str());
    }
    SG_SAFE_RELEASE(dictionary);
}

// Unlike sheet loading, this does not check whether the name is already taken.
void SGSpriteFrameCache::addSpriteFrame(SGSpriteFrame* frame, const char* frameName)
{
    if (frame != nullptr && frameName != nullptr) {
        m_pSpriteFrames->setObject(frame, frameName);
    }
}

SGSpriteFrame* SGSpriteFrameCache::spriteFrameByName(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    if (SGObject* frame = m_pSpriteFrames->objectForKey(name)) {
        // The cast needs no check because both places that fill this dictionary store sprite
        // frames.
        return static_cast<SGSpriteFrame*>(frame);
    }
    if (SGString* frameName = dynamic_cast<SGString*>(m_pSpriteFramesAliases->objectForKey(name))) {
        // Follows one step: if "jump" leads to "hero_01", the frame stored as "hero_01" is
        // returned. When that frame has been removed, the result is null.
        return static_cast<SGSpriteFrame*>(m_pSpriteFrames->objectForKey(frameName->m_sString));
    }
    return nullptr;
}

void SGSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    // Without this, loading a list again would return early and leave the cache empty.
    m_loadedFileNames.clear();
}

void SGSpriteFrameCache::removeUnusedSpriteFrames()
{
    // Names are gathered first and removed afterwards, because removing entries during the walk
    // would change the dictionary being iterated.
    std::vector<std::string> unused;
    for (SGDictElement* element : *m_pSpriteFrames) {
        if (element->getObject()->retainCount() == 1) {
            unused.push_back(element->getStrKey());
        }
    }
    for (const std::string& name : unused) {
        m_pSpriteFrames->removeObjectForKey(name);
    }
    if (!unused.empty()) {
        // A frame does not record which list it came from, so all lists are forgotten. Loading one
        // again restores just the missing names, since those still cached are skipped.
        m_loadedFileNames.clear();
    }
}

void SGSpriteFrameCache::removeSpriteFrameByName(const char* name)
{
    if (name == nullptr) {
        return;
    }
    // Given an alias, removes the frame it leads to along with that alias.
    if (SGString* frameName = dynamic_cast<SGString*>(m_pSpriteFramesAliases->objectForKey(name))) {
        m_pSpriteFrames->removeObjectForKey(frameName->m_sString);
        m_pSpriteFramesAliases->removeObjectForKey(name);
    } else {
        m_pSpriteFrames->removeObjectForKey(name);
    }
    m_loadedFileNames.clear();
}

void SGSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    const std::string fullPath = SGFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    SGDictionary* dictionary = SGDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    removeSpriteFramesFromDictionary(dictionary);
    if (plist != nullptr) {
        // Must be the same spelling that was used to load the list, as the set holds names as
        // given.
        m_loadedFileNames.erase(plist);
    }
    SG_SAFE_RELEASE(dictionary);
}

// Uses the list for its frame names alone, so a frame under one of them goes whichever sheet or
// call stored it.
void SGSpriteFrameCache::removeSpriteFramesFromDictionary(SGDictionary* dictionary)
{
    SGDictionary* frames = dictionaryAt(dictionary, "frames");
    if (frames == nullptr) {
        return;
    }
    std::vector<std::string> names;
    for (SGDictElement* element : *frames) {
        if (m_pSpriteFrames->objectForKey(element->getStrKey()) != nullptr) {
            names.push_back(element->getStrKey());
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(keysOf(names));
}

void SGSpriteFrameCache::removeSpriteFramesFromTexture(SGTexture2D* texture)
{
    std::vector<std::string> names;
    for (SGDictElement* element : *m_pSpriteFrames) {
        // Compares texture pointers. A frame that holds only a file name asks the texture cache
        // here, so this walk can cause an image lookup.
        if (static_cast<SGSpriteFrame*>(element->getObject())->getTexture() == texture) {
            names.push_back(element->getStrKey());
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(keysOf(names));
}

} // namespace sg
