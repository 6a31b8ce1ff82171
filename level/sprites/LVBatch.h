#pragma once
// A sprite batch over one sheet image; its children are level sprites only.
#include <string>

#include "engine/sprites/SGSpriteBatchNode.h"
#include "level/base/LVRemovable.h"

class LVAbstractClass;
class LVSprite;
class LevelLoader;
namespace sg {
class SGArray;
class SGDictionary;
class SGNode;
} // namespace sg

class LVBatch : public sg::SGSpriteBatchNode, public LVRemovable
{
public:
    LVBatch() = default;
    ~LVBatch() override;

    // Joins the layer (the level layer that reads it; any node will do) when there is one.
    static LVBatch* batchWithDictionary(sg::SGDictionary* dictionary, sg::SGNode* layer);
    static LVBatch* batchWithSheetName(const std::string& sheetName,
                                       const std::string& sheetDocument);
    virtual bool initWithDictionary(sg::SGDictionary* dictionary, sg::SGNode* layer);
    void addChildFromDictionary(sg::SGDictionary* child);
    void loadUserCustomInfo(sg::SGDictionary* customClassInfo);

    LVSprite* spriteWithUniqueName(const std::string& name);
    sg::SGArray* allSprites();
    sg::SGArray* spritesWithTag(int tag);

    const std::string& uniqueName() const { return m_uniqueName; }
    const std::string& imagePath() const { return m_imagePath; }
    const std::string& shFile() const { return m_sheetDocument; }
    void setSPFile(const std::string& document) { m_sheetDocument = document; }
    LVAbstractClass* userInfo() const { return m_userInfo; }
    std::string userInfoClassName() const;
    static bool isLVBatch(sg::SGObject* node);
    LevelLoader* parentLoader();
    void removeSelf() override;

private:
    std::string m_uniqueName;
    std::string m_imagePath;
    std::string m_sheetDocument;
    LVAbstractClass* m_userInfo = nullptr; // owned
};
