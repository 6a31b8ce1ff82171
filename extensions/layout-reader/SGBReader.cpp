/*
 * A binary layout is decoded front to back into a node tree, with its timelines handed to an
 * animation manager. The order is fixed: header, string table, timelines, then node records, each
 * of which holds its children. All primitive reads share one byte and bit cursor and one failure
 * flag; once the flag is set, reads answer zero or empty values and the callers unwind with null.
 * A nested layout is read by a second reader built from this one, and its manager joins the same
 * dictionary, which the outermost read finally hands out to the nodes.
 */
#include "extensions/layout-reader/SGBReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/SGArray.h"
#include "engine/base/SGData.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGScene.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "extensions/layout-reader/SGBAnimationManager.h"
#include "extensions/layout-reader/SGBFile.h"
#include "extensions/layout-reader/SGBInterfaces.h"
#include "extensions/layout-reader/SGBSequence.h"
#include "extensions/layout-reader/SGBValue.h"
#include "extensions/layout-reader/SGNodeLoader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"

namespace sg {
namespace extension {

namespace {

// Shared by all readers, so a change affects every layout read afterwards.
float s_resolutionScale = 1.0f;
const std::uint32_t kMagic = 0x67736269; // "ibsg" read little-endian

// The whole file as data, or null when it cannot be read.
SGData* dataFromFile(const std::string& path)
{
    std::uint64_t size = 0;
    unsigned char* bytes = SGFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
    if (!bytes)
        return nullptr;
    auto* data = new SGData(bytes, size);
    delete[] bytes;
    data->autorelease();
    return data;
}

} // namespace

SGBReader::SGBReader(SGNodeLoaderLibrary* library,
                     SGBMemberVariableAssigner* memberVariableAssigner,
                     SGBSelectorResolver* selectorResolver,
                     SGNodeLoaderListener* nodeLoaderListener)
    : m_pSGNodeLoaderLibrary(library), m_pSGNodeLoaderListener(nodeLoaderListener),
      m_pSGBMemberVariableAssigner(memberVariableAssigner),
      m_pSGBSelectorResolver(selectorResolver)
{
    init();
}

// Builds the reader of a nested file. It works with the same library, listener, assigner and
// resolver as the enclosing reader, but init() gives it its own animation manager and owner lists,
// so its timelines and bindings stay apart until readNestedFile() passes some of them on.
SGBReader::SGBReader(SGBReader* enclosingReader)
    : m_loadedSpriteSheets(enclosingReader->m_loadedSpriteSheets),
      m_pSGNodeLoaderLibrary(enclosingReader->m_pSGNodeLoaderLibrary),
      m_pSGNodeLoaderListener(enclosingReader->m_pSGNodeLoaderListener),
      m_pSGBMemberVariableAssigner(enclosingReader->m_pSGBMemberVariableAssigner),
      m_pSGBSelectorResolver(enclosingReader->m_pSGBSelectorResolver),
      m_sgbRootPath(enclosingReader->m_sgbRootPath), m_fileStack(enclosingReader->m_fileStack),
      m_nestedFilesRead(enclosingReader->m_nestedFilesRead)
{
    init();
}

SGBReader::SGBReader()
{
    init();
}

// A read that fails in the middle of a node leaves its set of animated names behind, and this
// frees it.
SGBReader::~SGBReader()
{
    delete m_pAnimatedProps;
}

bool SGBReader::init()
{
    m_pOwnerOutletNodes.adopt(new SGArray());
    m_pOwnerCallbackNodes.adopt(new SGArray());
    m_pOwnerCallbackControlEvents.adopt(new SGArray());
    m_pAnimationManager.adopt(new SGBAnimationManager());
    // A default only: the public reads and readNestedFile() replace it with the real container
    // size before any node is read.
    m_pAnimationManager->setRootContainerSize(SGDirector::sharedDirector()->getWinSize());
    return true;
}

// Has to be called before the read, because the header, the timelines and the nodes are written
// straight into the current manager.
void SGBReader::setAnimationManager(SGBAnimationManager* manager)
{
    m_pAnimationManager = manager;
}

SGNode* SGBReader::readNodeGraphFromFile(const char* fileName)
{
    return readNodeGraphFromFile(fileName, nullptr);
}

SGNode* SGBReader::readNodeGraphFromFile(const char* fileName, SGObject* owner)
{
    return readNodeGraphFromFile(fileName, owner, SGDirector::sharedDirector()->getWinSize());
}

SGNode* SGBReader::readNodeGraphFromFile(const char* fileName, SGObject* owner,
                                         const SGSize& parentSize)
{
    if (!fileName || !*fileName)
        return nullptr;
    std::string name = fileName;
    // Both "menu" and "menu.sgbi" open "menu.sgbi"; the test is case-sensitive.
    if (!endsWith(name, ".sgbi"))
        name += ".sgbi";
    const std::string path = SGFileUtils::sharedFileUtils()->fullPathForFilename(name);
    SGData* data = dataFromFile(path);
    if (!data)
        return nullptr;
    // The path on the stack serves two purposes: readNestedFile() compares against it to catch a
    // layout that includes itself, and contentPath() names the layout by it.
    m_fileStack.push_back(path);
    return readNodeGraphFromData(data, owner, parentSize);
}

// Runs a whole outermost read. The owner and the container size must be in place before the node
// records are read, because member bindings and the root's layout depend on them. Null comes back
// for missing or invalid data, and then no timeline is started and no node receives a manager.
SGNode* SGBReader::readNodeGraphFromData(SGData* data, SGObject* owner, const SGSize& parentSize)
{
    if (!data)
        return nullptr;
    // Also clears the failure flag, without which every read after an earlier failure would answer
    // nothing.
    initWithData(data);
    *m_nestedFilesRead = 0;
    m_pOwner = owner;
    m_pAnimationManager->setRootContainerSize(parentSize);
    m_pAnimationManager->_owner = m_pOwner;

    // Maps a root node's address to its animation manager; nested readers add their own entries to
    // this same dictionary.
    SGDictionary* animationManagers = SGDictionary::create();
    SGNode* root = readFileWithCleanUp(true, animationManagers);

    // An id of -1 means that no timeline starts by itself. In a script-controlled layout the start
    // is left to the caller.
    if (root && m_pAnimationManager->getAutoPlaySequenceId() != -1 && !m_bScriptControlled)
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(
            m_pAnimationManager->getAutoPlaySequenceId(), 0);

    // Created even when the read failed, so after a script-controlled header the two lists exist
    // but may be empty.
    if (m_bScriptControlled) {
        m_pNodesWithAnimationManagers.adopt(new SGArray());
        m_pAnimationManagersForNodes.adopt(new SGArray());
    }

    // Only a whole read hands managers to nodes; a failed one leaves the nodes as they are.
    if (root) {
        // This comes after the clean-up inside readFileWithCleanUp(), which empties the user
        // object of every node and would otherwise wipe the managers set here.
        for (SGDictElement* element : *animationManagers) {
            auto* node = reinterpret_cast<SGNode*>(element->getIntKey());
            auto* manager = static_cast<SGBAnimationManager*>(element->getObject());
            node->setUserObject(manager);
            if (m_bScriptControlled) {
                // The two arrays are filled in step: the manager at an index belongs to the node
                // at the same index.
                m_pNodesWithAnimationManagers->addObject(node);
                m_pAnimationManagersForNodes->addObject(manager);
            }
        }
    }
    return root;
}

SGScene* SGBReader::createSceneWithNodeGraphFromFile(const char* fileName)
{
    return createSceneWithNodeGraphFromFile(fileName, nullptr);
}

SGScene* SGBReader::createSceneWithNodeGraphFromFile(const char* fileName, SGObject* owner)
{
    return createSceneWithNodeGraphFromFile(fileName, owner,
                                            SGDirector::sharedDirector()->getWinSize());
}

// The scene is made even when the layout could not be read; it is then empty, so a caller cannot
// tell failure from the null check it would use on readNodeGraphFromFile().
SGScene* SGBReader::createSceneWithNodeGraphFromFile(const char* fileName, SGObject* owner,
                                                     const SGSize& parentSize)
{
    SGNode* node = readNodeGraphFromFile(fileName, owner, parentSize);
    SGScene* scene = SGScene::create();
    if (node)
        scene->addChild(node);
    return scene;
}

void SGBReader::initWithData(SGData* data)
{
    m_pData = data;
    m_pBytes = data->getBytes();
    m_nSize = data->getSize();
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
    m_bFailed = false;
    // The cursor is a 32-bit index.
    if (m_nSize > std::uint64_t(INT_MAX))
        fail("file too large");
}

// Reads the sections in file order. The string table must precede the timelines and nodes, which
// store their names as indexes into it. Only the outermost read passes true for the clean-up,
// since that walk covers the nested trees as well.
SGNode* SGBReader::readFileWithCleanUp(bool cleanUp, SGDictionary* animationManagers)
{
    if (!readHeader() || !readStringCache() || !readSequences())
        return nullptr;
    // Set before the node records, because a nested file met among them registers its manager in
    // this dictionary.
    setAnimationManagers(animationManagers);

    SGNode* root = readNodeGraph(nullptr);
    // A node can come back although the data ran out in its last fields, so the flag decides, not
    // the pointer.
    if (m_bFailed)
        root = nullptr;
    if (root) {
        m_pAnimationManagers->setObject(m_pAnimationManager, reinterpret_cast<intptr_t>(root));
        if (cleanUp)
            cleanUpNodeGraph(root);
    }
    return root;
}

// Clears the user objects of the node and its whole subtree, depth first, leaving the field free
// for the animation managers.
void SGBReader::cleanUpNodeGraph(SGNode* node)
{
    node->setUserObject(nullptr);
    if (SGArray* children = node->getChildren()) {
        for (SGObject* child : *children)
            cleanUpNodeGraph(static_cast<SGNode*>(child));
    }
}

// Puts the root path in front of the name and lets the file utilities resolve it. With both parts
// empty there is nothing to look up and the answer is empty, which callers treat as "no file".
std::string SGBReader::contentPath(const std::string& name) const
{
    if (name.empty() && m_sgbRootPath.empty())
        return std::string();
    // Names in a layout are found through the search paths, not beside the layout, so the
    // layout is named without its folder.
    const std::string layoutName =
        m_fileStack.empty() ? std::string("a layout") : lastPathComponent(m_fileStack.back().c_str());
    return SGFileUtils::sharedFileUtils()->contentPathFromRelativeFile(m_sgbRootPath + name,
                                                                       layoutName);
}

// Logs only the first reason, since later failures merely follow from it. The flag stays set until
// initWithData(), so callers may do several reads in a row and test it once.
void SGBReader::fail(const char* reason)
{
    if (!m_bFailed)
        SGLog("SGBReader: invalid layout data (%s) at byte %d", reason, m_nCurrentByte);
    m_bFailed = true;
}

// A byte of which only some bits are used still counts as remaining, because the cursor moves on
// only after its eighth bit.
std::uint64_t SGBReader::remainingBytes() const
{
    if (!m_pBytes || m_nCurrentByte < 0 || std::uint64_t(m_nCurrentByte) >= m_nSize)
        return 0;
    return m_nSize - std::uint64_t(m_nCurrentByte);
}

// Every access to the bytes passes through here first. The request is compared with what is left
// rather than added to the cursor, so a large length cannot overflow the sum.
bool SGBReader::need(std::uint64_t bytes)
{
    if (m_bFailed)
        return false;
    if (remainingBytes() < bytes) {
        fail("read past the end");
        return false;
    }
    return true;
}

// Rejects a count that the rest of the data could not hold, before anything is reserved or looped
// over. With 100 bytes left and at least 2 bytes each, a count of 1000 needs 2000 and fails, while
// 50 just passes. The product is taken in 64 bits and cannot wrap.
bool SGBReader::checkCount(int count, unsigned minBytesEach)
{
    if (m_bFailed)
        return false;
    if (count < 0 || std::uint64_t(count) * minBytesEach > remainingBytes()) {
        fail("count larger than the data");
        return false;
    }
    return true;
}

// A wrong magic number or version makes the read return false without setting the failure flag, so
// the caller has to go by the return value.
bool SGBReader::readHeader()
{
    if (!m_pBytes || m_nSize < 4)
        return false;
    // Assembled byte by byte, so the result does not depend on the byte order or alignment rules
    // of the machine.
    std::uint32_t magic = std::uint32_t(m_pBytes[m_nCurrentByte]) |
                          std::uint32_t(m_pBytes[m_nCurrentByte + 1]) << 8 |
                          std::uint32_t(m_pBytes[m_nCurrentByte + 2]) << 16 |
                          std::uint32_t(m_pBytes[m_nCurrentByte + 3]) << 24;
    m_nCurrentByte += 4;
    if (magic != kMagic)
        return false;

    const int version = readInt(false);
    if (m_bFailed)
        return false;
    if (version != kFileVersion) {
        SGLog("WARNING! Incompatible sgbi file version (file: %d reader: %d)", version,
              kFileVersion);
        return false;
    }
    // This flag changes the format too: every later node record then carries a controller name, so
    // a wrong value would shift all following fields.
    m_bScriptControlled = readBool();
    m_pAnimationManager->_scriptControlled = m_bScriptControlled;
    return !m_bFailed;
}

bool SGBReader::readStringCache()
{
    const int count = readInt(false);
    // Each string takes at least its two length bytes.
    if (!checkCount(count, 2))
        return false;
    // The count has passed checkCount(), so this reserve is bounded by the size of the file.
    m_stringCache.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        m_stringCache.push_back(readUTF8());
        if (m_bFailed)
            return false;
    }
    return true;
}

// Appends each timeline to the manager's own list. The minimum of six stands for one byte per
// field, the smallest any of them can take. A timeline is added only after both its channels were
// read in full.
bool SGBReader::readSequences()
{
    SGArray* sequences = m_pAnimationManager->getSequences();
    const int count = readInt(false);
    // Duration, name, id, chained id and two channel counts.
    if (!checkCount(count, 6))
        return false;
    for (int i = 0; i < count; ++i) {
        auto* sequence = new SGBSequence();
        sequence->autorelease();
        sequence->setDuration(readTime());
        sequence->setName(readCachedString().c_str());
        sequence->setSequenceId(readInt(false));
        // Chained and auto-play ids are read as signed because -1 has to fit, whereas a timeline's
        // own id is unsigned.
        sequence->setChainedSequenceId(readInt(true));
        if (!readCallbackKeyframesForSeq(sequence) || !readSoundKeyframesForSeq(sequence))
            return false;
        sequences->addObject(sequence);
    }
    m_pAnimationManager->setAutoPlaySequenceId(readInt(true));
    return !m_bFailed;
}

// Collects the callback keyframes into one channel, each holding an array of the callback name and
// the target type as text. A count of zero is a success that sets no channel on the timeline.
bool SGBReader::readCallbackKeyframesForSeq(SGBSequence* sequence)
{
    const int count = readInt(false);
    if (!checkCount(count, 3))
        return false;
    if (count == 0)
        return true;
    auto* channel = new SGBSequenceProperty();
    channel->autorelease();
    for (int i = 0; i < count; ++i) {
        const float time = readTime();
        const std::string name = readCachedString();
        const int targetType = readInt(false);
        // Checked before the objects are built, so a truncated record leaves no half-filled
        // keyframe in the channel.
        if (m_bFailed)
            return false;
        // Sixteen bytes hold any 32-bit integer: at most eleven characters with the sign, and the
        // terminator.
        char type[16];
        std::snprintf(type, sizeof type, "%d", targetType);
        SGArray* value = SGArray::create(SGString::create(name), SGString::create(type), nullptr);
        auto* keyframe = new SGBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        keyframe->setValue(value);
        // Scripts get the callbacks as one flat list of "type:name" strings: type 1 with the name
        // "onEnd" is listed as "1:onEnd".
        if (m_bScriptControlled)
            m_pAnimationManager->getKeyframeCallbacks()->addObject(
                SGString::create(std::string(type) + ":" + name));
        channel->getKeyframes()->addObject(keyframe);
    }
    sequence->setCallbackChannel(channel);
    return true;
}

// Works like the callback channel, but each value is an array of four strings: file, pitch, pan
// and gain, in that order. The minimum of five covers the time, the file index and three one-byte
// floats.
bool SGBReader::readSoundKeyframesForSeq(SGBSequence* sequence)
{
    const int count = readInt(false);
    if (!checkCount(count, 5))
        return false;
    if (count == 0)
        return true;
    auto* channel = new SGBSequenceProperty();
    channel->autorelease();
    for (int i = 0; i < count; ++i) {
        const float time = readTime();
        const std::string file = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        if (m_bFailed)
            return false;
        // The largest float prints as 39 digits, a point and six decimals, so 64 bytes suffice
        // even with a sign.
        char text[3][64];
        std::snprintf(text[0], sizeof text[0], "%f", pitch);
        std::snprintf(text[1], sizeof text[1], "%f", pan);
        std::snprintf(text[2], sizeof text[2], "%f", gain);
        SGArray* value = SGArray::create(SGString::create(file), SGString::create(text[0]),
                                         SGString::create(text[1]), SGString::create(text[2]),
                                         nullptr);
        auto* keyframe = new SGBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        keyframe->setValue(value);
        channel->getKeyframes()->addObject(keyframe);
    }
    sequence->setSoundChannel(channel);
    return true;
}

// Reads the time, the easing and then a value whose layout depends on the property type. Types
// without a case consume no value bytes and get a null value. Null is returned only when the data
// failed, and readNodeGraph() then gives up the whole tree.
SGBKeyframe* SGBReader::readKeyframe(int type)
{
    auto* keyframe = new SGBKeyframe();
    keyframe->autorelease();
    keyframe->setTime(readTime());
    const int easingType = readInt(false);
    float easingOpt = 0;
    // Only easing types 2 to 7 store an option. Reading one for another type would swallow the
    // first bytes of the value.
    if (easingType >= 2 && easingType <= 7) {
        easingOpt = readFloat();
        // The rate or period shapes every step of the segment.
        if (!std::isfinite(easingOpt))
            fail("an easing option that is not a finite number");
    }
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);

    SGObject* value = nullptr;
    switch (type) {
    case kSGBPropTypePosition:
    case kSGBPropTypeScaleLock:
    case kSGBPropTypeFloatXY: {
        // Read in separate statements because C++ does not fix the order in which call arguments
        // are evaluated; inside the create call, x and y could change places.
        const float x = readFloat();
        const float y = readFloat();
        value = SGArray::create(SGBValue::create(x), SGBValue::create(y), nullptr);
        break;
    }
    case kSGBPropTypeDegrees:
        value = SGBValue::create(readFloat());
        break;
    case kSGBPropTypeCheck:
        value = SGBValue::create(readBool());
        break;
    case kSGBPropTypeByte:
        value = SGBValue::create(readByte());
        break;
    case kSGBPropTypeColor3: {
        sgColor3B color;
        color.r = readByte();
        color.g = readByte();
        color.b = readByte();
        value = sgColor3BWapper::create(color);
        break;
    }
    case kSGBPropTypeSpriteFrame: {
        const std::string spriteSheet = readCachedString();
        const std::string spriteFile = readCachedString();
        // Stops before the caches are touched with names that are empty only because the read
        // failed.
        if (m_bFailed)
            break;
        // Without a sheet the file is a plain image and its whole area becomes the frame. If the
        // image cannot be loaded, the keyframe keeps a null value and the read goes on.
        if (spriteSheet.empty()) {
            const std::string path = spriteFile.empty() ? std::string() : contentPath(spriteFile);
            SGTexture2D* texture =
                path.empty() ? nullptr : SGTextureCache::sharedTextureCache()->addImage(path.c_str());
            if (texture) {
                const SGSize size = texture->getContentSize();
                value = SGSpriteFrame::createWithTexture(texture,
                                                         SGRect(0, 0, size.width, size.height));
            }
        } else {
            const std::string path = contentPath(spriteSheet);
            SGSpriteFrameCache* frameCache = SGSpriteFrameCache::sharedSpriteFrameCache();
            // The set spares a sheet from being parsed again for each keyframe that uses it; the
            // frame itself is then looked up by name in the shared cache.
            if (!path.empty() && m_loadedSpriteSheets.count(path) == 0) {
                frameCache->addSpriteFramesWithFile(path.c_str());
                m_loadedSpriteSheets.insert(path);
            }
            value = frameCache->spriteFrameByName(spriteFile.c_str());
        }
        break;
    }
    default:
        break;
    }
    if (m_bFailed)
        return nullptr;
    keyframe->setValue(value);
    return keyframe;
}

// Reads one node record and, by recursion, its subtree. The fields come in the order class,
// controller name (scripted layouts only), member binding, timelines, properties and children. The
// new node is returned unattached, and the calling level adds it to its parent once the subtree is
// complete; until then the parent is known to the loader only as an argument. Null means that the
// whole layout is given up, since a broken record leaves no known start for the next one.
SGNode* SGBReader::readNodeGraph(SGNode* parent)
{
    if (m_bFailed)
        return nullptr;
    // Tested before anything is read, so that a file cannot drive the recursion until the stack
    // runs out.
    if (m_nNodeDepth >= kMaxNodeDepth) {
        fail("node tree nested too deeply");
        return nullptr;
    }

    const std::string className = readCachedString();
    std::string documentControllerName;
    // Stored in every record of a scripted layout and read for each node to keep the cursor right,
    // although only the root's name is used.
    if (m_bScriptControlled)
        documentControllerName = readCachedString();
    const int memberVarAssignmentType = readInt(false);
    std::string memberVarAssignmentName;
    if (memberVarAssignmentType != kSGBTargetTypeNone)
        memberVarAssignmentName = readCachedString();
    if (m_bFailed)
        return nullptr;

    SGNodeLoader* loader =
        m_pSGNodeLoaderLibrary ? m_pSGNodeLoaderLibrary->getSGNodeLoader(className.c_str()) : nullptr;
    if (!loader) {
        SGLog("no corresponding node loader for %s", className.c_str());
        // The rest of the record cannot be skipped, so nothing after it can be read.
        m_bFailed = true;
        return nullptr;
    }

    SGNode* node = loader->loadSGNode(parent, this);
    if (!node) {
        fail("loader made no node");
        return nullptr;
    }

    // Parents are read before their children, so the first node to get here is the root.
    if (!m_pAnimationManager->getRootNode())
        m_pAnimationManager->setRootNode(node);
    if (m_bScriptControlled && node == m_pAnimationManager->getRootNode())
        m_pAnimationManager->setDocumentControllerName(documentControllerName);

    // Animated properties, per timeline.
    SGDictionary* seqs = SGDictionary::create();
    // The set holds the animated property names of this node alone, merged over all its timelines,
    // and is available while the loader parses the properties.
    delete m_pAnimatedProps;
    m_pAnimatedProps = new std::set<std::string>();
    const int numSequences = readInt(false);
    // Two bytes at least for each timeline (id and property count), and below, three for each
    // property (name, type and keyframe count).
    if (!checkCount(numSequences, 2))
        return nullptr;
    for (int i = 0; i < numSequences; ++i) {
        const int seqId = readInt(false);
        SGDictionary* seqNodeProps = SGDictionary::create();
        const int numProps = readInt(false);
        if (!checkCount(numProps, 3))
            return nullptr;
        for (int j = 0; j < numProps; ++j) {
            auto* seqProp = new SGBSequenceProperty();
            seqProp->autorelease();
            seqProp->setName(readCachedString().c_str());
            seqProp->setType(readInt(false));
            m_pAnimatedProps->insert(seqProp->getName());
            const int numKeyframes = readInt(false);
            // Time and easing type at least.
            if (!checkCount(numKeyframes, 2))
                return nullptr;
            for (int k = 0; k < numKeyframes; ++k) {
                SGBKeyframe* keyframe = readKeyframe(seqProp->getType());
                if (!keyframe)
                    return nullptr;
                seqProp->getKeyframes()->addObject(keyframe);
            }
            seqNodeProps->setObject(seqProp, seqProp->getName());
        }
        // Keyed by the timeline id as an integer, the form that addNode() expects.
        seqs->setObject(seqNodeProps, intptr_t(seqId));
    }
    // Nodes without timelines are not registered. Registration comes before the placeholder swap
    // below, which moves the entry to the embedded root.
    if (seqs->count() > 0)
        m_pAnimationManager->addNode(node, seqs);

    // The loader reads on from this reader's cursor and must consume exactly the property section,
    // because the child count follows directly.
    loader->parseProperties(node, parent, this);
    if (m_bFailed)
        return nullptr;

    bool isSGBFileNode = false;
    if (auto* placeholder = dynamic_cast<SGBFile*>(node)) {
        // A nested file that gave no root leaves the empty placeholder in its place.
        if (SGNode* embedded = placeholder->getSGBFileNode()) {
            isSGBFileNode = true;
            // The embedded root takes over the placement that the enclosing layout gave the
            // placeholder, replacing what its own file set. Visibility is not copied but switched
            // on.
            embedded->setPosition(node->getPosition());
            embedded->setRotation(node->getRotation());
            embedded->setScaleX(node->getScaleX());
            embedded->setScaleY(node->getScaleY());
            embedded->setTag(node->getTag());
            embedded->setVisible(true);
            // The enclosing timelines were registered for the placeholder, which never enters the
            // tree; without the move they would animate a node nobody sees.
            m_pAnimationManager->moveAnimationsFromNode(node, embedded);
            // The placeholder drops its reference: keep the root alive for the rest of the read.
            embedded->retain();
            embedded->autorelease();
            placeholder->setSGBFileNode(nullptr);
            // From here on the binding, the custom properties and the children of this record
            // apply to the embedded root.
            node = embedded;
        }
    }

    if (memberVarAssignmentType != kSGBTargetTypeNone) {
        // Without scripts the node is handed to its target at once: the target itself is asked
        // first, and the reader's assigner only if the target refuses or cannot take members. A
        // null target, such as a missing owner, skips the binding.
        if (!m_bScriptControlled) {
            SGObject* target = nullptr;
            if (memberVarAssignmentType == kSGBTargetTypeDocumentRoot)
                target = m_pAnimationManager->getRootNode();
            else if (memberVarAssignmentType == kSGBTargetTypeOwner)
                target = m_pOwner;
            if (target) {
                bool assigned = false;
                if (auto* assigner = dynamic_cast<SGBMemberVariableAssigner*>(target))
                    assigned = assigner->onAssignSGBMemberVariable(
                        target, memberVarAssignmentName.c_str(), node);
                if (!assigned && m_pSGBMemberVariableAssigner)
                    m_pSGBMemberVariableAssigner->onAssignSGBMemberVariable(
                        target, memberVarAssignmentName.c_str(), node);
            }
        } else if (memberVarAssignmentType == kSGBTargetTypeDocumentRoot) {
            m_pAnimationManager->addDocumentOutletName(memberVarAssignmentName);
            m_pAnimationManager->addDocumentOutletNode(node);
        } else {
            addOwnerOutletName(memberVarAssignmentName);
            addOwnerOutletNode(node);
        }
    }

    SGDictionary* customProperties = loader->getCustomProperties();
    if (customProperties->count() > 0 && !m_bScriptControlled) {
        if (auto* assigner = dynamic_cast<SGBMemberVariableAssigner*>(node)) {
            // A child's node of the same class empties the loader's dictionary: walk a copy.
            SGArray* values = SGArray::create();
            std::vector<std::string> names;
            for (SGDictElement* element : *customProperties) {
                names.push_back(element->getStrKey());
                values->addObject(element->getObject());
            }
            for (std::size_t i = 0; i < names.size(); ++i) {
                auto* value = static_cast<SGBValue*>(values->objectAtIndex(unsigned(i)));
                // The same order as for members: the node decides first, and the reader's assigner
                // sees only what it refused.
                const bool taken = assigner->onAssignSGBCustomProperty(node, names[i].c_str(), value);
                if (!taken && m_pSGBMemberVariableAssigner)
                    m_pSGBMemberVariableAssigner->onAssignSGBCustomProperty(node, names[i].c_str(),
                                                                            value);
            }
        }
    }

    // Dropped before the children are read, since each child builds a set of its own.
    delete m_pAnimatedProps;
    m_pAnimatedProps = nullptr;

    const int numChildren = readInt(false);
    // A child record takes at least four bytes (class, member type, sequence count, counts).
    if (!checkCount(numChildren, 4))
        return nullptr;
    ++m_nNodeDepth;
    for (int i = 0; i < numChildren; ++i) {
        SGNode* child = readNodeGraph(node);
        // One bad child fails the entire layout. A nested file that cannot be read does not end up
        // here: its failure stays in its own reader and leaves the placeholder as a valid child.
        if (!child || m_bFailed) {
            --m_nNodeDepth;
            m_bFailed = true;
            return nullptr;
        }
        node->addChild(child);
    }
    --m_nNodeDepth;

    // The nested read has already announced an embedded root, so announcing it here would notify
    // twice. Otherwise the node itself is told if it listens, and only if it does not is the
    // reader's listener told.
    if (!isSGBFileNode) {
        if (auto* listener = dynamic_cast<SGNodeLoaderListener*>(node))
            listener->onNodeLoaded(node, loader);
        else if (m_pSGNodeLoaderListener)
            m_pSGNodeLoaderListener->onNodeLoaded(node, loader);
    }
    return node;
}

// Reads another layout for a placeholder. A refused or unreadable file gives null and a missing
// subtree, but does not set this reader's failure flag, so the enclosing layout still loads. The
// checks run from the cheapest to the file access.
SGNode* SGBReader::readNestedFile(const std::string& fileName, SGNode* parent)
{
    const std::string allowed = contentPath(fileName);
    if (allowed.empty())
        return nullptr;
    // The stored extension is replaced, so "ui/menu.sgb" opens "ui/menu.sgbi".
    std::string name = deletePathExtension(allowed.c_str()) + ".sgbi";
    if (m_fileStack.size() >= std::size_t(kMaxFileDepth)) {
        SGLog("SGBReader: layout files nested too deeply at %s", name.c_str());
        return nullptr;
    }
    // The depth limit alone does not bound the work: if each file included two others, ten levels
    // would already mean 2046 reads. The counter is reached through a pointer that nested readers
    // share, so it covers the whole tree.
    if (*m_nestedFilesRead >= kMaxNestedFiles) {
        SGLog("SGBReader: too many nested layout files, %s not read", name.c_str());
        return nullptr;
    }
    const std::string path = SGFileUtils::sharedFileUtils()->fullPathForFilename(name);
    if (std::find(m_fileStack.begin(), m_fileStack.end(), path) != m_fileStack.end()) {
        SGLog("SGBReader: layout %s includes itself", name.c_str());
        return nullptr;
    }
    // Counted before the file is opened, so files that turn out to be missing use up the allowance
    // too.
    ++*m_nestedFilesRead;
    SGData* data = dataFromFile(path);
    if (!data)
        return nullptr;

    auto* reader = new SGBReader(this);
    reader->autorelease();
    reader->m_fileStack.push_back(path);
    // The nested root is laid out inside the parent's content size, or inside this layout's own
    // container when the placeholder is the root and has no parent.
    reader->getAnimationManager()->setRootContainerSize(
        parent ? parent->getContentSize() : m_pAnimationManager->getRootContainerSize());
    reader->initWithData(data);
    reader->m_pOwner = m_pOwner;
    reader->getAnimationManager()->_owner = m_pOwner;

    // Passing this reader's dictionary lets the nested manager reach the outermost read, which
    // assigns it. False skips the clean-up, which that read does once for the whole tree.
    SGNode* root = reader->readFileWithCleanUp(false, m_pAnimationManagers);
    if (root && reader->getAnimationManager()->getAutoPlaySequenceId() != -1)
        reader->getAnimationManager()->runAnimationsForSequenceIdTweenDuration(
            reader->getAnimationManager()->getAutoPlaySequenceId(), 0);

    // Owner bindings are passed upward only between two scripted layouts and only while no owner
    // is set. Each level repeats this, so the bindings of deeper files climb to the outermost
    // reader.
    if (root && reader->isScriptControlled() && m_bScriptControlled && !m_pOwner) {
        SGArray* callbackNames = reader->getOwnerCallbackNames();
        SGArray* callbackNodes = reader->getOwnerCallbackNodes();
        if (callbackNames->count() > 0 && callbackNodes->count() > 0) {
            // Names and nodes are paired by index, and the shorter list sets the limit.
            const unsigned n = std::min(callbackNames->count(), callbackNodes->count());
            for (unsigned i = 0; i < n; ++i) {
                addOwnerCallbackName(static_cast<SGString*>(callbackNames->objectAtIndex(i))->getCString());
                addOwnerCallbackNode(static_cast<SGNode*>(callbackNodes->objectAtIndex(i)));
            }
        }
        SGArray* outletNames = reader->getOwnerOutletNames();
        SGArray* outletNodes = reader->getOwnerOutletNodes();
        if (outletNames->count() > 0 && outletNodes->count() > 0) {
            const unsigned n = std::min(outletNames->count(), outletNodes->count());
            for (unsigned i = 0; i < n; ++i) {
                addOwnerOutletName(static_cast<SGString*>(outletNames->objectAtIndex(i))->getCString());
                addOwnerOutletNode(static_cast<SGNode*>(outletNodes->objectAtIndex(i)));
            }
        }
    }
    return root;
}

// Takes bits from the lowest upward: a byte of 0x06 gives 0, 1, 1 and then five zeros. Past the
// end it answers 0, which looks like a real bit, so callers must test the failure flag.
int SGBReader::getBit()
{
    if (!need(1))
        return 0;
    const int bit = (m_pBytes[m_nCurrentByte] >> m_nCurrentBit) & 1;
    if (++m_nCurrentBit >= 8) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
    return bit;
}

// Packed integers end on a byte boundary. After one that used three bits, the other five are
// skipped, so that readByte() and the next integer start on a whole byte.
void SGBReader::alignBits()
{
    if (m_nCurrentBit > 0) {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
}

// Decodes one packed integer and leaves the cursor on a byte boundary. The byte 0x02 gives the
// bits 0, 1, 0: one leading zero, the one bit, then a 0 below it, so current is 2. Read as
// unsigned that is 1, read as signed it is -1. The file does not record which was meant, so the
// caller must pass the matching flag.
int SGBReader::readInt(bool isSigned)
{
    // Elias gamma: n zero bits, a one bit, then n bits below it.
    int numBits = 0;
    while (getBit() == 0) {
        // A failed getBit() also answers 0 and would be counted as one more leading zero.
        if (m_bFailed)
            return 0;
        // Values past 32 bits cannot be answered.
        if (++numBits > 32) {
            fail("packed integer too long");
            return 0;
        }
    }
    // With up to 32 bits below the leading one, the number can take 33 bits, hence the 64-bit
    // type.
    std::uint64_t current = 0;
    for (int i = numBits - 1; i >= 0; --i) {
        if (getBit())
            current |= std::uint64_t(1) << i;
    }
    current |= std::uint64_t(1) << numBits;
    alignBits();
    if (m_bFailed)
        return 0;

    std::int64_t value;
    // The lowest bit carries the sign, odd for positive: 1 is 0, 2 is -1, 3 is 1, 4 is -2 and 5 is
    // 2.
    if (isSigned) {
        const std::int64_t half = std::int64_t(current / 2);
        value = current % 2 ? half : -half;
    } else {
        // The code cannot express 0, so unsigned values are stored one higher.
        value = std::int64_t(current) - 1;
    }
    // Narrowing would wrap a larger value onto a small one (2^32 onto 0).
    if (value > INT_MAX || value < INT_MIN) {
        fail("packed integer past 32 bits");
        return 0;
    }
    return static_cast<int>(value);
}

// A tag byte chooses the form: 0 to 3 are constants that need no more bytes, 4 is followed by a
// signed packed integer, and any other tag by four raw bytes. Tag 4 and then 0x04 decodes to -2.0.
float SGBReader::readFloat()
{
    const unsigned char type = readByte();
    switch (type) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default: {
        if (!need(4))
            return 0.0f;
        // Little-endian, whatever the machine: the bytes 00 00 C0 3F give 0x3FC00000, which is
        // 1.5.
        std::uint32_t bits = std::uint32_t(m_pBytes[m_nCurrentByte]) |
                             std::uint32_t(m_pBytes[m_nCurrentByte + 1]) << 8 |
                             std::uint32_t(m_pBytes[m_nCurrentByte + 2]) << 16 |
                             std::uint32_t(m_pBytes[m_nCurrentByte + 3]) << 24;
        m_nCurrentByte += 4;
        float f;
        // Copying the bits avoids the undefined behaviour of reading an integer through a float
        // pointer.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    }
}

// Used for durations and keyframe times. A NaN compares false with everything and an infinite time
// is never reached, so both end the read here instead of upsetting the playback later.
float SGBReader::readTime()
{
    const float time = readFloat();
    if (!std::isfinite(time)) {
        fail("a time that is not a finite number");
        return 0.0f;
    }
    return time;
}

// Ignores the bit position, so it relies on alignBits() having run after the last packed integer.
unsigned char SGBReader::readByte()
{
    if (!need(1))
        return 0;
    return m_pBytes[m_nCurrentByte++];
}

bool SGBReader::readBool()
{
    return readByte() != 0;
}

// The length prefix has its high byte first, unlike the other multi-byte values: 01 02 means 258
// bytes. Two bytes limit a string to 65535 bytes. The length is checked against the data before
// the text is copied.
std::string SGBReader::readUTF8()
{
    if (!need(2))
        return std::string();
    const int length = (m_pBytes[m_nCurrentByte] << 8) | m_pBytes[m_nCurrentByte + 1];
    m_nCurrentByte += 2;
    if (!need(std::uint64_t(length)))
        return std::string();
    std::string text(reinterpret_cast<const char*>(m_pBytes + m_nCurrentByte), std::size_t(length));
    m_nCurrentByte += length;
    return text;
}

// Names are stored once in the table and referred to by index. An empty answer can be a genuine
// empty entry or a failure, and only the flag tells them apart.
std::string SGBReader::readCachedString()
{
    const int index = readInt(false);
    if (m_bFailed)
        return std::string();
    if (index < 0 || std::size_t(index) >= m_stringCache.size()) {
        fail("string index outside the table");
        return std::string();
    }
    return m_stringCache[std::size_t(index)];
}

void SGBReader::addOwnerOutletName(const std::string& name)
{
    m_ownerOutletNames.push_back(name);
}

void SGBReader::addOwnerOutletNode(SGNode* node)
{
    // A null node is ignored, so the list holds only real nodes.
    if (node)
        m_pOwnerOutletNodes->addObject(node);
}

// Builds a new array on each call, so changes a caller makes to it do not reach the reader.
SGArray* SGBReader::getOwnerOutletNames() const
{
    SGArray* names = SGArray::createWithCapacity(unsigned(m_ownerOutletNames.size()));
    for (const std::string& name : m_ownerOutletNames)
        names->addObject(SGString::create(name));
    return names;
}

void SGBReader::addOwnerCallbackName(const std::string& name)
{
    m_ownerCallbackNames.push_back(name);
}

void SGBReader::addOwnerCallbackNode(SGNode* node)
{
    if (node)
        m_pOwnerCallbackNodes->addObject(node);
}

void SGBReader::addOwnerCallbackControlEvents(int controlEvents)
{
    m_pOwnerCallbackControlEvents->addObject(SGInteger::create(controlEvents));
}

SGArray* SGBReader::getOwnerCallbackNames() const
{
    SGArray* names = SGArray::createWithCapacity(unsigned(m_ownerCallbackNames.size()));
    for (const std::string& name : m_ownerCallbackNames)
        names->addObject(SGString::create(name));
    return names;
}

// Document callbacks live in the animation manager, which outlasts the read with the nodes, while
// owner callbacks stay in the reader.
void SGBReader::addDocumentCallbackName(const std::string& name)
{
    m_pAnimationManager->addDocumentCallbackName(name);
}

void SGBReader::addDocumentCallbackNode(SGNode* node)
{
    m_pAnimationManager->addDocumentCallbackNode(node);
}

void SGBReader::addDocumentCallbackControlEvents(int controlEvents)
{
    m_pAnimationManager->addDocumentCallbackControlEvents(controlEvents);
}

float SGBReader::getResolutionScale()
{
    return s_resolutionScale;
}

void SGBReader::setResolutionScale(float scale)
{
    s_resolutionScale = scale;
}

// "ui/menu.sgbi" gives "menu.sgbi", a path without a slash comes back whole, and null or a
// trailing slash gives an empty string.
std::string SGBReader::lastPathComponent(const char* path)
{
    const std::string text = path ? path : "";
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// "ui/menu.sgb" becomes "ui/menu", whereas "ui.v2/menu" is returned unchanged.
std::string SGBReader::deletePathExtension(const char* path)
{
    const std::string text = path ? path : "";
    const std::size_t slash = text.rfind('/');
    const std::size_t dot = text.rfind('.');
    // Only a dot in the last component starts an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return text;
    return text.substr(0, dot);
}

bool SGBReader::endsWith(const std::string& text, const std::string& ending)
{
    // The length is tested first, because the unsigned subtraction would wrap around for a text
    // shorter than the ending.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Changes only the letters A to Z, independent of the locale, so the bytes of other UTF-8
// characters stay intact. Null gives an empty string.
std::string SGBReader::toLowerCase(const char* text)
{
    std::string lower = text ? text : "";
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

} // namespace extension
} // namespace sg
