/*
 * Rewrites the event mask of a layout button's control block before the stock loader handles the
 * property.
 */
#include "app/screens/QZControlButtonLoader.h"

#include <cstring>

namespace quenza {

void QZControlButtonLoader::onHandlePropTypeBlockSGControl(sg::SGNode* node, sg::SGNode* parent,
                                                           const char* propertyName,
                                                           sg::extension::BlockSGControlData* block,
                                                           sg::extension::SGBReader* reader)
{
    // The block is changed in place, so this must come before the base call, which is handed the
    // same block. Other properties and a null block pass through unchanged.
    if (propertyName != nullptr && std::strcmp(propertyName, "sgControl") == 0 && block != nullptr) {
        block->mControlEvents = sg::extension::SGControlEventTouchUpInside;
    }
    sg::extension::SGControlButtonLoader::onHandlePropTypeBlockSGControl(node, parent, propertyName,
                                                                         block, reader);
}

} // namespace quenza
