/*
 * Builds a sprite batch from a level or sheet dictionary and answers lookups over its children.
 * Both factories end in initWithDictionary, which opens the image, fills in the identity, joins
 * the layer and then hands the child entries one by one to addChildFromDictionary. The sprites
 * themselves come from creation functions that LVCustomSpriteMgr picks by tag. Lookups walk the
 * child list afresh on each call, so no index has to be kept in step when sprites join or leave.
 */
#include "level/sprites/LVBatch.h"

#include <cstdio>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVLevelLayer.h"
#include "level/base/LVSettings.h"
#include "level/custom-classes/LVAbstractClass.h"
#include "level/custom-classes/LVCustomClassesMgr.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/sprites/LVSprite.h"

using sg::SGArray;
using sg::SGDictionary;
using sg::SGObject;

namespace {

// Batches have a counter of their own, though their default names share the layers' prefix.
int s_untitledBatches = 0;

// Room for this many quads at first; the atlas grows when more sprites join.
const unsigned int kInitialCapacity = 29;

std::string text(SGDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->getCString();
}

} // namespace

LVBatch::~LVBatch()
{
    delete m_userInfo;
}

LVBatch* LVBatch::batchWithDictionary(SGDictionary* dictionary, sg::SGNode* layer)
{
    return sg::sgCreate<LVBatch>(
        [&](LVBatch* batch) { return batch->initWithDictionary(dictionary, layer); });
}

LVBatch* LVBatch::batchWithSheetName(const std::string& sheetName, const std::string& sheetDocument)
{
    SGDictionary* sheet =
        SPDocumentLoader::sharedInstance()->dictionaryForSheetNamed(sheetName, sheetDocument);
    if (!sheet) {
        return nullptr;
    }
    // With a null layer the batch comes back without a parent, and the caller has to add it to a
    // node.
    LVBatch* batch = batchWithDictionary(sheet, nullptr);
    if (batch) {
        // Set after the init, so the document passed in replaces any SPScene value the sheet
        // dictionary carried.
        batch->setSPFile(sheetDocument);
    }
    return batch;
}

bool LVBatch::initWithDictionary(SGDictionary* dictionary, sg::SGNode* layer)
{
    if (!dictionary) {
        return false;
    }
    const std::string image =
        LVSettings::sharedInstance()->imagePath(text(dictionary, "SheetImage"));
    // Failing here leaves the layer and the children untouched, since both are dealt with further
    // down.
    if (image.empty() || !initWithFile(image.c_str(), kInitialCapacity)) {
        return false;
    }
    m_uniqueName = text(dictionary, "UniqueName");
    setTag(dictionary->valueForKey("Tag")->intValue());
    // The name falls back from UniqueName to SheetName and then to a generated one. Only the last
    // case logs; the counter gives 0 to the first nameless batch and 1 to the next.
    if (m_uniqueName.empty()) {
        m_uniqueName = text(dictionary, "SheetName");
        if (m_uniqueName.empty()) {
            std::printf("ERROR - CREATING LVBatch WITH NO SHEET NAME");
            std::fflush(stdout);
            m_uniqueName = "UntitledLayer_" + LVLevelStringFromInt(s_untitledBatches++);
        }
    }
    if (dictionary->objectForKey("SPScene")) {
        m_sheetDocument = text(dictionary, "SPScene");
    }
    m_imagePath = image;
    _setZOrder(dictionary->valueForKey("ZOrder")->intValue());
    setTag(dictionary->valueForKey("Tag")->intValue());
    // Order and tag must be set by now, because addChild is passed both from the getters.
    if (layer) {
        layer->addChild(this, getZOrder(), getTag());
    }
    loadUserCustomInfo(dynamic_cast<SGDictionary*>(dictionary->objectForKey("CustomClassInfo")));
    // Children come last, so a sprite factory receives a batch whose image, name and user info are
    // already in place.
    for (SGDictionary* child : LVChildDictionaries(dictionary)) {
        addChildFromDictionary(child);
    }
    return true;
}

// Only an LVSprite entry makes a node; the three other listed types are refused with a message,
// and an unknown type is passed over silently. The new sprite is not added here, because
// batchCreate gets this batch and puts the sprite inside it.
void LVBatch::addChildFromDictionary(SGDictionary* child)
{
    const std::string type = text(child, "NodeType");
    const char* refusal = nullptr;
    if (type == "LVSprite") {
        auto* texture = dynamic_cast<SGDictionary*>(child->objectForKey("TextureProperties"));
        // An entry without TextureProperties counts as tag 0, so a class registered for tag 0 gets
        // it too.
        const int tag = texture ? texture->valueForKey("Tag")->intValue() : 0;
        LVSpriteFactoryPair factory =
            LVCustomSpriteMgr::sharedInstance()->customSpriteClassForTag(tag);
        // A pair may be registered with a null batchCreate; such an entry then makes no sprite.
        if (LVSprite* sprite = factory.batchCreate ? factory.batchCreate(child, this) : nullptr) {
            sprite->postInit();
        }
    } else if (type == "LVLayer") {
        refusal = "ERROR: Batch nodes should not have LVLayer as children.";
    } else if (type == "LVBatch") {
        refusal = "ERROR: Batch nodes should not have LVBatch as children.";
    } else if (type == "LVBezier") {
        refusal = "ERROR: Batch nodes should not have LVBezier as children.";
    }
    if (refusal) {
        std::printf("%s", refusal);
        std::fflush(stdout);
    }
}

void LVBatch::loadUserCustomInfo(SGDictionary* customClassInfo)
{
    // The old record goes first, so this can be called again to replace it; deleting null does
    // nothing.
    delete m_userInfo;
    m_userInfo = LVCustomClassesMgr::recordFromCustomClassInfo(customClassInfo);
}

std::string LVBatch::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}

// Returns the first match in child order, so a later sprite with the same name is not reached.
LVSprite* LVBatch::spriteWithUniqueName(const std::string& name)
{
    if (SGArray* children = getChildren()) {
        for (SGObject* object : *children) {
            auto* sprite = dynamic_cast<LVSprite*>(object);
            if (sprite && sprite->uniqueName() == name) {
                return sprite;
            }
        }
    }
    return nullptr;
}

SGArray* LVBatch::allSprites()
{
    // The result is a separate array, so children can be removed from the batch while a caller
    // walks it.
    SGArray* out = SGArray::create();
    if (SGArray* children = getChildren()) {
        for (SGObject* object : *children) {
            if (dynamic_cast<LVSprite*>(object)) {
                out->addObject(object);
            }
        }
    }
    return out;
}

SGArray* LVBatch::spritesWithTag(int tag)
{
    SGArray* out = SGArray::create();
    if (SGArray* children = getChildren()) {
        for (SGObject* object : *children) {
            auto* sprite = dynamic_cast<LVSprite*>(object);
            if (sprite && sprite->getTag() == tag) {
                out->addObject(sprite);
            }
        }
    }
    return out;
}

bool LVBatch::isLVBatch(SGObject* node)
{
    return dynamic_cast<LVBatch*>(node) != nullptr;
}

LevelLoader* LVBatch::parentLoader()
{
    return LVParentLoaderOf(this);
}

void LVBatch::removeSelf()
{
    removeFromParentAndCleanup(true);
}
