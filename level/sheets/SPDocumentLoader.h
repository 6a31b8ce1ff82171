#pragma once
// Sheet documents (".sheet" property lists of sprite sheets and animations), each read
// once per process and kept, answering sheet, sprite and animation entries by name.
#include <string>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

// One loaded sheet document.
class SPSceneNode : public sg::SGObject
{
public:
    SPSceneNode() = default;
    ~SPSceneNode() override;
    // Never null: a document that cannot be read, or lacks either list, gives a node
    // whose lookups all miss.
    static SPSceneNode* create(const std::string& documentName);
    virtual bool initWithDocument(const std::string& documentName);
    // Reads an already parsed document (the file-less path, also used by the fuzz target).
    bool initWithDictionary(sg::SGDictionary* document);

    sg::SGDictionary* infoForSheetNamed(const std::string& sheetName);
    sg::SGDictionary* infoForAnimationNamed(const std::string& animationName);
    // Logs a miss of the sheet or of the sprite in a known sheet.
    sg::SGDictionary* infoForSpriteNamed(const std::string& spriteName,
                                         const std::string& sheetName);

private:
    sg::SGRef<sg::SGDictionary> m_sheets;
    sg::SGRef<sg::SGDictionary> m_animations;
};

class SPDocumentLoader
{
public:
    static SPDocumentLoader* sharedInstance();
    virtual ~SPDocumentLoader();

    // The cached node, read on first use.
    SPSceneNode* sceneNodeForDocument(const std::string& documentName);
    sg::SGDictionary* dictionaryForSpriteNamed(const std::string& spriteName,
                                               const std::string& sheetName,
                                               const std::string& documentName);
    sg::SGDictionary* dictionaryForSheetNamed(const std::string& sheetName,
                                              const std::string& documentName);
    sg::SGDictionary* dictionaryForAnimationNamed(const std::string& animationName,
                                                  const std::string& documentName);

    // Puts an already parsed document in the cache under a name (tests and tools build
    // documents in memory); replaces a document kept under that name.
    void addDocument(const std::string& documentName, sg::SGDictionary* document);
    // Forgets every document and the lookup memories, for tests.
    void purge();

private:
    SPDocumentLoader() = default;
    void forgetAnswers();

    sg::SGDictionary* m_lastSheet = nullptr;
    sg::SGDictionary* m_lastAnimation = nullptr;
    sg::SGDictionary* m_lastSprite = nullptr;
    std::string m_lastSpriteName, m_lastSpriteSheet, m_lastSpriteDocument;
    std::string m_lastSheetName, m_lastSheetDocument;
    std::string m_lastAnimationName, m_lastAnimationDocument;
    sg::SGDictionary m_documents;
};
