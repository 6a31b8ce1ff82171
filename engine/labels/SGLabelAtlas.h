#pragma once

// A label whose characters are cells of a character-map image, one quad per character laid
// out left to right. Each byte of the text is one character.
#include <string>

#include "engine/sprites/SGAtlasNode.h"
#include "engine/labels/SGLabelProtocol.h"

namespace sg {

class SGLabelAtlas : public SGAtlasNode, public SGLabelProtocol
{
public:
    SGLabelAtlas();
    ~SGLabelAtlas() override;

    // Autoreleased; null when the character map cannot be had.
    static SGLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    // From a character-map property list; null when it or its image cannot be read.
    static SGLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    // Cell sizes in points; startCharMap is the character that cell 0 shows.
    bool initWithString(const char* string, SGTexture2D* texture, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    // The property list names its image relative to itself, cell sizes in pixels and the
    // first character; false when a key is missing or the image cannot be had.
    bool initWithString(const char* string, const char* fntFile);

    void updateAtlasValues() override;
    // Null is taken as the empty text.
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

    unsigned int getMapStartChar() const { return m_uMapStartChar; }

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar = 0;
};

} // namespace sg
