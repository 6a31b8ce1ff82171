/*
 * Turns each particle of an emitter into a coloured, textured quad and gets those quads to GL. A
 * standalone emitter fills its own arrays in updateQuadWithParticle, uploads them in postStep and
 * renders them in draw. Under a batch node the same update writes into the emitter's block of the
 * node's atlas, and setBatchNode moves the storage between the two modes. Texture coordinates are
 * written separately from positions and colours, so they stay put from one update to the next.
 * Array sizes, index numbering and GL buffer sizes follow m_uTotalParticles, which must be set
 * before they are built.
 */
#include "engine/particles/SGParticleSystemQuad.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/particles/SGParticleBatchNode.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureAtlas.h"

namespace sg {

namespace {

// Six 16-bit indices per slot: beyond this the numbering would wrap.
const unsigned int kMaxQuadParticles = 16384;

// Only the low 8 bits survive, so values out of range wrap instead of clamping: 300 gives 44, and
// -1.5 truncates to -1 and gives 255.
std::uint8_t colorByte(float v)
{
    // Truncate toward zero and keep the low 8 bits; what no integer holds (not a
    // number, or beyond 64 bits) gives 0 rather than an undefined conversion.
    if (!(v > -9.2e18f && v < 9.2e18f))
        return 0;
    return std::uint8_t(std::int64_t(v) & 0xFF);
}

} // namespace

SGParticleSystemQuad::SGParticleSystemQuad() = default;

SGParticleSystemQuad::~SGParticleSystemQuad()
{
    // Joining a batch node has already given up the arrays and GL objects in setBatchNode, so only
    // a standalone emitter has them to release here.
    if (m_pBatchNode == nullptr) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        releaseGLObjects();
    }
}

SGParticleSystemQuad* SGParticleSystemQuad::create()
{
    return sgCreate<SGParticleSystemQuad>([](SGParticleSystemQuad* s) { return s->init(); });
}

SGParticleSystemQuad* SGParticleSystemQuad::create(const char* plistFile)
{
    return sgCreate<SGParticleSystemQuad>(
        [plistFile](SGParticleSystemQuad* s) { return s->initWithFile(plistFile); });
}

SGParticleSystemQuad* SGParticleSystemQuad::createWithTotalParticles(unsigned int count)
{
    return sgCreate<SGParticleSystemQuad>(
        [count](SGParticleSystemQuad* s) { return s->initWithTotalParticles(count); });
}

bool SGParticleSystemQuad::initWithTotalParticles(unsigned int count)
{
    // At the limit, slot 16383 uses vertices 65532 to 65535, the last numbers a 16-bit index can
    // hold.
    if (count > kMaxQuadParticles) {
        return false;
    }
    // The base class goes first because the steps below size their work by m_uTotalParticles; the
    // arrays must then exist and be numbered before setupVBOandVAO uploads them.
    if (!SGParticleSystem::initWithTotalParticles(count)) {
        return false;
    }
    if (!allocMemory()) {
        return false;
    }
    initIndices();
    setupVBOandVAO();
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    return true;
}

// Replaces both arrays with zeroed ones for m_uTotalParticles slots. On failure both pointers end
// up null, never just one, and the other methods test for that.
bool SGParticleSystemQuad::allocMemory()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    // calloc may return null for a zero size, which would look like a failed allocation, so an
    // emitter with no particles still gets one slot.
    const size_t n = m_uTotalParticles == 0 ? 1 : m_uTotalParticles;
    m_pQuads = static_cast<sgV3F_C4B_T2F_Quad*>(std::calloc(n, sizeof(sgV3F_C4B_T2F_Quad)));
    m_pIndices = static_cast<std::uint16_t*>(std::calloc(n * 6, sizeof(std::uint16_t)));
    if (m_pQuads == nullptr || m_pIndices == nullptr) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        return false;
    }
    return true;
}

// Slot i owns vertices 4i to 4i+3. Slot 1 gets indices 4, 5, 6 and 7, 6, 5: two triangles sharing
// the edge between its second and third vertices.
void SGParticleSystemQuad::initIndices()
{
    if (m_pIndices == nullptr) {
        return;
    }
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        const std::uint16_t first = std::uint16_t(i * 4);
        std::uint16_t* six = m_pIndices + i * 6;
        six[0] = first;
        six[1] = std::uint16_t(first + 1);
        six[2] = std::uint16_t(first + 2);
        six[3] = std::uint16_t(first + 3);
        six[4] = std::uint16_t(first + 2);
        six[5] = std::uint16_t(first + 1);
    }
}

// Can be called repeatedly: the names are zeroed after deletion, so a second call deletes nothing,
// and draw and postStep see zero and return early.
void SGParticleSystemQuad::releaseGLObjects()
{
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    if (m_uVAOname != 0) {
        glDeleteVertexArraysAPPLE(1, &m_uVAOname);
    }
    m_uVAOname = 0;
    sgGLBindVAO(0);
}

// Rebuilds the vertex array object and both buffers from the CPU arrays, dropping the previous
// ones first so that repeated calls do not leak GL names.
void SGParticleSystemQuad::setupVBOandVAO()
{
    releaseGLObjects();
    glGenVertexArraysAPPLE(1, &m_uVAOname);
    sgGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    // Each glVertexAttribPointer call below records the array buffer bound at that moment, so the
    // vertex buffer has to be bound before them.
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(sgV3F_C4B_T2F_Quad) * m_uTotalParticles),
                 m_pQuads, GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(sgV3F_C4B_T2F);
    glEnableVertexAttribArray(kSGVertexAttrib_Position);
    // Two components are read although the vertices member is 3D; GL supplies 0 for z.
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kSGVertexAttrib_Color);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kSGVertexAttrib_TexCoords);
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV3F_C4B_T2F, texCoords)));

    // The element buffer binding is part of the vertex array object, so binding it here lets draw
    // work with the VAO alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(std::uint16_t) * 6 * m_uTotalParticles),
                 m_pIndices, GL_STATIC_DRAW);

    // The VAO must be unbound first; clearing the element buffer binding while it was still bound
    // would remove the index buffer from it.
    sgGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Converts a rectangle in points to texture coordinates and writes them to each slot, live or not.
// With a content scale of 2 and a texture 256 pixels wide, x 32 and width 64 become pixels 64 and
// 128, so left is 0.25 and right 0.75.
void SGParticleSystemQuad::initTexCoordsWithRect(const SGRect& pointRect)
{
    const float scale = SGDirector::sharedDirector()->getContentScaleFactor();
    const SGRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale,
                      pointRect.size.width * scale, pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture != nullptr) {
        wide = float(m_pTexture->getPixelsWide());
        high = float(m_pTexture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    // Batched emitters keep their quads in their block of the batch node's atlas.
    sgV3F_C4B_T2F_Quad* quads = m_pQuads;
    if (m_pBatchNode != nullptr) {
        SGTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        // A block reaching past the atlas would overwrite memory beyond its quads, so nothing is
        // written at all.
        if (m_uAtlasIndex + m_uTotalParticles > atlas->getCapacity()) {
            return;
        }
        quads = atlas->getQuads() + m_uAtlasIndex;
    }
    if (quads == nullptr) {
        return;
    }
    // updateQuadWithParticle never touches texCoords, so this loop is what gives later particles
    // in these slots their image.
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        sgV3F_C4B_T2F_Quad& q = quads[i];
        q.tl.texCoords = {left, top};
        q.bl.texCoords = {left, bottom};
        q.tr.texCoords = {right, top};
        q.br.texCoords = {right, bottom};
    }
}

void SGParticleSystemQuad::setTextureWithRect(SGTexture2D* texture, const SGRect& rect)
{
    // Textures are compared by GL name. A null texture while one is already set keeps the current
    // one and only changes the rectangle.
    if (m_pTexture == nullptr ||
        (texture != nullptr && texture->getName() != m_pTexture->getName())) {
        // The call is qualified because the override of setTexture leads back to this method and
        // would recurse.
        SGParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

// Uses the whole texture, its rectangle given in points as initTexCoordsWithRect expects. Null is
// ignored, leaving the current texture in place.
void SGParticleSystemQuad::setTexture(SGTexture2D* texture)
{
    if (texture == nullptr) {
        return;
    }
    const SGSize size = texture->getContentSize();
    setTextureWithRect(texture, SGRect(0, 0, size.width, size.height));
}

void SGParticleSystemQuad::setDisplayFrame(SGSpriteFrame* frame)
{
    if (frame == nullptr || frame->getTexture() == nullptr) {
        return;
    }
    // When the frame shares the current GL texture nothing changes, and texture coordinates set
    // earlier are kept.
    if (m_pTexture == nullptr || frame->getTexture()->getName() != m_pTexture->getName()) {
        setTexture(frame->getTexture());
    }
}

// Writes the colours and corner positions of one particle's quad, centred on newPosition. It
// changes memory only; a standalone emitter's quads reach GL in postStep.
void SGParticleSystemQuad::updateQuadWithParticle(sgParticle* particle, const SGPoint& newPosition)
{
    sgV3F_C4B_T2F_Quad* target = nullptr;
    if (m_pBatchNode != nullptr) {
        // The particle's own slot in the emitter's block of the batch node's atlas.
        SGTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        const unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        if (index >= atlas->getCapacity()) {
            return;
        }
        target = atlas->getQuads() + index;
    } else {
        if (m_pQuads == nullptr || m_uParticleIdx >= m_uTotalParticles) {
            return;
        }
        // A standalone emitter fills the slot at the base class's running index, the same counter
        // draw later uses as its number of quads.
        target = m_pQuads + m_uParticleIdx;
    }
    sgV3F_C4B_T2F_Quad& quad = *target;
    const sgColor4F& c = particle->color;
    sgColor4B color;
    // Premultiplies the colour by alpha when the flag is set: red 1 with alpha 0.5 gives a red
    // byte of 127 rather than 255, and the alpha byte is 127 either way.
    if (m_bOpacityModifyRGB) {
        color = {colorByte(c.r * c.a * 255), colorByte(c.g * c.a * 255), colorByte(c.b * c.a * 255),
                 colorByte(c.a * 255)};
    } else {
        color = {colorByte(c.r * 255), colorByte(c.g * 255), colorByte(c.b * 255),
                 colorByte(c.a * 255)};
    }
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;

    const float h = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    // Unrotated particles skip the trigonometry: size 10 at (100, 50) spans x 95 to 105 and y 45
    // to 55.
    if (particle->rotation == 0) {
        quad.bl.vertices.x = x - h;
        quad.bl.vertices.y = y - h;
        quad.br.vertices.x = x + h;
        quad.br.vertices.y = y - h;
        quad.tl.vertices.x = x - h;
        quad.tl.vertices.y = y + h;
        quad.tr.vertices.x = x + h;
        quad.tr.vertices.y = y + h;
        return;
    }
    // Degrees become radians with the sign reversed, so a positive rotation turns clockwise with y
    // pointing up: at 90 the top left corner (-h, h) lands at (h, h).
    const float r = -particle->rotation * 0.017453292f;
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    auto place = [&](sgV3F_C4B_T2F& corner, float cx, float cy) {
        corner.vertices.x = cx * cr - cy * sr + x;
        corner.vertices.y = cx * sr + cy * cr + y;
    };
    place(quad.bl, -h, -h);
    place(quad.br, h, -h);
    place(quad.tr, h, h);
    place(quad.tl, -h, h);
}

// Copies all m_uTotalParticles slots into the existing buffer storage, not just the live ones. An
// emitter without its own quads or vertex buffer has nothing to upload.
void SGParticleSystemQuad::postStep()
{
    if (m_pQuads == nullptr || m_pBuffersVBO[0] == 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(sgV3F_C4B_T2F_Quad) * m_uTotalParticles),
                    m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SGParticleSystemQuad::draw()
{
    SGGLProgram* program = getShaderProgram();
    if (m_pTexture == nullptr || program == nullptr || m_uVAOname == 0) {
        return;
    }
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    sgGLBindTexture2D(m_pTexture->getName());
    sgGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    sgGLBindVAO(m_uVAOname);
    // Six indices per quad, taken from the start of the index buffer: the null pointer is an
    // offset of 0 into the buffer recorded in the VAO.
    glDrawElements(GL_TRIANGLES, GLsizei(m_uParticleIdx * 6), GL_UNSIGNED_SHORT, nullptr);
    sgGLBindVAO(0);
    ++g_drawCount;
}

// Growing past the allocation clears the particles and enlarges the storage; any other count only
// moves the limit. Both paths end in resetSystem, while a refused count or failed allocation
// returns before it.
void SGParticleSystemQuad::setTotalParticles(unsigned int count)
{
    if (count > m_uAllocatedParticles) {
        if (count > kMaxQuadParticles) {
            return;
        }
        auto* particles = static_cast<sgParticle*>(
            std::realloc(static_cast<void*>(m_pParticles), sizeof(sgParticle) * count));
        if (particles == nullptr) {
            return;
        }
        // Each member is updated right after its realloc, because the old block may already be
        // gone. The counts wait until all have succeeded, so a failure part way leaves larger
        // blocks behind the old, still valid counts.
        m_pParticles = particles;
        const bool batched = m_pBatchNode != nullptr;
        if (!batched) {
            auto* quads = static_cast<sgV3F_C4B_T2F_Quad*>(
                std::realloc(m_pQuads, sizeof(sgV3F_C4B_T2F_Quad) * count));
            if (quads == nullptr) {
                return;
            }
            m_pQuads = quads;
            auto* indices = static_cast<std::uint16_t*>(
                std::realloc(m_pIndices, sizeof(std::uint16_t) * 6 * count));
            if (indices == nullptr) {
                return;
            }
            m_pIndices = indices;
            std::memset(m_pQuads, 0, sizeof(sgV3F_C4B_T2F_Quad) * count);
            std::memset(m_pIndices, 0, sizeof(std::uint16_t) * 6 * count);
        }
        std::memset(static_cast<void*>(m_pParticles), 0, sizeof(sgParticle) * count);
        // Set before the rebuild below, since initIndices and setupVBOandVAO both read
        // m_uTotalParticles.
        m_uAllocatedParticles = m_uTotalParticles = count;
        if (batched) {
            for (unsigned int i = 0; i < count; ++i) {
                // Clearing the records wiped their atlas slots, so each gets its own again; left
                // at zero, all would write to the first quad of the block.
                m_pParticles[i].atlasIndex = i;
            }
        } else {
            initIndices();
            setupVBOandVAO();
        }
        // The records were cleared, so no particle is alive any more.
        m_uParticleCount = 0;
    } else {
        // The memory is kept. Going from 500 to 200 with 350 alive leaves a particle count of 200.
        m_uTotalParticles = count;
        if (m_uParticleCount > count) {
            m_uParticleCount = count;
        }
    }
    resetSystem();
}

// Moves the emitter between its own storage and a batch node's atlas. Going directly from one node
// to another only runs the base class part, as there are no own arrays to create or hand over.
void SGParticleSystemQuad::setBatchNode(SGParticleBatchNode* batchNode)
{
    SGParticleBatchNode* old = m_pBatchNode;
    if (old == batchNode) {
        return;
    }
    // Runs before the coordinates are rebuilt, because initTexCoordsWithRect picks its target by
    // m_pBatchNode and must now choose m_pQuads.
    SGParticleSystem::setBatchNode(batchNode);
    if (batchNode == nullptr) {
        // The new quads start zeroed, so indices and texture coordinates are filled in again
        // before setupVBOandVAO uploads them.
        allocMemory();
        initIndices();
        // Back to drawing alone, with the texture the batch node drew it with.
        SGTexture2D* texture = old->getTexture();
        if (texture == nullptr) {
            texture = m_pTexture;
        }
        if (texture != nullptr) {
            SGParticleSystem::setTexture(texture);
            const SGSize size = texture->getContentSize();
            initTexCoordsWithRect(SGRect(0, 0, size.width, size.height));
        }
        setupVBOandVAO();
    } else if (old == nullptr) {
        SGTextureAtlas* atlas = batchNode->getTextureAtlas();
        // The current quads are carried over, texture coordinates included, provided the emitter's
        // block fits in the atlas.
        if (m_pQuads != nullptr && m_uAtlasIndex + m_uTotalParticles <= atlas->getCapacity()) {
            std::memcpy(atlas->getQuads() + m_uAtlasIndex, m_pQuads,
                        sizeof(sgV3F_C4B_T2F_Quad) * m_uTotalParticles);
        }
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        releaseGLObjects();
    }
}

// The CPU arrays hold all the buffers need, so the GL objects can be recreated without recomputing
// any particle.
void SGParticleSystemQuad::listenBackToForeground(SGObject*)
{
    setupVBOandVAO();
}

} // namespace sg
