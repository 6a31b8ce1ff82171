// Level sprites: reading a sprite entry, the creators, queries, removal and touch.
#include "level/sprites/LVSprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/SGAffineTransform.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVLevelLayer.h"
#include "level/base/LVSettings.h"
#include "level/custom-classes/LVAbstractClass.h"
#include "level/custom-classes/LVCustomClassesMgr.h"
#include "level/physics/LVBox2D.h"
#include "level/physics/LVUnits.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVAnimationNode.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVPathNode.h"
#include "level/touch/LVTagTouchHookup.h"

namespace {

// Numbers the sprites whose entry has no unique name, starting with UntitledSprite_0; it runs on
// across levels and is never reset.
int s_untitledSprites = 0;
// One hook shared by all sprites, called from the destructor of a sprite that still has parallax
// links. While it is null those links are not reported.
LVSprite::ParallaxUnlink s_parallaxUnlink = nullptr;

sg::SGTouchDispatcher* touchDispatcher()
{
    return sg::SGDirector::sharedDirector()->getTouchDispatcher();
}

// Shared path of the creators: init fills the sprite, and postInit runs only when a sprite came
// back, so it can count on a finished init.
template <typename Init> LVSprite* created(Init&& init)
{
    LVSprite* sprite = sg::sgCreate<LVSprite>(std::forward<Init>(init));
    if (sprite) {
        sprite->postInit();
    }
    return sprite;
}

} // namespace

LVSprite::LVSprite() = default;

// What could still call into the sprite (selectors, animation, path, actions) is stopped before
// the body, the observers and the user info go. Virtual calls made from here reach this class's
// versions, not those of a derived class whose part is already destroyed.
LVSprite::~LVSprite()
{
    m_shapeDictionaries = nullptr;
    unscheduleAllSelectors();
    stopAnimation();
    stopPathMovement();
    stopAllActions();
    if (m_body && LVBox2D::isLocked(m_body)) {
        // Nothing may wait for a sprite that is going: the body stays behind, unlinked.
        destroyBodyNow();
    }
    removeBodyFromWorld();
    clearTouchObservers();
    // Called while both lists are still filled, so the hook can see which parallaxes hold this
    // sprite.
    if (s_parallaxUnlink && (!m_parallaxes.empty() || !m_followingParallaxes.empty())) {
        s_parallaxUnlink(this);
    }
    delete m_userInfo;
    m_userInfo = nullptr;
    m_fixtures = nullptr;
}

void LVSprite::setParallaxUnlink(ParallaxUnlink unlink)
{
    s_parallaxUnlink = unlink;
}

void LVSprite::addFollowingParallax(LVParallaxNode* node)
{
    // Null and repeated nodes are ignored, so a parallax appears at most once in the list.
    if (node && std::find(m_followingParallaxes.begin(), m_followingParallaxes.end(), node) ==
                    m_followingParallaxes.end()) {
        m_followingParallaxes.push_back(node);
    }
}

void LVSprite::removeFollowingParallax(LVParallaxNode* node)
{
    m_followingParallaxes.erase(
        std::remove(m_followingParallaxes.begin(), m_followingParallaxes.end(), node),
        m_followingParallaxes.end());
}

void LVSprite::addParallax(LVParallaxNode* node)
{
    if (node && std::find(m_parallaxes.begin(), m_parallaxes.end(), node) == m_parallaxes.end()) {
        m_parallaxes.push_back(node);
    }
}

void LVSprite::removeParallax(LVParallaxNode* node)
{
    m_parallaxes.erase(std::remove(m_parallaxes.begin(), m_parallaxes.end(), node),
                       m_parallaxes.end());
}

LVSprite* LVSprite::spriteWithDictionary(sg::SGDictionary* dictionary)
{
    return created([&](LVSprite* s) { return s->initWithDictionary(dictionary); });
}

LVSprite* LVSprite::batchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch)
{
    return created([&](LVSprite* s) { return s->initBatchSpriteWithDictionary(dictionary, batch); });
}

// Goes straight to the base initializer: no entry is read, so nothing that
// loadInformationFromDictionary sets up (name, body, path, tag touch) is done by this init.
LVSprite* LVSprite::spriteWithTexture(sg::SGTexture2D* texture)
{
    return created([&](LVSprite* s) { return s->sg::SGSprite::initWithTexture(texture); });
}

LVSprite* LVSprite::spriteWithName(const std::string& spriteName, const std::string& sheetName,
                                   const std::string& documentName)
{
    sg::SGDictionary* entry =
        SPDocumentLoader::sharedInstance()->dictionaryForSpriteNamed(spriteName, sheetName,
                                                                     documentName);
    LVSprite* sprite = entry ? spriteWithDictionary(entry) : nullptr;
    if (sprite) {
        sprite->m_documentName = documentName;
        // created has already run postInit, before this document name was set, so for a sprite
        // made by name it runs twice and has to bear that.
        sprite->postInit();
    }
    return sprite;
}

LVSprite* LVSprite::batchSpriteWithName(const std::string& spriteName, LVBatch* batch)
{
    if (!batch) {
        return nullptr;
    }
    // The batch stands for the sheet: its unique name is the sheet name and its shFile the
    // document searched.
    sg::SGDictionary* entry = SPDocumentLoader::sharedInstance()->dictionaryForSpriteNamed(
        spriteName, batch->uniqueName(), batch->shFile());
    LVSprite* sprite = entry ? batchSpriteWithDictionary(entry, batch) : nullptr;
    if (sprite) {
        sprite->m_documentName = batch->shFile();
        sprite->postInit();
    }
    return sprite;
}

void LVSprite::removeSelf()
{
    // Box2D cannot destroy a body while its world is locked, as it is inside a contact callback,
    // so the sprite is only marked and stays in the scene for now.
    if (m_body && LVBox2D::isLocked(m_body)) {
        LVSettings::sharedInstance()->markNodeForRemoval(this);
        return;
    }
    removeFromParentAndCleanup(true);
}

bool LVSprite::initWithDictionary(sg::SGDictionary* dictionary)
{
    LVSettings* settings = LVSettings::sharedInstance();
    std::string image =
        settings->imagePath(LVDictionaryStringForKey(dictionary, LVKey::SheetImage));
    if (image.empty()) {
        return false;
    }
    sg::SGDictionary* texture = LVDictionaryDictionaryForKey(dictionary, LVKey::TextureProperties);
    sg::SGRect rect =
        settings->transformedTextureRect(LVDictionaryRectForKey(texture, LVKey::Frame), image);
    if (!sg::SGSprite::initWithFile(image.c_str(), rect)) {
        return false;
    }
    // Must be set before the entry is loaded, since the frame, size and offset there are
    // transformed according to this image.
    m_imageFile = image;
    loadInformationFromDictionary(dictionary);
    return true;
}

bool LVSprite::initBatchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch)
{
    if (!batch) {
        return false;
    }
    sg::SGDictionary* texture = LVDictionaryDictionaryForKey(dictionary, LVKey::TextureProperties);
    sg::SGRect rect = LVSettings::sharedInstance()->transformedTextureRect(
        LVDictionaryRectForKey(texture, LVKey::Frame), batch->imagePath());
    if (!sg::SGSprite::initWithTexture(batch->getTexture(), rect)) {
        return false;
    }
    // Must come before loading: loadInformationFromDictionary adds the sprite to the batch node
    // set here, so the caller does not add it as a child itself.
    setBatchNode(batch);
    m_imageFile = batch->imagePath();
    loadInformationFromDictionary(dictionary);
    return true;
}

// Fills the sprite from its entry in an order that matters: names first, since the sheet lookup
// for physics uses them; then frame, placement and tag; then batch and body; last animations, path
// and touch. The sprite's placement comes from the entry itself, while frame and physics may come
// from the sheet document instead.
void LVSprite::loadInformationFromDictionary(sg::SGDictionary* dictionary)
{
    LVSettings* settings = LVSettings::sharedInstance();
    m_body = nullptr;
    m_transformDrivesBody = false;

    if (LVDictionaryHasKey(dictionary, LVKey::UniqueName)) {
        m_uniqueName = LVDictionaryStringForKey(dictionary, LVKey::UniqueName);
    } else {
        m_uniqueName = "UntitledSprite_" + LVLevelStringFromInt(s_untitledSprites++);
    }
    if (LVDictionaryHasKey(dictionary, LVKey::SPSceneName)) {
        m_documentName = LVDictionaryStringForKey(dictionary, LVKey::SPSceneName);
    }
    if (LVDictionaryHasKey(dictionary, LVKey::SPSheetName)) {
        m_sheetName = LVDictionaryStringForKey(dictionary, LVKey::SPSheetName);
    }
    if (LVDictionaryHasKey(dictionary, LVKey::SPSpriteName)) {
        m_spriteName = LVDictionaryStringForKey(dictionary, LVKey::SPSpriteName);
    }

    sg::SGDictionary* texture = LVDictionaryDictionaryForKey(dictionary, LVKey::TextureProperties);
    sg::SGDictionary* frame = texture;
    // The presence of the key decides, not its value. With the key, both the frame and the physics
    // are taken from this entry and the sheet document is not consulted.
    const bool ownTexture = LVDictionaryHasKey(dictionary, LVKey::IsSPSprite);
    if (!ownTexture) {
        sg::SGDictionary* entry = SPDocumentLoader::sharedInstance()->dictionaryForSpriteNamed(
            LVDictionaryStringForKey(dictionary, LVKey::SPSpriteName),
            LVDictionaryStringForKey(dictionary, LVKey::SPSheetName),
            LVDictionaryStringForKey(dictionary, LVKey::SPSceneName));
        // When the sheet document has no such sprite, the frame stored in the entry itself stays
        // in use.
        if (entry) {
            frame = LVDictionaryDictionaryForKey(entry, LVKey::TextureProperties);
        }
    }

    // Rectangle, size and offset are all multiplied by the content scale factor, after the
    // transform for the image: a width of 32 at factor 2 becomes 64. Scaling only some of them
    // would shift or stretch the frame.
    const float scale = sg::SGDirector::sharedDirector()->getContentScaleFactor();
    sg::SGRect rect =
        settings->transformedTextureRect(LVDictionaryRectForKey(frame, LVKey::Frame), m_imageFile);
    rect = sg::SGRect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                      rect.size.height * scale);
    sg::SGSize read = LVDictionarySizeForKey(frame, LVKey::SpriteSize);
    sg::SGPoint size =
        settings->transformedTexturePoint(sg::SGPoint(read.width, read.height), m_imageFile) *
        scale;
    sg::SGPoint offset =
        settings->transformedTexturePoint(LVDictionaryPointForKey(frame, LVKey::TextureOffset),
                                          m_imageFile) *
        scale;
    // Without a texture (a sprite made without GL) there is no frame to show.
    if (getTexture()) {
        setDisplayFrame(sg::SGSpriteFrame::createWithTexture(
            getTexture(), rect, LVDictionaryBoolForKey(frame, LVKey::IsRotated), offset,
            sg::SGSize(size.x, size.y)));
    }

    setFlipX(LVDictionaryBoolForKey(texture, LVKey::FlipX));
    setFlipY(LVDictionaryBoolForKey(texture, LVKey::FlipY));
    sg::SGPoint spriteScale =
        settings->transformedScalePoint(LVDictionaryPointForKey(texture, LVKey::Scale));
    setScaleX(spriteScale.x);
    setScaleY(spriteScale.y);
    sg::SGPoint position =
        settings->levelPointToScreen(LVDictionaryPointForKey(texture, LVKey::Position));
    // Fractions are cut toward zero, so 10.7 becomes 10 and -10.7 becomes -10. The base setter is
    // named outright here and for the rotation, which bypasses the overrides that would move a
    // body.
    sg::SGSprite::setPosition(sg::SGPoint(std::trunc(position.x), std::trunc(position.y)));
    sg::SGSprite::setRotation(static_cast<float>(LVDictionaryIntForKey(texture, LVKey::Angle)));
    setColor(colorFromDictionary(texture, LVKey::Color));
    setVisible(LVDictionaryBoolForKey(texture, LVKey::IsDrawable));
    // The stored opacity is a fraction: 1 becomes 255. Only the low 8 bits are kept, so a value
    // above 1 wraps round instead of stopping at 255.
    setOpacity(static_cast<std::uint8_t>(
        LVTruncatedInt(LVDictionaryFloatForKey(texture, LVKey::Opacity) * 255.0f) & 0xFF));
    setTag(LVDictionaryIntForKey(texture, LVKey::Tag));
    // Needed before the batch step below, which passes this order to addChild.
    m_nZOrder = LVDictionaryIntForKey(texture, LVKey::ZOrder);

    sg::SGDictionary* physics = LVDictionaryDictionaryForKey(dictionary, LVKey::PhysicProperties);
    // Physics kept with the sheet replace those of the entry. If the sheet sprite cannot be found,
    // physics becomes null and null is what createBodyFromDictionary receives.
    if (physics && LVDictionaryBoolForKey(physics, LVKey::HandledBySP) && !ownTexture) {
        sg::SGDictionary* entry = SPDocumentLoader::sharedInstance()->dictionaryForSpriteNamed(
            m_spriteName, m_sheetName, m_documentName);
        physics = entry ? LVDictionaryDictionaryForKey(entry, LVKey::PhysicProperties) : nullptr;
    }

    if (sg::SGSpriteBatchNode* batch = getBatchNode()) {
        batch->addChild(this, getZOrder());
    }
    m_imageRect = getTextureRect();

    m_fixtures = nullptr;
    // Position, angle, scale and texture rectangle are already in place at this point; moving this
    // call up would create the body before the sprite has them.
    createBodyFromDictionary(physics);

    loadAnimationsInformation(LVDictionaryDictionaryForKey(dictionary, LVKey::AnimationsProperties));
    loadUserCustomInfo(LVDictionaryDictionaryForKey(dictionary, LVKey::CustomClassInfo));
    // A path node takes the sprite's rotation as its initial angle when it is constructed, so the
    // path has to be loaded after the rotation is set.
    loadPathMovementInformation(LVDictionaryDictionaryForKey(dictionary, LVKey::PathProperties));

    // The parallax links stay as they are: a parallax tracking the sprite counts on them.
    m_touchBegan = m_touchMoved = m_touchEnded = nullptr;
    m_tagTouchBegan = m_tagTouchMoved = m_tagTouchEnded = nullptr;

    // Has to follow both setTag, whose value it is given, and the reset of the tag observers just
    // above, which would otherwise wipe out what it installs.
    LVApplyTagTouchSettings(this, getTag());
    // Without this update would not be called each frame, and neither the animation nor the path
    // would advance.
    scheduleUpdate();
}

void LVSprite::loadUserCustomInfo(sg::SGDictionary* customClassInfo)
{
    // The sprite owns the record: an earlier one is freed here, the last one in the destructor.
    delete m_userInfo;
    m_userInfo = LVCustomClassesMgr::recordFromCustomClassInfo(customClassInfo);
}

std::string LVSprite::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}

LevelLoader* LVSprite::parentLoader()
{
    return LVParentLoaderOf(this);
}

bool LVSprite::isLVSprite(sg::SGObject* node) { return dynamic_cast<LVSprite*>(node) != nullptr; }

LVSprite* LVSprite::spriteForBody(b2Body* body)
{
    // A body whose user data is null or an object of another class gives null, so callers must
    // check the result.
    return dynamic_cast<LVSprite*>(LVBox2D::userData(body));
}

int LVSprite::tagOfBody(b2Body* body)
{
    return LVTagOfBody(body);
}

std::string LVSprite::uniqueNameOfBody(b2Body* body)
{
    return LVUniqueNameOfBody(body);
}

// The colour is stored as a rectangle: x is red, y green and width blue, each a fraction of 255;
// the height is ignored. An entry of 1, 0, 1 gives 255, 0, 255.
sg::sgColor3B LVSprite::colorFromDictionary(sg::SGDictionary* dictionary, const char* key)
{
    sg::SGRect rect = LVDictionaryRectForKey(dictionary, key);
    auto channel = [](float value) {
        return static_cast<std::uint8_t>(LVTruncatedInt(value * 255.0f) & 0xFF);
    };
    return sg::sgColor3B{channel(rect.origin.x), channel(rect.origin.y), channel(rect.size.width)};
}

// Moves the body along only while m_transformDrivesBody is set; otherwise the sprite alone moves
// and its body stays where it is.
void LVSprite::setPosition(const sg::SGPoint& position)
{
    if (m_transformDrivesBody) {
        transformPosition(position);
    } else {
        sg::SGSprite::setPosition(position);
    }
}

void LVSprite::setRotation(float rotation)
{
    if (m_transformDrivesBody) {
        transformRotation(rotation);
    } else {
        sg::SGSprite::setRotation(rotation);
    }
}

// Moves the sprite and, if there is one, its body, whatever m_transformDrivesBody says. The base
// setter must be called by its full name: the override calls back into this method while the flag
// is set and would recurse without end.
void LVSprite::transformPosition(const sg::SGPoint& position)
{
    sg::SGSprite::setPosition(position);
    if (m_body) {
        // Box2D sets position and angle together, so the current rotation goes along. The factor
        // is minus pi/180, as the two turn in opposite senses: 90 degrees becomes about -1.5708
        // radians.
        LVBox2D::setTransform(m_body, LVPointsToMeters(position), getRotation() * -0.017453292f);
    }
}

// Counterpart of transformPosition: here the current position goes along with the new angle, and
// the base setter is named in full for the same reason.
void LVSprite::transformRotation(float degrees)
{
    sg::SGSprite::setRotation(degrees);
    if (m_body) {
        LVBox2D::setTransform(m_body, LVPointsToMeters(getPosition()), degrees * -0.017453292f);
    }
}

void LVSprite::update(float dt)
{
    sg::SGSprite::update(dt);
    if (m_animationNode) {
        m_animationNode->update(dt);
    }
    // The animation's observers may have stopped the path; its update may end it.
    if (m_pathNode) {
        // Keep this as the last use of m_pathNode: the call can stop the movement and destroy the
        // node.
        m_pathNode->update(dt);
    }
}

void LVSprite::onExit()
{
    // While m_swappingTexture is set, leaving the scene keeps the observers and the dispatcher
    // registration; any other exit drops both.
    if (!m_swappingTexture) {
        clearTouchObservers();
    }
    sg::SGSprite::onExit();
}

// Touch.

void LVSprite::setTouchBeganObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    // This drops the moved, ended and tag observers too, so the began observer has to be set
    // before the others.
    clearTouchObservers();
    sg::SGTouchDispatcher* dispatcher = touchDispatcher();
    // Registers the sprite once. Priority and swallowing are read at this moment, so later changes
    // to them do not reach the dispatcher from here.
    if (dispatcher && !dispatcher->findHandler(this)) {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowTouches);
    }
    if (!m_touchBegan) {
        m_touchBegan = LVObserverPair::create();
    }
    m_touchBegan->target = target;
    m_touchBegan->selector = selector;
}

// Only stores the pair and does not register with the dispatcher. A moved or ended observer is of
// use only beside a began observer, since sgTouchBegan refuses the touch without one.
void LVSprite::setTouchMovedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    if (!m_touchMoved) {
        m_touchMoved = LVObserverPair::create();
    }
    m_touchMoved->target = target;
    m_touchMoved->selector = selector;
}

void LVSprite::setTouchEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    if (!m_touchEnded) {
        m_touchEnded = LVObserverPair::create();
    }
    m_touchEnded->target = target;
    m_touchEnded->selector = selector;
}

void LVSprite::setTagTouchBeganObserver(LVObserverPair* pair) { m_tagTouchBegan = pair; }
void LVSprite::setTagTouchMovedObserver(LVObserverPair* pair) { m_tagTouchMoved = pair; }
void LVSprite::setTagTouchEndedObserver(LVObserverPair* pair) { m_tagTouchEnded = pair; }

void LVSprite::clearTouchObservers()
{
    sg::SGTouchDispatcher* dispatcher = touchDispatcher();
    // Tested before the pairs are cleared, because a began pair is the sign that the sprite may be
    // registered; clearing first would leave it with the dispatcher.
    if (dispatcher && (m_touchBegan || m_tagTouchBegan)) {
        dispatcher->removeDelegate(this);
    }
    m_touchBegan = m_touchMoved = m_touchEnded = nullptr;
    m_tagTouchBegan = m_tagTouchMoved = m_tagTouchEnded = nullptr;
}

bool LVSprite::containsPoint(const sg::SGPoint& point)
{
    // Without a body, or when the sprite is not marked as a physics sprite, the picture's box is
    // tested. The transformed box is again an upright rectangle, so a turned sprite is not tested
    // by its turned outline.
    if (!m_body || !m_physicsSprite) {
        const sg::SGSize& size = getContentSize();
        sg::SGRect box = sg::SGRectApplyAffineTransform(sg::SGRect(0, 0, size.width, size.height),
                                                        nodeToWorldTransform());
        return box.containsPoint(point);
    }
    // Fixtures are tested in metres: with a ratio of 32 the point (64, 32) becomes (2, 1). One hit
    // is enough. Box2D's edge and chain shapes contain no point, so a body made only of those
    // cannot be touched.
    const float ratio = LVSettings::sharedInstance()->meterRatio();
    b2Vec2 p(point.x / ratio, point.y / ratio);
    for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetShape()->TestPoint(m_body->GetTransform(), p)) {
            return true;
        }
    }
    return false;
}

sg::SGPoint LVSprite::convertedTouchPoint(const sg::SGPoint& windowPoint)
{
    sg::SGPoint gl = sg::SGDirector::sharedDirector()->convertToGL(windowPoint);
    sg::SGNode* top = this;
    // Climbs to the ancestor directly below the root. For scene, layer, sprite it stops at the
    // layer, and the point is then given in the layer's space, which undoes the layer's own scroll
    // or zoom. A sprite that is itself directly below the root, or has no parent, gets the GL
    // point unchanged.
    while (top->getParent() && top->getParent()->getParent()) {
        top = top->getParent();
    }
    if (top == this) {
        return gl;
    }
    return sg::SGPointApplyAffineTransform(gl, top->worldToNodeTransform());
}

namespace {

// Bundles what an observer receives, including the sprite's position at the time of the touch.
LVTouchInfo* touchInfo(LVSprite* sprite, sg::SGTouch* touch, sg::SGEvent* event,
                       const sg::SGPoint& point, const sg::SGPoint& delta)
{
    LVTouchInfo* info = LVTouchInfo::create(touch, event, point, delta, sprite->getPosition());
    info->sprite = sprite;
    return info;
}

} // namespace

// Returning true claims the touch, after which its moves and end are delivered here. A touch
// outside the sprite, or one with no began observer, is left to others.
bool LVSprite::sgTouchBegan(sg::SGTouch* touch, sg::SGEvent* event)
{
    if (!m_touchBegan && !m_tagTouchBegan) {
        return false;
    }
    sg::SGPoint point = convertedTouchPoint(touch->getLocationInView());
    if (!containsPoint(point)) {
        return false;
    }
    // The sprite's own observer and the one for its tag share one info object; the delta is zero
    // because nothing has moved yet.
    LVObserverPair::callBoth(m_touchBegan, m_tagTouchBegan,
                             touchInfo(this, touch, event, point, sg::SGPoint()));
    return true;
}

void LVSprite::sgTouchMoved(sg::SGTouch* touch, sg::SGEvent* event)
{
    if (!m_touchMoved && !m_tagTouchMoved) {
        return;
    }
    sg::SGPoint point = convertedTouchPoint(touch->getLocationInView());
    sg::SGPoint previous = convertedTouchPoint(touch->getPreviousLocationInView());
    // Both points are converted before they are subtracted, so the delta is in the same space as
    // the point: from (10, 10) to (14, 7) it is (4, -3). The sprite's outline is not tested again,
    // so a drag goes on after the finger leaves it.
    LVObserverPair::callBoth(m_touchMoved, m_tagTouchMoved,
                             touchInfo(this, touch, event, point, point - previous));
}

// Reports the end wherever the finger is lifted, even off the sprite; an observer that wants a
// release inside has to test the point with containsPoint.
void LVSprite::sgTouchEnded(sg::SGTouch* touch, sg::SGEvent* event)
{
    if (!m_touchEnded && !m_tagTouchEnded) {
        return;
    }
    sg::SGPoint point = convertedTouchPoint(touch->getLocationInView());
    sg::SGPoint previous = convertedTouchPoint(touch->getPreviousLocationInView());
    LVObserverPair::callBoth(m_touchEnded, m_tagTouchEnded,
                             touchInfo(this, touch, event, point, point - previous));
}
