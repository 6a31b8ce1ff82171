/*
 * Splits loading a node into replaceable steps: createSGNode decides the node's class, a
 * parsePropType method decodes one value from the reader, and the onHandlePropType method of the
 * same type applies that value according to the property's name. A subclass overrides just the
 * steps where its class differs; a name that no handler on the way up claims can be logged as
 * unexpected by the base. Some values travel between the two steps as pointers, either to objects
 * that may be null or to small arrays whose layout both sides must agree on. SG_LOADER_CREATE_FUNC
 * gives a loader class its autoreleased creator.
 */
#pragma once

// The base of every loader: creates the node of a node record and reads its property block,
// one parse operation and one handler per property type. Derived loaders override the
// handlers of their class's properties and pass every other name to their base.
#include <string>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGTypes.h"
#include "extensions/layout-reader/SGBInterfaces.h"

namespace sg {

// Names are enough here because the signatures below pass these types by pointer; a source file
// that calls into one of them includes its header itself.
class SGAnimation;
class SGArray;
class SGDictionary;
class SGNode;
class SGSpriteFrame;
class SGTexture2D;

namespace extension {

class SGBReader;

// One instance serves many nodes, since a library returns the same loader for each lookup of a
// class name. That is why the methods take the node as an argument: anything stored in the loader
// itself outlasts the node it was read for.
class SGNodeLoader : public SGObject
{
public:
    SGNodeLoader();
    ~SGNodeLoader() override;

    // The caller gets no reference to release. The library's default registration passes the
    // result straight on, and the library then takes a reference of its own.
    static SGNodeLoader* loader();

    // The steps below are called with the node and its parent passed along, so an override can
    // consult the parent without the node having to be attached to it yet.
    virtual SGNode* loadSGNode(SGNode* parent, SGBReader* reader);
    // Reads the property block. A property type above the last known one stops the read: the
    // reader is marked failed and nothing further is read.
    virtual void parseProperties(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual SGDictionary* getCustomProperties();

protected:
    // Must return a node of the class that this loader's handlers cast to. They use static_cast,
    // which checks nothing at run time, so a subclass that creates another class must keep it
    // derived from the one its inherited handlers expect: the gradient loader, for example,
    // inherits handlers that cast to SGLayer.
    virtual SGNode* createSGNode(SGNode* parent, SGBReader* reader);

    // Parse methods that take the property name can let it influence the decoding; those without
    // it cannot tell which property they are reading. An override has to consume exactly the bytes
    // of its value, wanted or not, because the next property is read from where this one ends.
    virtual SGPoint parsePropTypePosition(SGNode* node, SGNode* parent, SGBReader* reader,
                                          const char* propertyName);
    virtual SGPoint parsePropTypePoint(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual SGPoint parsePropTypePointLock(SGNode* node, SGNode* parent, SGBReader* reader);
    // A "contentSize" relative to the container is kept in the layout's rules.
    virtual SGSize parsePropTypeSize(SGNode* node, SGNode* parent, SGBReader* reader,
                                     const char* propertyName = nullptr);
    virtual float* parsePropTypeScaleLock(SGNode* node, SGNode* parent, SGBReader* reader,
                                          const char* propertyName);
    virtual float parsePropTypeFloat(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual float parsePropTypeDegrees(SGNode* node, SGNode* parent, SGBReader* reader,
                                       const char* propertyName);
    virtual float parsePropTypeFloatScale(SGNode* node, SGNode* parent, SGBReader* reader);
    // The result is signed, so a handler that needs a count has to deal with zero and negative
    // numbers itself, as the particle loader does for "totalParticles".
    virtual int parsePropTypeInteger(SGNode* node, SGNode* parent, SGBReader* reader);
    // Serves properties that pick one of several numbered choices, such as a label's alignments or
    // a particle system's emitter mode.
    virtual int parsePropTypeIntegerLabeled(SGNode* node, SGNode* parent, SGBReader* reader);
    // Points to two floats: the base value at index 0 and its variance at index 1. The particle
    // handler reads both, so an override must never return a shorter array.
    virtual float* parsePropTypeFloatVar(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual bool parsePropTypeCheck(SGNode* node, SGNode* parent, SGBReader* reader,
                                    const char* propertyName);
    // The result may be null. The sprite and menu item handlers test for that and then leave the
    // node's frame as it was.
    virtual SGSpriteFrame* parsePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                                    SGBReader* reader, const char* propertyName);
    virtual SGAnimation* parsePropTypeAnimation(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual SGTexture2D* parsePropTypeTexture(SGNode* node, SGNode* parent, SGBReader* reader);
    // One unsigned byte, so the range is 0 to 255; the gradient's two opacities arrive this way.
    virtual unsigned char parsePropTypeByte(SGNode* node, SGNode* parent, SGBReader* reader,
                                            const char* propertyName);
    virtual sgColor3B parsePropTypeColor3(SGNode* node, SGNode* parent, SGBReader* reader,
                                          const char* propertyName);
    // Points to two colours, laid out like the float pair: base colour first, variance second.
    virtual sgColor4F* parsePropTypeColor4FVar(SGNode* node, SGNode* parent, SGBReader* reader);
    // Points to two flags, horizontal flip at index 0 and vertical flip at index 1.
    virtual bool* parsePropTypeFlip(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual sgBlendFunc parsePropTypeBlendFunc(SGNode* node, SGNode* parent, SGBReader* reader);
    // Text is returned by value, while the matching handler receives a const char*. A handler that
    // wants to keep the text must copy it, because it does not own the string behind the pointer.
    virtual std::string parsePropTypeFntFile(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual std::string parsePropTypeString(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual std::string parsePropTypeText(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual std::string parsePropTypeFontTTF(SGNode* node, SGNode* parent, SGBReader* reader);
    // May be null when there is no callback to connect; the menu item handler then sets no target.
    virtual BlockData* parsePropTypeBlock(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual BlockSGControlData* parsePropTypeBlockSGControl(SGNode* node, SGNode* parent,
                                                            SGBReader* reader);
    virtual SGNode* parsePropTypeSGBFile(SGNode* node, SGNode* parent, SGBReader* reader);
    virtual float* parsePropTypeFloatXY(SGNode* node, SGNode* parent, SGBReader* reader);

    // The handlers share one pattern: compare the name, apply the value if the name belongs to
    // this class, otherwise call the same handler of the base class. An override that skips an
    // intermediate class which also overrides the handler would lose that class's properties.
    virtual void onHandlePropTypePosition(SGNode* node, SGNode* parent, const char* propertyName,
                                          SGPoint position, SGBReader* reader);
    virtual void onHandlePropTypePoint(SGNode* node, SGNode* parent, const char* propertyName,
                                       SGPoint point, SGBReader* reader);
    virtual void onHandlePropTypePointLock(SGNode* node, SGNode* parent, const char* propertyName,
                                           SGPoint pointLock, SGBReader* reader);
    virtual void onHandlePropTypeSize(SGNode* node, SGNode* parent, const char* propertyName,
                                      SGSize size, SGBReader* reader);
    virtual void onHandlePropTypeScaleLock(SGNode* node, SGNode* parent, const char* propertyName,
                                           float* scaleLock, SGBReader* reader);
    virtual void onHandlePropTypeFloat(SGNode* node, SGNode* parent, const char* propertyName,
                                       float value, SGBReader* reader);
    virtual void onHandlePropTypeDegrees(SGNode* node, SGNode* parent, const char* propertyName,
                                         float degrees, SGBReader* reader);
    virtual void onHandlePropTypeFloatScale(SGNode* node, SGNode* parent, const char* propertyName,
                                            float floatScale, SGBReader* reader);
    virtual void onHandlePropTypeInteger(SGNode* node, SGNode* parent, const char* propertyName,
                                         int integer, SGBReader* reader);
    virtual void onHandlePropTypeIntegerLabeled(SGNode* node, SGNode* parent,
                                                const char* propertyName, int integerLabeled,
                                                SGBReader* reader);
    // The pointer is for reading during the call. The overrides for pairs and flags copy the
    // elements into setters and neither free nor keep the array.
    virtual void onHandlePropTypeFloatVar(SGNode* node, SGNode* parent, const char* propertyName,
                                          float* floatVar, SGBReader* reader);
    virtual void onHandlePropTypeFloatXY(SGNode* node, SGNode* parent, const char* propertyName,
                                         float* xy, SGBReader* reader);
    virtual void onHandlePropTypeCheck(SGNode* node, SGNode* parent, const char* propertyName,
                                       bool check, SGBReader* reader);
    // A null frame still counts as handled when the name is known: the override skips the setter
    // but does not pass the name on, so no unexpected property is reported for it.
    virtual void onHandlePropTypeSpriteFrame(SGNode* node, SGNode* parent,
                                             const char* propertyName, SGSpriteFrame* spriteFrame,
                                             SGBReader* reader);
    virtual void onHandlePropTypeAnimation(SGNode* node, SGNode* parent, const char* propertyName,
                                           SGAnimation* animation, SGBReader* reader);
    virtual void onHandlePropTypeTexture(SGNode* node, SGNode* parent, const char* propertyName,
                                         SGTexture2D* texture, SGBReader* reader);
    virtual void onHandlePropTypeByte(SGNode* node, SGNode* parent, const char* propertyName,
                                      unsigned char byte, SGBReader* reader);
    virtual void onHandlePropTypeColor3(SGNode* node, SGNode* parent, const char* propertyName,
                                        sgColor3B color, SGBReader* reader);
    virtual void onHandlePropTypeColor4FVar(SGNode* node, SGNode* parent, const char* propertyName,
                                            sgColor4F* colorVar, SGBReader* reader);
    virtual void onHandlePropTypeFlip(SGNode* node, SGNode* parent, const char* propertyName,
                                      bool* flip, SGBReader* reader);
    virtual void onHandlePropTypeBlendFunc(SGNode* node, SGNode* parent, const char* propertyName,
                                           sgBlendFunc blendFunc, SGBReader* reader);
    virtual void onHandlePropTypeFntFile(SGNode* node, SGNode* parent, const char* propertyName,
                                         const char* fntFile, SGBReader* reader);
    virtual void onHandlePropTypeString(SGNode* node, SGNode* parent, const char* propertyName,
                                        const char* string, SGBReader* reader);
    virtual void onHandlePropTypeText(SGNode* node, SGNode* parent, const char* propertyName,
                                      const char* text, SGBReader* reader);
    virtual void onHandlePropTypeFontTTF(SGNode* node, SGNode* parent, const char* propertyName,
                                         const char* fontTTF, SGBReader* reader);
    virtual void onHandlePropTypeBlock(SGNode* node, SGNode* parent, const char* propertyName,
                                       BlockData* blockData, SGBReader* reader);
    virtual void onHandlePropTypeBlockSGControl(SGNode* node, SGNode* parent,
                                                const char* propertyName,
                                                BlockSGControlData* blockSGControlData,
                                                SGBReader* reader);
    virtual void onHandlePropTypeSGBFile(SGNode* node, SGNode* parent, const char* propertyName,
                                         SGNode* sgbFileNode, SGBReader* reader);

    // Logs the base handlers' "unexpected property" line.
    static void logUnexpectedProperty(const char* propertyName);

    // Belongs to the loader and not to a node, so nodes of one class that are read through the
    // same library share it.
    SGRef<SGDictionary> m_pCustomProperties;
};

} // namespace extension
} // namespace sg

// The static creator of a loader class.
#define SG_LOADER_CREATE_FUNC(T)                                                                   \
    static T* loader()                                                                             \
    {                                                                                              \
        T* instance = new T();                                                                     \
        instance->autorelease();                                                                   \
        return instance;                                                                           \
    }
