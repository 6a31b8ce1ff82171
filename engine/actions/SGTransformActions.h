#pragma once

#include "engine/actions/SGAction.h"

namespace sg {

// Rotation, skew and scale changes; angles in degrees.

// Rotates the node to an angle by the shorter way round (at most 180 degrees).
class SGRotateTo : public SGActionInterval
{
public:
    // One angle for both axes.
    static SGRotateTo* create(float duration, float deltaAngle);
    static SGRotateTo* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngle);
    virtual bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    float m_fDstAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fDiffAngleX = 0.0f;
    float m_fDstAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
    float m_fDiffAngleY = 0.0f;
};

// Rotates the node by an angle.
class SGRotateBy : public SGActionInterval
{
public:
    static SGRotateBy* create(float duration, float deltaAngle);
    static SGRotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

protected:
    float m_fAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

// Skews the node to the given angles by the shorter way round.
class SGSkewTo : public SGActionInterval
{
public:
    static SGSkewTo* create(float duration, float sx, float sy);
    virtual bool initWithDuration(float duration, float sx, float sy);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    // The requested values (the relative amounts for a skew-by).
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Skews the node by the given angles.
class SGSkewBy : public SGSkewTo
{
public:
    static SGSkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
    bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY) override;

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    SGActionInterval* reverse() override;
};

// Scales the node to the given factors.
class SGScaleTo : public SGActionInterval
{
public:
    static SGScaleTo* create(float duration, float s);
    static SGScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    float m_fStartScaleX = 0.0f;
    float m_fStartScaleY = 0.0f;
    float m_fEndScaleX = 0.0f;
    float m_fEndScaleY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Multiplies the node's scale by the given factors; the end scales hold the factors.
class SGScaleBy : public SGScaleTo
{
public:
    static SGScaleBy* create(float duration, float s);
    static SGScaleBy* create(float duration, float sx, float sy);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    SGActionInterval* reverse() override;
};

} // namespace sg
