#pragma once
// Moves a set of level nodes at their own ratios of a common movement (its own moves, or
// a followed sprite's in the opposite direction), or scrolls them continuously with wrap.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"

class LVSprite;
class LevelLoader;
namespace sg {
class SGDictionary;
}

typedef void (sg::SGObject::*LVParallaxMovedToEndSelector)(sg::SGNode*);

// One tracked node; nothing is retained.
class LVParallaxPointObject : public sg::SGObject
{
public:
    static LVParallaxPointObject* create(); // autoreleased
    ~LVParallaxPointObject() override;
    sg::SGPoint ratio;
    sg::SGPoint initialPosition;
    sg::SGNode* node = nullptr;
    // A level sprite's body as last read; read again from the sprite whenever it is used.
    b2Body* body = nullptr;
    bool isLevelSprite = false;
    // The node when it is a level sprite, however it was added: it is linked to the
    // parallax node and unlinks itself when it goes.
    LVSprite* sprite = nullptr;
};

class LVParallaxNode : public sg::SGNode
{
public:
    LVParallaxNode();
    ~LVParallaxNode() override;

    // Autoreleased; null for a null dictionary.
    static LVParallaxNode* nodeWithDictionary(sg::SGDictionary* dictionary, LevelLoader* loader);
    bool initWithDictionary(sg::SGDictionary* dictionary, LevelLoader* loader);
    virtual void tick(float dt);

    void addSprite(LVSprite* sprite, const sg::SGPoint& ratio);
    LVParallaxPointObject* addNode(sg::SGNode* node, const sg::SGPoint& ratio);
    using sg::SGNode::addChild;
    LVParallaxPointObject* addChild(sg::SGNode* node, const sg::SGPoint& ratio);
    using sg::SGNode::removeChild;
    // Forgets the node's point objects (a node added twice has two). The tracked nodes are
    // not children of the parallax node, so the node's one-argument child removal means
    // this here.
    void removeChild(sg::SGNode* node) override;
    sg::SGArray* spritesInNode();
    std::vector<b2Body*> bodiesInNode();
    void registerSpriteHasMovedToEndListener(sg::SGObject* target,
                                             LVParallaxMovedToEndSelector selector);
    void setFollowSprite(LVSprite* sprite, bool changeX, bool changeY);
    static sg::SGSize rotatedBoundingSize(float width, float height, float angle);
    void setPositionOnBody(const sg::SGPoint& position, LVParallaxPointObject* point,
                           const sg::SGPoint& delta);
    void repositionPoint(LVParallaxPointObject* point);

    const std::string& uniqueName() const { return m_uniqueName; }
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    bool removesSpritesOnDelete() const { return m_removeSpritesOnDelete; }
    void setRemovesSpritesOnDelete(bool remove) { m_removeSpritesOnDelete = remove; }
    LVSprite* followedSprite() const { return m_followedSprite; }
    bool isContinuousScrolling() const { return m_continuousScrolling; }
    int direction() const { return m_direction; }
    float speed() const { return m_speed; }

protected:
    bool m_continuousScrolling = false;
    int m_direction = 0;
    float m_speed = 0.0f;
    bool m_paused = false;
    sg::SGPoint m_lastPosition;
    std::string m_uniqueName;
    sg::SGObject* m_movedToEndTarget = nullptr;
    LVParallaxMovedToEndSelector m_movedToEndSelector = nullptr;
    sg::SGSize m_winSize;
    int m_highestXScreen = 1;
    int m_lowestXScreen = 0;
    int m_highestYScreen = 0;
    int m_lowestYScreen = 0;
    sg::SGRef<sg::SGArray> m_pointObjects;
    LVSprite* m_followedSprite = nullptr;
    sg::SGPoint m_followedLastPosition;
    bool m_followX = false;
    bool m_followY = false;
    bool m_removeSpritesOnDelete = false;
    LevelLoader* m_loader = nullptr;
};
