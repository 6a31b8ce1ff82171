#pragma once

// The game's button loader: every layout button reports touch-up-inside to
// its handler, whatever event the layout names.
#include "extensions/layout-reader/SGControlLoaders.h"

namespace quenza {

class QZControlButtonLoader : public sg::extension::SGControlButtonLoader
{
public:
    SG_LOADER_CREATE_FUNC(QZControlButtonLoader);

protected:
    void onHandlePropTypeBlockSGControl(sg::SGNode* node, sg::SGNode* parent,
                                        const char* propertyName,
                                        sg::extension::BlockSGControlData* block,
                                        sg::extension::SGBReader* reader) override;
};

} // namespace quenza
