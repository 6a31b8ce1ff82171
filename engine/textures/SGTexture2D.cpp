/*
 * Creates, describes and draws a single GL texture. Text is first drawn into an image, images are
 * converted to an upload format, and both end in initWithData, which makes the GL texture and
 * resets the fields that describe it. PVR and ETC files take another path: their loaders make the
 * GL texture and this class takes over its name. The default format for images with alpha and the
 * PVR alpha flag are shared by all textures and read when a texture is loaded. The GL work needs a
 * current context.
 */
#include "engine/textures/SGTexture2D.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/SGString.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/images/SGFontLayer.h"
#include "engine/images/SGImage.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/textures/SGTextureETC.h"
#include "engine/textures/SGTexturePVR.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"

namespace sg {

namespace {

// Read when an image with alpha is turned into a texture. Code that changes it for one image has
// to put it back, or later images are affected.
SGTexture2DPixelFormat s_defaultAlphaPixelFormat = kSGTexture2DPixelFormat_Default;
bool s_PVRHaveAlphaPremultiplied = false;

// The default formats are start-up settings; any other name leaves the default format for
// images with alpha as it is.
void readTextureSettings()
{
    SGConfiguration* conf = SGConfiguration::sharedConfiguration();
    const char* pixelFormat = conf->getCString("sg.texture.pixel_format_for_png", "rgba8888");
    // An unset key falls back to rgba8888, so it also sets the format.
    if (std::strcmp(pixelFormat, "rgba8888") == 0)
        SGTexture2D::setDefaultAlphaPixelFormat(kSGTexture2DPixelFormat_RGBA8888);
    else if (std::strcmp(pixelFormat, "rgba4444") == 0)
        SGTexture2D::setDefaultAlphaPixelFormat(kSGTexture2DPixelFormat_RGBA4444);
    else if (std::strcmp(pixelFormat, "rgba5551") == 0)
        SGTexture2D::setDefaultAlphaPixelFormat(kSGTexture2DPixelFormat_RGB5A1);

    SGTexture2D::setPVRImagesHavePremultipliedAlpha(
        conf->getBool("sg.texture.pvrv2_has_alpha_premultiplied", false));
}

// Registered before main wherever textures are linked in, so the first director already
// reads them with its own settings.
struct TextureSettingsRegistration
{
    TextureSettingsRegistration() { SGDirector::registerSettingsReader(readTextureSettings); }
} s_textureSettingsRegistration;

// Indexed by the format code, so the order must follow the enum.
const char* const kFormatNames[] = {"RGBA8888", "RGB888",   "RGB565", "A8",     "I8",
                                    "AI88",     "RGBA4444", "RGB5A1", "PVRTC4", "PVRTC2"};

struct UploadFormat
{
    GLenum format;
    GLenum type;
};

// Also indexed by format code, but just for codes 0 to 7. The two PVRTC codes have no entry, and
// callers must check the range before they index.
const UploadFormat kUploadFormats[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},          {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},     {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}, {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// True for the PVRTC codes as well, as they are not among the exceptions.
bool formatHasAlpha(SGTexture2DPixelFormat format)
{
    return format != kSGTexture2DPixelFormat_RGB888 && format != kSGTexture2DPixelFormat_RGB565 &&
           format != kSGTexture2DPixelFormat_I8;
}

} // namespace

SGTexture2D::SGTexture2D() = default;

SGTexture2D::~SGTexture2D()
{
    SG_SAFE_RELEASE(m_pShaderProgram);
    // Name 0 means that no GL texture was made or taken over.
    if (m_uName) {
        sgGLDeleteTexture(m_uName);
    }
}

SGSize SGTexture2D::getContentSize()
{
    // Content 200 pixels wide at scale factor 2 is 100 points. The factor is read at each call, so
    // the result follows a change of it.
    float scale = SGDirector::sharedDirector()->getContentScaleFactor();
    return SGSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void SGTexture2D::setShaderProgram(SGGLProgram* program)
{
    // Retaining first keeps the program alive when the same one is set again and this texture
    // holds its last reference. Null clears the program.
    SG_SAFE_RETAIN(program);
    SG_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

bool SGTexture2D::initWithData(const void* data, SGTexture2DPixelFormat format,
                               unsigned int pixelsWide, unsigned int pixelsHigh,
                               const SGSize& contentSize)
{
    // Announces the change before any GL work, since a reload can alter what is on screen without
    // a node changing.
    sgMarkFrameChanged();
    // Reloading initialises a texture again: its old GL texture would otherwise leak.
    if (m_uName) {
        sgGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // GL reads the rows with this alignment, so it has to be set before the upload. Tightly packed
    // RGB rows 3 pixels wide take 9 bytes, which the GL default of 4 would read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, sgTextureUnpackAlignment(format, pixelsWide));
    glGenTextures(1, &m_uName);
    sgGLBindTexture2D(m_uName);
    // GL's initial minifying filter expects mipmaps, and without them the texture would not be
    // complete. Clamping is what lets OpenGL ES 2 sample sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // PVRTC codes get a name and parameters here but no pixels. With null data, GL reserves
    // storage whose contents are undefined.
    if (format <= kSGTexture2DPixelFormat_RGB5A1) {
        const UploadFormat& f = kUploadFormats[format];
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.format),
                     static_cast<GLsizei>(pixelsWide), static_cast<GLsizei>(pixelsHigh), 0,
                     f.format, f.type, data);
    }
    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = format;
    // The share of the texture that holds content: 100 pixels of content in a width of 128 give
    // 0.78125. The pixel sizes must not be zero.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // These start from what the format alone tells. Callers that know more about the pixels set
    // the flags after this call, because values set earlier would be lost.
    m_bHasPremultipliedAlpha = false;
    m_bOpaque = !formatHasAlpha(format);
    m_bHasMipmaps = false;
    setShaderProgram(SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTexture));
    return true;
}

bool SGTexture2D::initWithImage(SGImage* image)
{
    if (!image) {
        return false;
    }
    unsigned int w = image->getWidth(), h = image->getHeight();
    // The limit is checked before any GL call, so a refused image leaves the texture as it was.
    unsigned int maxSize =
        static_cast<unsigned int>(SGConfiguration::sharedConfiguration()->getMaxTextureSize());
    if (w > maxSize || h > maxSize) {
        return false;
    }
    return initPremultipliedATextureWithImage(image, w, h);
}

// Picks the format, converts if needed and uploads. Images with alpha take the shared default.
// Others keep RGB888 at 8 or more bits per component and drop to RGB565 below that.
bool SGTexture2D::initPremultipliedATextureWithImage(SGImage* image, unsigned int width,
                                                     unsigned int height)
{
    bool hasAlpha = image->hasAlpha();
    SGTexture2DPixelFormat format;
    if (hasAlpha) {
        format = s_defaultAlphaPixelFormat;
    } else {
        format = image->getBitsPerComponent() >= 8 ? kSGTexture2DPixelFormat_RGB888
                                                   : kSGTexture2DPixelFormat_RGB565;
    }
    const unsigned char* pixels = image->getData();
    // Null also when the chosen format takes the input unchanged, as RGBA8888 does, and the
    // image's own pixels are then uploaded.
    unsigned char* converted =
        pixels ? sgConvertPixels(pixels, size_t(width) * height, hasAlpha, format) : nullptr;
    initWithData(converted ? converted : pixels, format, width, height,
                 SGSize(static_cast<float>(width), static_cast<float>(height)));
    // GL has copied the pixels by the time the upload returns, so the buffer can go. Freeing null
    // does nothing.
    std::free(converted);
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    // Every format keeps alpha 255 as 1, so an opaque image stays opaque in any of them.
    m_bOpaque = m_bOpaque || image->isOpaque();
    return true;
}

// Size 0 by 0 sets no dimensions for the text; it is centred horizontally and aligned to the top.
bool SGTexture2D::initWithString(const char* text, const char* fontName, float fontSize)
{
    return initWithString(text, fontName, fontSize, SGSize(0, 0), 1, 0);
}

bool SGTexture2D::initWithString(const char* text, const char* fontName, float fontSize,
                                 const SGSize& dimensions, int hAlignment, int vAlignment)
{
    int vertical;
    switch (vAlignment) {
    case 0:
        vertical = 0x10;
        break;
    case 1:
        vertical = 0x30;
        break;
    case 2:
        vertical = 0x20;
        break;
    default:
        return false;
    }
    int horizontal = hAlignment == 0 ? 1 : hAlignment == 1 ? 3 : 2;
    // The vertical part fills the high digit and the horizontal part the low one: top left is 0x10
    // + 1 = 0x11, centred both ways is 0x30 + 3 = 0x33.
    auto align = static_cast<SGImage::ETextAlign>(vertical + horizontal);

    // Sizes from a layout or a catalogue may be anything: only those an int holds, and a
    // font size text can be drawn at, reach the conversions.
    const int pixelSize = sgpFontPixelSize(fontSize);
    const float side = 65535.0f;
    // Written as a negated comparison so that NaN is refused too: it fails every ordered
    // comparison. Infinite sizes fail the limit itself.
    if (pixelSize == 0 || !(std::fabs(dimensions.width) <= side) ||
        !(std::fabs(dimensions.height) <= side)) {
        return false;
    }
    auto* image = new SGImage();
    bool ok = image->initWithString(text, static_cast<int>(dimensions.width),
                                    static_cast<int>(dimensions.height), align, fontName,
                                    pixelSize) &&
              initWithImage(image);
    // Released on success and failure alike, as the texture keeps its own copy of the pixels.
    image->release();
    return ok;
}

bool SGTexture2D::initWithPVRFile(const char* file)
{
    auto* pvr = new SGTexturePVR();
    if (!pvr->initWithContentsOfFile(file)) {
        return false; // the loader released itself
    }
    // Tells the loader to leave the GL texture in place when it is released below. The name now
    // belongs to this object, whose destructor deletes it.
    pvr->setRetainName(true);
    m_uName = pvr->getName();
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = SGSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = s_PVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // The range check comes first because formatHasAlpha says nothing reliable about codes past
    // RGB5A1. Compressed textures are therefore never reported as opaque here.
    m_bOpaque = m_ePixelFormat <= kSGTexture2DPixelFormat_RGB5A1 && !formatHasAlpha(m_ePixelFormat);
    // A count of 1 is the base level alone, so mipmap filters need at least 2.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    return true;
}

bool SGTexture2D::initWithETCFile(const char* file)
{
    auto* etc = new SGTextureETC();
    bool ok = etc->initWithFile(file);
    // The fields change only on success, so a failed load leaves the former description in place.
    if (ok) {
        m_uName = etc->getName();
        m_fMaxS = 1.0f;
        m_fMaxT = 1.0f;
        m_uPixelsWide = etc->getWidth();
        m_uPixelsHigh = etc->getHeight();
        m_tContentSize =
            SGSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
        m_bHasPremultipliedAlpha = true;
    }
    etc->release();
    return ok;
}

void SGTexture2D::drawAtPoint(const SGPoint& point)
{
    // Gives back the content size in pixels, not points: 128 * 0.78125 = 100.
    float width = static_cast<float>(m_uPixelsWide) * m_fMaxS;
    float height = static_cast<float>(m_uPixelsHigh) * m_fMaxT;
    drawInRect(SGRect(point.x, point.y, width, height));
}

void SGTexture2D::drawInRect(const SGRect& rect)
{
    // Corners run bottom left, bottom right, top left, top right, as the triangle strip needs. The
    // first uploaded row lies at coordinate 0 and is the top of the picture, so the bottom corners
    // take the larger value.
    GLfloat coordinates[] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};
    float x = rect.origin.x, y = rect.origin.y;
    float r = x + rect.size.width, t = y + rect.size.height;
    GLfloat vertices[] = {x, y, r, y, x, t, r, t};

    sgGLEnableVertexAttribs(kSGVertexAttribFlag_Position | kSGVertexAttribFlag_TexCoords);
    // Without a program of its own the texture is drawn with whichever one is in use.
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    sgGLBindTexture2D(m_uName);
    // Both pointers refer to arrays on the stack, which GL reads during the draw call below. That
    // holds while no array buffer is bound; otherwise GL would take them as offsets.
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Needs the base level uploaded already. The minifying filter does not change here; call one of
// the two filter setters afterwards to make use of the new levels.
void SGTexture2D::generateMipmap()
{
    sgGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    m_bHasMipmaps = true;
}

// Values go to GL unchecked. A minifying filter that uses mipmaps needs them to exist, or the
// texture is incomplete.
void SGTexture2D::setTexParameters(const sgTexParams& params)
{
    sgGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

// Hard pixel edges: the nearest texel is taken, and with mipmaps also from the nearest level. The
// choice is made at the time of the call, so repeat it after the mipmap state changes.
void SGTexture2D::setAliasTexParameters()
{
    sgGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Smooths between texels but not between mipmap levels, as the nearest level is used alone.
void SGTexture2D::setAntiAliasTexParameters()
{
    sgGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

unsigned int SGTexture2D::bitsPerPixelForFormat(SGTexture2DPixelFormat format)
{
    return sgBitsPerPixelForFormat(format);
}

unsigned int SGTexture2D::bitsPerPixelForFormat()
{
    return bitsPerPixelForFormat(m_ePixelFormat);
}

const char* SGTexture2D::stringForFormat()
{
    // Codes past the last name give null, so test the result before printing it.
    return m_ePixelFormat <= kSGTexture2DPixelFormat_PVRTC2 ? kFormatNames[m_ePixelFormat]
                                                            : nullptr;
}

// The characters belong to the string object created here; copy them to keep them.
const char* SGTexture2D::description()
{
    return SGString::createWithFormat(
               "<SGTexture2D | Name = %u | Dimensions = %u x %u | Coordinates = (%.2f, %.2f)>",
               m_uName, m_uPixelsWide, m_uPixelsHigh, static_cast<double>(m_fMaxS),
               static_cast<double>(m_fMaxT))
        ->getCString();
}

// Makes no copy and ignores the length, so the caller's buffer must stay valid for as long as the
// result is used.
void* SGTexture2D::keepData(void* data, unsigned int)
{
    return data;
}

// The pointer must come from malloc or its relatives, or be null.
void SGTexture2D::releaseData(void* data)
{
    std::free(data);
}

// Affects images loaded from now on; existing textures keep their format.
void SGTexture2D::setDefaultAlphaPixelFormat(SGTexture2DPixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

SGTexture2DPixelFormat SGTexture2D::defaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

// Taken on trust for PVR files loaded later, whatever their pixels hold. Textures already loaded
// keep the flag they were given.
void SGTexture2D::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool SGTexture2D::PVRImagesHavePremultipliedAlpha()
{
    return s_PVRHaveAlphaPremultiplied;
}

} // namespace sg
