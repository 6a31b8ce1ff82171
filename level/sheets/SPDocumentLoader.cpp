/*
 * Indexes the sheets and animations of a document by name and answers lookups through a
 * process-wide cache of such nodes. A loader lookup first tries its memory of the last hit, then
 * the cached node for the document, then that node's index, and only hits are remembered. The
 * remembered pointers own nothing and lead into cached documents, so they must be dropped before a
 * document is replaced or the cache is emptied.
 */
#include "level/sheets/SPDocumentLoader.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"

SPSceneNode::~SPSceneNode() = default;

SPSceneNode* SPSceneNode::create(const std::string& documentName)
{
    return sg::sgCreate<SPSceneNode>(
        [&](SPSceneNode* node) { return node->initWithDocument(documentName); });
}

bool SPSceneNode::initWithDocument(const std::string& documentName)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    // Document names come from level documents: they must stay inside the resource folders.
    std::string name = files->contentPathFromRelativeFile(documentName, "");
    sg::SGDictionary* document =
        name.empty() ? nullptr
                     : sg::SGDictionary::createWithContentsOfFile(
                           files->fullPathForFilename(name).c_str());
    // An empty name gives an empty node without an error line, while a document with no entries is
    // reported like one that could not be read. The requested name is logged because the resolved
    // one may be empty.
    if (!documentName.empty() && (!document || document->count() == 0)) {
        sg::SGLog("ERROR: sheet document %s could not be read", documentName.c_str());
    }
    return initWithDictionary(document);
}

// The document may be null, as it is after a failed read. The result is true even then, so a bad
// document still yields a usable node with empty indexes.
bool SPSceneNode::initWithDictionary(sg::SGDictionary* document)
{
    // The lookups use both indexes without a null test, so one of the init methods must run before
    // any of them.
    m_sheets = sg::SGDictionary::create();
    m_animations = sg::SGDictionary::create();
    struct List
    {
        const char* listKey;
        const char* nameKey;
        sg::SGDictionary* into;
    };
    const List lists[] = {{LVKey::SheetsInfo, LVKey::SheetName, m_sheets},
                          {LVKey::AnimationsList, LVKey::UniqueName, m_animations}};
    for (const List& list : lists) {
        sg::SGArray* entries = LVDictionaryArrayForKey(document, list.listKey);
        for (unsigned int i = 0; entries && i < entries->count(); ++i) {
            auto* entry = dynamic_cast<sg::SGDictionary*>(entries->objectAtIndex(i));
            if (entry) {
                // Entries are filed under their own name, so a later entry with the same name
                // takes the place of an earlier one.
                list.into->setObject(entry, LVDictionaryStringForKey(entry, list.nameKey));
            } else {
                sg::SGLog("LevelLoader WARNING: an entry of \"%s\" is not a dictionary; skipped",
                          list.listKey);
            }
        }
    }
    return true;
}

// Null when the document has no such sheet; nothing is logged here, so callers report the miss
// themselves.
sg::SGDictionary* SPSceneNode::infoForSheetNamed(const std::string& sheetName)
{
    return dynamic_cast<sg::SGDictionary*>(m_sheets->objectForKey(sheetName));
}

sg::SGDictionary* SPSceneNode::infoForAnimationNamed(const std::string& animationName)
{
    return dynamic_cast<sg::SGDictionary*>(m_animations->objectForKey(animationName));
}

sg::SGDictionary* SPSceneNode::infoForSpriteNamed(const std::string& spriteName,
                                                  const std::string& sheetName)
{
    sg::SGDictionary* sheet = infoForSheetNamed(sheetName);
    if (!sheet) {
        sg::SGLog("Could not find sheet named %s", sheetName.c_str());
        return nullptr;
    }
    // A sheet's sprites sit in a dictionary inside its entry, keyed by sprite name, so equal
    // sprite names in two sheets do not clash.
    sg::SGDictionary* sprites = LVDictionaryDictionaryForKey(sheet, LVKey::SheetSpritesInfo);
    sg::SGDictionary* sprite = LVDictionaryDictionaryForKey(sprites, spriteName);
    if (!sprite) {
        sg::SGLog("Info for sprite named %s could not be found in sheet named %s",
                  spriteName.c_str(), sheetName.c_str());
    }
    return sprite;
}

SPDocumentLoader* SPDocumentLoader::sharedInstance()
{
    // Made on the first call and never deleted, so no destructor runs for it at process exit.
    static SPDocumentLoader* instance = new SPDocumentLoader();
    return instance;
}

SPDocumentLoader::~SPDocumentLoader() = default;

SPSceneNode* SPDocumentLoader::sceneNodeForDocument(const std::string& documentName)
{
    // The plain cast holds because both places that fill the cache store SPSceneNode objects.
    auto* node = static_cast<SPSceneNode*>(m_documents.objectForKey(documentName));
    if (!node) {
        // The node of an unreadable document is cached as well, so its file is not tried again
        // until the name is replaced by addDocument() or the cache is purged.
        node = SPSceneNode::create(documentName);
        if (node) {
            m_documents.setObject(node, documentName);
        }
    }
    return node;
}

sg::SGDictionary* SPDocumentLoader::dictionaryForSpriteNamed(const std::string& spriteName,
                                                             const std::string& sheetName,
                                                             const std::string& documentName)
{
    // The pointer is tested first because forgetAnswers() leaves the names empty, and a lookup
    // with empty names would otherwise match.
    if (m_lastSprite && spriteName == m_lastSpriteName && sheetName == m_lastSpriteSheet &&
        documentName == m_lastSpriteDocument) {
        return m_lastSprite;
    }
    SPSceneNode* node = sceneNodeForDocument(documentName);
    if (!node) {
        return nullptr;
    }
    sg::SGDictionary* answer = node->infoForSpriteNamed(spriteName, sheetName);
    if (!answer) {
        // The node has already logged whether the sheet or the sprite was missing; this line adds
        // the document. The earlier remembered hit stays as it was.
        sg::SGLog("Could not find info for sprite named %s in sheet name %s in document name %s",
                  spriteName.c_str(), sheetName.c_str(), documentName.c_str());
        return nullptr;
    }
    // The pointer and its three names change together, since the names are the key that decides
    // whether the pointer may be returned.
    m_lastSprite = answer;
    m_lastSpriteName = spriteName;
    m_lastSpriteSheet = sheetName;
    m_lastSpriteDocument = documentName;
    return answer;
}

// Works like the sprite lookup but with a memory of its own, so alternating sheet and sprite
// requests do not push each other out.
sg::SGDictionary* SPDocumentLoader::dictionaryForSheetNamed(const std::string& sheetName,
                                                            const std::string& documentName)
{
    // The document is part of the key because two documents may use the same sheet name.
    if (m_lastSheet && sheetName == m_lastSheetName && documentName == m_lastSheetDocument) {
        return m_lastSheet;
    }
    SPSceneNode* node = sceneNodeForDocument(documentName);
    if (!node) {
        return nullptr;
    }
    sg::SGDictionary* answer = node->infoForSheetNamed(sheetName);
    if (!answer) {
        sg::SGLog("Could not find info for sheet named %s in document name %s",
                  sheetName.c_str(), documentName.c_str());
        return nullptr;
    }
    m_lastSheet = answer;
    m_lastSheetName = sheetName;
    m_lastSheetDocument = documentName;
    return answer;
}

// Follows the same path through a third memory, so repeated requests for one animation skip both
// the cache and the index.
sg::SGDictionary* SPDocumentLoader::dictionaryForAnimationNamed(const std::string& animationName,
                                                                const std::string& documentName)
{
    if (m_lastAnimation && animationName == m_lastAnimationName &&
        documentName == m_lastAnimationDocument) {
        return m_lastAnimation;
    }
    SPSceneNode* node = sceneNodeForDocument(documentName);
    if (!node) {
        return nullptr;
    }
    sg::SGDictionary* answer = node->infoForAnimationNamed(animationName);
    if (!answer) {
        sg::SGLog("Could not find info for animation named %s in document name %s",
                  animationName.c_str(), documentName.c_str());
        return nullptr;
    }
    m_lastAnimation = answer;
    m_lastAnimationName = animationName;
    m_lastAnimationDocument = documentName;
    return answer;
}

// A null document leaves an empty node under the name. Anyone holding a node or entry from the
// replaced document must ask for it again.
void SPDocumentLoader::addDocument(const std::string& documentName, sg::SGDictionary* document)
{
    sg::SGRef<SPSceneNode> node;
    node.adopt(new SPSceneNode());
    node->initWithDictionary(document);
    // The memories may point into the document being replaced.
    forgetAnswers();
    m_documents.setObject(node, documentName);
}

// Memories go first, while what they point to still exists. Later lookups read from files again,
// so documents added from memory must be added anew.
void SPDocumentLoader::purge()
{
    forgetAnswers();
    m_documents.removeAllObjects();
}

void SPDocumentLoader::forgetAnswers()
{
    m_lastSheet = m_lastAnimation = m_lastSprite = nullptr;
    m_lastSpriteName.clear();
    m_lastSpriteSheet.clear();
    m_lastSpriteDocument.clear();
    m_lastSheetName.clear();
    m_lastSheetDocument.clear();
    m_lastAnimationName.clear();
    m_lastAnimationDocument.clear();
}
