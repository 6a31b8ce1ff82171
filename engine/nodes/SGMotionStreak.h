#pragma once

// A textured ribbon trailing behind a moving head point and fading out over a fixed time.
// The owner moves the head with setPosition every frame; the points are kept in the parent's
// space (the node itself stays at the origin) and age in the streak's own scheduled update.
#include <cstdint>

#include "engine/base/SGTypes.h"
#include "engine/textures/SGTextureProtocol.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

class SGTexture2D;

class SGMotionStreak : public SGNodeRGBA, public SGTextureProtocol
{
public:
    SGMotionStreak();
    ~SGMotionStreak() override;

    // fade in seconds; minSeg -1 means stroke / 5. Autoreleased.
    static SGMotionStreak* create(float fade, float minSeg, float stroke, const sgColor3B& color,
                                  const char* path);
    static SGMotionStreak* create(float fade, float minSeg, float stroke, const sgColor3B& color,
                                  SGTexture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const sgColor3B& color,
                      const char* path);
    bool initWithFade(float fade, float minSeg, float stroke, const sgColor3B& color,
                      SGTexture2D* texture);

    // Moves the head, not the node.
    void setPosition(const SGPoint& position) override;
    using SGNode::setPosition;

    // Recolours the existing points, keeping their alphas.
    void tintWithColor(const sgColor3B& color);
    // Forgets every point.
    void reset();

    void update(float dt) override;
    void draw() override;

    // A streak has no overall opacity.
    std::uint8_t getOpacity() override { return 0; }
    void setOpacity(std::uint8_t opacity) override { (void)opacity; }
    void setOpacityModifyRGB(bool value) override { (void)value; }
    bool isOpacityModifyRGB() override { return false; }

    SGTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(SGTexture2D* texture) override;
    void setBlendFunc(sgBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    sgBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    bool isFastMode() const { return m_bFastMode; }
    void setFastMode(bool fastMode) { m_bFastMode = fastMode; }
    bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }

    unsigned int getMaxPoints() const { return m_uMaxPoints; }
    unsigned int getPointCount() const { return m_uNuPoints; }
    float getMinSeg() const { return m_fMinSeg; }
    const SGPoint* getPointPositions() const { return m_pPointVertexes; }
    const float* getPointLives() const { return m_pPointState; }
    const sgVertex2F* getVertices() const { return m_pVertices; }
    const std::uint8_t* getColorPointer() const { return m_pColorPointer; }
    const sgTex2F* getTexCoords() const { return m_pTexCoords; }

protected:
    bool m_bFastMode = false;
    bool m_bStartingPositionInitialized = false;
    SGTexture2D* m_pTexture = nullptr;
    sgBlendFunc m_tBlendFunc = {0x0302, 0x0303};
    SGPoint m_tPositionR;
    float m_fStroke = 0.0f;
    float m_fFadeDelta = 0.0f;
    float m_fMinSeg = 0.0f;
    unsigned int m_uMaxPoints = 0;
    unsigned int m_uNuPoints = 0;
    unsigned int m_uPreviousNuPoints = 0;
    SGPoint* m_pPointVertexes = nullptr;
    float* m_pPointState = nullptr;
    sgVertex2F* m_pVertices = nullptr;
    std::uint8_t* m_pColorPointer = nullptr;
    sgTex2F* m_pTexCoords = nullptr;
};

} // namespace sg
