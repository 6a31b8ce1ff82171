/*
 * Turns dots, segments and polygons into coloured triangles on the CPU and draws them from a GL
 * vertex buffer. Each shape method reserves room with ensureCapacity(), appends its vertices at
 * m_nBufferCount and sets m_bDirty; render() uploads the array only when that flag is set. The
 * texture coordinates carry how far a vertex lies from the shape's middle or inner edge, with
 * length 1 at the rim. init() must have made the buffers before anything is drawn, and it can run
 * again to rebuild them from the CPU copy.
 */
#include "engine/nodes/SGDrawNode.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"

namespace sg {

// Two floats, four colour bytes and two more floats make 8 + 4 + 8 = 20, with no padding between
// them.
static_assert(sizeof(sgV2F_C4B_T2F) == 20, "the vertex layout is what the attributes describe");

namespace {

// Turns a vector a quarter turn anticlockwise (y up): (1, 0) becomes (0, 1).
SGPoint perp(const SGPoint& v)
{
    return SGPoint(-v.y, v.x);
}

float dot(const SGPoint& a, const SGPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

// Truncates rather than rounds, so 0.5 gives 127. Components should lie in 0 to 1, because only
// the low 8 bits of the result are kept.
std::uint8_t toByte(float component)
{
    return static_cast<std::uint8_t>(static_cast<int>(component * 255.0f) & 0xFF);
}

sgColor4B toBytes(const sgColor4F& c)
{
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

sgV2F_C4B_T2F vertex(const SGPoint& pos, const sgColor4B& color, const SGPoint& coords)
{
    return {{pos.x, pos.y}, color, {coords.x, coords.y}};
}

} // namespace

SGDrawNode::~SGDrawNode()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo) {
        glDeleteBuffers(1, &m_uVbo);
        m_uVbo = 0;
    }
    if (m_uVao) {
        glDeleteVertexArraysAPPLE(1, &m_uVao);
        m_uVao = 0;
    }
    sgGLBindVAO(0);
}

SGDrawNode* SGDrawNode::create()
{
    return sgCreate<SGDrawNode>([&](SGDrawNode* node) { return node->init(); });
}

bool SGDrawNode::init()
{
    // A source factor of GL_ONE suits colours already multiplied by their alpha.
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionLengthTextureColor));

    // Comes before the upload below, which takes its size and data from this array. A fresh node
    // gets 0 + max(0, 512) = 512 vertices; on a second run the stored shapes stay.
    ensureCapacity(512);

    // A second run (after the GL context came back) replaces the old objects.
    if (m_uVbo) {
        glDeleteBuffers(1, &m_uVbo);
        m_uVbo = 0;
    }
    if (m_uVao) {
        sgGLBindVAO(0);
        glDeleteVertexArraysAPPLE(1, &m_uVao);
        m_uVao = 0;
    }

    glGenVertexArraysAPPLE(1, &m_uVao);
    sgGLBindVAO(m_uVao);
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(sgV2F_C4B_T2F)) * m_uBufferCapacity, m_pBuffer,
                 GL_STREAM_DRAW);

    // The vertex array object records these pointers together with the buffer bound at the time,
    // so m_uVbo has to be bound here, and render() needs to bind only the array object to draw.
    const GLsizei stride = sizeof(sgV2F_C4B_T2F);
    glEnableVertexAttribArray(kSGVertexAttrib_Position);
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV2F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kSGVertexAttrib_Color);
    // GL_TRUE scales the bytes 0 to 255 into 0.0 to 1.0 for the shader.
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV2F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kSGVertexAttrib_TexCoords);
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(sgV2F_C4B_T2F, texCoords)));

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    sgGLBindVAO(0);
    m_bDirty = true;
    return true;
}

void SGDrawNode::listenBackToForeground(SGObject* obj)
{
    (void)obj;
    init();
}

// Makes room for count more vertices, not for a total. Growth at least doubles the array: with 512
// in use, adding 6 gives 1024 and adding 600 gives 512 + 600 = 1112. The array may move, so
// callers work out their write pointer only after this call.
void SGDrawNode::ensureCapacity(unsigned int count)
{
    if (m_nBufferCount + count <= m_uBufferCapacity) {
        return;
    }
    const unsigned int capacity = m_uBufferCapacity + std::max(m_uBufferCapacity, count);
    void* grown = std::realloc(m_pBuffer, sizeof(sgV2F_C4B_T2F) * capacity);
    // On failure realloc leaves the old block valid; throwing before the members change keeps them
    // in step with it.
    if (!grown) {
        throw std::bad_alloc();
    }
    m_pBuffer = static_cast<sgV2F_C4B_T2F*>(grown);
    m_uBufferCapacity = capacity;
}

void SGDrawNode::draw()
{
    SGGLProgram* program = getShaderProgram();
    if (!program) {
        return;
    }
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    sgGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

void SGDrawNode::render()
{
    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // The upload covers the whole capacity, so the GL buffer matches the array's size even
        // when few vertices are in use.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(sgV2F_C4B_T2F)) * m_uBufferCapacity,
                     m_pBuffer, GL_STREAM_DRAW);
        m_bDirty = false;
    }
    sgGLBindVAO(m_uVao);
    // With no shapes this draws zero vertices, yet the call still counts in g_drawCount.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++g_drawCount;
}

// Adds a square of side 2 * radius as two triangles. The corner coordinates run from -1 to 1, so
// their interpolated length is 1 on the wanted circle and about 1.41 at the corners, which tells
// the round part from the rest.
void SGDrawNode::drawDot(const SGPoint& pos, float radius, const sgColor4F& color)
{
    sgMarkFrameChanged();
    const unsigned int added = 6;
    ensureCapacity(added);
    const sgColor4B c = toBytes(color);
    const sgV2F_C4B_T2F a = vertex(SGPoint(pos.x - radius, pos.y - radius), c, SGPoint(-1, -1));
    const sgV2F_C4B_T2F b = vertex(SGPoint(pos.x - radius, pos.y + radius), c, SGPoint(-1, 1));
    const sgV2F_C4B_T2F cc = vertex(SGPoint(pos.x + radius, pos.y + radius), c, SGPoint(1, 1));
    const sgV2F_C4B_T2F d = vertex(SGPoint(pos.x + radius, pos.y - radius), c, SGPoint(1, -1));
    sgV2F_C4B_T2F* out = m_pBuffer + m_nBufferCount;
    out[0] = a;
    out[1] = b;
    out[2] = cc;
    out[3] = a;
    out[4] = cc;
    out[5] = d;
    m_nBufferCount += added;
    m_bDirty = true;
}

void SGDrawNode::drawSegment(const SGPoint& from, const SGPoint& to, float radius,
                             const sgColor4F& color)
{
    sgMarkFrameChanged();
    const unsigned int added = 18;
    ensureCapacity(added);
    const sgColor4B c = toBytes(color);
    const SGPoint& a = from;
    const SGPoint& b = to;

    // n is the unit normal and t, turned once more, points from b back towards a. For (0, 0) to
    // (10, 0) with radius 2, n is (0, 1) and t is (-1, 0), so k0 and k1 are (12, -2) and (12, 2),
    // beyond b, and k6 and k7 are (-2, -2) and (-2, 2), beyond a.
    const SGPoint n = sgpNormalize(perp(b - a));
    const SGPoint t = perp(n);
    const SGPoint nw = n * radius;
    const SGPoint tw = t * radius;
    const SGPoint k0 = b - (nw + tw);
    const SGPoint k1 = b + (nw - tw);
    const SGPoint k2 = b - nw;
    const SGPoint k3 = b + nw;
    const SGPoint k4 = a - nw;
    const SGPoint k5 = a + nw;
    const SGPoint k6 = a - (nw - tw);
    const SGPoint k7 = a + (nw + tw);

    sgV2F_C4B_T2F* out = m_pBuffer + m_nBufferCount;
    // Two triangles for each cap and two for the body. Along the body the coordinates have length
    // 0 on the centre line and 1 at the sides; at the outer cap corners the added t raises it to
    // about 1.41, which marks out the round end.
    const sgV2F_C4B_T2F v[18] = {
        // cap at b
        vertex(k0, c, -(n + t)),
        vertex(k1, c, n - t),
        vertex(k2, c, -n),
        vertex(k3, c, n),
        vertex(k1, c, n - t),
        vertex(k2, c, -n),
        // body
        vertex(k3, c, n),
        vertex(k4, c, -n),
        vertex(k2, c, -n),
        vertex(k3, c, n),
        vertex(k4, c, -n),
        vertex(k5, c, n),
        // cap at a
        vertex(k6, c, t - n),
        vertex(k4, c, -n),
        vertex(k5, c, n),
        vertex(k6, c, t - n),
        vertex(k7, c, n + t),
        vertex(k5, c, n),
    };
    std::copy(v, v + added, out);
    m_nBufferCount += added;
    m_bDirty = true;
}

// Builds a triangle fan for the fill and one quad per edge for the rim. The fan starts at
// verts[0], which suits convex outlines. With y up, points listed clockwise have their offsets
// facing outwards.
void SGDrawNode::drawPolygon(const SGPoint* verts, unsigned int count, const sgColor4F& fillColor,
                             float borderWidth, const sgColor4F& borderColor)
{
    sgMarkFrameChanged();
    // Below 2 points the vertex counts go negative and the fill walk runs off the array.
    if (verts == nullptr || count < 2) {
        return;
    }
    struct Extrude
    {
        SGPoint offset;
        SGPoint normal;
    };
    std::vector<Extrude> extrude(count);
    for (unsigned int i = 0; i < count; ++i) {
        const SGPoint v0 = verts[(i + count - 1) % count];
        const SGPoint v1 = verts[i];
        const SGPoint v2 = verts[(i + 1) % count];
        const SGPoint n1 = sgpNormalize(perp(v1 - v0));
        const SGPoint n2 = sgpNormalize(perp(v2 - v1));
        // Scales the sum of both edge normals into a mitre that lies one unit from each edge line.
        // At a right angle the dot is 0 and the factor 1, so normals (-1, 0) and (0, 1) give (-1,
        // 1); on a straight run the dot is 1 and the factor 1/2.
        const float factor = static_cast<float>(1.0 / (double(dot(n1, n2)) + 1.0));
        extrude[i] = {(n1 + n2) * factor, n2};
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // There are count - 2 fill triangles plus 2 per edge: 4 points give 2 + 8 = 10 triangles, or
    // 30 vertices. The edge quads are written with or without an outline, so the figure holds for
    // both.
    const unsigned int triangles = 3 * count - 2;
    const unsigned int added = 3 * triangles;
    ensureCapacity(added);
    sgV2F_C4B_T2F* cursor = m_pBuffer + m_nBufferCount;

    const sgColor4B fill = toBytes(fillColor);
    const SGPoint zero(0, 0);
    // Without an outline the fill stops half a unit short, and the edge quads below bridge from
    // there to half a unit beyond the edge.
    const float inset = outline ? 0.0f : 0.5f;
    for (unsigned int i = 0; i + 2 < count; ++i) {
        *cursor++ = vertex(verts[0] - extrude[0].offset * inset, fill, zero);
        *cursor++ = vertex(verts[i + 1] - extrude[i + 1].offset * inset, fill, zero);
        *cursor++ = vertex(verts[i + 2] - extrude[i + 2].offset * inset, fill, zero);
    }

    const sgColor4B border = toBytes(borderColor);
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const SGPoint v0 = verts[i];
        const SGPoint v1 = verts[j];
        const SGPoint n0 = extrude[i].normal;
        const SGPoint offset0 = extrude[i].offset;
        const SGPoint offset1 = extrude[j].offset;
        // The quad reaches w to both sides of the edge, so a borderWidth of 2 paints a band 4
        // units wide.
        const float w = outline ? borderWidth : 0.5f;
        const SGPoint inner0 = v0 - offset0 * w;
        const SGPoint inner1 = v1 - offset1 * w;
        const SGPoint outer0 = v0 + offset0 * w;
        const SGPoint outer1 = v1 + offset1 * w;
        const sgColor4B color = outline ? border : fill;
        // With an outline the coordinates go from -n0 to n0, so both sides of the band count as
        // rim; a plain fill goes from zero to n0 and has its rim on one side only.
        const SGPoint innerCoords = outline ? -n0 : zero;
        *cursor++ = vertex(inner0, color, innerCoords);
        *cursor++ = vertex(inner1, color, innerCoords);
        *cursor++ = vertex(outer1, color, n0);
        *cursor++ = vertex(inner0, color, innerCoords);
        *cursor++ = vertex(outer0, color, n0);
        *cursor++ = vertex(outer1, color, n0);
    }

    m_nBufferCount += added;
    m_bDirty = true;
}

void SGDrawNode::clear()
{
    sgMarkFrameChanged();
    // The old vertices stay in memory, but a count of 0 keeps them from being drawn and lets the
    // next shape overwrite them.
    m_nBufferCount = 0;
    m_bDirty = true;
}

} // namespace sg
