/*
 * Draws the Box2D shapes of the runner's world at a scale kept up to date by camera notifications.
 * The constructor joins the camera and pad notifiers and the destructor leaves them. The world and
 * the hero are fetched from the level node at every draw, so the drawer keeps no pointer to
 * either.
 */
#include "app/level/QZWorldDraw.h"

#include <box2d/box2d.h>

#include "app/level/QZLevelNode.h"
#include "engine/base/SGRef.h"
#include "engine/math/mxGLMatrix.h"
#include "game/character/character.h"
#include "game/commons/context.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/loader/LevelLoader.h"

namespace quenza {

namespace {
// Shared by all drawers and outliving them: a new overlay takes up the last state.
bool s_debugDrawEnabled = true;
}

bool QZWorldDraw::isDebugDrawEnabled()
{
    return s_debugDrawEnabled;
}

QZWorldDraw* QZWorldDraw::create(QZLevelNode* levelNode)
{
    if (levelNode == nullptr) {
        return nullptr;
    }
    QZWorldDraw* drawer = sg::sgCreate<QZWorldDraw>();
    if (drawer == nullptr) {
        return nullptr;
    }
    // SetFlags replaces the whole set, so joints, bounding boxes and mass centres stay off.
    drawer->_draw.SetFlags(b2Draw::e_shapeBit);
    drawer->setLevelNode(levelNode);
    return drawer;
}

QZWorldDraw::QZWorldDraw() : _draw(1.0f), _play(pibo::context::instance())
{
    if (_play != nullptr) {
        _play->_notifications._camera.add(this);
    }
    pibo::commons::notification::pad::notifier::instance().insert(this);
}

QZWorldDraw::~QZWorldDraw()
{
    pibo::commons::notification::pad::notifier::instance().erase(this);
    // The stored context is touched only while it is still the current instance; otherwise the
    // pointer may be stale.
    if (_play != nullptr && pibo::context::instance() == _play) {
        _play->_notifications._camera.remove(this);
    }
}

void QZWorldDraw::handle(const notification<const LVCameraInfo*>::record& camera)
{
    float ratio = LevelLoader::meterRatio();
    // Without camera info the plain level ratio applies. With a ratio of 32, say, a scale of 0.5
    // gives 16.
    if (const LVCameraInfo* info = std::get<0>(camera)) {
        ratio *= info->getScale();
    }
    _draw.setPointsPerMeter(ratio);
}

void QZWorldDraw::handle(pibo::commons::notification::pad::button b, bool pressed)
{
    // Reacting to the release as well would switch the drawing straight back.
    if (b == pibo::commons::notification::pad::debug && pressed) {
        s_debugDrawEnabled = !s_debugDrawEnabled;
    }
}

void QZWorldDraw::draw()
{
    if (!s_debugDrawEnabled || _levelNode == nullptr || _levelNode->getWorld() == nullptr) {
        return;
    }
    mxGLPushMatrix();
    _draw.drawWorld(_levelNode->getWorld());
    if (pibo::sprites::character* hero = _levelNode->getCharacter()) {
        hero->drawDebug(&_draw);
    }
    mxGLPopMatrix();
}

} // namespace quenza
