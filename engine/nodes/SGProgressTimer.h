#pragma once

// Shows part of a sprite by a percentage: a pie slice sweeping round a centre point (radial)
// or a rectangle growing from a point (bar). Builds its own vertex list from the sprite's quad
// and draws it with the sprite's texture and blend function; the sprite is not a child.
#include "engine/actions/SGActionProgress.h"
#include "engine/base/SGTypes.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

class SGSprite;

enum {
    kSGProgressTimerTypeRadial = 0,
    kSGProgressTimerTypeBar = 1,
};

class SGProgressTimer : public SGNodeRGBA, public SGProgressTarget
{
public:
    SGProgressTimer();
    ~SGProgressTimer() override;

    // Autoreleased; null when the sprite is null.
    static SGProgressTimer* create(SGSprite* sprite);
    bool initWithSprite(SGSprite* sprite);

    int getType() const { return m_eType; }
    // A change drops the geometry until the next change of percentage.
    void setType(int type);
    float getPercentage() override { return m_fPercentage; }
    // Compared before clamping to 0..100; a change rebuilds the geometry.
    void setPercentage(float percentage) override;
    SGSprite* getSprite() const { return m_pSprite; }
    void setSprite(SGSprite* sprite);
    bool isReverseDirection() const { return m_bReverseDirection; }
    void setReverseProgress(bool reverse);

    // In the sprite's unit square; clamped to it. No rebuild.
    virtual SGPoint getMidpoint() { return m_tMidpoint; }
    virtual void setMidpoint(const SGPoint& midpoint);
    // Unclamped. No rebuild.
    virtual SGPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(const SGPoint& rate) { m_tBarChangeRate = rate; }

    void setAnchorPoint(const SGPoint& anchorPoint) override;
    // Colour and opacity are the sprite's.
    void setColor(const sgColor3B& color) override;
    const sgColor3B& getColor() override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() override;

    void draw() override;

    int getVertexCount() const { return m_nVertexDataCount; }
    const sgV2F_C4B_T2F* getVertexData() const { return m_pVertexData; }

protected:
    SGPoint textureCoordFromAlphaPoint(SGPoint alpha);
    SGPoint vertexFromAlphaPoint(SGPoint alpha);
    void writeVertex(int index, const SGPoint& alpha);
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    void freeVertexData();
    void allocVertexData(int count);

    int m_eType = kSGProgressTimerTypeRadial;
    float m_fPercentage = 0.0f;
    SGSprite* m_pSprite = nullptr;
    int m_nVertexDataCount = 0;
    sgV2F_C4B_T2F* m_pVertexData = nullptr;
    SGPoint m_tMidpoint;
    SGPoint m_tBarChangeRate;
    bool m_bReverseDirection = false;
};

} // namespace sg
