/*
 * The root of a nested layout is hung on a placeholder node when the "sgbFile" property arrives,
 * so that the reader can later swap the placeholder for it, and properties of this kind under
 * another name go to the base loader.
 */
#include "extensions/layout-reader/SGBFile.h"

#include <string>

namespace sg {
namespace extension {

SGBFile* SGBFile::create()
{
    return sgCreate<SGBFile>();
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
