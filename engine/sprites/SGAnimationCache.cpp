/*
 * Maps names to animations in one dictionary and fills it from property lists. A load turns the
 * file into a dictionary, loads the sprite sheets it names and last hands the animations section
 * to the parser for its format. The parsers look sprite frames up in the shared frame cache, so
 * the sheets have to come first. Records of the wrong type and frames that are unknown are
 * skipped, so one of them does not stop the rest.
 */
#include "engine/sprites/SGAnimationCache.h"

#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"

namespace sg {

namespace {

SGAnimationCache* s_sharedAnimationCache = nullptr;

// A missing key and a value of another type both give null, since dynamic_cast passes null
// through, so callers need one test for both.
SGDictionary* dictionaryAt(SGDictionary* dictionary, const char* key)
{
    return dynamic_cast<SGDictionary*>(dictionary->objectForKey(key));
}

SGArray* arrayAt(SGDictionary* dictionary, const char* key)
{
    return dynamic_cast<SGArray*>(dictionary->objectForKey(key));
}

void appendFrame(SGArray* frames, SGSpriteFrame* spriteFrame, float delayUnits,
                 SGDictionary* userInfo)
{
    SGAnimationFrame* frame = new SGAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frames->addObject(frame);
    frame->release();
}

} // namespace

SGAnimationCache::SGAnimationCache() = default;

SGAnimationCache::~SGAnimationCache()
{
    SG_SAFE_RELEASE(m_pAnimations);
}

SGAnimationCache* SGAnimationCache::sharedAnimationCache()
{
    if (s_sharedAnimationCache == nullptr) {
        s_sharedAnimationCache = new SGAnimationCache();
        s_sharedAnimationCache->init();
        // Registered along with each new instance, not once per process, so one made after a purge
        // is registered as well.
        SGDirector::registerPurge(kSGPurgeAnimationCache, purgeSharedAnimationCache);
    }
    return s_sharedAnimationCache;
}

void SGAnimationCache::purgeSharedAnimationCache()
{
    // Nulls the pointer too, which lets sharedAnimationCache build a fresh, empty table later.
    SG_SAFE_RELEASE_NULL(s_sharedAnimationCache);
}

// The other methods use m_pAnimations unchecked, so this must run before them. A second call
// starts over with an empty table.
bool SGAnimationCache::init()
{
    SG_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new SGDictionary();
    return true;
}

void SGAnimationCache::addAnimation(SGAnimation* animation, const char* name)
{
    if (animation != nullptr && name != nullptr) {
        m_pAnimations->setObject(animation, name);
    }
}

void SGAnimationCache::removeAnimationByName(const char* name)
{
    if (name != nullptr) {
        m_pAnimations->removeObjectForKey(name);
    }
}

SGAnimation* SGAnimationCache::animationByName(const char* name)
{
    // The unchecked cast relies on addAnimation being the only place that puts objects into the
    // table.
    return name != nullptr ? static_cast<SGAnimation*>(m_pAnimations->objectForKey(name)) : nullptr;
}

void SGAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (plist == nullptr) {
        return;
    }
    const std::string fullPath = SGFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // A null dictionary needs no test here, as the callee returns on it. The name is passed on as
    // given, not as the full path, to serve as the base for sheet names.
    addAnimationsWithDictionary(SGDictionary::createWithContentsOfFile(fullPath.c_str()), plist);
}

void SGAnimationCache::addAnimationsWithDictionary(SGDictionary* dictionary, const char* plist)
{
    if (dictionary == nullptr) {
        return;
    }
    SGDictionary* animations = dictionaryAt(dictionary, "animations");
    if (animations == nullptr) {
        return;
    }
    // Lists without a properties section count as version 1. With one, its format value decides,
    // and a value other than 1 or 2 loads the sheets but no animations.
    int version = 1;
    if (SGDictionary* properties = dictionaryAt(dictionary, "properties")) {
        version = properties->valueForKey("format")->intValue();
        if (SGArray* sheets = arrayAt(properties, "spritesheets")) {
            SGFileUtils* files = SGFileUtils::sharedFileUtils();
            SGSpriteFrameCache* frameCache = SGSpriteFrameCache::sharedSpriteFrameCache();
            for (SGObject* object : *sheets) {
                SGString* sheet = dynamic_cast<SGString*>(object);
                if (sheet == nullptr) {
                    continue;
                }
                const std::string path =
                    files->contentPathFromRelativeFile(sheet->m_sString, plist ? plist : "");
                if (path.empty()) {
                    continue;
                }
                frameCache->addSpriteFramesWithFile(path.c_str());
            }
        }
    }
    if (version == 1) {
        parseVersion1(animations);
    } else if (version == 2) {
        parseVersion2(animations);
    }
}

void SGAnimationCache::parseVersion1(SGDictionary* animations)
{
    SGSpriteFrameCache* frameCache = SGSpriteFrameCache::sharedSpriteFrameCache();
    for (SGDictElement* element : *animations) {
        SGDictionary* record = dynamic_cast<SGDictionary*>(element->getObject());
        SGArray* names = record != nullptr ? arrayAt(record, "frames") : nullptr;
        if (names == nullptr) {
            continue;
        }
        SGArray* frames = SGArray::createWithCapacity(names->count());
        for (SGObject* object : *names) {
            SGString* name = dynamic_cast<SGString*>(object);
            SGSpriteFrame* spriteFrame =
                name != nullptr ? frameCache->spriteFrameByName(name->getCString()) : nullptr;
            if (spriteFrame == nullptr) {
                continue;
            }
            appendFrame(frames, spriteFrame, 1.0f, nullptr);
        }
        // A record with no known frame is left out rather than stored as an animation with nothing
        // to show.
        if (frames->count() == 0) {
            continue;
        }
        // Each frame found lasts one unit, so the record's delay is the delay per unit: three
        // known names out of four, with a delay of 0.2, give a duration of 0.6.
        SGAnimation* animation =
            SGAnimation::create(frames, record->valueForKey("delay")->floatValue(), 1);
        addAnimation(animation, element->getStrKey());
    }
}

void SGAnimationCache::parseVersion2(SGDictionary* animations)
{
    SGSpriteFrameCache* frameCache = SGSpriteFrameCache::sharedSpriteFrameCache();
    for (SGDictElement* element : *animations) {
        SGDictionary* record = dynamic_cast<SGDictionary*>(element->getObject());
        SGArray* frameRecords = record != nullptr ? arrayAt(record, "frames") : nullptr;
        if (frameRecords == nullptr) {
            continue;
        }
        const SGString* loopsText = record->valueForKey("loops");
        // An empty text means one loop, while a written 0 is passed on as 0.
        const unsigned int loops = loopsText->length() == 0 ? 1u : loopsText->uintValue();

        SGArray* frames = SGArray::createWithCapacity(frameRecords->count());
        for (SGObject* object : *frameRecords) {
            SGDictionary* frameRecord = dynamic_cast<SGDictionary*>(object);
            if (frameRecord == nullptr) {
                continue;
            }
            SGSpriteFrame* spriteFrame = frameCache->spriteFrameByName(
                frameRecord->valueForKey("spriteframe")->getCString());
            if (spriteFrame == nullptr) {
                continue;
            }
            // Delay units can differ per frame here: 1 and 3 units at a delayPerUnit of 0.1 give a
            // duration of 0.4. The notification dictionary becomes the frame's user info, or null
            // when there is none.
            appendFrame(frames, spriteFrame, frameRecord->valueForKey("delayUnits")->floatValue(),
                        dictionaryAt(frameRecord, "notification"));
        }

        SGAnimation* animation = new SGAnimation();
        animation->initWithAnimationFrames(
            frames, record->valueForKey("delayPerUnit")->floatValue(), loops);
        animation->setRestoreOriginalFrame(
            record->valueForKey("restoreOriginalFrame")->boolValue());
        addAnimation(animation, element->getStrKey());
        animation->release();
    }
}

} // namespace sg
