/*
 * Moves a camera node after the hero and lets a follow action place the level by it. Zone records
 * arrive through handle, and step reads them through withInfo to ease the zoom, the screen
 * fractions and the position toward their goals. While the hero runs, isRunning performs the step,
 * and SGFollowCharacter::isDone then places the level node. Within a step the zoom comes first,
 * because the view size and the goal are computed from it.
 */
#include "game/camera/SGFollowCharacterCamera.h"

#include <cmath>

#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "game/commons/context.h"
#include "game/physics/BodyBoxes.h"
#include "game/sprites/GameSpriteBase.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"

namespace {

// Distance below which approach lands exactly on its goal; easing by a share of the rest would
// otherwise only creep closer.
constexpr float kSnap = 0.001f;
constexpr float kEpsilon = 1.1920929e-07f;

// The record key a getter reads.
const char* keyOf(float (LVCameraInfo::*getter)() const)
{
    if (getter == &LVCameraInfo::getSpeed) {
        return "speed";
    }
    if (getter == &LVCameraInfo::getCenterY) {
        return "centerY";
    }
    if (getter == &LVCameraInfo::getCenterX) {
        return "centerX";
    }
    if (getter == &LVCameraInfo::getSpeedCenterY) {
        return "speedCenterY";
    }
    if (getter == &LVCameraInfo::getSpeedScale) {
        return "speedScale";
    }
    if (getter == &LVCameraInfo::getScale) {
        return "scale";
    }
    if (getter == &LVCameraInfo::getSpeedCenterX) {
        return "speedCenterX";
    }
    return "";
}

} // namespace

SGFollowCharacterCamera::SGFollowCharacterCamera() : m_context(pibo::context::instance())
{
    // b2AABB does not clear itself, so the window gets defined numbers before init builds on it.
    m_window.lowerBound.SetZero();
    m_window.upperBound.SetZero();
    if (m_context) {
        m_context->_notifications._camera.add(this);
    }
}

SGFollowCharacterCamera::~SGFollowCharacterCamera()
{
    // Only while the context it joined is still the live one.
    if (m_context && pibo::context::instance() == m_context) {
        // The list was handed this object's address, which must not stay there after destruction.
        m_context->_notifications._camera.remove(this);
    }
}

SGFollowCharacterCamera* SGFollowCharacterCamera::create(GameSpriteBase* hero)
{
    return sg::sgCreate<SGFollowCharacterCamera>(
        [hero](SGFollowCharacterCamera* camera) { return camera->init(hero); });
}

bool SGFollowCharacterCamera::init(GameSpriteBase* hero)
{
    // The base init is named in full because this class has its own overload. The body is required
    // since the window is built from its box.
    if (!LVSprite::init() || !hero || !hero->getBody()) {
        return false;
    }
    m_hero = hero;
    m_target = m_position = hero->getPosition();
    bool started = false;
    pibo::physics::bodyBox(hero->getBody(), m_window, started);
    pibo::physics::widen(m_window, kWindowWidth, kWindowHeight);
    if (LevelLoader* loader = hero->parentLoader()) {
        sg::SGArray* parallaxes = loader->allParallaxes();
        for (unsigned int i = 0; i < parallaxes->count(); ++i) {
            // Entries that are not LVParallaxNode give null from the cast and are passed over.
            if (auto* node = dynamic_cast<LVParallaxNode*>(parallaxes->objectAtIndex(i))) {
                node->setFollowSprite(this, true, true);
            }
        }
    }
    return true;
}

void SGFollowCharacterCamera::handle(const notification<const LVCameraInfo*>::record& record)
{
    // The first record, even a null one, turns smoothing off so that the next step jumps straight
    // to its values. m_hadInfo is not reset, so later records are eased in.
    if (!m_hadInfo) {
        m_smooth = false;
        m_hadInfo = true;
    }
    // Only the pointer is kept, so the record has to stay alive until another one, or null,
    // replaces it.
    m_info = std::get<0>(record);
}

float SGFollowCharacterCamera::withInfo(float (LVCameraInfo::*getter)() const, float fallback) const
{
    if (!m_info || !m_info->hasKey(keyOf(getter))) {
        return fallback;
    }
    const float value = (m_info->*getter)();
    if (!std::isfinite(value)) {
        return fallback;
    }
    // A zoom of zero or less would divide the window by it.
    if (getter == &LVCameraInfo::getScale && !(value > 0.0f)) {
        return fallback;
    }
    return value;
}

bool SGFollowCharacterCamera::withInfo(bool (LVCameraInfo::*getter)() const,
                                       const bool& fallback) const
{
    // Unlike the float version, this does not ask hasKey: the fallback serves only when there is
    // no record, and otherwise the getter's answer stands.
    return m_info ? (m_info->*getter)() : fallback;
}

float SGFollowCharacterCamera::approach(float c, float t, float speed, bool smooth)
{
    // With c 0, t 10 and speed 0.25 the result is 2.5, and the next call gives 4.375. Speed is not
    // clamped: 0 stays put until within kSnap, and above 1 overshoots.
    const float f = (std::fabs(t - c) < kSnap || !smooth) ? 1.0f : speed;
    return c + f * (t - c);
}

sg::SGPoint SGFollowCharacterCamera::approach(const sg::SGPoint& c, const sg::SGPoint& t,
                                              float speed, bool smooth)
{
    const sg::SGPoint d(t.x - c.x, t.y - c.y);
    // Both axes share one factor taken from the full distance, so the point travels in a straight
    // line. An offset of (3, 4) at speed 0.5 moves it by (1.5, 2).
    const float f = (std::sqrt(d.x * d.x + d.y * d.y) < kSnap || !smooth) ? 1.0f : speed;
    return sg::SGPoint(c.x + f * d.x, c.y + f * d.y);
}

bool SGFollowCharacterCamera::isRunning()
{
    const bool running = m_hero && m_hero->isRunning();
    if (running) {
        // This query has a side effect: each call while the hero runs advances the camera, so an
        // extra call in a frame moves it a further share of the way.
        step();
        // Set after the step, so the jump requested by the first record lasts for one step only.
        m_smooth = true;
    }
    return running;
}

void SGFollowCharacterCamera::step()
{
    if (!m_hero || !m_hero->getBody()) {
        return;
    }
    // Zoom.
    m_scale = approach(m_scale, withInfo(&LVCameraInfo::getScale, kDefaultScale),
                       withInfo(&LVCameraInfo::getSpeedScale, kDefaultSpeed), m_smooth);
    sg::SGLayer* layer = m_hero->getLayer();
    float scaleX = m_scale;
    float scaleY = m_scale;
    if (layer) {
        layer->setScale(m_scale);
        // The scales are read back from the layer, so the view size below follows what the layer
        // really holds. Without a layer m_scale serves for both axes.
        scaleX = layer->getScaleX();
        scaleY = layer->getScaleY();
    }
    // Where on the screen the hero is shown.
    const sg::SGSize win = sg::SGDirector::sharedDirector()->getWinSize();
    // Size of the view in unscaled level points: a window 800 wide at scale 2 shows 400, and a
    // centre of 0.5 puts the anchor at 200.
    const float w = win.width / scaleX;
    const float h = win.height / scaleY;
    m_centerX = approach(m_centerX, withInfo(&LVCameraInfo::getCenterX, kDefaultCenter),
                         withInfo(&LVCameraInfo::getSpeedCenterX, kDefaultSpeed), m_smooth);
    m_centerY = approach(m_centerY, withInfo(&LVCameraInfo::getCenterY, kDefaultCenter),
                         withInfo(&LVCameraInfo::getSpeedCenterY, kDefaultSpeed), m_smooth);
    const sg::SGPoint anchor(m_centerX * w, m_centerY * h);
    // The window is pushed along by the hero's box, never dragged.
    b2AABB box;
    bool started = false;
    pibo::physics::bodyBox(m_hero->getBody(), box, started);
    // With no box found, the window stays where it was.
    if (started) {
        // Both corners move by the same amount, so the window keeps its size.
        auto shift = [this](float dx, float dy) {
            m_window.lowerBound += b2Vec2(dx, dy);
            m_window.upperBound += b2Vec2(dx, dy);
        };
        float d = box.lowerBound.x - m_window.lowerBound.x - kEpsilon;
        if (d < 0) {
            shift(d, 0);
        }
        d = box.lowerBound.y - m_window.lowerBound.y - kEpsilon;
        if (d < 0) {
            shift(0, d);
        }
        // Measured after any shift to the left, so if the box were wider than the window, the
        // right edge would win. With the window at 1 to 4 and the box reaching 4.5, it moves to
        // about 1.5 to 4.5.
        d = box.upperBound.x - m_window.upperBound.x - kEpsilon;
        if (d > 0) {
            shift(d, 0);
        }
        d = box.upperBound.y - m_window.upperBound.y - kEpsilon;
        if (d > 0) {
            shift(0, d);
        }
    }
    const sg::SGPoint focus = LevelLoader::metersToPoints(m_window.GetCenter());
    // A locked axis keeps its last target while the window goes on being pushed. On release the
    // target takes the current focus at once, and only the position is eased.
    if (!withInfo(&LVCameraInfo::getLockX, false)) {
        m_target.x = focus.x;
    }
    if (!withInfo(&LVCameraInfo::getLockY, false)) {
        m_target.y = focus.y;
    }
    // Target and anchor are in unscaled points, so their difference is multiplied by the zoom.
    // Target 1000 with anchor 200 at scale 2 gives 1600.
    const sg::SGPoint goal((m_target.x - anchor.x) * m_scale, (m_target.y - anchor.y) * m_scale);
    m_position = approach(m_position, goal, withInfo(&LVCameraInfo::getSpeed, kDefaultSpeed),
                          m_smooth);
}

SGFollowCharacter* SGFollowCharacter::create(GameSpriteBase* hero, const sg::SGRect& worldRect)
{
    // Checked apart from the camera's own failure so that the log tells the two cases apart, and
    // because the second message reads the hero's name.
    if (!hero) {
        sg::SGLog("SGFollowCharacter: the level has no hero to follow");
        return nullptr;
    }
    SGFollowCharacterCamera* camera = SGFollowCharacterCamera::create(hero);
    if (!camera) {
        sg::SGLog("SGFollowCharacter: the hero %s has no body to follow",
                  hero->uniqueName().c_str());
        return nullptr;
    }
    return sg::sgCreate<SGFollowCharacter>([camera, &worldRect](SGFollowCharacter* follow) {
        return follow->initWithTarget(camera, worldRect);
    });
}

SGFollowCharacterCamera* SGFollowCharacter::camera() const
{
    // The cast is unchecked and holds because create passes a SGFollowCharacterCamera as the
    // target; starting the action on another kind of node would break it.
    return static_cast<SGFollowCharacterCamera*>(m_pobFollowedNode);
}

bool SGFollowCharacter::isDone()
{
    // The camera step sets the hero layer's zoom at once; placed only by the next frame's
    // step, the level node would be drawn at the old point under the new zoom for a frame,
    // far from the hero when a first zone record takes its zoom and centre at once.
    if (SGFollow::isDone()) {
        return true;
    }
    // This is the follow action's inherited step, which places the level node, not the camera's
    // step. It must come after the base check, during which the camera moves.
    step(0);
    return false;
}
