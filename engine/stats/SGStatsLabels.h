#pragma once

// The engine's frame statistics: three atlas labels in the visible corner, bottom up the frame
// rate, the seconds the last frame took and the draw calls of the scene, drawn from the
// director's digits image.
#include "engine/scene/SGStatsDisplay.h"

namespace sg {

class SGLabelAtlas;

class SGStatsLabels : public SGStatsDisplay
{
public:
    // For SGDirector::setStatsFactory.
    static SGStatsDisplay* create();

    ~SGStatsLabels() override;

    // Drops the labels it had (and their texture), then builds them again scaled to the design
    // height of 320 points.
    void rebuild(SGDirector* director) override;
    // Refreshes the texts once more than half a second has gone by since the last refresh.
    void show(SGDirector* director, float deltaTime, float secondsPerFrame) override;
    void clear() override;

    // Null until built.
    SGLabelAtlas* getFPSLabel() const { return m_pFPSLabel; }
    SGLabelAtlas* getSPFLabel() const { return m_pSPFLabel; }
    SGLabelAtlas* getDrawsLabel() const { return m_pDrawsLabel; }

private:
    SGLabelAtlas* m_pFPSLabel = nullptr;
    SGLabelAtlas* m_pSPFLabel = nullptr;
    SGLabelAtlas* m_pDrawsLabel = nullptr;
    unsigned int m_uFrames = 0;
    float m_fAccumDt = 0.0f;
    float m_fFrameRate = 0.0f;
    // Scratch text of the labels.
    char m_pszFPS[10] = {};
};

} // namespace sg
