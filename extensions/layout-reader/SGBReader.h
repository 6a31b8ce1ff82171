#pragma once

// Reads a compiled layout (".sgbi") into a tree of engine nodes: the string table, the
// timelines, and one record per node, each node made and configured by the loader
// registered for its class name.
//
// Every read is bounds-checked: a read past the end of the data, a count that cannot fit in
// the bytes left, a string index outside the table, a node tree nested too deeply, a class
// without a loader or a property type above the last one marks the reader failed, and the
// read then answers null.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

namespace sg {

class SGArray;
class SGDictionary;
class SGNode;
class SGScene;

namespace extension {

class SGBAnimationManager;
class SGBKeyframe;
class SGBMemberVariableAssigner;
class SGBSelectorResolver;
class SGBSequence;
class SGData;
class SGNodeLoader;
class SGNodeLoaderLibrary;
class SGNodeLoaderListener;

class SGBReader : public SGObject
{
public:
    // Deepest node tree a file may hold, and deepest chain of nested layout files.
    static const int kMaxNodeDepth = 64;
    static const int kMaxFileDepth = 16;
    // Most nested files one top-level read opens, counted over every level: depth alone
    // lets a file that includes the next several times per level fan out exponentially.
    static const int kMaxNestedFiles = 256;
    static const int kFileVersion = 5;

    SGBReader(SGNodeLoaderLibrary* library, SGBMemberVariableAssigner* memberVariableAssigner,
              SGBSelectorResolver* selectorResolver, SGNodeLoaderListener* nodeLoaderListener);
    // The reader of a file nested in the one the given reader reads.
    explicit SGBReader(SGBReader* enclosingReader);
    SGBReader();
    ~SGBReader() override;
    bool init();

    SGNode* readNodeGraphFromFile(const char* fileName);
    SGNode* readNodeGraphFromFile(const char* fileName, SGObject* owner);
    SGNode* readNodeGraphFromFile(const char* fileName, SGObject* owner, const SGSize& parentSize);
    SGNode* readNodeGraphFromData(SGData* data, SGObject* owner, const SGSize& parentSize);
    SGScene* createSceneWithNodeGraphFromFile(const char* fileName);
    SGScene* createSceneWithNodeGraphFromFile(const char* fileName, SGObject* owner);
    SGScene* createSceneWithNodeGraphFromFile(const char* fileName, SGObject* owner,
                                              const SGSize& parentSize);

    // Reads one file's contents at the cursor; used by the top-level read and nested reads.
    SGNode* readFileWithCleanUp(bool cleanUp, SGDictionary* animationManagers);
    // Reads the file the name of a nested layout leads to, from inside this reader's read.
    SGNode* readNestedFile(const std::string& fileName, SGNode* parent);

    // Takes the data (retained) and puts both cursors at its start.
    void initWithData(SGData* data);

    // Primitive reads at the cursor. Past the end they answer 0 (or empty) and mark the
    // reader failed.
    int readInt(bool isSigned);
    float readFloat();
    // A time in seconds: a float that must be finite (else the read fails).
    float readTime();
    unsigned char readByte();
    bool readBool();
    std::string readUTF8();
    std::string readCachedString();
    int getBit();
    void alignBits();

    // A file name found in the layout (image, sheet, font, animation, nested layout), with
    // the root path in front, as the content-name rule of the file utilities resolves it:
    // relative to the resource folders and never out of them. Empty when refused (logged)
    // or when the name is empty.
    std::string contentPath(const std::string& name) const;

    // Marks the read failed (with a log line); every later read answers 0 and the read
    // gives null.
    void fail(const char* reason);
    bool hasFailed() const { return m_bFailed; }
    // Bytes between the cursor and the end of the data.
    std::uint64_t remainingBytes() const;
    // A count read from the file: false (and failed) when it is negative or cannot fit in
    // the bytes left, each element taking at least minBytesEach bytes.
    bool checkCount(int count, unsigned minBytesEach = 1);

    SGBAnimationManager* getAnimationManager() const { return m_pAnimationManager; }
    void setAnimationManager(SGBAnimationManager* manager);
    SGDictionary* getAnimationManagers() const { return m_pAnimationManagers; }
    void setAnimationManagers(SGDictionary* managers) { m_pAnimationManagers = managers; }
    const std::string& getSGBRootPath() const { return m_sgbRootPath; }
    void setSGBRootPath(const char* rootPath) { m_sgbRootPath = rootPath ? rootPath : ""; }
    SGObject* getOwner() const { return m_pOwner; }
    SGBMemberVariableAssigner* getSGBMemberVariableAssigner() const
    {
        return m_pSGBMemberVariableAssigner;
    }
    SGBSelectorResolver* getSGBSelectorResolver() const { return m_pSGBSelectorResolver; }
    // Names of the properties of the node being read that have keyframes; null between nodes.
    std::set<std::string>* getAnimatedProperties() const { return m_pAnimatedProps; }
    std::set<std::string>& getLoadedSpriteSheet() { return m_loadedSpriteSheets; }
    bool isScriptControlled() const { return m_bScriptControlled; }
    SGNodeLoaderLibrary* getNodeLoaderLibrary() const { return m_pSGNodeLoaderLibrary; }

    // Script-controlled files record their bindings by name.
    void addOwnerOutletName(const std::string& name);
    void addOwnerOutletNode(SGNode* node);
    SGArray* getOwnerOutletNames() const;
    SGArray* getOwnerOutletNodes() const { return m_pOwnerOutletNodes; }
    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(SGNode* node);
    void addOwnerCallbackControlEvents(int controlEvents);
    SGArray* getOwnerCallbackNames() const;
    SGArray* getOwnerCallbackNodes() const { return m_pOwnerCallbackNodes; }
    SGArray* getOwnerCallbackControlEvents() const { return m_pOwnerCallbackControlEvents; }
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(SGNode* node);
    void addDocumentCallbackControlEvents(int controlEvents);
    SGArray* getNodesWithAnimationManagers() const { return m_pNodesWithAnimationManagers; }
    SGArray* getAnimationManagersForNodes() const { return m_pAnimationManagersForNodes; }

    static float getResolutionScale();
    static void setResolutionScale(float scale);
    static std::string lastPathComponent(const char* path);
    // The path without the extension of its last component; dots in folder names stay.
    static std::string deletePathExtension(const char* path);
    static bool endsWith(const std::string& text, const std::string& ending);
    static std::string toLowerCase(const char* text);

private:

    bool readHeader();
    bool readStringCache();
    bool readSequences();
    bool readCallbackKeyframesForSeq(SGBSequence* sequence);
    bool readSoundKeyframesForSeq(SGBSequence* sequence);
    SGBKeyframe* readKeyframe(int type);
    SGNode* readNodeGraph(SGNode* parent);
    void cleanUpNodeGraph(SGNode* node);
    bool need(std::uint64_t bytes);

    SGRef<SGData> m_pData;
    unsigned char* m_pBytes = nullptr;
    int m_nCurrentByte = -1;
    int m_nCurrentBit = -1;
    std::vector<std::string> m_stringCache;
    std::set<std::string> m_loadedSpriteSheets;
    SGRef<SGObject> m_pOwner;
    SGRef<SGBAnimationManager> m_pAnimationManager;
    SGDictionary* m_pAnimationManagers = nullptr; // the read's managers by node; its caller's
    std::set<std::string>* m_pAnimatedProps = nullptr;
    SGRef<SGNodeLoaderLibrary> m_pSGNodeLoaderLibrary;
    SGNodeLoaderListener* m_pSGNodeLoaderListener = nullptr;
    SGBMemberVariableAssigner* m_pSGBMemberVariableAssigner = nullptr;
    SGBSelectorResolver* m_pSGBSelectorResolver = nullptr;
    std::vector<std::string> m_ownerOutletNames;
    SGRef<SGArray> m_pOwnerOutletNodes;
    SGRef<SGArray> m_pNodesWithAnimationManagers;
    SGRef<SGArray> m_pAnimationManagersForNodes;
    std::vector<std::string> m_ownerCallbackNames;
    SGRef<SGArray> m_pOwnerCallbackNodes;
    SGRef<SGArray> m_pOwnerCallbackControlEvents;
    std::string m_sgbRootPath;
    bool m_bScriptControlled = false;

    std::uint64_t m_nSize = 0;
    bool m_bFailed = false;
    int m_nNodeDepth = 0;
    // Full paths of the files being read, outermost first: this file's and those that
    // include it, so a layout that includes itself is refused.
    std::vector<std::string> m_fileStack;
    // Nested files opened so far in this top-level read, shared by all its readers.
    std::shared_ptr<int> m_nestedFilesRead = std::make_shared<int>(0);
};

} // namespace extension
} // namespace sg
