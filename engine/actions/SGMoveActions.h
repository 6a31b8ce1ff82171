#pragma once

#include "engine/actions/SGAction.h"
#include "engine/base/SGGeometry.h"

namespace sg {

// A cubic Bézier path, every point relative to the start of the move.
struct sgBezierConfig
{
    SGPoint endPosition;
    SGPoint controlPoint_1;
    SGPoint controlPoint_2;
};

// Position changes. They are stackable: each frame they keep whatever change someone else
// made to the node's position since their last frame, so moves running together add up.

// Moves the node by a delta over the duration.
class SGMoveBy : public SGActionInterval
{
public:
    static SGMoveBy* create(float duration, const SGPoint& deltaPosition);
    bool initWithDuration(float duration, const SGPoint& deltaPosition);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    SGPoint m_positionDelta;
    SGPoint m_startPosition;
    SGPoint m_previousPosition;
};

// Moves the node to a position; the delta is taken anew at every start.
class SGMoveTo : public SGMoveBy
{
public:
    static SGMoveTo* create(float duration, const SGPoint& position);
    bool initWithDuration(float duration, const SGPoint& position);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;

protected:
    SGPoint m_endPosition;
};

// Moves the node by a delta in a number of parabolic hops of the given height.
class SGJumpBy : public SGActionInterval
{
public:
    static SGJumpBy* create(float duration, const SGPoint& position, float height,
                            unsigned int jumps);
    bool initWithDuration(float duration, const SGPoint& position, float height,
                          unsigned int jumps);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    SGPoint m_startPosition;
    SGPoint m_delta;
    float m_height = 0.0f;
    unsigned int m_nJumps = 0;
    SGPoint m_previousPosition;
};

// Jumps to a position; the delta is taken anew at every start.
class SGJumpTo : public SGJumpBy
{
public:
    static SGJumpTo* create(float duration, const SGPoint& position, float height,
                            unsigned int jumps);
    bool initWithDuration(float duration, const SGPoint& position, float height,
                          unsigned int jumps);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;

protected:
    SGPoint m_endPosition;
};

// Moves the node along a cubic Bézier curve relative to its start.
class SGBezierBy : public SGActionInterval
{
public:
    static SGBezierBy* create(float duration, const sgBezierConfig& config);
    bool initWithDuration(float duration, const sgBezierConfig& config);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    sgBezierConfig m_sConfig;
    SGPoint m_startPosition;
    SGPoint m_previousPosition;
};

// Moves the node along a cubic Bézier curve given in absolute positions.
class SGBezierTo : public SGBezierBy
{
public:
    static SGBezierTo* create(float duration, const sgBezierConfig& config);
    bool initWithDuration(float duration, const sgBezierConfig& config);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;

protected:
    sgBezierConfig m_toConfig;
};

} // namespace sg
