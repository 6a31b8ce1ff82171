#pragma once
// The camera: an invisible node whose position is a smoothed camera point, computed once
// a frame from the hero's body box pushing a dead-zone window along, placed at the screen
// fractions, zoom and speeds of the last camera zone the hero entered (their defaults
// before any). The level's parallax nodes follow it; the follow action keeps it at the
// centre of the window by moving the level node.
#include <box2d/box2d.h>

#include "engine/actions/SGFollow.h"
#include "game/commons/notification.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/sprites/LVSprite.h"

class GameSpriteBase;
namespace pibo {
class context;
}

class SGFollowCharacterCamera : public LVSprite, public notification<const LVCameraInfo*>::observer
{
public:
    // Outside every camera zone, and for the keys a zone record leaves out, the camera
    // keeps the hero in the middle of the view at scale 1 and reaches each goal at once
    // (a speed is the share of the way left that it moves in a frame).
    static constexpr float kDefaultSpeed = 1.0f;
    static constexpr float kDefaultCenter = 0.5f;
    static constexpr float kDefaultScale = 1.0f;
    // Widening of the hero's box into the dead-zone window.
    static constexpr float kWindowWidth = 2.5f;
    static constexpr float kWindowHeight = 3.5f;

    // Autoreleased; null for a null hero or one without a body.
    static SGFollowCharacterCamera* create(GameSpriteBase* hero);
    SGFollowCharacterCamera();
    ~SGFollowCharacterCamera() override;
    // Follows the level's parallax nodes when it has any; a level without one is followed
    // all the same.
    bool init(GameSpriteBase* hero);
    using LVSprite::init;
    using sg::SGSprite::init;

    const sg::SGPoint& getPosition() override { return m_position; }
    using LVSprite::getPosition;
    // The hero's running state; while it runs, one camera step.
    bool isRunning() override;
    // A camera zone's record (null: the defaults again).
    void handle(const notification<const LVCameraInfo*>::record& info) override;

    // The record's value through the getter, or the default when there is no record, the
    // record lacks the key, or (for the zoom) it holds no positive number.
    float withInfo(float (LVCameraInfo::*getter)() const, float fallback) const;
    bool withInfo(bool (LVCameraInfo::*getter)() const, const bool& fallback) const;

    // One camera step (also run by isRunning).
    void step();

    const sg::SGPoint& target() const { return m_target; }
    float scale() const { return m_scale; }
    float centerX() const { return m_centerX; }
    float centerY() const { return m_centerY; }
    const b2AABB& window() const { return m_window; }
    bool isSmooth() const { return m_smooth; }
    const LVCameraInfo* info() const { return m_info; }

    // c moves toward t by the speed's share of the way (all of it when not smooth, and
    // when closer than 0.001).
    static float approach(float c, float t, float speed, bool smooth);
    static sg::SGPoint approach(const sg::SGPoint& c, const sg::SGPoint& t, float speed,
                                bool smooth);

private:
    pibo::context* m_context;
    const LVCameraInfo* m_info = nullptr;
    bool m_hadInfo = false;
    GameSpriteBase* m_hero = nullptr;
    sg::SGPoint m_target;
    float m_scale = 1.0f;
    float m_centerX = 0.5f;
    float m_centerY = 0.5f;
    sg::SGPoint m_position;
    b2AABB m_window;
    bool m_smooth = true;
};

// The follow action of the level node: it keeps the camera node at the window's centre.
class SGFollowCharacter : public sg::SGFollow
{
public:
    // Autoreleased; null, with a log line, when the hero is null or has no body.
    static SGFollowCharacter* create(GameSpriteBase* hero, const sg::SGRect& worldRect);
    SGFollowCharacterCamera* camera() const;
    // Done once the hero no longer runs; until then the camera steps here, and the level
    // node is placed again at the point that step gave, beside the zoom it set.
    bool isDone() override;
};
