/*
 * Declares an emitter with two storage modes: standalone it owns quad and index arrays with
 * matching GL objects, and joining a batch node gives those up in favour of the node's atlas.
 */
#pragma once

#include <cstdint>

#include "engine/particles/SGParticleSystem.h"

namespace sg {

class SGSpriteFrame;

// Emitter that draws every live particle as one textured square, all with a single
// indexed draw call from a vertex buffer refilled once per update.
class SGParticleSystemQuad : public SGParticleSystem
{
public:
    SGParticleSystemQuad();
    ~SGParticleSystemQuad() override;

    static SGParticleSystemQuad* create();
    static SGParticleSystemQuad* create(const char* plistFile);
    static SGParticleSystemQuad* createWithTotalParticles(unsigned int count);

    bool initWithTotalParticles(unsigned int count) override;
    bool allocMemory();
    void initIndices();
    void setupVBOandVAO();
    void initTexCoordsWithRect(const SGRect& pointRect);
    void setTextureWithRect(SGTexture2D* texture, const SGRect& rect);
    void setTexture(SGTexture2D* texture) override;
    void setDisplayFrame(SGSpriteFrame* frame);
    void updateQuadWithParticle(sgParticle* particle, const SGPoint& newPosition) override;
    void postStep() override;
    void draw() override;
    void setTotalParticles(unsigned int count) override;
    void setBatchNode(SGParticleBatchNode* batchNode) override;
    void listenBackToForeground(SGObject* object);

    // Null while the emitter draws through a batch node. setTotalParticles may move the array, so
    // the pointer should not be kept across that call.
    sgV3F_C4B_T2F_Quad* getQuads() { return m_pQuads; }
    std::uint16_t* getIndices() { return m_pIndices; }

private:
    void releaseGLObjects();

    // Both arrays come from the malloc family because setTotalParticles resizes them with realloc;
    // release them with std::free, not delete.
    sgV3F_C4B_T2F_Quad* m_pQuads = nullptr;
    std::uint16_t* m_pIndices = nullptr;
    unsigned int m_uVAOname = 0;
    // The first name is the vertex buffer, the second the index buffer; 0 means not created.
    unsigned int m_pBuffersVBO[2] = {0, 0};
};

} // namespace sg
