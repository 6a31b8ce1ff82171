#include "extensions/layout-reader/SGBFile.h"

#include <string>

namespace sg {
namespace extension {

SGBFile::~SGBFile()
{
    SG_SAFE_RELEASE(m_pSGBFileNode);
}

SGBFile* SGBFile::create()
{
    return sgCreate<SGBFile>();
}

void SGBFile::setSGBFileNode(SGNode* node)
{
    SG_SAFE_RETAIN(node);
    SG_SAFE_RELEASE(m_pSGBFileNode);
    m_pSGBFileNode = node;
}

SGNode* SGBFileLoader::createSGNode(SGNode*, SGBReader*)
{
    return SGBFile::create();
}

void SGBFileLoader::onHandlePropTypeSGBFile(SGNode* node, SGNode* parent, const char* propertyName,
                                            SGNode* sgbFileNode, SGBReader* reader)
{
    if (std::string(propertyName) == "sgbFile")
        static_cast<SGBFile*>(node)->setSGBFileNode(sgbFileNode);
    else
        SGNodeLoader::onHandlePropTypeSGBFile(node, parent, propertyName, sgbFileNode, reader);
}

} // namespace extension
} // namespace sg
