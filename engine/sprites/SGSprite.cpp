/*
 * Draws one textured rectangle, either by itself or as one quad of a batch node's shared atlas.
 * What is shown gathers in m_sQuad: the texture rectangle gives its corners and coordinates, the
 * colour setters its colours. On its own, the sprite keeps corners in its own space and draw sends
 * the quad to GL. In a batch, a change of place or rectangle marks it dirty, and updateTransform
 * later writes corners already multiplied by the matrices of the sprite and its parent sprites
 * into the atlas. setBatchNode switches between the two states.
 */
#include "engine/sprites/SGSprite.h"

#include <cstring>
#include <utility>

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/images/SGImage.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGAnimationCache.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

const char* const kWhiteTextureKey = "sg_2x2_white_image";

float contentScale()
{
    return SGDirector::sharedDirector()->getContentScaleFactor();
}

// The shared 2 x 2 white texture that a sprite without a texture shows.
SGTexture2D* whiteTexture()
{
    SGTextureCache* cache = SGTextureCache::sharedTextureCache();
    SGTexture2D* texture = cache->textureForKey(kWhiteTextureKey);
    // The pixels are built just when the texture cache has no entry under the key. If the image or
    // the texture cannot be made, the result is null and a sprite left without a texture draws
    // nothing.
    if (texture == nullptr) {
        // 2 x 2 pixels of 4 bytes each make the 16 bytes.
        unsigned char pixels[16];
        for (unsigned char& byte : pixels) {
            byte = 0xFF;
        }
        SGImage* image = new SGImage();
        if (image->initWithImageData(pixels, sizeof(pixels), SGImage::kFmtRawData, 2, 2, 8)) {
            texture = cache->addUIImage(image, kWhiteTextureKey);
        }
        image->release();
    }
    return texture;
}

// Turns a null texture into name 0, so textures can be compared by GL name without null tests; two
// null textures count as equal.
unsigned int textureName(SGTexture2D* texture)
{
    return texture != nullptr ? texture->getName() : 0;
}

} // namespace

SGSprite::SGSprite() = default;

SGSprite::~SGSprite()
{
    SG_SAFE_RELEASE(m_pobTexture);
}

SGSprite* SGSprite::create()
{
    return sgCreate<SGSprite>([](SGSprite* s) { return s->init(); });
}

SGSprite* SGSprite::create(const char* fileName)
{
    return sgCreate<SGSprite>([&](SGSprite* s) { return s->initWithFile(fileName); });
}

SGSprite* SGSprite::create(const char* fileName, const SGRect& rect)
{
    return sgCreate<SGSprite>([&](SGSprite* s) { return s->initWithFile(fileName, rect); });
}

SGSprite* SGSprite::createWithTexture(SGTexture2D* texture)
{
    return sgCreate<SGSprite>([&](SGSprite* s) { return s->initWithTexture(texture); });
}

SGSprite* SGSprite::createWithTexture(SGTexture2D* texture, const SGRect& rect)
{
    return sgCreate<SGSprite>([&](SGSprite* s) { return s->initWithTexture(texture, rect); });
}

SGSprite* SGSprite::createWithSpriteFrame(SGSpriteFrame* spriteFrame)
{
    if (spriteFrame == nullptr) {
        return nullptr;
    }
    return sgCreate<SGSprite>([&](SGSprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

SGSprite* SGSprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    // An unknown name yields a null frame, which createWithSpriteFrame turns into a null sprite.
    return createWithSpriteFrame(
        SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName));
}

bool SGSprite::init()
{
    // Calls the three-argument form because the one-argument form refuses a null texture. The
    // sprite gets the white texture with an empty rectangle, so it covers no area until a
    // rectangle is set.
    return initWithTexture(nullptr, SGRectZero, false);
}

bool SGSprite::initWithTexture(SGTexture2D* texture)
{
    // A caller that passes no texture most likely failed to load one.
    if (texture == nullptr) {
        return false;
    }
    const SGSize size = texture->getContentSize();
    return initWithTexture(texture, SGRect(0.0f, 0.0f, size.width, size.height), false);
}

bool SGSprite::initWithTexture(SGTexture2D* texture, const SGRect& rect)
{
    return initWithTexture(texture, rect, false);
}

bool SGSprite::initWithTexture(SGTexture2D* texture, const SGRect& rect, bool rotated)
{
    if (!SGNodeRGBA::init()) {
        return false;
    }
    // No batch may be set while the rest runs: with one, setTexture returns early and
    // setTextureRect marks the sprite dirty instead of setting its corners.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);

    m_bOpacityModifyRGB = true;
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = m_bFlipY = false;

    setAnchorPoint(SGPoint(0.5f, 0.5f));
    m_obOffsetPosition = SGPointZero;
    m_bHasChildren = false;

    m_sQuad = sgV3F_C4B_T2F_Quad{};
    // White has to be in place before setTexture, because a change of colour mode there makes
    // updateColor overwrite these colours with the displayed ones.
    const sgColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));

    // The texture comes before the rectangle, since setTextureCoords divides by the pixel size of
    // the current texture.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    // Puts the atlas pointer, atlas index and dirty flags into their unbatched state, after the
    // setters above may have marked the sprite dirty.
    setBatchNode(nullptr);
    return true;
}

bool SGSprite::initWithSpriteFrame(SGSpriteFrame* spriteFrame)
{
    if (spriteFrame == nullptr) {
        return false;
    }
    // A first setup with the plain rectangle; setDisplayFrame then adds the frame's offset,
    // rotation and untrimmed size.
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setDisplayFrame(spriteFrame);
    return result;
}

bool SGSprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrame(
        SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName));
}

bool SGSprite::initWithFile(const char* fileName)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(fileName);
    if (texture == nullptr) {
        return false;
    }
    const SGSize size = texture->getContentSize();
    return initWithTexture(texture, SGRect(0.0f, 0.0f, size.width, size.height), false);
}

bool SGSprite::initWithFile(const char* fileName, const SGRect& rect)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(fileName);
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, rect, false);
}

// --- texture, rect and frames ---

void SGSprite::setTexture(SGTexture2D* texture)
{
    sgMarkFrameChanged();
    // In a batch the texture comes from the batch's atlas, so the sprite's own pointer is left
    // alone.
    if (m_pobBatchNode != nullptr) {
        return;
    }
    if (texture == nullptr) {
        texture = whiteTexture();
    }
    if (texture != m_pobTexture) {
        SG_SAFE_RETAIN(texture);
        SG_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        // Chosen again just for a different texture, so a blend function set by hand lasts until
        // the texture changes.
        updateBlendFunc();
    }
}

// Premultiplied texels already carry their alpha, so the source factor is GL_ONE and the vertex
// colour has to be scaled by the opacity as well. Otherwise GL_SRC_ALPHA does that scaling while
// blending, and scaling the vertex colour too would apply the opacity twice.
void SGSprite::updateBlendFunc()
{
    if (m_pobTexture != nullptr && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

void SGSprite::setTextureRect(const SGRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void SGSprite::setTextureRect(const SGRect& rect, bool rotated, const SGSize& untrimmedSize)
{
    sgMarkFrameChanged();
    m_bRectRotated = rotated;
    // Content size and rectangle are set first because the offset below is worked out from
    // m_obContentSize and m_obRect.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // The stored offset stays unflipped and just this local copy is mirrored, so flipping twice
    // gives the first position again.
    SGPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // The trimmed rectangle sits centred in the untrimmed box, shifted by the frame offset.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) * 0.5f;
    // With an untrimmed size of 100 x 80, a rectangle of 60 x 40 and an offset of (5, -3), the
    // lower left corner lands at (25, 17); flipped in x it lands at (15, 17).
    m_obOffsetPosition.y =
        relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) * 0.5f;

    // In a batch the corners also need the matrix, so they wait for updateTransform; otherwise
    // they are set at once in the sprite's own space.
    if (m_pobBatchNode != nullptr) {
        setDirty(true);
    } else {
        setSelfRenderCorners();
    }
}

void SGSprite::setSelfRenderCorners()
{
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = {x1, y1, 0.0f};
    m_sQuad.br.vertices = {x2, y1, 0.0f};
    m_sQuad.tl.vertices = {x1, y2, 0.0f};
    m_sQuad.tr.vertices = {x2, y2, 0.0f};
}

void SGSprite::setTextureCoords(const SGRect& rectInPoints)
{
    const float scale = contentScale();
    // The rectangle is in points and the texture size in pixels, so it is scaled before dividing:
    // a factor of 2 turns a width of 30 into 60 pixels.
    const SGRect rect(rectInPoints.origin.x * scale, rectInPoints.origin.y * scale,
                      rectInPoints.size.width * scale, rectInPoints.size.height * scale);
    // A batched sprite maps into the batch's texture, because m_pobTexture is not kept up to date
    // while a batch is set.
    SGTexture2D* texture =
        m_pobBatchNode != nullptr ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (texture == nullptr) {
        return;
    }
    const float atlasWidth = float(texture->getPixelsWide());
    const float atlasHeight = float(texture->getPixelsHigh());

    if (m_bRectRotated) {
        // The region in the texture is rect height wide and rect width high.
        float left = rect.origin.x / atlasWidth;
        // At scale 1, a 64 x 32 rectangle at (64, 32) in a 256 x 128 texture spans 0.25 to 0.375
        // across and 0.25 to 0.75 down.
        float right = (rect.origin.x + rect.size.height) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The sprite's x axis runs down the texture here, so a flip in x swaps top and bottom, and
        // a flip in y swaps left and right.
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
    } else {
        float left = rect.origin.x / atlasWidth;
        // The 64 x 32 rectangle from the rotated case spans 0.25 to 0.5 in both directions when it
        // is not rotated.
        float right = (rect.origin.x + rect.size.width) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        // The bottom corners take the larger vertical coordinate, as the rectangle's origin is its
        // top left in the image.
        m_sQuad.bl.texCoords = {left, bottom};
        m_sQuad.br.texCoords = {right, bottom};
        m_sQuad.tl.texCoords = {left, top};
        m_sQuad.tr.texCoords = {right, top};
    }
}

void SGSprite::setDisplayFrame(SGSpriteFrame* frame)
{
    // Stored before setTextureRect, which reads it to place the trimmed rectangle. The frame must
    // not be null.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    SGTexture2D* texture = frame->getTexture();
    if (texture != m_pobTexture) {
        setTexture(texture);
    }
    m_bRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool SGSprite::isFrameDisplayed(SGSpriteFrame* frame)
{
    // Textures are compared by GL name, so two objects with the same name match. Rotation and
    // untrimmed size play no part in the answer.
    return frame->getRect().equals(m_obRect) &&
           textureName(frame->getTexture()) == textureName(m_pobTexture) &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

// Converts the stored points back to pixels for the new frame: at a factor of 2, a rectangle of
// (10, 20, 30, 40) goes in as (20, 40, 60, 80).
SGSpriteFrame* SGSprite::displayFrame()
{
    const float scale = contentScale();
    return SGSpriteFrame::createWithTexture(
        m_pobTexture,
        SGRect(m_obRect.origin.x * scale, m_obRect.origin.y * scale, m_obRect.size.width * scale,
               m_obRect.size.height * scale),
        m_bRectRotated, m_obUnflippedOffsetPositionFromCenter * scale, m_obContentSize * scale);
}

void SGSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    SGAnimation* animation =
        SGAnimationCache::sharedAnimationCache()->animationByName(animationName);
    // An unknown animation or an index outside its frames leaves the sprite as it is; with 4
    // frames, 0 to 3 pass.
    if (animation == nullptr || frameIndex < 0 ||
        unsigned(frameIndex) >= animation->getFrames()->count()) {
        return;
    }
    auto* frame = static_cast<SGAnimationFrame*>(animation->getFrames()->objectAtIndex(frameIndex));
    setDisplayFrame(frame->getSpriteFrame());
}

void SGSprite::setFlipX(bool flipX)
{
    sgMarkFrameChanged();
    if (flipX != m_bFlipX) {
        m_bFlipX = flipX;
        // The whole rectangle setup runs again because a flip changes both the texture coordinates
        // and the side to which the trim offset shifts the image.
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void SGSprite::setFlipY(bool flipY)
{
    sgMarkFrameChanged();
    if (flipY != m_bFlipY) {
        m_bFlipY = flipY;
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

// --- batch membership and transforms ---

void SGSprite::setBatchNode(SGSpriteBatchNode* batchNode)
{
    // Stored without a retain, so the pointer is good only as long as the batch node lives.
    m_pobBatchNode = batchNode;
    if (batchNode != nullptr) {
        m_transformToBatch = SGAffineTransformIdentity;
        m_pobTextureAtlas = batchNode->getTextureAtlas();
    } else {
        m_uAtlasIndex = kSGSpriteIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        // m_sQuad may still hold corners in the batch's space, which draw would show in the wrong
        // place; this brings them back to the sprite's own space.
        setSelfRenderCorners();
    }
}

void SGSprite::setDirtyRecursively(bool value)
{
    m_bRecursiveDirty = value;
    setDirty(value);
    if (m_bHasChildren && m_pChildren != nullptr) {
        for (SGObject* object : *m_pChildren) {
            if (SGSprite* child = dynamic_cast<SGSprite*>(object)) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

// This setter and those below store the value through the base and then mark the transform dirty.
// In a batch the matrix is baked into the atlas quad, and updateTransform recomputes the corners
// only for a dirty sprite, so an unmarked change would not show.
void SGSprite::setVertexZ(float vertexZ)
{
    SGNodeRGBA::setVertexZ(vertexZ);
    markTransformDirty();
}

void SGSprite::setScaleX(float scaleX)
{
    SGNodeRGBA::setScaleX(scaleX);
    markTransformDirty();
}

void SGSprite::setScaleY(float scaleY)
{
    SGNodeRGBA::setScaleY(scaleY);
    markTransformDirty();
}

void SGSprite::setScale(float scale)
{
    SGNodeRGBA::setScale(scale);
    markTransformDirty();
}

void SGSprite::setScale(float scaleX, float scaleY)
{
    SGNodeRGBA::setScale(scaleX, scaleY);
    markTransformDirty();
}

void SGSprite::setPosition(const SGPoint& position)
{
    SGNodeRGBA::setPosition(position);
    markTransformDirty();
}

void SGSprite::setSkewX(float skewX)
{
    SGNodeRGBA::setSkewX(skewX);
    markTransformDirty();
}

void SGSprite::setSkewY(float skewY)
{
    SGNodeRGBA::setSkewY(skewY);
    markTransformDirty();
}

void SGSprite::setAnchorPoint(const SGPoint& anchorPoint)
{
    SGNodeRGBA::setAnchorPoint(anchorPoint);
    markTransformDirty();
}

// Visibility takes the same path because a batched sprite is hidden through its corners, not by
// leaving out a draw call.
void SGSprite::setVisible(bool visible)
{
    SGNodeRGBA::setVisible(visible);
    markTransformDirty();
}

void SGSprite::setRotation(float rotation)
{
    SGNodeRGBA::setRotation(rotation);
    markTransformDirty();
}

void SGSprite::setRotationX(float rotationX)
{
    SGNodeRGBA::setRotationX(rotationX);
    markTransformDirty();
}

void SGSprite::setRotationY(float rotationY)
{
    SGNodeRGBA::setRotationY(rotationY);
    markTransformDirty();
}

void SGSprite::setIgnoreAnchorPointForPosition(bool ignore)
{
    SGNodeRGBA::setIgnoreAnchorPointForPosition(ignore);
}

// Settles this sprite's matrix and hidden flag before the base call at the end, because child
// sprites build on both when their own turn comes.
void SGSprite::updateTransform()
{
    if (m_bDirty) {
        SGSprite* parentSprite = nullptr;
        // A parent that is the batch node adds no matrix, since the corners are wanted in the
        // batch's own space.
        if (m_pParent != nullptr && m_pParent != static_cast<SGNode*>(m_pobBatchNode)) {
            parentSprite = dynamic_cast<SGSprite*>(m_pParent);
        }
        // Corners in the quad's order: top left, bottom left, top right, bottom right.
        sgVertex3F corners[4] = {};
        // A hidden sprite leaves the four corners at zero, which gives a quad of no area while the
        // sprite keeps its place in the atlas. Its child sprites read the flag and hide as well.
        if (!m_bVisible || (parentSprite != nullptr && parentSprite->m_bShouldBeHidden)) {
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (parentSprite == nullptr) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                // The sprite's own matrix applies first, then the parent's, which already includes
                // the sprites above it. The parent therefore has to be updated before its
                // children.
                m_transformToBatch = SGAffineTransformConcat(nodeToParentTransform(),
                                                             parentSprite->m_transformToBatch);
            }
            const SGAffineTransform& t = m_transformToBatch;
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const float z = m_fVertexZ;
            // A corner (x, y) becomes (a*x + c*y + tx, b*x + d*y + ty). With a scale of 2 and a
            // shift of (10, 20), a 30 x 40 rectangle at the origin gets its top right corner at
            // (70, 100).
            corners[0] = {t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, z};
            corners[1] = {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, z};
            corners[2] = {t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, z};
            corners[3] = {t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, z};
        }
        // A sprite marked dirty whose quad comes out as the atlas already holds it (a body at
        // rest set to the same place every frame) writes nothing, so the atlas needs no new
        // upload. Bytes are compared, not floats: -0 and 0, or NaNs, are written as they are.
        sgV3F_C4B_T2F* vertices[4] = {&m_sQuad.tl, &m_sQuad.bl, &m_sQuad.tr, &m_sQuad.br};
        bool moved = false;
        for (int i = 0; i < 4; ++i) {
            if (std::memcmp(&vertices[i]->vertices, &corners[i], sizeof(sgVertex3F)) != 0) {
                vertices[i]->vertices = corners[i];
                moved = true;
            }
        }
        // The null test also guards atlasHoldsQuad, which uses the atlas unchecked.
        if (m_pobTextureAtlas != nullptr && (moved || !atlasHoldsQuad())) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        m_bRecursiveDirty = false;
        m_bDirty = false;
    }
    if (m_pChildren != nullptr) {
        SGNodeRGBA::updateTransform();
    }
}

// The index test comes first to keep the read within the quads in use. An index beyond them gives
// false, so the caller writes the quad.
bool SGSprite::atlasHoldsQuad() const
{
    // Colours and texture coordinates changed since the last update show up here.
    return m_uAtlasIndex < m_pobTextureAtlas->getTotalQuads() &&
           std::memcmp(&m_pobTextureAtlas->peekQuads()[m_uAtlasIndex], &m_sQuad, sizeof(m_sQuad)) ==
               0;
}

// --- children ---

void SGSprite::addChild(SGNode* child, int zOrder, int tag)
{
    if (child == nullptr) {
        return;
    }
    if (m_pobBatchNode != nullptr) {
        // Checked before anything changes, so a refused child joins neither the atlas nor the
        // child list.
        SGSprite* sprite = dynamic_cast<SGSprite*>(child);
        if (sprite == nullptr ||
            textureName(sprite->getTexture()) != textureName(m_pobTextureAtlas->getTexture())) {
            SGLog("SGSprite: a child of a batched sprite must be a sprite of the batch's texture");
            return;
        }
        m_pobBatchNode->appendChild(sprite);
        if (!m_bReorderChildDirty) {
            setReorderChildDirtyRecursively();
        }
    }
    SGNodeRGBA::addChild(child, zOrder, tag);
    m_bHasChildren = true;
}

void SGSprite::reorderChild(SGNode* child, int zOrder)
{
    // An unchanged z order returns here, so it triggers no sort.
    if (child == nullptr || zOrder == child->getZOrder()) {
        return;
    }
    // The flag spares repeated reorders before the next sort from walking up the parents again.
    if (m_pobBatchNode != nullptr && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    SGNodeRGBA::reorderChild(child, zOrder);
}

void SGSprite::removeChild(SGNode* child, bool cleanup)
{
    if (child == nullptr) {
        return;
    }
    // Only an own child leaves the batch's atlas; another sprite's index means nothing here.
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr && m_pChildren->containsObject(child)) {
        if (SGSprite* sprite = dynamic_cast<SGSprite*>(child)) {
            // Done before the base call, which may drop the last reference to the child.
            m_pobBatchNode->removeSpriteFromAtlas(sprite);
        }
    }
    SGNodeRGBA::removeChild(child, cleanup);
}

void SGSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr) {
        for (SGObject* object : *m_pChildren) {
            if (SGSprite* sprite = dynamic_cast<SGSprite*>(object)) {
                m_pobBatchNode->removeSpriteFromAtlas(sprite);
            }
        }
    }
    SGNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

// Marks this sprite and the sprites above it up to the batch node, so a sort that starts at the
// top finds its way down to the changed level. The early return ends the climb at a sprite that is
// already marked.
void SGSprite::setReorderChildDirtyRecursively()
{
    if (m_bReorderChildDirty) {
        return;
    }
    m_bReorderChildDirty = true;
    SGNode* node = m_pParent;
    while (node != nullptr && node != static_cast<SGNode*>(m_pobBatchNode)) {
        // The unchecked cast needs the nodes between this one and the batch to be sprites.
        // addChild enforces that for children added in a batch, and the callers here test for a
        // batch first.
        static_cast<SGSprite*>(node)->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

void SGSprite::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    SGNodeRGBA::sortAllChildren();
    if (m_pobBatchNode != nullptr && m_pChildren != nullptr) {
        for (SGObject* child : *m_pChildren) {
            // A child sprite tests its own flag, so the descent stops where nothing needs sorting.
            static_cast<SGNode*>(child)->sortAllChildren();
        }
    }
}

// --- colour ---

void SGSprite::updateColor()
{
    sgColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b,
                       m_cDisplayedOpacity};
    if (m_bOpacityModifyRGB) {
        // At opacity 128 a red of 200 becomes 100 after truncation; the alpha byte itself stays
        // 128.
        const float factor = float(m_cDisplayedOpacity) / 255.0f;
        color.r = std::uint8_t(float(color.r) * factor);
        color.g = std::uint8_t(float(color.g) * factor);
        color.b = std::uint8_t(float(color.b) * factor);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color;

    if (m_pobBatchNode != nullptr) {
        // With a place in the atlas the quad is written at once. Without one there is no index to
        // write to, so the dirty flag leaves the work to updateTransform.
        if (m_uAtlasIndex != kSGSpriteIndexNotInitialized) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void SGSprite::setOpacity(std::uint8_t opacity)
{
    // The base call comes first because updateColor reads the displayed opacity; the other opacity
    // and colour setters below keep the same order.
    SGNodeRGBA::setOpacity(opacity);
    updateColor();
}

void SGSprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    SGNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void SGSprite::setColor(const sgColor3B& color)
{
    SGNodeRGBA::setColor(color);
    updateColor();
}

void SGSprite::updateDisplayedColor(const sgColor3B& parentColor)
{
    SGNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void SGSprite::setOpacityModifyRGB(bool modify)
{
    // updateBlendFunc calls this for each new texture, and the test avoids recomputing the colours
    // when the mode stays the same.
    if (modify != m_bOpacityModifyRGB) {
        m_bOpacityModifyRGB = modify;
        updateColor();
    }
}

// --- drawing by itself ---

void SGSprite::draw()
{
    SGGLProgram* program = getShaderProgram();
    // The texture can still be null here when even the white one could not be made.
    if (program == nullptr || m_pobTexture == nullptr) {
        return;
    }
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();

    // An opaque image at full opacity covers what lies below it: no need to blend.
    const bool opaque = m_pobTexture->isOpaque() && sgQuadIsOpaque(m_sQuad) &&
                        SGShaderCache::sharedShaderCache()->drawsTextureTimesColour(program);
    sgGLBlendFuncForSource(m_sBlendFunc.src, m_sBlendFunc.dst, opaque);
    sgGLBindTexture2D(m_pobTexture->getName());
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_PosColorTex);

    const GLsizei stride = sizeof(sgV3F_C4B_T2F);
    // The attribute pointers address m_sQuad in main memory, so no array buffer may be bound here,
    // and the quad must stay unchanged until glDrawArrays has read it.
    const auto* first = reinterpret_cast<const unsigned char*>(&m_sQuad);
    glVertexAttribPointer(kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(sgV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(sgV3F_C4B_T2F, texCoords));
    // GL_TRUE maps the bytes to the range 0 to 1, so 255 reaches the program as 1.0.
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          first + offsetof(sgV3F_C4B_T2F, colors));
    // With the corners in the order top left, bottom left, top right, bottom right, the strip
    // forms two triangles that share the diagonal from bottom left to top right.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_drawCount;
}

} // namespace sg
