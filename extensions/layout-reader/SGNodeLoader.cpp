/*
 * Reads the property records of one node from a binary layout and applies them to that node.
 * parseProperties drives the work: for each record it reads type, name and platform, lets the
 * matching parsePropType method consume the value, and passes the result to the matching
 * onHandlePropType method if the record applies. The two steps are separate because a record
 * carries no length, so a value has to be consumed even when it is not wanted. Parse methods also
 * give the animation manager the base values of animated properties and the layout rules. Default
 * handlers set the node's property, store the value as a custom property or log the name, and
 * loaders for other node classes override them. A failed read is remembered by the reader and ends
 * the loop.
 */
#include "extensions/layout-reader/SGNodeLoader.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/images/SGFontLayer.h"
#include "engine/scene/SGNode.h"
#include "engine/sprites/SGAnimationCache.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBFile.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGBRelativePositioning.h"
#include "extensions/layout-reader/SGBValue.h"

namespace sg {
namespace extension {

namespace {

// Parse methods ask this to decide whether the value just read must also be stored as the base
// value of an animation. A reader without a set counts as having no animated properties. The name
// must not be null, as it is turned into a std::string; parsePropTypeSize, which accepts null,
// does not call this.
bool isAnimated(SGBReader* reader, const char* propertyName)
{
    std::set<std::string>* animated = reader->getAnimatedProperties();
    return animated && animated->count(propertyName) != 0;
}

} // namespace

SGNodeLoader::SGNodeLoader()
{
    // adopt takes over the reference that comes with new, so the dictionary lives exactly as long
    // as the loader needs it.
    m_pCustomProperties.adopt(new SGDictionary());
}

// Defined here, where SGDictionary is a complete type, because destroying the member releases the
// dictionary.
SGNodeLoader::~SGNodeLoader() = default;

// The instance is autoreleased, so a caller that wants to keep it has to retain it.
SGNodeLoader* SGNodeLoader::loader()
{
    auto* instance = new SGNodeLoader();
    instance->autorelease();
    return instance;
}

// Makes the node and empties the custom properties, so that values left from the previous node of
// this loader are not taken for this one's. The properties themselves are read later, by
// parseProperties.
SGNode* SGNodeLoader::loadSGNode(SGNode* parent, SGBReader* reader)
{
    SGNode* node = createSGNode(parent, reader);
    m_pCustomProperties->removeAllObjects();
    return node;
}

// Hands out the loader's own dictionary and not a copy. Its entries last until the next loadSGNode
// on this loader, so they have to be picked up before that.
SGDictionary* SGNodeLoader::getCustomProperties()
{
    return m_pCustomProperties;
}

// Loaders for other node classes override this; a plain node needs neither the parent nor the
// reader.
SGNode* SGNodeLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGNode::create();
}

// An unexpected name is no read error: its value has already been consumed, so the loop can go on
// with the next record.
void SGNodeLoader::logUnexpectedProperty(const char* propertyName)
{
    SGLog("Unexpected property: '%s'!\n", propertyName);
}

// Returns early on a bad count, an unknown type or a failed read, and the properties applied up to
// then stay on the node. A caller learns of a failed read from the reader, as nothing is returned
// here.
void SGNodeLoader::parseProperties(SGNode* node, SGNode* parent, SGBReader* reader)
{
    // The regular records come first in the stream and the extra ones follow, so the position
    // alone tells them apart.
    const int regularCount = reader->readInt(false);
    const int extraCount = reader->readInt(false);
    // Each property takes at least three bytes: type, name and platform.
    if (!reader->checkCount(regularCount, 3) || !reader->checkCount(extraCount, 3) ||
        !reader->checkCount(regularCount + extraCount, 3))
        return;
    // With 4 regular and 2 extra records the total is 6, and indexes 4 and 5 are the extra ones.
    // The minimum of three bytes each means that at least 18 bytes must be there.
    const int total = regularCount + extraCount;

    for (int i = 0; i < total; ++i) {
        const bool isExtra = i >= regularCount;
        const int type = reader->readInt(false);
        const std::string name = reader->readCachedString();
        const unsigned char platform = reader->readByte();
        // Checked before type and name are used, since neither means anything after a failed read.
        if (reader->hasFailed())
            return;
        // Records with another platform byte still go through the parser below, which moves the
        // reader past their value; their handler is not called.
        bool apply = platform == 0 || platform == 1;

        if (isExtra) {
            // Extra properties on a placeholder are meant for the root of the nested document. If
            // there is no nested root, the placeholder stays the target.
            auto* placeholder = dynamic_cast<SGBFile*>(node);
            if (placeholder && placeholder->getSGBFileNode()) {
                // The nested root takes the placeholder's place for this and every later
                // property; only the first is checked against the names the root declares.
                node = placeholder->getSGBFileNode();
                bool declared = false;
                // This is the list that the branch below attaches to a root when its own document
                // is read. A root without such a list declares nothing, so the property is
                // dropped.
                if (auto* names = dynamic_cast<SGArray*>(node->getUserObject())) {
                    for (SGObject* object : *names) {
                        auto* s = dynamic_cast<SGString*>(object);
                        if (s && name == s->getCString()) {
                            declared = true;
                            break;
                        }
                    }
                }
                // Both conditions have to hold: a declared name does not bring back a record that
                // the platform byte has ruled out.
                apply = apply && declared;
            } else if (node == reader->getAnimationManager()->getRootNode()) {
                // Extra properties on the root of the document being read are those an embedding
                // document may set. Their names are kept in the root's user object, where the
                // branch above finds them.
                auto* names = dynamic_cast<SGArray*>(node->getUserObject());
                if (!names) {
                    // Made at the first extra property; later ones append to the same array. A
                    // user object that is not an array is replaced.
                    names = SGArray::create();
                    node->setUserObject(names);
                }
                // The name is recorded whatever the platform byte says. If the record applies, its
                // value is also set on the root and serves until an embedding document gives
                // another.
                names->addObject(SGString::create(name));
            }
        }

        if (type > kSGBPropTypeLast || type < 0) {
            SGLog("Unexpected property type: '%d'!\n", type);
            // No value can be read for it, so nothing after it is at a property boundary.
            reader->fail("unknown property type");
            return;
        }

        // Points into the local name, so it ends with this turn of the loop. A handler that keeps
        // the name has to copy it.
        const char* propName = name.c_str();
        // The cases share one pattern: the parser runs whether or not the record applies, since
        // skipping it would leave the value's bytes to be taken for the next record. Arrays and
        // blocks made by a parser belong to this function and are deleted after the handler
        // returns, so handlers must copy what they keep.
        switch (type) {
        case kSGBPropTypePosition: {
            SGPoint position = parsePropTypePosition(node, parent, reader, propName);
            if (apply)
                onHandlePropTypePosition(node, parent, propName, position, reader);
            break;
        }
        case kSGBPropTypePoint: {
            SGPoint point = parsePropTypePoint(node, parent, reader);
            if (apply)
                onHandlePropTypePoint(node, parent, propName, point, reader);
            break;
        }
        case kSGBPropTypePointLock: {
            SGPoint pointLock = parsePropTypePointLock(node, parent, reader);
            if (apply)
                onHandlePropTypePointLock(node, parent, propName, pointLock, reader);
            break;
        }
        case kSGBPropTypeSize: {
            // A record that does not apply passes a null name, which keeps its size out of the
            // layout rules while its bytes are still read.
            SGSize size = parsePropTypeSize(node, parent, reader, apply ? propName : nullptr);
            if (apply)
                onHandlePropTypeSize(node, parent, propName, size, reader);
            break;
        }
        case kSGBPropTypeScaleLock: {
            // Two floats, x then y, allocated by the parser; the delete[] below matches its new
            // float[2].
            float* scaleLock = parsePropTypeScaleLock(node, parent, reader, propName);
            if (apply)
                onHandlePropTypeScaleLock(node, parent, propName, scaleLock, reader);
            delete[] scaleLock;
            break;
        }
        case kSGBPropTypeFloat: {
            float f = parsePropTypeFloat(node, parent, reader);
            if (apply)
                onHandlePropTypeFloat(node, parent, propName, f, reader);
            break;
        }
        case kSGBPropTypeDegrees: {
            float degrees = parsePropTypeDegrees(node, parent, reader, propName);
            if (apply)
                onHandlePropTypeDegrees(node, parent, propName, degrees, reader);
            break;
        }
        case kSGBPropTypeFloatScale: {
            float floatScale = parsePropTypeFloatScale(node, parent, reader);
            if (apply)
                onHandlePropTypeFloatScale(node, parent, propName, floatScale, reader);
            break;
        }
        case kSGBPropTypeInteger: {
            int integer = parsePropTypeInteger(node, parent, reader);
            if (apply)
                onHandlePropTypeInteger(node, parent, propName, integer, reader);
            break;
        }
        case kSGBPropTypeIntegerLabeled: {
            int integerLabeled = parsePropTypeIntegerLabeled(node, parent, reader);
            if (apply)
                onHandlePropTypeIntegerLabeled(node, parent, propName, integerLabeled, reader);
            break;
        }
        case kSGBPropTypeFloatVar: {
            float* floatVar = parsePropTypeFloatVar(node, parent, reader);
            if (apply)
                onHandlePropTypeFloatVar(node, parent, propName, floatVar, reader);
            delete[] floatVar;
            break;
        }
        case kSGBPropTypeCheck: {
            bool check = parsePropTypeCheck(node, parent, reader, propName);
            if (apply)
                onHandlePropTypeCheck(node, parent, propName, check, reader);
            break;
        }
        case kSGBPropTypeSpriteFrame: {
            // The frame may be null, and the handler is called all the same, so overrides have to
            // expect it. The same goes for the animation and texture cases.
            SGSpriteFrame* frame = parsePropTypeSpriteFrame(node, parent, reader, propName);
            if (apply)
                onHandlePropTypeSpriteFrame(node, parent, propName, frame, reader);
            break;
        }
        case kSGBPropTypeAnimation: {
            SGAnimation* animation = parsePropTypeAnimation(node, parent, reader);
            if (apply)
                onHandlePropTypeAnimation(node, parent, propName, animation, reader);
            break;
        }
        case kSGBPropTypeTexture: {
            SGTexture2D* texture = parsePropTypeTexture(node, parent, reader);
            if (apply)
                onHandlePropTypeTexture(node, parent, propName, texture, reader);
            break;
        }
        case kSGBPropTypeByte: {
            unsigned char byte = parsePropTypeByte(node, parent, reader, propName);
            if (apply)
                onHandlePropTypeByte(node, parent, propName, byte, reader);
            break;
        }
        case kSGBPropTypeColor3: {
            sgColor3B color = parsePropTypeColor3(node, parent, reader, propName);
            if (apply)
                onHandlePropTypeColor3(node, parent, propName, color, reader);
            break;
        }
        case kSGBPropTypeColor4FVar: {
            sgColor4F* colorVar = parsePropTypeColor4FVar(node, parent, reader);
            if (apply)
                onHandlePropTypeColor4FVar(node, parent, propName, colorVar, reader);
            delete[] colorVar;
            break;
        }
        case kSGBPropTypeFlip: {
            bool* flip = parsePropTypeFlip(node, parent, reader);
            if (apply)
                onHandlePropTypeFlip(node, parent, propName, flip, reader);
            delete[] flip;
            break;
        }
        case kSGBPropTypeBlendFunc: {
            sgBlendFunc blendFunc = parsePropTypeBlendFunc(node, parent, reader);
            if (apply)
                onHandlePropTypeBlendFunc(node, parent, propName, blendFunc, reader);
            break;
        }
        case kSGBPropTypeFntFile: {
            // An empty name skips the path lookup and reaches the handler as an empty string. The
            // resolved string is a local so that its c_str stays valid during the call.
            const std::string named = parsePropTypeFntFile(node, parent, reader);
            // A font that leaves the resource folders is handed on as no font.
            const std::string fntFile = named.empty() ? named : reader->contentPath(named);
            if (apply)
                onHandlePropTypeFntFile(node, parent, propName, fntFile.c_str(), reader);
            break;
        }
        case kSGBPropTypeFontTTF: {
            std::string fontTTF = parsePropTypeFontTTF(node, parent, reader);
            if (apply)
                onHandlePropTypeFontTTF(node, parent, propName, fontTTF.c_str(), reader);
            break;
        }
        case kSGBPropTypeString: {
            std::string string = parsePropTypeString(node, parent, reader);
            if (apply)
                onHandlePropTypeString(node, parent, propName, string.c_str(), reader);
            break;
        }
        case kSGBPropTypeText: {
            std::string text = parsePropTypeText(node, parent, reader);
            if (apply)
                onHandlePropTypeText(node, parent, propName, text.c_str(), reader);
            break;
        }
        case kSGBPropTypeBlock: {
            // Null when there is no target or no selector was found. The handler is still called
            // then, unlike in the control case below, and deleting null does nothing.
            BlockData* blockData = parsePropTypeBlock(node, parent, reader);
            if (apply)
                onHandlePropTypeBlock(node, parent, propName, blockData, reader);
            delete blockData;
            break;
        }
        case kSGBPropTypeBlockSGControl: {
            BlockSGControlData* blockData = parsePropTypeBlockSGControl(node, parent, reader);
            // Control handlers can rely on a non-null block because of this test.
            if (apply && blockData)
                onHandlePropTypeBlockSGControl(node, parent, propName, blockData, reader);
            delete blockData;
            break;
        }
        case kSGBPropTypeSGBFile: {
            // Reads the whole nested document before the next record of this node is looked at.
            SGNode* sgbFileNode = parsePropTypeSGBFile(node, parent, reader);
            if (apply)
                onHandlePropTypeSGBFile(node, parent, propName, sgbFileNode, reader);
            break;
        }
        case kSGBPropTypeFloatXY: {
            float* xy = parsePropTypeFloatXY(node, parent, reader);
            if (apply)
                onHandlePropTypeFloatXY(node, parent, propName, xy, reader);
            delete[] xy;
            break;
        }
        default:
            break;
        }
        // Catches a failure inside the value, before the next turn would read a type from a
        // position that is no record boundary.
        if (reader->hasFailed())
            return;
    }
}

// Resolves the stored x, y and type against the container size of the parent. The rules and the
// animation get the raw numbers with their type, because the resolved position holds only for the
// container size at this moment.
SGPoint SGNodeLoader::parsePropTypePosition(SGNode* node, SGNode* parent, SGBReader* reader,
                                            const char* propertyName)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    const SGSize containerSize = reader->getAnimationManager()->getContainerSize(parent);
    const SGPoint position = getAbsolutePosition(SGPoint(x, y), type, containerSize, propertyName);
    node->setPosition(position);
    reader->getAnimationManager()->getLayoutRules().addPosition(node, SGPoint(x, y), type);
    if (isAnimated(reader, propertyName)) {
        // The base value is the raw triple x, y, type in that order; the nullptr ends the argument
        // list.
        SGArray* base = SGArray::create(SGBValue::create(x), SGBValue::create(y),
                                        SGBValue::create(type), nullptr);
        reader->getAnimationManager()->setBaseValue(base, node, propertyName);
    }
    return position;
}

// Takes the two numbers as they are, with no type and no container, as suits a value such as an
// anchor of 0.5, 0.5.
SGPoint SGNodeLoader::parsePropTypePoint(SGNode*, SGNode*, SGBReader* reader)
{
    // Read into locals first: as arguments of a single call the two reads could run in either
    // order and swap x and y.
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return SGPoint(x, y);
}

SGPoint SGNodeLoader::parsePropTypePointLock(SGNode*, SGNode*, SGBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return SGPoint(x, y);
}

// Reads width, height and type, and returns the size resolved against the parent's container. A
// null name means that the record will not be applied.
SGSize SGNodeLoader::parsePropTypeSize(SGNode* node, SGNode* parent, SGBReader* reader,
                                       const char* propertyName)
{
    const float width = reader->readFloat();
    const float height = reader->readFloat();
    const int type = reader->readInt(false);
    // The null test has to come first, since a std::string cannot be built from null. Just
    // "contentSize" gets a layout rule; a size of another name is resolved once, here.
    if (propertyName != nullptr && std::string(propertyName) == "contentSize") {
        reader->getAnimationManager()->getLayoutRules().addContentSize(
            node, SGSize(width, height), type);
    }
    const SGSize containerSize = reader->getAnimationManager()->getContainerSize(parent);
    return getRelativeSize(SGSize(width, height), type, containerSize);
}

// Sets the scale on the node through setRelativeScale and returns the final factors for the
// handler. The caller owns the returned array.
float* SGNodeLoader::parsePropTypeScaleLock(SGNode* node, SGNode*, SGBReader* reader,
                                            const char* propertyName)
{
    float x = reader->readFloat();
    float y = reader->readFloat();
    const int type = reader->readInt(false);
    // Gets the raw factors and the type, as the base value below does. Multiplying x and y earlier
    // would put the resolution scale into numbers that still carry the type asking for it.
    setRelativeScale(node, x, y, type, propertyName);
    if (isAnimated(reader, propertyName)) {
        SGArray* base = SGArray::create(SGBValue::create(x), SGBValue::create(y),
                                        SGBValue::create(type), nullptr);
        reader->getAnimationManager()->setBaseValue(base, node, propertyName);
    }
    // Affects the returned pair alone. With a stored factor of 0.5 and a resolution scale of 2,
    // the base value keeps 0.5 and the handler gets 1.0.
    if (type == kSGBScaleTypeMultiplyResolution) {
        x *= SGBReader::getResolutionScale();
        y *= SGBReader::getResolutionScale();
    }
    return new float[2]{x, y};
}

float SGNodeLoader::parsePropTypeFloat(SGNode*, SGNode*, SGBReader* reader)
{
    return reader->readFloat();
}

// Degrees need no conversion, so the base value and the returned value are the same number.
float SGNodeLoader::parsePropTypeDegrees(SGNode* node, SGNode*, SGBReader* reader,
                                         const char* propertyName)
{
    const float degrees = reader->readFloat();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(SGBValue::create(degrees), node, propertyName);
    return degrees;
}

// The type is read even when it changes nothing, because it is part of the record. A stored 12
// becomes 24 at a resolution scale of 2 if the type asks for it, and stays 12 otherwise.
float SGNodeLoader::parsePropTypeFloatScale(SGNode*, SGNode*, SGBReader* reader)
{
    float f = reader->readFloat();
    const int type = reader->readInt(false);
    if (type == kSGBScaleTypeMultiplyResolution)
        f *= SGBReader::getResolutionScale();
    return f;
}

// Passes true to readInt, as the labeled integer does, while counts, type codes and blend factors
// pass false.
int SGNodeLoader::parsePropTypeInteger(SGNode*, SGNode*, SGBReader* reader)
{
    return reader->readInt(true);
}

int SGNodeLoader::parsePropTypeIntegerLabeled(SGNode*, SGNode*, SGBReader* reader)
{
    return reader->readInt(true);
}

// Element 0 is the first float of the record and element 1 the second. The caller frees the array
// with delete[].
float* SGNodeLoader::parsePropTypeFloatVar(SGNode*, SGNode*, SGBReader* reader)
{
    const float f = reader->readFloat();
    const float fVar = reader->readFloat();
    return new float[2]{f, fVar};
}

// The flag is wrapped in an SGBValue for the animation, so that it can be stored as an object like
// the other base values.
bool SGNodeLoader::parsePropTypeCheck(SGNode* node, SGNode*, SGBReader* reader,
                                      const char* propertyName)
{
    const bool check = reader->readBool();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(SGBValue::create(check), node, propertyName);
    return check;
}

// Finds the frame in a sprite sheet, or makes one from a single image if no sheet is named. The
// result may be null and is not owned by the caller.
SGSpriteFrame* SGNodeLoader::parsePropTypeSpriteFrame(SGNode* node, SGNode*, SGBReader* reader,
                                                      const char* propertyName)
{
    // Both names are read before any return, which leaves the reader at the next record even when
    // there is no frame.
    const std::string spriteSheet = reader->readCachedString();
    const std::string spriteFile = reader->readCachedString();
    if (reader->hasFailed() || spriteFile.empty())
        return nullptr;

    SGSpriteFrame* spriteFrame = nullptr;
    // Without a sheet, the second name is an image file of its own.
    if (spriteSheet.empty()) {
        const std::string path = reader->contentPath(spriteFile);
        // An empty path means that the name could not be resolved, and then no load is tried.
        SGTexture2D* texture =
            path.empty() ? nullptr : SGTextureCache::sharedTextureCache()->addImage(path.c_str());
        if (texture) {
            const SGSize size = texture->getContentSize();
            // The rectangle covers the whole image: a texture with a content size of 64 by 32
            // gives 0, 0, 64, 32.
            spriteFrame =
                SGSpriteFrame::createWithTexture(texture, SGRect(0, 0, size.width, size.height));
        }
    } else {
        const std::string path = reader->contentPath(spriteSheet);
        SGSpriteFrameCache* frameCache = SGSpriteFrameCache::sharedSpriteFrameCache();
        std::set<std::string>& loaded = reader->getLoadedSpriteSheet();
        // The reader's set remembers the sheets already added, so a sheet used by many sprites is
        // not parsed again for each of them. The resolved path is the key, and it must be the same
        // string for the test and the insert.
        if (!path.empty() && loaded.count(path) == 0) {
            frameCache->addSpriteFramesWithFile(path.c_str());
            loaded.insert(path);
        }
        // The cache is asked by frame name alone; the sheet name serves to get the sheet loaded.
        // With an unresolved sheet path the lookup still runs and can find a frame that was added
        // before.
        spriteFrame = frameCache->spriteFrameByName(spriteFile.c_str());
    }
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(spriteFrame, node, propertyName);
    return spriteFrame;
}

// Reads a file name and an animation name, and gives null if the read fails or either name ends up
// empty. The handler is called in those cases too.
SGAnimation* SGNodeLoader::parsePropTypeAnimation(SGNode*, SGNode*, SGBReader* reader)
{
    const std::string file = reader->readCachedString();
    const std::string name = reader->readCachedString();
    if (reader->hasFailed())
        return nullptr;
    const std::string animationFile =
        SGBReader::lastPathComponent((reader->getSGBRootPath() + file).c_str());
    const std::string animationName = SGBReader::lastPathComponent(name.c_str());
    if (animationName.empty() || animationFile.empty())
        return nullptr;
    SGAnimationCache* cache = SGAnimationCache::sharedAnimationCache();
    // The file's animations have to be in the shared cache before one can be looked up by name.
    cache->addAnimationsWithFile(animationFile.c_str());
    return cache->animationByName(animationName.c_str());
}

// The single-image half of parsePropTypeSpriteFrame without the frame around it: an empty name or
// an unresolved path gives null.
SGTexture2D* SGNodeLoader::parsePropTypeTexture(SGNode*, SGNode*, SGBReader* reader)
{
    const std::string file = reader->readCachedString();
    if (reader->hasFailed() || file.empty())
        return nullptr;
    const std::string path = reader->contentPath(file);
    return path.empty() ? nullptr : SGTextureCache::sharedTextureCache()->addImage(path.c_str());
}

// A single byte, handed on in its stored range of 0 to 255 and not turned into a fraction.
unsigned char SGNodeLoader::parsePropTypeByte(SGNode* node, SGNode*, SGBReader* reader,
                                              const char* propertyName)
{
    const unsigned char byte = reader->readByte();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(SGBValue::create(byte), node, propertyName);
    return byte;
}

sgColor3B SGNodeLoader::parsePropTypeColor3(SGNode* node, SGNode*, SGBReader* reader,
                                            const char* propertyName)
{
    sgColor3B color;
    // One statement for each channel fixes the order of the reads as red, green, blue.
    color.r = reader->readByte();
    color.g = reader->readByte();
    color.b = reader->readByte();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(sgColor3BWapper::create(color), node,
                                                    propertyName);
    return color;
}

// Eight floats make two colors, each as red, green, blue, alpha; the fifth float is therefore the
// red of colors[1]. The caller deletes the array.
sgColor4F* SGNodeLoader::parsePropTypeColor4FVar(SGNode*, SGNode*, SGBReader* reader)
{
    auto* colors = new sgColor4F[2];
    for (int i = 0; i < 2; ++i) {
        colors[i].r = reader->readFloat();
        colors[i].g = reader->readFloat();
        colors[i].b = reader->readFloat();
        colors[i].a = reader->readFloat();
    }
    return colors;
}

// Element 0 is the flip in x and element 1 the flip in y; the caller frees the pair with delete[].
bool* SGNodeLoader::parsePropTypeFlip(SGNode*, SGNode*, SGBReader* reader)
{
    const bool flipX = reader->readBool();
    const bool flipY = reader->readBool();
    return new bool[2]{flipX, flipY};
}

sgBlendFunc SGNodeLoader::parsePropTypeBlendFunc(SGNode*, SGNode*, SGBReader* reader)
{
    sgBlendFunc blendFunc;
    // The source factor comes first in the record. Both numbers are handed on as read, cast to the
    // unsigned type of the fields.
    blendFunc.src = static_cast<unsigned int>(reader->readInt(false));
    blendFunc.dst = static_cast<unsigned int>(reader->readInt(false));
    return blendFunc;
}

// Returns the name as stored. parseProperties resolves the path for this type, whereas
// parsePropTypeFontTTF does so itself, so adding a lookup here would resolve the name twice.
std::string SGNodeLoader::parsePropTypeFntFile(SGNode*, SGNode*, SGBReader* reader)
{
    return reader->readCachedString();
}

std::string SGNodeLoader::parsePropTypeString(SGNode*, SGNode*, SGBReader* reader)
{
    return reader->readCachedString();
}

// Read in the same way as a String, but kept as its own type since the handlers differ: by default
// a String becomes a custom property, while a Text is logged.
std::string SGNodeLoader::parsePropTypeText(SGNode*, SGNode*, SGBReader* reader)
{
    return reader->readCachedString();
}

std::string SGNodeLoader::parsePropTypeFontTTF(SGNode*, SGNode*, SGBReader* reader)
{
    const std::string name = reader->readCachedString();
    // A family name is handed on as it is; a font file is a file the layout names.
    return sgpLooksLikeFontFile(name) ? reader->contentPath(name) : name;
}

namespace {

// Whom a callback of the document calls, or null when there is no one to resolve now:
// a script-controlled document records the callback by name for its script instead.
SGObject* callbackTarget(SGNode* node, SGBReader* reader, const std::string& selectorName,
                         int targetType, int controlEvents)
{
    // Node, name and events are added together, one of each per callback, so that the entries of
    // the lists stay in step. Leaving one out would pair later callbacks with the wrong node or
    // events.
    if (reader->isScriptControlled()) {
        if (targetType == kSGBTargetTypeDocumentRoot) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(selectorName);
            reader->addDocumentCallbackControlEvents(controlEvents);
        } else {
            // Every target type but the document root ends up here; the callers have already
            // returned for kSGBTargetTypeNone.
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selectorName);
            reader->addOwnerCallbackControlEvents(controlEvents);
        }
        // With no target, the callers return no block, so nothing is connected for a scripted
        // document at this stage.
        return nullptr;
    }
    // Stays null for a target type other than the two below, and the callers then give no block.
    SGObject* target = nullptr;
    if (targetType == kSGBTargetTypeDocumentRoot)
        target = reader->getAnimationManager()->getRootNode();
    else if (targetType == kSGBTargetTypeOwner)
        target = reader->getOwner();
    // Without a selector name there is nothing to resolve, even if the target exists.
    return selectorName.empty() ? nullptr : target;
}

} // namespace

// Turns a selector name and a target type into a callable pair for a menu item. Null comes back on
// a failed read, no target, a scripted document or a name that nobody resolves; otherwise the
// caller owns the block.
BlockData* SGNodeLoader::parsePropTypeBlock(SGNode* node, SGNode*, SGBReader* reader)
{
    const std::string selectorName = reader->readCachedString();
    const int targetType = reader->readInt(false);
    if (reader->hasFailed() || targetType == kSGBTargetTypeNone)
        return nullptr;

    // A menu record holds no control events, so 1 fills that place. The number is used just for
    // the lists of a scripted document.
    SGObject* target = callbackTarget(node, reader, selectorName, targetType, 1);
    if (!target)
        return nullptr;

    SEL_MenuHandler selector = nullptr;
    // The target itself is asked first, if it can resolve selectors. The reader's resolver is
    // asked second, so it acts as a fallback and cannot override an answer of the target.
    if (auto* resolver = dynamic_cast<SGBSelectorResolver*>(target))
        selector = resolver->onResolveSGBSGMenuItemSelector(target, selectorName.c_str());
    if (!selector && reader->getSGBSelectorResolver())
        selector = reader->getSGBSelectorResolver()->onResolveSGBSGMenuItemSelector(
            target, selectorName.c_str());
    if (!selector)
        return nullptr;
    return new BlockData{selector, target};
}

// The counterpart of parsePropTypeBlock for controls: the same search, with a different selector
// type and the events that trigger the call.
BlockSGControlData* SGNodeLoader::parsePropTypeBlockSGControl(SGNode* node, SGNode*,
                                                              SGBReader* reader)
{
    const std::string selectorName = reader->readCachedString();
    const int targetType = reader->readInt(false);
    // Read before the test for a missing target, because the events are in the record even if
    // nothing is to be called.
    const int controlEvents = reader->readInt(false);
    if (reader->hasFailed() || targetType == kSGBTargetTypeNone)
        return nullptr;

    SGObject* target = callbackTarget(node, reader, selectorName, targetType, controlEvents);
    if (!target)
        return nullptr;

    SEL_SGControlHandler selector = nullptr;
    // The order is the same as for menu items: the target's answer wins over that of the reader's
    // resolver.
    if (auto* resolver = dynamic_cast<SGBSelectorResolver*>(target))
        selector = resolver->onResolveSGBSGControlSelector(target, selectorName.c_str());
    if (!selector && reader->getSGBSelectorResolver())
        selector = reader->getSGBSelectorResolver()->onResolveSGBSGControlSelector(
            target, selectorName.c_str());
    if (!selector)
        return nullptr;
    // The events travel with the selector and target, since the control needs all three to
    // register the callback.
    return new BlockSGControlData{selector, target, controlEvents};
}

// Loads the document named by the record and returns its root, or null if the name cannot be read.
// Extra properties that follow may be redirected to that root by parseProperties.
SGNode* SGNodeLoader::parsePropTypeSGBFile(SGNode*, SGNode* parent, SGBReader* reader)
{
    const std::string fileName = reader->readCachedString();
    if (reader->hasFailed())
        return nullptr;
    // The nested document takes its container size from the placeholder's parent: the
    // record's parent, since the placeholder is not added to it until its block is read.
    return reader->readNestedFile(fileName, parent);
}

// Two plain floats with no type, so they are not scaled by the resolution. The caller frees the
// pair with delete[].
float* SGNodeLoader::parsePropTypeFloatXY(SGNode*, SGNode*, SGBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return new float[2]{x, y};
}

// The position arrives resolved, in the parent's coordinates, so it can be set directly. Loaders
// override the handlers from here on and normally pass names they do not know back to these
// versions, which deal with what every node has.
void SGNodeLoader::onHandlePropTypePosition(SGNode* node, SGNode*, const char* propertyName,
                                            SGPoint position, SGBReader*)
{
    if (std::string(propertyName) == "position")
        node->setPosition(position);
    else
        logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypePoint(SGNode* node, SGNode*, const char* propertyName,
                                         SGPoint point, SGBReader*)
{
    if (std::string(propertyName) == "anchorPoint")
        node->setAnchorPoint(point);
    else
        logUnexpectedProperty(propertyName);
}

// A plain node has no property of this type. Here, as in the other handlers that just log, the
// value is dropped and loading continues; a loader that supports the type has to override the
// method.
void SGNodeLoader::onHandlePropTypePointLock(SGNode*, SGNode*, const char* propertyName, SGPoint,
                                             SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// The size has been resolved against the parent's container, so a percentage never has to be
// worked out here.
void SGNodeLoader::onHandlePropTypeSize(SGNode* node, SGNode*, const char* propertyName,
                                        SGSize size, SGBReader*)
{
    if (std::string(propertyName) == "contentSize")
        node->setContentSize(size);
    else
        logUnexpectedProperty(propertyName);
}

// The factors already include the resolution scale where the record asked for it. The array is
// deleted after the call, so both elements are copied to the node.
void SGNodeLoader::onHandlePropTypeScaleLock(SGNode* node, SGNode*, const char* propertyName,
                                             float* scaleLock, SGBReader*)
{
    if (std::string(propertyName) == "scale") {
        node->setScaleX(scaleLock[0]);
        node->setScaleY(scaleLock[1]);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

// An unknown Float is kept and not logged: code that knows the node can take it from
// getCustomProperties. A later property of the same name replaces the earlier one.
void SGNodeLoader::onHandlePropTypeFloat(SGNode*, SGNode*, const char* propertyName, float value,
                                         SGBReader*)
{
    m_pCustomProperties->setObject(SGBValue::create(value), propertyName);
}

void SGNodeLoader::onHandlePropTypeDegrees(SGNode* node, SGNode*, const char* propertyName,
                                           float degrees, SGBReader*)
{
    // A std::string makes the comparisons below look at the text; comparing the raw pointers would
    // compare addresses.
    const std::string name = propertyName;
    if (name == "rotation")
        node->setRotation(degrees);
    else if (name == "rotationX")
        node->setRotationX(degrees);
    else if (name == "rotationY")
        node->setRotationY(degrees);
    else
        logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeFloatScale(SGNode*, SGNode*, const char* propertyName, float,
                                              SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// "tag" is the one integer a plain node has, so it is not available as a custom property; other
// names are.
void SGNodeLoader::onHandlePropTypeInteger(SGNode* node, SGNode*, const char* propertyName,
                                           int integer, SGBReader*)
{
    if (std::string(propertyName) == "tag")
        node->setTag(integer);
    else
        m_pCustomProperties->setObject(SGBValue::create(integer), propertyName);
}

// Unlike a plain integer, a labeled one is not kept as a custom property. A loader that does not
// handle it loses the value.
void SGNodeLoader::onHandlePropTypeIntegerLabeled(SGNode*, SGNode*, const char* propertyName,
                                                  int, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeFloatVar(SGNode*, SGNode*, const char* propertyName, float*,
                                            SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// Element 0 is the skew in x and element 1 the skew in y, in the order of the record.
void SGNodeLoader::onHandlePropTypeFloatXY(SGNode* node, SGNode*, const char* propertyName,
                                           float* xy, SGBReader*)
{
    if (std::string(propertyName) == "skew") {
        node->setSkewX(xy[0]);
        node->setSkewY(xy[1]);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

// Two flags belong to the node itself; a flag of another name becomes a custom property without a
// log entry.
void SGNodeLoader::onHandlePropTypeCheck(SGNode* node, SGNode*, const char* propertyName,
                                         bool check, SGBReader*)
{
    const std::string name = propertyName;
    if (name == "visible")
        node->setVisible(check);
    else if (name == "ignoreAnchorPointForPosition")
        node->setIgnoreAnchorPointForPosition(check);
    else
        m_pCustomProperties->setObject(SGBValue::create(check), propertyName);
}

void SGNodeLoader::onHandlePropTypeSpriteFrame(SGNode*, SGNode*, const char* propertyName,
                                               SGSpriteFrame*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeAnimation(SGNode*, SGNode*, const char* propertyName,
                                             SGAnimation*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeTexture(SGNode*, SGNode*, const char* propertyName,
                                           SGTexture2D*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeByte(SGNode*, SGNode*, const char* propertyName,
                                        unsigned char, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeColor3(SGNode*, SGNode*, const char* propertyName, sgColor3B,
                                          SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeColor4FVar(SGNode*, SGNode*, const char* propertyName,
                                              sgColor4F*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeFlip(SGNode*, SGNode*, const char* propertyName, bool*,
                                        SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeBlendFunc(SGNode*, SGNode*, const char* propertyName,
                                             sgBlendFunc, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// The path is empty when the record names no font or its path cannot be resolved, which an
// override has to allow for.
void SGNodeLoader::onHandlePropTypeFntFile(SGNode*, SGNode*, const char* propertyName,
                                           const char*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// A plain node has no String property of its own, so every name is stored as a custom property and
// can be fetched until the next loadSGNode.
void SGNodeLoader::onHandlePropTypeString(SGNode*, SGNode*, const char* propertyName,
                                          const char* string, SGBReader*)
{
    m_pCustomProperties->setObject(SGBValue::create(string), propertyName);
}

void SGNodeLoader::onHandlePropTypeText(SGNode*, SGNode*, const char* propertyName, const char*,
                                        SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeFontTTF(SGNode*, SGNode*, const char* propertyName,
                                           const char*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// An override must test the block for null, since parseProperties calls this even when no callback
// was resolved.
void SGNodeLoader::onHandlePropTypeBlock(SGNode*, SGNode*, const char* propertyName, BlockData*,
                                         SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

void SGNodeLoader::onHandlePropTypeBlockSGControl(SGNode*, SGNode*, const char* propertyName,
                                                  BlockSGControlData*, SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

// By default the nested root is not attached to anything. An override has to take hold of it
// during the call, as nothing in this class keeps it.
void SGNodeLoader::onHandlePropTypeSGBFile(SGNode*, SGNode*, const char* propertyName, SGNode*,
                                           SGBReader*)
{
    logUnexpectedProperty(propertyName);
}

} // namespace extension
} // namespace sg
