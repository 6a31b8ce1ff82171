/*
 * Batches quads in client memory and draws them through one vertex array object. The inserting and
 * removing methods here change only m_pQuads and set m_bDirty; the next draw of at least one quad
 * uploads the array and clears the flag, so many edits between two draws cost one upload. Indices
 * depend only on a quad's position, so they are rebuilt when the capacity changes and not when
 * quads do. Initialising allocates the arrays, fills the indices and then creates the GL objects,
 * in that order, because the buffers are filled from the arrays.
 */
#include "engine/textures/SGTextureAtlas.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/SGString.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

const size_t kQuadBytes = sizeof(sgV3F_C4B_T2F_Quad);
const size_t kIndexBytes = 6 * sizeof(std::uint32_t);

// Four corners of 24 bytes: 12 for the position, 4 for the colour, 8 for the texture coordinates.
// Padding would change the stride and the size of each upload.
static_assert(sizeof(sgV3F_C4B_T2F_Quad) == 96, "a quad is GL vertex data as it stands");

} // namespace

SGTextureAtlas::SGTextureAtlas() = default;

SGTextureAtlas::~SGTextureAtlas()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    if (m_uVAOname != 0) {
        glDeleteVertexArraysAPPLE(1, &m_uVAOname);
        // Leaves no binding to the deleted name, which GL may hand out again for another vertex
        // array.
        sgGLBindVAO(0);
    }
    SG_SAFE_RELEASE(m_pTexture);
}

SGTextureAtlas* SGTextureAtlas::create(const char* file, unsigned int capacity)
{
    SGTextureAtlas* atlas = new SGTextureAtlas();
    if (atlas->initWithFile(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // Drops the creation reference, which destroys the atlas. The destructor copes with a
    // half-built one: free accepts null, and GL names still at zero are skipped.
    atlas->release();
    return nullptr;
}

SGTextureAtlas* SGTextureAtlas::createWithTexture(SGTexture2D* texture, unsigned int capacity)
{
    SGTextureAtlas* atlas = new SGTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    atlas->release();
    return nullptr;
}

bool SGTextureAtlas::initWithFile(const char* file, unsigned int capacity)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(file);
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SGTextureAtlas::initWithTexture(SGTexture2D* texture, unsigned int capacity)
{
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    // The new texture is retained before the old one is released, so passing the current texture
    // again cannot destroy it in between.
    SG_SAFE_RETAIN(texture);
    SG_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;

    // Zeroed memory makes each unused slot a quad with all corners at one point, which covers no
    // pixels if it is drawn.
    m_pQuads = static_cast<sgV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadBytes));
    m_pIndices = static_cast<std::uint32_t*>(std::calloc(capacity, kIndexBytes));
    // calloc may answer null for a size of zero, so null means failure only when the capacity is
    // not zero.
    if (capacity != 0 && (m_pQuads == nullptr || m_pIndices == nullptr)) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        SG_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    setupIndices();
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

// Needs no upload, as the buffers hold no texture data; the next draw binds the new texture. Null
// is allowed and makes draws bind name 0.
void SGTextureAtlas::setTexture(SGTexture2D* texture)
{
    SG_SAFE_RETAIN(texture);
    SG_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

// Quad i owns vertices 4i to 4i + 3, so quad 2 gets 8, 9, 10 and 11, 10, 9. The second triangle
// starts from the last corner so that both wind the same way when the corners lie in zigzag order.
void SGTextureAtlas::setupIndices()
{
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        std::uint32_t* six = m_pIndices + 6 * i;
        const std::uint32_t first = 4 * i;
        six[0] = first;
        six[1] = first + 1;
        six[2] = first + 2;
        six[3] = first + 3;
        six[4] = first + 2;
        six[5] = first + 1;
    }
}

// The vertex array object records the attribute pointers, each with the array buffer bound at that
// moment, and the element buffer binding. A draw therefore only has to bind the object.
void SGTextureAtlas::setupVBOandVAO()
{
    glGenVertexArraysAPPLE(1, &m_uVAOname);
    sgGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_uCapacity * kQuadBytes), m_pQuads, GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(sgV3F_C4B_T2F);
    glEnableVertexAttribArray(kSGVertexAttrib_Position);
    glVertexAttribPointer(kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kSGVertexAttrib_Color);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kSGVertexAttrib_TexCoords);
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV3F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_uCapacity * kIndexBytes), m_pIndices,
                 GL_STATIC_DRAW);

    // The vertex array object must be unbound first: clearing the element buffer while it is bound
    // would detach the indices from it.
    sgGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SGTextureAtlas::mapBuffers()
{
    // Element buffer bindings belong to the bound vertex array object, so none may be bound here.
    // The buffers keep their names, so the attribute pointers set up earlier stay valid for the
    // new storage.
    sgGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_uCapacity * kQuadBytes), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_uCapacity * kIndexBytes), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The old GL names died with their context, so they are overwritten and not deleted. The client
// arrays survive and refill the new buffers.
void SGTextureAtlas::listenBackToForeground(SGObject* /*object*/)
{
    setupVBOandVAO();
    m_bDirty = true;
}

void SGTextureAtlas::insertQuad(const sgV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    sgMarkFrameChanged();
    insertQuads(quad, index, 1);
}

// Opens a gap and copies the new quads into it: with 5 quads, inserting 2 at index 1 shifts quads
// 1 to 4 up to 3 to 6, and the total becomes 7. The total plus amount must fit the capacity, and
// quads must point outside this array, since its tail has already moved when the copy is made.
void SGTextureAtlas::insertQuads(const sgV3F_C4B_T2F_Quad* quads, unsigned int index,
                                 unsigned int amount)
{
    sgMarkFrameChanged();
    // An index equal to the total appends, with no tail to move; a larger one would wrap this
    // unsigned difference.
    const unsigned int tail = m_uTotalQuads - index;
    m_uTotalQuads += amount;
    if (tail > 0) {
        std::memmove(m_pQuads + index + amount, m_pQuads + index, tail * kQuadBytes);
    }
    std::memcpy(m_pQuads + index, quads, amount * kQuadBytes);
    m_bDirty = true;
}

// Moves one quad and closes the gap it leaves, with the total unchanged. From 4 to 1, quads 1 to 3
// shift up one slot; from 1 to 4, quads 2 to 4 shift down one.
void SGTextureAtlas::insertQuadFromIndex(unsigned int fromIndex, unsigned int newIndex)
{
    sgMarkFrameChanged();
    if (fromIndex == newIndex) {
        return;
    }
    const sgV3F_C4B_T2F_Quad saved = m_pQuads[fromIndex];
    if (fromIndex > newIndex) {
        std::memmove(m_pQuads + newIndex + 1, m_pQuads + newIndex,
                     (fromIndex - newIndex) * kQuadBytes);
    } else {
        std::memmove(m_pQuads + fromIndex, m_pQuads + fromIndex + 1,
                     (newIndex - fromIndex) * kQuadBytes);
    }
    m_pQuads[newIndex] = saved;
    m_bDirty = true;
}

void SGTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    sgMarkFrameChanged();
    removeQuadsAtIndex(index, 1);
}

// Closes the gap from above: of 6 quads, removing 2 at index 1 moves quads 3 to 5 down to 1. index
// + amount must not exceed the total. The slots past the new end keep their old bytes but no
// longer count.
void SGTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount)
{
    sgMarkFrameChanged();
    const unsigned int after = m_uTotalQuads - (index + amount);
    m_uTotalQuads -= amount;
    if (after > 0) {
        std::memmove(m_pQuads + index, m_pQuads + index + amount, after * kQuadBytes);
    }
    m_bDirty = true;
}

bool SGTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity) {
        return true;
    }
    const unsigned int oldCapacity = m_uCapacity;
    m_uTotalQuads = m_uTotalQuads < newCapacity ? m_uTotalQuads : newCapacity;
    m_uCapacity = newCapacity;

    if (newCapacity == 0) {
        // realloc to 0 bytes may free the block and answer null.
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        // The GL objects stay alive with empty storage, so the atlas can grow again later; realloc
        // of a null pointer then acts as malloc.
        mapBuffers();
        m_bDirty = true;
        return true;
    }
    auto* quads =
        static_cast<sgV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, newCapacity * kQuadBytes));
    // A successful realloc has already freed the old block, so each new pointer is stored at once,
    // even if the other allocation fails. A failed one leaves its old block valid, to be freed
    // below.
    if (quads != nullptr) {
        m_pQuads = quads;
    }
    auto* indices =
        static_cast<std::uint32_t*>(std::realloc(m_pIndices, newCapacity * kIndexBytes));
    if (indices != nullptr) {
        m_pIndices = indices;
    }
    if (quads == nullptr || indices == nullptr) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        return false;
    }
    // realloc leaves the grown part undefined. Growing from 10 to 16 clears slots 10 to 15,
    // matching the zeroed start.
    if (newCapacity > oldCapacity) {
        std::memset(m_pQuads + oldCapacity, 0, (newCapacity - oldCapacity) * kQuadBytes);
    }
    setupIndices();
    mapBuffers();
    m_bDirty = true;
    return true;
}

// newIndex is where the block starts after the move, so newIndex + amount must stay within the
// quads in use. Moving 2 quads from 1 to 4 shifts quads 3 to 5 down to 1 to 3, then writes the
// block to 4 and 5. The block is copied out first because the shift overwrites it.
void SGTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount,
                                        unsigned int newIndex)
{
    if (oldIndex == newIndex) {
        return;
    }
    std::vector<sgV3F_C4B_T2F_Quad> block(m_pQuads + oldIndex, m_pQuads + oldIndex + amount);
    if (newIndex > oldIndex) {
        std::memmove(m_pQuads + oldIndex, m_pQuads + oldIndex + amount,
                     (newIndex - oldIndex) * kQuadBytes);
    } else {
        std::memmove(m_pQuads + newIndex + amount, m_pQuads + newIndex,
                     (oldIndex - newIndex) * kQuadBytes);
    }
    std::memcpy(m_pQuads + newIndex, block.data(), amount * kQuadBytes);
    m_bDirty = true;
}

// With 5 quads, moving from 2 to 4 copies quads 2 to 4 to slots 4 to 6, so the capacity must be at
// least 7. The total is read but not changed: raise it afterwards, or unused slots move too.
void SGTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex)
{
    std::memmove(m_pQuads + newIndex, m_pQuads + index, (m_uTotalQuads - index) * kQuadBytes);
}

void SGTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount)
{
    std::memset(m_pQuads + index, 0, amount * kQuadBytes);
}

// Stops at the first quad that is not opaque; an empty atlas counts as opaque.
bool SGTextureAtlas::quadsOpaque() const
{
    for (unsigned int i = 0; i < m_uTotalQuads; ++i) {
        if (!sgQuadIsOpaque(m_pQuads[i])) {
            return false;
        }
    }
    return true;
}

void SGTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void SGTextureAtlas::drawNumberOfQuads(unsigned int n)
{
    drawNumberOfQuads(n, 0);
}

// Both n and start count quads, not indices. A draw of nothing returns early and leaves a pending
// upload for the next one.
void SGTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    if (n == 0) {
        return;
    }
    sgGLBindTexture2D(m_pTexture != nullptr ? m_pTexture->getName() : 0);

    if (m_bDirty) {
        // Orphaned at full capacity, so a later, larger draw without changes still finds
        // every quad in the buffer.
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        // Every quad in use, not only those of this draw: the next draw may reach further.
        size_t used = m_uTotalQuads > start + n ? m_uTotalQuads : start + n;
        // Keeps the upload from reading past the client array. With capacity 100, 30 quads in use
        // and a draw of 10, used is 30: 2,880 bytes are sent into storage of 9,600.
        used = used < m_uCapacity ? used : m_uCapacity;
        if (used == m_uCapacity) {
            // A full atlas: new storage and its contents in one call.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_uCapacity * kQuadBytes), m_pQuads,
                         GL_DYNAMIC_DRAW);
        } else {
            // Null data asks for fresh storage, so the driver need not wait for earlier draws that
            // still read the old one.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_uCapacity * kQuadBytes), nullptr,
                         GL_DYNAMIC_DRAW);
            if (used > 0) {
                glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(used * kQuadBytes), m_pQuads);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }

    sgGLBindVAO(m_uVAOname);
    // The last argument is a byte offset into the index buffer: start 3 gives 3 * 24 = 72.
    glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(start) * kIndexBytes));
    ++g_drawCount;
}

const char* SGTextureAtlas::description()
{
    return SGString::createWithFormat("<SGTextureAtlas | totalQuads = %u>", m_uTotalQuads)
        ->getCString();
}

} // namespace sg
