#pragma once

// Many textured quads of one texture, kept in a client array sized to a capacity and mirrored
// in a GL vertex buffer, with a fixed index buffer of two triangles per quad. Any leading run
// of the quads draws with one GL call. The owner sets program, blend pair and colours; callers
// keep every index within the quads in use and grow the capacity first. Main thread only.
#include <cstdint>

#include "engine/base/SGObject.h"
#include "engine/base/SGTypes.h"
#include "engine/scene/SGFrameChange.h"

namespace sg {

class SGTexture2D;

class SGTextureAtlas : public SGObject
{
public:
    SGTextureAtlas();
    ~SGTextureAtlas() override;

    // Autoreleased; null when the texture cannot be had or the arrays cannot be allocated.
    static SGTextureAtlas* create(const char* file, unsigned int capacity);
    static SGTextureAtlas* createWithTexture(SGTexture2D* texture, unsigned int capacity);

    bool initWithFile(const char* file, unsigned int capacity);
    bool initWithTexture(SGTexture2D* texture, unsigned int capacity);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual SGTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(SGTexture2D* texture);
    // Marks the atlas for upload: whoever takes the array is presumed to change it.
    virtual sgV3F_C4B_T2F_Quad* getQuads()
    {
        m_bDirty = true;
        return m_pQuads;
    }
    // For reading: does not mark the atlas for upload.
    const sgV3F_C4B_T2F_Quad* peekQuads() const { return m_pQuads; }
    // Replaces the array pointer only.
    virtual void setQuads(sgV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    // Inline: a batch writes each moved sprite's quad every frame.
    void updateQuad(const sgV3F_C4B_T2F_Quad* quad, unsigned int index)
    {
        sgMarkFrameChanged();
        m_uTotalQuads = index + 1 > m_uTotalQuads ? index + 1 : m_uTotalQuads;
        m_pQuads[index] = *quad;
        m_bDirty = true;
    }
    void insertQuad(const sgV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuads(const sgV3F_C4B_T2F_Quad* quads, unsigned int index, unsigned int amount);
    void insertQuadFromIndex(unsigned int fromIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    void removeQuadsAtIndex(unsigned int index, unsigned int amount);
    void removeAllQuads() { m_uTotalQuads = 0; }
    // Keeps the leading quads that fit; false (and an empty atlas) when memory runs out.
    bool resizeCapacity(unsigned int newCapacity);
    void increaseTotalQuadsWith(unsigned int amount) { m_uTotalQuads += amount; }
    void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    // Moves the quads from index to the end so that they start at newIndex; not marked dirty.
    void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    // Not marked dirty.
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    void drawQuads();
    // Whether every quad drawn by drawQuads has full alpha at all its corners.
    bool quadsOpaque() const;
    void drawNumberOfQuads(unsigned int n);
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    // Re-specifies both buffers from the arrays at the current capacity.
    void mapBuffers();
    // Builds the GL objects again for a new context.
    void listenBackToForeground(SGObject* object);

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    const std::uint32_t* getIndices() const { return m_pIndices; }

    // "<SGTextureAtlas | totalQuads = %u>", autoreleased.
    const char* description();

private:
    void setupIndices();
    void setupVBOandVAO();

    // 32-bit: the batch path draws far more than the 16,384 quads 16 bits can address.
    std::uint32_t* m_pIndices = nullptr;
    unsigned int m_uVAOname = 0;
    unsigned int m_pBuffersVBO[2] = {0, 0};
    bool m_bDirty = false;
    unsigned int m_uTotalQuads = 0;
    unsigned int m_uCapacity = 0;
    SGTexture2D* m_pTexture = nullptr;
    sgV3F_C4B_T2F_Quad* m_pQuads = nullptr;
};

} // namespace sg
