/*
 * Moves tracked nodes at individual ratios, either following the parallax node's own movement or
 * scrolling continuously and wrapping round the window. Adding a node records it in a point object
 * and widens the screen bounds that later decide how far a wrap jumps; it is not attached as a
 * scene child here. The scheduled tick first shifts this node against a followed sprite, then
 * moves the tracked nodes, and in continuous mode repositions those that have left the window.
 * Sprites and parallax nodes hold links to each other, so whichever goes first has to clear both
 * sides.
 */
#include "level/parallax/LVParallaxNode.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/scene/SGDirector.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"

using sg::SGPoint;
using sg::SGSize;

namespace {

// The tick's interval: 1/90 s as a float.
const float kTickInterval = 0.0111111114f;
const float kDegreesToRadians = 0.0174532924f;

// A level sprite's body may have been removed or rebuilt since it joined: the one it has
// now, never the one it had then.
b2Body* currentBody(LVParallaxPointObject* point)
{
    // The flag is set only by addSprite, which is what makes the static cast valid.
    if (point->isLevelSprite) {
        point->body = point->node ? static_cast<LVSprite*>(point->node)->getBody() : nullptr;
    }
    return point->body;
}

// Screens are counted in window sizes along one axis, a position's screen truncated towards
// zero (0 without a window size); the bounds only widen. A position on no screen (NaN)
// leaves them, and far ones stop one short of the int range, so the neighbouring screens
// stay countable.
void widenScreenBounds(float position, float size, int& highest, int& lowest)
{
    int index = 0;
    if (size != 0) {
        const double screens = std::trunc(static_cast<double>(position) / size);
        if (std::isnan(screens)) {
            return;
        }
        const double limit = INT_MAX - 1;
        index = static_cast<int>(std::max(-limit, std::min(limit, screens)));
    }
    // With a width of 480, x = 1000 lies on screen 2 and raises highest to 3. An x of 100 lies on
    // screen 0, which leaves a highest of 1 alone but lowers a lowest of 0 to -1.
    if (highest <= index) {
        highest = index + 1;
    }
    if (lowest >= index) {
        lowest = index - 1;
    }
}

} // namespace

// --- point objects ---

LVParallaxPointObject* LVParallaxPointObject::create()
{
    return sg::sgCreate<LVParallaxPointObject>([](LVParallaxPointObject*) { return true; });
}

LVParallaxPointObject::~LVParallaxPointObject()
{
    node = nullptr;
    body = nullptr;
    sprite = nullptr;
}

// --- parallax node ---

namespace {

// A level sprite that goes takes its links along: the nodes following it stop, and every
// node tracking it forgets it. Each would otherwise keep a link to a freed sprite.
void unlinkSprite(LVSprite* sprite)
{
    // Copied by value, because setFollowSprite and removeChild below make the sprite edit its own
    // lists during these loops.
    const std::vector<LVParallaxNode*> followers = sprite->followingParallaxes();
    for (LVParallaxNode* follower : followers) {
        if (follower->followedSprite() == sprite) {
            follower->setFollowSprite(nullptr, true, false);
        }
    }
    const std::vector<LVParallaxNode*> trackers = sprite->parallaxes();
    for (LVParallaxNode* tracker : trackers) {
        tracker->removeChild(sprite);
    }
}

} // namespace

LVParallaxNode::LVParallaxNode()
{
    // Each constructor installs the same function, so the hook is in place before a sprite can be
    // linked to a parallax node.
    LVSprite::setParallaxUnlink(&unlinkSprite);
}

LVParallaxNode::~LVParallaxNode()
{
    unscheduleAllSelectors();
    if (m_followedSprite) {
        // Without this the sprite would keep a pointer to a freed parallax node and call it when
        // it goes.
        m_followedSprite->removeFollowingParallax(this);
        m_followedSprite = nullptr;
    }
    if (m_pointObjects) {
        // A copy: removing a sprite takes its points out of the list.
        sg::SGRef<sg::SGArray> copy = sg::SGArray::createWithCapacity(m_pointObjects->count());
        copy->addObjectsFromArray(m_pointObjects);
        for (sg::SGObject* object : *copy) {
            auto* point = static_cast<LVParallaxPointObject*>(object);
            // Read before removeChild, which clears the field. If a sprite was added twice, its
            // second point is then null here and is skipped, so removeSelf runs once.
            LVSprite* sprite = point->sprite;
            if (!sprite) {
                continue;
            }
            const bool remove = m_removeSpritesOnDelete && point->isLevelSprite;
            // Every point of a sprite named twice, and the sprite's link to this node.
            removeChild(sprite);
            if (remove) {
                sprite->removeSelf();
            }
        }
        m_pointObjects->removeAllObjects();
        m_pointObjects = nullptr;
    }
}

LVParallaxNode* LVParallaxNode::nodeWithDictionary(sg::SGDictionary* dictionary, LevelLoader* loader)
{
    return sg::sgCreate<LVParallaxNode>(
        [&](LVParallaxNode* node) { return node->initWithDictionary(dictionary, loader); });
}

bool LVParallaxNode::initWithDictionary(sg::SGDictionary* dictionary, LevelLoader* loader)
{
    if (!dictionary || !init()) {
        return false;
    }
    m_pointObjects = sg::SGArray::create();
    m_followedSprite = nullptr;
    m_continuousScrolling = LVDictionaryBoolForKey(dictionary, "ContinuousScrolling");
    m_direction = LVDictionaryIntForKey(dictionary, "Direction");
    m_speed = LVDictionaryFloatForKey(dictionary, "Speed");
    // Tracking starts from the origin, so a position given to this node before the first tick
    // reaches the tracked nodes as one movement.
    m_lastPosition = SGPoint();
    m_paused = false;
    m_winSize = sg::SGDirector::sharedDirector()->getWinSize();
    // Starting values that addChild widens. They are multiplied by the window size when a node
    // wraps.
    m_highestXScreen = 1;
    m_lowestXScreen = 0;
    m_highestYScreen = 0;
    m_lowestYScreen = 0;
    m_removeSpritesOnDelete = false;
    m_loader = loader;
    m_movedToEndTarget = nullptr;
    m_movedToEndSelector = nullptr;
    m_uniqueName = LVDictionaryStringForKey(dictionary, "UniqueName");
    if (!m_continuousScrolling) {
        m_speed = 1.0f;
    }
    schedule(static_cast<sg::SEL_SGSchedule>(&LVParallaxNode::tick), kTickInterval);
    return true;
}

void LVParallaxNode::addSprite(LVSprite* sprite, const SGPoint& ratio)
{
    if (!sprite) {
        return;
    }
    LVParallaxPointObject* point = addChild(sprite, ratio);
    if (!point) {
        return;
    }
    // Marking the point as a level sprite makes later moves go through the sprite's
    // transformPosition and has currentBody look the body up afresh.
    point->body = sprite->getBody();
    point->isLevelSprite = true;
}

LVParallaxPointObject* LVParallaxNode::addNode(sg::SGNode* node, const SGPoint& ratio)
{
    if (auto* sprite = dynamic_cast<LVSprite*>(node)) {
        addSprite(sprite, ratio);
        // addSprite appends, so the last object is the point just made.
        return static_cast<LVParallaxPointObject*>(m_pointObjects->lastObject());
    }
    return addChild(node, ratio);
}

LVParallaxPointObject* LVParallaxNode::addChild(sg::SGNode* node, const SGPoint& ratio)
{
    if (!node || !m_pointObjects) {
        return nullptr;
    }
    LVParallaxPointObject* point = LVParallaxPointObject::create();
    point->ratio = ratio;
    // Read once, for the screen bounds below, so the node should be at its starting place before
    // it joins. Adding it again creates a second point, and each tick then moves it once for each
    // point.
    point->initialPosition = node->getPosition();
    point->node = node;
    m_pointObjects->addObject(point);
    // However it joined, a level sprite unlinks itself from this node when it goes.
    point->sprite = dynamic_cast<LVSprite*>(node);
    if (point->sprite) {
        point->sprite->addParallax(this);
    }

    widenScreenBounds(point->initialPosition.x, m_winSize.width, m_highestXScreen, m_lowestXScreen);
    widenScreenBounds(point->initialPosition.y, m_winSize.height, m_highestYScreen, m_lowestYScreen);
    return point;
}

void LVParallaxNode::removeChild(sg::SGNode* node)
{
    if (!node || !m_pointObjects) {
        return;
    }
    LVSprite* sprite = nullptr;
    // Runs backwards so that a removal does not shift entries still to be checked; the unsigned
    // index also copes with an empty list.
    for (unsigned int i = m_pointObjects->count(); i-- > 0;) {
        auto* point = static_cast<LVParallaxPointObject*>(m_pointObjects->objectAtIndex(i));
        if (point->node == node) {
            sprite = point->sprite;
            // A tick walking a copy of the list may still hold the point: it skips it now.
            point->node = nullptr;
            point->body = nullptr;
            point->sprite = nullptr;
            // Comes after the fields are cleared, as the list may hold the last reference to the
            // point.
            m_pointObjects->removeObjectAtIndex(i, true);
        }
    }
    // The link back is dropped once, after all of the sprite's points are gone.
    if (sprite) {
        sprite->removeParallax(this);
    }
}

sg::SGArray* LVParallaxNode::spritesInNode()
{
    sg::SGArray* out = sg::SGArray::create();
    if (m_pointObjects) {
        for (sg::SGObject* object : *m_pointObjects) {
            if (sg::SGNode* node = static_cast<LVParallaxPointObject*>(object)->node) {
                out->addObject(node);
            }
        }
    }
    return out;
}

std::vector<b2Body*> LVParallaxNode::bodiesInNode()
{
    std::vector<b2Body*> bodies;
    if (m_pointObjects) {
        for (sg::SGObject* object : *m_pointObjects) {
            // Sprites without a body are skipped, so positions in this list need not match those
            // in spritesInNode.
            if (b2Body* body = currentBody(static_cast<LVParallaxPointObject*>(object))) {
                bodies.push_back(body);
            }
        }
    }
    return bodies;
}

void LVParallaxNode::registerSpriteHasMovedToEndListener(sg::SGObject* target,
                                                         LVParallaxMovedToEndSelector selector)
{
    // Both parts must be set for a wrap to be reported; registering again replaces the earlier
    // listener.
    m_movedToEndTarget = target;
    m_movedToEndSelector = selector;
}

void LVParallaxNode::setFollowSprite(LVSprite* sprite, bool changeX, bool changeY)
{
    if (m_followedSprite && m_followedSprite != sprite) {
        // The sprite left behind must not unlink this node when it goes.
        m_followedSprite->removeFollowingParallax(this);
    }
    if (sprite) {
        m_followedSprite = sprite;
        m_followX = changeX;
        m_followY = changeY;
        // Starting from the sprite's present position keeps the first tick from jumping by its
        // whole distance from the origin.
        m_followedLastPosition = sprite->getPosition();
        sprite->addFollowingParallax(this);
        return;
    }
    m_followedSprite = nullptr;
    m_followX = changeX;
    m_followY = changeY;
}

SGSize LVParallaxNode::rotatedBoundingSize(float width, float height, float angle)
{
    // The angle is in radians, and the absolute values keep the box positive in every quadrant. A
    // 100 by 50 node turned a quarter circle gives 50 by 100.
    const float c = std::fabs(std::cos(angle));
    const float s = std::fabs(std::sin(angle));
    return SGSize(width * c + height * s, width * s + height * c);
}

void LVParallaxNode::setPositionOnBody(const SGPoint& position, LVParallaxPointObject* point,
                                       const SGPoint& delta)
{
    if (!point || !point->node) {
        return;
    }
    sg::SGNode* node = point->node;
    b2Body* body = currentBody(point);
    // Continuous mode ignores the position and subtracts the delta; otherwise the position is
    // absolute and the delta goes unused.
    if (m_continuousScrolling) {
        node->setPosition(node->getPosition() - delta);
    } else {
        node->setPosition(position);
        if (body) {
            body->SetAwake(true);
        }
    }
    if (body) {
        const SGPoint p = node->getPosition();
        const float ratio = LVSettings::sharedInstance()->meterRatio();
        // The body copies the node: points are divided by the meter ratio, and degrees become
        // radians with the sign reversed, so a rotation of 90 gives about -1.57.
        LVBox2D::setTransform(body, b2Vec2(p.x / ratio, p.y / ratio),
                              -node->getRotation() * kDegreesToRadians);
    }
}

namespace {

void moveTracked(LVParallaxPointObject* point, const SGPoint& position)
{
    if (point->isLevelSprite) {
        static_cast<LVSprite*>(point->node)->transformPosition(position);
    } else {
        point->node->setPosition(position);
    }
}

} // namespace

void LVParallaxNode::tick(float dt)
{
    // The stored positions are left alone while paused, so movement made in the meantime is
    // applied in one go by the first tick that runs again.
    if (LVSettings::sharedInstance()->isLevelPaused() || m_paused || !m_pointObjects) {
        return;
    }
    if (m_followedSprite) {
        const SGPoint p = m_followedSprite->getPosition();
        const SGPoint q = m_followedLastPosition;
        m_followedLastPosition = p;
        if (m_followX || m_followY) {
            const SGPoint here = getPosition();
            // The parallax moves against the sprite: one going from x = 100 to 110 shifts this
            // node by -10.
            setPosition(SGPoint(m_followX ? here.x + (q.x - p.x) : here.x,
                                m_followY ? here.y + (q.y - p.y) : here.y));
        }
    }
    // Taken after the follow shift, so that shift is part of the movement passed on.
    const SGPoint d = getPosition() - m_lastPosition;
    if (m_continuousScrolling || d.x != 0.0f || d.y != 0.0f) {
        // A copy: a listener may add or remove tracked nodes while the walk goes on.
        sg::SGRef<sg::SGArray> points = sg::SGArray::createWithCapacity(m_pointObjects->count());
        points->addObjectsFromArray(m_pointObjects);
        for (sg::SGObject* object : *points) {
            auto* point = static_cast<LVParallaxPointObject*>(object);
            if (!point->node) {
                continue;
            }
            const SGPoint n = point->node->getPosition();
            if (!m_continuousScrolling) {
                // With a ratio of 0.5, a move of -10 by this node carries the tracked node by -5.
                moveTracked(point, SGPoint(n.x + point->ratio.x * d.x, n.y + point->ratio.y * d.y));
                continue;
            }
            // Directions 1 and 2 lower the coordinates, the others raise them. The ratio alone
            // decides which axis moves, so a zero component holds that axis still.
            const double f = (m_direction == 1 || m_direction == 2) ? 1.0 : -1.0;
            // Scaling by dt makes the speed points per second at ratio 1: a speed of 90 over 1/90
            // s moves one point.
            const double step = f * m_speed * dt;
            moveTracked(point, SGPoint(static_cast<float>(n.x - point->ratio.x * step),
                                       static_cast<float>(n.y - point->ratio.y * step)));
            repositionPoint(point);
        }
    }
    // Read afresh after the walk, so a move of this node made by a listener is not passed on to
    // the tracked nodes.
    m_lastPosition = getPosition();
}

void LVParallaxNode::repositionPoint(LVParallaxPointObject* point)
{
    if (!point || !point->node) {
        return;
    }
    sg::SGNode* node = point->node;
    const SGSize content = node->getContentSize();
    // The box is built from the unscaled size; the scale is applied in each case below. Taking
    // half of it on either side treats the position as the node's centre.
    const SGSize box =
        rotatedBoundingSize(content.width, content.height, node->getRotation() * kDegreesToRadians);
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    const SGPoint p = node->getPosition();
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    SGPoint moved = p;
    bool wrapped = false;
    switch (m_direction) {
    case 0:
        if (p.x - 0.5f * box.width * sx >= w) {
            // Carries the distance past the edge over to the far side. With a width of 480, a box
            // 100 wide and lowest at -1, a node at 530 has just left the window and goes to -480 +
            // 50 = -430.
            moved = SGPoint(m_lowestXScreen * w + (p.x - w), p.y);
            wrapped = true;
        }
        break;
    case 1:
        if (p.x + 0.5f * box.width * sx <= 0) {
            // The mirror case adds whole screens: with highest at 2 and a width of 480, a node at
            // -50 goes to 910.
            moved = SGPoint(p.x + m_highestXScreen * w, p.y);
            wrapped = true;
        }
        break;
    case 2:
        if (p.y + 0.5f * box.height * sy <= 0) {
            moved = SGPoint(p.x, p.y + m_highestYScreen * h);
            wrapped = true;
        }
        break;
    case 3:
        if (p.y - 0.5f * box.height * sy >= h) {
            moved = SGPoint(p.x, m_lowestYScreen * h + (p.y - h));
            wrapped = true;
        }
        break;
    // Other directions still scroll but do not wrap.
    default:
        break;
    }
    if (!wrapped) {
        return;
    }
    moveTracked(point, moved);
    // The listener is told last, when the node is already at its new place. It may remove the node
    // from the parallax, and the point is not used after the call.
    if (m_movedToEndTarget && m_movedToEndSelector) {
        (m_movedToEndTarget->*m_movedToEndSelector)(node);
    }
}
