/*
 * Turns a string, a font, a box and two alignments into a texture that the sprite base class
 * draws. Creation goes through an init method that stores the layout fields first and the text
 * last, because setString is what triggers the first rendering. After that each setter compares,
 * stores and, if there is text, calls updateTexture, the one place where text is rendered. Font
 * definitions are a second way in and out of the same fields. Sizes are kept in points and
 * multiplied by the director's content scale factor only when a texture or a resolution-adjusted
 * definition is built.
 */
#include "engine/labels/SGLabelTTF.h"

#include "engine/base/SGString.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/images/SGFontLayer.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"

namespace sg {

namespace {

// Read anew for each rendering, so a changed factor reaches a label only when its texture is next
// rebuilt.
float contentScale()
{
    return SGDirector::sharedDirector()->getContentScaleFactor();
}

} // namespace

SGLabelTTF::SGLabelTTF() = default;

SGLabelTTF::~SGLabelTTF() = default;

SGLabelTTF* SGLabelTTF::create()
{
    return sgCreate<SGLabelTTF>([](SGLabelTTF* label) { return label->init(); });
}

SGLabelTTF* SGLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, SGSizeZero, 1, 0);
}

SGLabelTTF* SGLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const SGSize& dimensions, unsigned int hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, 0);
}

SGLabelTTF* SGLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const SGSize& dimensions, unsigned int hAlignment,
                               unsigned int vAlignment)
{
    return sgCreate<SGLabelTTF>([&](SGLabelTTF* label) {
        return label->initWithString(string, fontName, fontSize, dimensions, hAlignment,
                                     vAlignment);
    });
}

SGLabelTTF* SGLabelTTF::createWithFontDefinition(const char* string,
                                                 const sgFontDefinition& textDefinition)
{
    return sgCreate<SGLabelTTF>([&](SGLabelTTF* label) {
        return label->initWithStringAndTextDefinition(string, textDefinition);
    });
}

bool SGLabelTTF::init()
{
    return initWithString("", "Helvetica", 12);
}

bool SGLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, SGSizeZero, 0, 0);
}

bool SGLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const SGSize& dimensions, unsigned int hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, 0);
}

// The fields must be in place before setString, which renders at once with whatever they hold.
// That call is virtual, so a subclass that overrides setString already receives it during
// initialisation.
bool SGLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const SGSize& dimensions, unsigned int hAlignment,
                                unsigned int vAlignment)
{
    if (!SGSprite::init()) {
        return false;
    }
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_fontName = fontName != nullptr ? fontName : "";
    m_fFontSize = fontSize;
    setString(string);
    return true;
}

// The definition is applied without rendering because setString follows; rendering in both places
// would build a texture from the old text and then throw it away.
bool SGLabelTTF::initWithStringAndTextDefinition(const char* string,
                                                 const sgFontDefinition& textDefinition)
{
    if (!SGSprite::init()) {
        return false;
    }
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    updateWithTextDefinition(textDefinition, false);
    setString(string);
    return true;
}

// Unchanged text keeps the existing texture, yet the frame is still marked as changed. A fresh
// label holds the empty text, so initialising with null or "" returns early and creates no
// texture. Going from "abc" to "" does differ and renders the empty text.
void SGLabelTTF::setString(const char* label)
{
    sgMarkFrameChanged();
    const char* text = label != nullptr ? label : "";
    if (m_string == text) {
        return;
    }
    m_string = text;
    updateTexture();
}

// While the text is empty the new value is only stored; the next non-empty setString renders with
// it. The other layout setters below work the same way.
void SGLabelTTF::setHorizontalAlignment(unsigned int alignment)
{
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void SGLabelTTF::setVerticalAlignment(unsigned int alignment)
{
    if (alignment != m_vAlignment) {
        m_vAlignment = alignment;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

// Width and height are compared exactly, so even a tiny difference in either one costs a new
// rendering.
void SGLabelTTF::setDimensions(const SGSize& dimensions)
{
    if (dimensions.width != m_tDimensions.width || dimensions.height != m_tDimensions.height) {
        m_tDimensions = dimensions;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void SGLabelTTF::setFontSize(float fontSize)
{
    if (fontSize != m_fFontSize) {
        m_fFontSize = fontSize;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void SGLabelTTF::setFontName(const char* fontName)
{
    const char* name = fontName != nullptr ? fontName : "";
    if (m_fontName != name) {
        m_fontName = name;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

// Font size and box are scaled to pixels before rendering: a 12 point font in a 100 by 20 box at
// factor 2 is rendered as size 24 in 200 by 40. A new texture object is made each time instead of
// refilling the old one.
void SGLabelTTF::updateTexture()
{
    const float scale = contentScale();
    auto* texture = new SGTexture2D();
    // A failed rendering leaves the texture empty: the label then shows nothing.
    texture->initWithString(m_string.c_str(), m_fontName.c_str(), m_fFontSize * scale,
                            SGSize(m_tDimensions.width * scale, m_tDimensions.height * scale),
                            int(m_hAlignment), int(m_vAlignment));
    setTexture(texture);
    // Gives up the reference obtained from new. The texture is still read below, so this relies on
    // the sprite holding its own reference and has to come after setTexture.
    texture->release();

    // A new text usually has another size, so the sprite's rectangle must be reset to the new
    // texture; otherwise it would keep cutting out the area of the previous one.
    const SGSize size = texture->getContentSize();
    setTextureRect(SGRect(0, 0, size.width, size.height));
}

// Overwrites the layout fields without comparing them. With mustUpdateTexture it renders even if
// nothing changed or the text is empty, unlike the single setters.
void SGLabelTTF::updateWithTextDefinition(const sgFontDefinition& textDefinition,
                                          bool mustUpdateTexture)
{
    m_tDimensions = textDefinition.m_dimensions;
    m_hAlignment = textDefinition.m_alignment;
    m_vAlignment = textDefinition.m_vertAlignment;
    m_fontName = textDefinition.m_fontName;
    m_fFontSize = float(textDefinition.m_fontSize);
    if (mustUpdateTexture) {
        updateTexture();
    }
}

void SGLabelTTF::setTextDefinition(const sgFontDefinition* textDefinition)
{
    if (textDefinition != nullptr) {
        updateWithTextDefinition(*textDefinition, true);
    }
}

sgFontDefinition SGLabelTTF::getTextDefinition()
{
    return prepareTextDefinition(false);
}

// Builds a definition from the current fields. With adjustForResolution a box of 100 by 20 at
// factor 2 becomes 200 by 40; otherwise the factor is 1 and points are kept.
sgFontDefinition SGLabelTTF::prepareTextDefinition(bool adjustForResolution)
{
    const float scale = adjustForResolution ? contentScale() : 1.0f;
    sgFontDefinition definition;
    // The definition holds the font size as an int, so a fractional size such as 12.5 does not
    // survive a trip through a definition.
    definition.m_fontSize = sgpFontPixelSize(m_fFontSize * scale);
    definition.m_fontName = m_fontName;
    definition.m_alignment = m_hAlignment;
    definition.m_vertAlignment = m_vAlignment;
    definition.m_dimensions = SGSize(m_tDimensions.width * scale, m_tDimensions.height * scale);

    // Stroke and shadow values are copied only when enabled; otherwise the definition keeps its
    // own defaults for them.
    if (m_strokeEnabled) {
        definition.m_stroke.m_strokeEnabled = true;
        definition.m_stroke.m_strokeColor = m_strokeColor;
        definition.m_stroke.m_strokeSize = m_strokeSize * scale;
    }
    if (m_shadowEnabled) {
        definition.m_shadow.m_shadowEnabled = true;
        definition.m_shadow.m_shadowBlur = m_shadowBlur;
        definition.m_shadow.m_shadowOpacity = m_shadowOpacity;
        definition.m_shadow.m_shadowOffset =
            SGSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
    }
    definition.m_fontFillColor = m_textFillColor;
    return definition;
}

// The returned pointer belongs to an autoreleased string, so copy the text if it must outlive the
// current pool. A size of 12 prints as 12.0.
const char* SGLabelTTF::description()
{
    return SGString::createWithFormat("<SGLabelTTF | FontName = %s, FontSize = %.1f>",
                                      m_fontName.c_str(), double(m_fFontSize))
        ->getCString();
}

} // namespace sg
