#pragma once

// Effects on a node's tiled grid: shaking and shattering tile corners, a shuffle, four
// directional fades, switching tiles off in random order, tile waves and jumps, and sliding
// rows or columns apart. Random numbers come from the C library's generator.
#include "engine/actions/SGActionGrid.h"

namespace sg {

class SGShakyTiles3D : public SGTiledGrid3DAction
{
public:
    static SGShakyTiles3D* create(float duration, const SGSize& gridSize, int range, bool shakeZ);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const SGSize& gridSize, int range, bool shakeZ);
    SGObject* copyWithZone(SGZone* zone) override;
    // New offsets every update; a range of 0 moves nothing.
    void update(float time) override;

protected:
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

class SGShatteredTiles3D : public SGTiledGrid3DAction
{
public:
    static SGShatteredTiles3D* create(float duration, const SGSize& gridSize, int range,
                                      bool shatterZ);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const SGSize& gridSize, int range, bool shatterZ);
    SGObject* copyWithZone(SGZone* zone) override;
    // Shatters once, at the first update.
    void update(float time) override;

protected:
    int m_nRandrange = 0;
    bool m_bOnce = false;
    bool m_bShatterZ = false;
};

// Where a shuffled tile is (in cells) and how far it travels.
struct sgTile
{
    SGPoint position;
    SGSize delta;
};

class SGShuffleTiles : public SGTiledGrid3DAction
{
public:
    ~SGShuffleTiles() override;
    static SGShuffleTiles* create(float duration, const SGSize& gridSize, unsigned int seed);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const SGSize& gridSize, unsigned int seed);
    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

    // Exchanges entries from the last down, n draws in all.
    static void shuffle(unsigned int* array, unsigned int count);
    unsigned int getTilesCount() const { return m_nTilesCount; }
    const unsigned int* getTilesOrder() const { return m_pTilesOrder; }

protected:
    SGSize getDelta(const SGSize& pos);
    void placeTile(const SGPoint& pos, sgTile* tile);

    unsigned int m_nSeed = 0;
    unsigned int m_nTilesCount = 0;
    unsigned int* m_pTilesOrder = nullptr;
    sgTile* m_pTiles = nullptr;
};

// Shrinks tiles away from the bottom-left towards the top-right.
class SGFadeOutTRTiles : public SGTiledGrid3DAction
{
public:
    static SGFadeOutTRTiles* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

    // 0 switches the tile off, 1 or more shows it whole, in between shrinks it.
    virtual float testFunc(const SGSize& pos, float time);
    virtual void transformTile(const SGPoint& pos, float distance);
    void turnOnTile(const SGPoint& pos);
    void turnOffTile(const SGPoint& pos);
};

class SGFadeOutBLTiles : public SGFadeOutTRTiles
{
public:
    static SGFadeOutBLTiles* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    float testFunc(const SGSize& pos, float time) override;
};

class SGFadeOutUpTiles : public SGFadeOutTRTiles
{
public:
    static SGFadeOutUpTiles* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    float testFunc(const SGSize& pos, float time) override;
    void transformTile(const SGPoint& pos, float distance) override;
};

class SGFadeOutDownTiles : public SGFadeOutUpTiles
{
public:
    static SGFadeOutDownTiles* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    float testFunc(const SGSize& pos, float time) override;
};

class SGTurnOffTiles : public SGTiledGrid3DAction
{
public:
    ~SGTurnOffTiles() override;
    // Seed 0: every run switches the tiles off in the same order.
    static SGTurnOffTiles* create(float duration, const SGSize& gridSize);
    static SGTurnOffTiles* create(float duration, const SGSize& gridSize, unsigned int seed);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const SGSize& gridSize, unsigned int seed);
    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

    void turnOnTile(const SGPoint& pos);
    void turnOffTile(const SGPoint& pos);
    unsigned int getTilesCount() const { return m_nTilesCount; }
    const unsigned int* getTilesOrder() const { return m_pTilesOrder; }

protected:
    unsigned int m_nSeed = 0;
    unsigned int m_nTilesCount = 0;
    unsigned int* m_pTilesOrder = nullptr;
};

class SGWavesTiles3D : public SGTiledGrid3DAction
{
public:
    static SGWavesTiles3D* create(float duration, const SGSize& gridSize, unsigned int waves,
                                  float amplitude);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                                  float amplitude);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

class SGJumpTiles3D : public SGTiledGrid3DAction
{
public:
    static SGJumpTiles3D* create(float duration, const SGSize& gridSize, unsigned int jumps,
                                 float amplitude);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, unsigned int jumps,
                          float amplitude);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    unsigned int m_nJumps = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

// Even rows slide left, odd rows right, by the window width in pixels.
class SGSplitRows : public SGTiledGrid3DAction
{
public:
    static SGSplitRows* create(float duration, unsigned int rows);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, unsigned int rows);
    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    unsigned int m_nRows = 0;
    SGSize m_winSize;
};

// Even columns slide down, odd columns up, by the window height in pixels.
class SGSplitCols : public SGTiledGrid3DAction
{
public:
    static SGSplitCols* create(float duration, unsigned int cols);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, unsigned int cols);
    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;

protected:
    unsigned int m_nCols = 0;
    SGSize m_winSize;
};

} // namespace sg
