/*
 * Cuts a rectangle of a texture into nine sprites and lays them out so that the corners keep their
 * size while the edges and centre stretch. The creators and initialisers that name an image funnel
 * into updateWithBatchNode, which discards the previous slices, cuts new ones and puts them under
 * one batch node. Changing the size moves nothing at once: it sets m_positionsAreDirty, and the
 * next visit runs updatePositions before drawing. Changing a cap inset cuts the image again.
 * Opacity and colour are kept here and pushed to the sprites below the batch node, so an image
 * must be in place before those setters take effect.
 */
#include "extensions/gui/SGScale9Sprite.h"

#include <cmath>

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {
namespace extension {

namespace {

// The values serve both as indices into m_slices and as child tags in the batch node. Their order
// matters: updateWithBatchNode takes tags from kTop to kBottom as edges and anything above as a
// corner when it picks depths.
enum Slice {
    kCentre = 0,
    kTop = 1,
    kLeft = 2,
    kRight = 3,
    kBottom = 4,
    kTopRight = 5,
    kTopLeft = 6,
    kBottomRight = 7,
    kBottomLeft = 8,
};

const SGRect kZeroRect(0, 0, 0, 0);

// An exactly zero rectangle stands for "not given": as the image rect it selects the whole
// texture, as cap insets it selects equal thirds.
bool isZero(const SGRect& r)
{
    return r.equals(kZeroRect);
}

// A scale that is safe to draw with: a corner pair larger than the node, or an empty
// centre, gives no stretch rather than a negative or infinite one.
float safeScale(float sizable, float centre)
{
    // Written as negated comparisons so that NaN, which fails any comparison, also ends up as
    // zero.
    if (!(centre > 0.0f) || !(sizable > 0.0f))
        return 0.0f;
    // Dividing by a very small centre can overflow to infinity, so the quotient is tested as well
    // as the inputs.
    const float scale = sizable / centre;
    return std::isfinite(scale) ? scale : 0.0f;
}

// A batch node on the image, or null when the image cannot be loaded.
SGSpriteBatchNode* batchForTexture(SGTexture2D* texture)
{
    if (!texture)
        return nullptr;
    return SGSpriteBatchNode::createWithTexture(texture, 9);
}

} // namespace

SGScale9Sprite::~SGScale9Sprite()
{
    releaseSlices();
}

// Drops this object's own references. The batch node has the same sprites as children, so
// updateWithBatchNode empties the batch too.
void SGScale9Sprite::releaseSlices()
{
    for (SGRef<SGSprite>& slice : m_slices)
        slice.reset();
}

SGScale9Sprite* SGScale9Sprite::create()
{
    return sgCreate<SGScale9Sprite>();
}

SGScale9Sprite* SGScale9Sprite::create(const char* file, SGRect rect, SGRect capInsets)
{
    return sgCreate<SGScale9Sprite>([&](SGScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

SGScale9Sprite* SGScale9Sprite::create(const char* file, SGRect rect)
{
    return sgCreate<SGScale9Sprite>([&](SGScale9Sprite* s) { return s->initWithFile(file, rect); });
}

SGScale9Sprite* SGScale9Sprite::create(SGRect capInsets, const char* file)
{
    return sgCreate<SGScale9Sprite>([&](SGScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

SGScale9Sprite* SGScale9Sprite::create(const char* file)
{
    return sgCreate<SGScale9Sprite>([&](SGScale9Sprite* s) { return s->initWithFile(file); });
}

SGScale9Sprite* SGScale9Sprite::createWithSpriteFrame(SGSpriteFrame* spriteFrame, SGRect capInsets)
{
    return sgCreate<SGScale9Sprite>(
        [&](SGScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

SGScale9Sprite* SGScale9Sprite::createWithSpriteFrame(SGSpriteFrame* spriteFrame)
{
    return sgCreate<SGScale9Sprite>([&](SGScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

SGScale9Sprite* SGScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName,
                                                          SGRect capInsets)
{
    return sgCreate<SGScale9Sprite>(
        [&](SGScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

SGScale9Sprite* SGScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    SGScale9Sprite* sprite = sgCreate<SGScale9Sprite>(
        [&](SGScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName); });
    if (!sprite)
        SGLog("Could not allocate SGScale9Sprite()");
    return sprite;
}

// Makes an independent sprite from the same texture and image rect with other insets. It needs a
// batch node of its own, because slicing empties the batch it is given and would strip this
// sprite's slices. Null when this sprite has no image yet.
SGScale9Sprite* SGScale9Sprite::resizableSpriteWithCapInsets(SGRect capInsets)
{
    if (!m_scale9Image)
        return nullptr;
    SGSpriteBatchNode* batch = batchForTexture(m_scale9Image->getTexture());
    if (!batch)
        return nullptr;
    const SGRect rect = m_spriteRect;
    return sgCreate<SGScale9Sprite>(
        [&](SGScale9Sprite* s) { return s->initWithBatchNode(batch, rect, capInsets); });
}

// Succeeds without an image. The sprite then has no slices, and the layout, opacity, colour and
// cap inset methods return early until one is supplied, for instance through setSpriteFrame.
bool SGScale9Sprite::init()
{
    return initWithBatchNode(nullptr, kZeroRect, kZeroRect);
}

bool SGScale9Sprite::initWithBatchNode(SGSpriteBatchNode* batchnode, SGRect rect, bool rotated,
                                       SGRect capInsets)
{
    // A null batch node is accepted and leaves the sprite empty. A batch node that is given but
    // has no texture makes the initialiser fail.
    if (batchnode) {
        if (!updateWithBatchNode(batchnode, rect, rotated, capInsets))
            return false;
        setAnchorPoint(SGPoint(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

bool SGScale9Sprite::initWithBatchNode(SGSpriteBatchNode* batchnode, SGRect rect, SGRect capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool SGScale9Sprite::initWithFile(const char* file, SGRect rect, SGRect capInsets)
{
    // A null name skips the cache and becomes a null texture, which batchForTexture turns into a
    // null batch, so both failures leave through the same test.
    SGTexture2D* texture = file ? SGTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    SGSpriteBatchNode* batch = batchForTexture(texture);
    if (!batch)
        return false;
    return initWithBatchNode(batch, rect, capInsets);
}

bool SGScale9Sprite::initWithFile(const char* file, SGRect rect)
{
    return initWithFile(file, rect, kZeroRect);
}

// The reversed argument order tells this overload apart from the one taking an image rect: here
// the rectangle is the cap insets and the whole texture is used.
bool SGScale9Sprite::initWithFile(SGRect capInsets, const char* file)
{
    return initWithFile(file, kZeroRect, capInsets);
}

bool SGScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, kZeroRect);
}

bool SGScale9Sprite::initWithSpriteFrame(SGSpriteFrame* spriteFrame, SGRect capInsets)
{
    SGSpriteBatchNode* batch = spriteFrame ? batchForTexture(spriteFrame->getTexture()) : nullptr;
    if (!batch)
        return false;
    // Rect and rotation are passed on together, since the slice positions in the texture depend on
    // both.
    return initWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool SGScale9Sprite::initWithSpriteFrame(SGSpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, kZeroRect);
}

bool SGScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, SGRect capInsets)
{
    SGSpriteFrame* frame =
        spriteFrameName ? SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName)
                        : nullptr;
    if (!frame)
        return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool SGScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, kZeroRect);
}

// Rebuilds the slices from scratch. capInsets describes the stretchable centre: its origin is the
// left and top border, its size the centre itself. Afterwards the content size and the preferred
// size equal the size of rect, so a caller that wants to keep another size must set it again, as
// setCapInsets does.
bool SGScale9Sprite::updateWithBatchNode(SGSpriteBatchNode* batchnode, SGRect rect, bool rotated,
                                         SGRect capInsets)
{
    if (!batchnode || !batchnode->getTexture())
        return false;
    // Read before the rebuild because the new sprites know nothing of the current look; both are
    // applied again at the end.
    const std::uint8_t opacity = getOpacity();
    const sgColor3B color = getColor();
    m_bSpriteFrameRotated = rotated;

    // Takes the old batch node out of this node. When setCapInsets passes the current batch back
    // in, m_scale9Image still holds a reference, so the batch survives being removed here.
    removeAllChildrenWithCleanup(true);
    releaseSlices();

    m_scale9Image = batchnode;
    // Slices left from an earlier cut, or children the caller had put in the batch, would
    // otherwise be drawn along with the new nine.
    m_scale9Image->removeAllChildrenWithCleanup(true);

    // The insets are kept twice: m_capInsets as requested, which getCapInsets returns, and
    // m_capInsetsInternal as used, where zero has been replaced by thirds.
    m_capInsets = capInsets;
    if (isZero(rect)) {
        const SGSize textureSize = m_scale9Image->getTexture()->getContentSize();
        rect = SGRect(0, 0, textureSize.width, textureSize.height);
    }
    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    m_capInsetsInternal = capInsets;

    const float w = rect.size.width;
    const float h = rect.size.height;
    // Without insets each slice is a third of the image: 30 by 60 gives a centre of 10 by 20
    // starting at (10, 20).
    if (isZero(m_capInsetsInternal))
        m_capInsetsInternal = SGRect(w / 3, h / 3, w / 3, h / 3);

    // Right and bottom are what remains after the first border and the centre, so the insets have
    // to fit inside the rect. With a width of 100, a left border of 20 and a centre of 50, the
    // right border is 30.
    const float left = m_capInsetsInternal.origin.x;
    const float centreW = m_capInsetsInternal.size.width;
    const float right = w - (left + centreW);
    const float top = m_capInsetsInternal.origin.y;
    const float centreH = m_capInsetsInternal.size.height;
    const float bottom = h - (top + centreH);

    // Slice rectangles in the image's own space, y down from its top edge, by tag.
    SGRect slices[9];
    slices[kTopLeft] = SGRect(0, 0, left, top);
    slices[kTop] = SGRect(left, 0, centreW, top);
    slices[kTopRight] = SGRect(left + centreW, 0, right, top);
    slices[kLeft] = SGRect(0, top, left, centreH);
    slices[kCentre] = SGRect(left, top, centreW, centreH);
    slices[kRight] = SGRect(left + centreW, top, right, centreH);
    slices[kBottomLeft] = SGRect(0, top + centreH, left, bottom);
    slices[kBottom] = SGRect(left, top + centreH, centreW, bottom);
    slices[kBottomRight] = SGRect(left + centreW, top + centreH, right, bottom);

    SGTexture2D* texture = m_scale9Image->getTexture();
    for (int tag = 0; tag < 9; ++tag) {
        SGRect s = slices[tag];
        // A rotated frame lies turned a quarter in the texture, so the image's y runs against the
        // texture's x and its x along the texture's y. For a 30 by 60 image at (100, 50), the top
        // left slice (0, 0, 10, 20) starts at x = 100 + 60 - 20 = 140 and y = 50. Its size stays
        // unturned, and the rotated flag goes to the sprite with it.
        if (rotated)
            s = SGRect(rect.origin.x + rect.size.height - (s.origin.y + s.size.height),
                       rect.origin.y + s.origin.x, s.size.width, s.size.height);
        else
            s = SGRect(s.origin.x + rect.origin.x, s.origin.y + rect.origin.y, s.size.width,
                       s.size.height);
        m_slices[tag].adopt(new SGSprite());
        m_slices[tag]->initWithTexture(texture, s, rotated);
    }
    // The order and depths the batch draws them in: centre, edges, corners.
    const int order[9] = {kCentre, kTop, kBottom, kLeft, kRight, kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    for (int tag : order) {
        // Depth 0 for the centre, 1 for edges and 2 for corners, so where slices overlap the less
        // stretched ones lie on top.
        const int z = tag == kCentre ? 0 : tag <= kBottom ? 1 : 2;
        m_scale9Image->addChild(m_slices[tag], z, tag);
    }

    // This also marks the positions dirty, so the new slices get their places at the next visit.
    setContentSize(rect.size);
    addChild(m_scale9Image);

    // Skipped on the first build: the setters ignore calls made before there is a batch node, so
    // until then the fields hold their defaults.
    if (m_bSpritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_bSpritesGenerated = true;
    return true;
}

// Null for a tag outside 0 to 8, and for a valid tag while no image has been sliced.
SGSprite* SGScale9Sprite::getSlice(int tag) const
{
    return tag >= 0 && tag < 9 ? m_slices[tag].get() : nullptr;
}

// Swaps the image and goes back to default insets and the new frame's own size. If no batch can be
// made, the present image stays.
void SGScale9Sprite::setSpriteFrame(SGSpriteFrame* spriteFrame)
{
    SGSpriteBatchNode* batch = spriteFrame ? batchForTexture(spriteFrame->getTexture()) : nullptr;
    if (!batch)
        return;
    updateWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), kZeroRect);
    // The fields are cleared directly because the inset setters would cut the image again on each
    // call.
    m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
}

// Layout is left to visit, so several size changes before a draw cost one pass.
void SGScale9Sprite::setContentSize(const SGSize& size)
{
    SGNode::setContentSize(size);
    m_positionsAreDirty = true;
}

// Gives the centre whatever the corners leave over. A 30 by 30 image in thirds, set to 100 by 60,
// leaves 80 by 40 for a centre of 10 by 10, so the scales are 8 and 4, and the top right corner
// goes to (90, 50).
void SGScale9Sprite::updatePositions()
{
    SGSprite* topLeft = m_slices[kTopLeft];
    SGSprite* topRight = m_slices[kTopRight];
    SGSprite* bottomRight = m_slices[kBottomRight];
    SGSprite* bottomLeft = m_slices[kBottomLeft];
    SGSprite* centre = m_slices[kCentre];
    // The nine slices are created and released together, so testing these five also covers the
    // four edges.
    if (!topLeft || !topRight || !bottomRight || !bottomLeft || !centre)
        return;

    const SGSize size = getContentSize();
    const float sizableWidth = size.width - topLeft->getContentSize().width - topRight->getContentSize().width;
    const float sizableHeight =
        size.height - topLeft->getContentSize().height - bottomRight->getContentSize().height;
    const float horizontalScale = safeScale(sizableWidth, centre->getContentSize().width);
    const float verticalScale = safeScale(sizableHeight, centre->getContentSize().height);
    centre->setScaleX(horizontalScale);
    centre->setScaleY(verticalScale);

    // Measured from the scale actually applied. When the corners need more room than there is, the
    // scale is zero, this is zero too, and the corners meet at full size instead of being placed
    // by a negative width.
    const float rescaledWidth = centre->getContentSize().width * horizontalScale;
    const float rescaledHeight = centre->getContentSize().height * verticalScale;
    const float leftWidth = bottomLeft->getContentSize().width;
    const float bottomHeight = bottomLeft->getContentSize().height;

    // With the anchor at the lower left, each position below is a slice's lower left corner, and
    // scaling grows it up and to the right. Node space has y upwards, so the bottom row sits at
    // zero.
    for (SGSprite* slice : m_slices)
        slice->setAnchorPoint(SGPoint(0, 0));

    bottomLeft->setPosition(SGPoint(0, 0));
    bottomRight->setPosition(SGPoint(leftWidth + rescaledWidth, 0));
    topLeft->setPosition(SGPoint(0, bottomHeight + rescaledHeight));
    topRight->setPosition(SGPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    // Side edges stretch in height and the top and bottom edges in width, which keeps the
    // thickness of the border.
    m_slices[kLeft]->setPosition(SGPoint(0, bottomHeight));
    m_slices[kLeft]->setScaleY(verticalScale);
    m_slices[kRight]->setPosition(SGPoint(leftWidth + rescaledWidth, bottomHeight));
    m_slices[kRight]->setScaleY(verticalScale);
    m_slices[kBottom]->setPosition(SGPoint(leftWidth, 0));
    m_slices[kBottom]->setScaleX(horizontalScale);
    m_slices[kTop]->setPosition(SGPoint(leftWidth, bottomHeight + rescaledHeight));
    m_slices[kTop]->setScaleX(horizontalScale);
    centre->setPosition(SGPoint(leftWidth, bottomHeight));
}

void SGScale9Sprite::visit()
{
    // Until this has run after a change, the slices returned by getSlice still have their former
    // positions and scales.
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    SGNodeRGBA::visit();
}

void SGScale9Sprite::setOpacity(std::uint8_t opacity)
{
    // Without a batch node the value is dropped, not remembered for later.
    if (!m_scale9Image)
        return;
    m_cOpacity = opacity;
    if (SGArray* children = m_scale9Image->getChildren()) {
        for (SGObject* child : *children) {
            if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
                rgba->setOpacity(opacity);
        }
    }
}

void SGScale9Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    SGNodeRGBA::updateDisplayedOpacity(parentOpacity);
    setOpacity(parentOpacity);
}

void SGScale9Sprite::setColor(const sgColor3B& color)
{
    if (!m_scale9Image)
        return;
    m_tColor = color;
    if (SGArray* children = m_scale9Image->getChildren()) {
        for (SGObject* child : *children) {
            if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
                rgba->setColor(color);
        }
    }
}

void SGScale9Sprite::updateDisplayedColor(const sgColor3B& parentColor)
{
    SGNodeRGBA::updateDisplayedColor(parentColor);
    setColor(parentColor);
}

void SGScale9Sprite::setOpacityModifyRGB(bool value)
{
    if (!m_scale9Image)
        return;
    m_bIsOpacityModifyRGB = value;
    if (SGArray* children = m_scale9Image->getChildren()) {
        for (SGObject* child : *children) {
            if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(child))
                rgba->setOpacityModifyRGB(value);
        }
    }
}

// Changes the content size and records it as preferred; setContentSize alone leaves the preferred
// size as it was.
void SGScale9Sprite::setPreferredSize(SGSize size)
{
    setContentSize(size);
    m_preferredSize = size;
}

void SGScale9Sprite::setCapInsets(SGRect capInsets)
{
    if (!m_scale9Image)
        return;
    // Slicing resets the content size to that of the image, so the current size is saved here and
    // put back afterwards.
    const SGSize contentSize = getContentSize();
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

// Turns the four border widths into the centre rectangle that setCapInsets expects. For an
// unrotated 100 by 50 image with left 10, right 20, top 5 and bottom 5, that is (10, 5, 70, 40).
void SGScale9Sprite::updateCapInset()
{
    // Four zero borders mean default thirds. As soon as one is set, the others count as real
    // borders of zero width.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        setCapInsets(kZeroRect);
        return;
    }
    const float w = m_spriteRect.size.width;
    const float h = m_spriteRect.size.height;
    if (m_bSpriteFrameRotated)
        setCapInsets(SGRect(m_insetBottom, m_insetLeft, w - m_insetRight - m_insetLeft,
                            h - m_insetTop - m_insetBottom));
    else
        setCapInsets(SGRect(m_insetLeft, m_insetTop, w - m_insetLeft - m_insetRight,
                            h - m_insetTop - m_insetBottom));
}

// Each of the four inset setters cuts the image again immediately, using the other three values as
// they stand at that moment.
void SGScale9Sprite::setInsetLeft(float value)
{
    m_insetLeft = value;
    updateCapInset();
}

void SGScale9Sprite::setInsetTop(float value)
{
    m_insetTop = value;
    updateCapInset();
}

void SGScale9Sprite::setInsetRight(float value)
{
    m_insetRight = value;
    updateCapInset();
}

void SGScale9Sprite::setInsetBottom(float value)
{
    m_insetBottom = value;
    updateCapInset();
}

} // namespace extension
} // namespace sg
