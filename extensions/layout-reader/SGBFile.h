#pragma once

// The placeholder of a nested layout file while its record is read, and its loader.
#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"
#include "extensions/layout-reader/SGNodeLoader.h"

namespace sg {
namespace extension {

class SGBFile : public SGNode
{
public:
    static SGBFile* create();

    // The root of the nested document; null until set, and when the nested file gave none.
    SGNode* getSGBFileNode() const { return m_pSGBFileNode; }
    void setSGBFileNode(SGNode* node) { m_pSGBFileNode = node; }

private:
    SGRef<SGNode> m_pSGBFileNode;
};

class SGBFileLoader : public SGNodeLoader
{
public:
    SG_LOADER_CREATE_FUNC(SGBFileLoader);

protected:
    SGNode* createSGNode(SGNode* parent, SGBReader* reader) override;
    void onHandlePropTypeSGBFile(SGNode* node, SGNode* parent, const char* propertyName,
                                 SGNode* sgbFileNode, SGBReader* reader) override;
};

} // namespace extension
} // namespace sg
