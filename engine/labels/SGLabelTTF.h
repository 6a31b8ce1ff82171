#pragma once

// A sprite that shows a text rendered in a platform font. The whole texture is rendered again
// whenever text, font, size, box or alignment changes, so every setter first compares.
// Texts are rendered white; the sprite's colour tints them.
#include <string>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGTypes.h"
#include "engine/labels/SGLabelProtocol.h"
#include "engine/sprites/SGSprite.h"

namespace sg {

struct sgFontShadow
{
    bool m_shadowEnabled = false;
    SGSize m_shadowOffset;
    float m_shadowBlur = 0;
    float m_shadowOpacity = 0;
};

struct sgFontStroke
{
    bool m_strokeEnabled = false;
    sgColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0;
};

// Everything that decides how a label's text is rendered. Shadow, stroke and fill are carried
// along but not rendered on this platform.
struct sgFontDefinition
{
    std::string m_fontName;
    int m_fontSize = 0;
    unsigned int m_alignment = 1;     // horizontal: 0 left, 1 centre, 2 right
    unsigned int m_vertAlignment = 0; // 0 top, 1 centre, 2 bottom
    SGSize m_dimensions;
    sgColor3B m_fontFillColor = sgWHITE;
    sgFontShadow m_shadow;
    sgFontStroke m_stroke;
};

class SGLabelTTF : public SGSprite, public SGLabelProtocol
{
public:
    SGLabelTTF();
    ~SGLabelTTF() override;

    // Autoreleased, or null when the sprite cannot be initialised. Without alignments the
    // text is centred and at the top.
    static SGLabelTTF* create();
    static SGLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static SGLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const SGSize& dimensions, unsigned int hAlignment);
    static SGLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const SGSize& dimensions, unsigned int hAlignment,
                              unsigned int vAlignment);
    static SGLabelTTF* createWithFontDefinition(const char* string,
                                                const sgFontDefinition& textDefinition);

    // An empty label in "Helvetica" 12, left and top.
    bool init() override;
    // Unlike the three-argument create, this aligns left.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize,
                        const SGSize& dimensions, unsigned int hAlignment);
    // Sizes in points. An empty text renders nothing until a non-empty one arrives.
    bool initWithString(const char* string, const char* fontName, float fontSize,
                        const SGSize& dimensions, unsigned int hAlignment, unsigned int vAlignment);
    bool initWithStringAndTextDefinition(const char* string,
                                         const sgFontDefinition& textDefinition);

    // Null is taken as the empty text.
    void setString(const char* label) override;
    const char* getString() override { return m_string.c_str(); }

    unsigned int getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(unsigned int alignment);
    unsigned int getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(unsigned int alignment);
    const SGSize& getDimensions() const { return m_tDimensions; }
    void setDimensions(const SGSize& dimensions);
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() const { return m_fontName.c_str(); }
    void setFontName(const char* fontName);

    // Null is ignored; otherwise applied and rendered.
    void setTextDefinition(const sgFontDefinition* textDefinition);
    sgFontDefinition getTextDefinition();

    // "<SGLabelTTF | FontName = %s, FontSize = %.1f>", autoreleased.
    const char* description();

protected:
    // Renders the text into a new texture and shows all of it.
    void updateTexture();
    void updateWithTextDefinition(const sgFontDefinition& textDefinition, bool mustUpdateTexture);
    // adjustForResolution: sizes in pixels rather than points.
    sgFontDefinition prepareTextDefinition(bool adjustForResolution);

    SGSize m_tDimensions;
    unsigned int m_hAlignment = 1;
    unsigned int m_vAlignment = 0;
    std::string m_fontName;
    float m_fFontSize = 0;
    std::string m_string;
    bool m_shadowEnabled = false;
    SGSize m_shadowOffset;
    float m_shadowOpacity = 0;
    float m_shadowBlur = 0;
    bool m_strokeEnabled = false;
    sgColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0;
    sgColor3B m_textFillColor = sgWHITE;
};

} // namespace sg
