#pragma once

// A development overlay: draws the shapes of a level runner's physics world
// over the level, scaled like the level and following the camera's zoom,
// with the hero's own debug drawing. Pad button 8 switches every drawer on
// and off. Add it above the level; destroy it before the runner's world.
#include "engine/scene/SGNode.h"
#include "game/commons/notification.h"
#include "game/commons/pad.h"
#include "level/debug/LVWorldDraw.h"

class LVCameraInfo;

namespace pibo {
class context;
}

namespace quenza {

class QZLevelNode;

class QZWorldDraw : public sg::SGNode,
                    public notification<const LVCameraInfo*>::observer,
                    public pibo::commons::notification::pad::observer
{
public:
    // Null when the runner is null.
    static QZWorldDraw* create(QZLevelNode* levelNode);
    QZWorldDraw();
    ~QZWorldDraw() override;

    virtual QZLevelNode* getLevelNode() { return _levelNode; }
    virtual void setLevelNode(QZLevelNode* levelNode) { _levelNode = levelNode; }
    void draw() override;
    // Points per metre: the level's ratio times the camera's scale.
    void handle(const notification<const LVCameraInfo*>::record& camera) override;
    // Button 8 pressed toggles the drawing of every drawer.
    void handle(pibo::commons::notification::pad::button b, bool pressed) override;

    float drawRatio() const { return _draw.pointsPerMeter(); }
    static bool isDebugDrawEnabled();

private:
    LVWorldDraw _draw;
    QZLevelNode* _levelNode = nullptr;
    pibo::context* _play = nullptr;
};

} // namespace quenza
