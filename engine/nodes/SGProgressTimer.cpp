/*
 * Turns a percentage into a small vertex list over the sprite's quad and draws it. setPercentage()
 * leads through updateProgress() to updateRadial() or updateBar(), which work in a unit square
 * with (0, 0) at the bottom left; writeVertex() maps those points to the sprite's positions and
 * texture coordinates. A null m_pVertexData means the geometry has to be built anew: setters that
 * change its layout or source free it, the next change of percentage allocates it, and draw()
 * shows nothing in between.
 */
#include "engine/nodes/SGProgressTimer.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/scene/SGDirector.h"

namespace sg {

namespace {

const int kProgressTextureCoordsCount = 4;
// Two bits per corner: top right, bottom right, bottom left, top left.
const unsigned char kProgressTextureCoords = 0x4B;

// Corner i of the square, clockwise from the top right, or counter-clockwise from the top
// left when reversed.
SGPoint boundaryTexCoord(int index, bool reverse)
{
    if (index >= kProgressTextureCoordsCount) {
        return SGPointZero;
    }
    // Reading the byte from its high end reverses the order: index 1 takes bits 5 and 4, both 0,
    // which gives (0, 0), the bottom left.
    if (reverse) {
        return SGPoint(float((kProgressTextureCoords >> (7 - (index << 1))) & 1),
                       float((kProgressTextureCoords >> (7 - ((index << 1) + 1))) & 1));
    }
    // Index 1 takes bits 3 and 2, which are 1 and 0, giving (1, 0), the bottom right.
    return SGPoint(float((kProgressTextureCoords >> ((index << 1) + 1)) & 1),
                   float((kProgressTextureCoords >> (index << 1)) & 1));
}

// Interpolates x and y separately. min need not be the smaller value, so texture coordinates that
// run downwards work as well.
SGPoint mix(const SGPoint& min, const SGPoint& max, const SGPoint& a)
{
    return SGPoint(min.x * (1.0f - a.x) + max.x * a.x, min.y * (1.0f - a.y) + max.y * a.y);
}

} // namespace

SGProgressTimer::SGProgressTimer() = default;

SGProgressTimer::~SGProgressTimer()
{
    freeVertexData();
    SG_SAFE_RELEASE(m_pSprite);
}

SGProgressTimer* SGProgressTimer::create(SGSprite* sprite)
{
    auto* timer = new SGProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    timer->release();
    return nullptr;
}

bool SGProgressTimer::initWithSprite(SGSprite* sprite)
{
    // The sprite's size and quad are the timer's whole picture.
    if (sprite == nullptr) {
        return false;
    }
    // On a timer that already has a sprite this can rebuild geometry from the old settings, so the
    // vertices are freed right after it. A fresh timer is at 0 already and builds nothing, hence
    // it stays blank until the percentage changes.
    setPercentage(0.0f);
    freeVertexData();
    setAnchorPoint(SGPoint(0.5f, 0.5f));
    m_eType = kSGProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(SGPoint(0.5f, 0.5f));
    setBarChangeRate(SGPoint(1.0f, 1.0f));
    setSprite(sprite);
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    return true;
}

// Also the way to mark the geometry as stale. Pointer and count are reset together, so calling it
// twice does no harm.
void SGProgressTimer::freeVertexData()
{
    std::free(m_pVertexData);
    m_pVertexData = nullptr;
    m_nVertexDataCount = 0;
}

// Drops the old vertices first. On failure the pointer stays null and the count 0, which callers
// test before they write.
void SGProgressTimer::allocVertexData(int count)
{
    freeVertexData();
    m_pVertexData = static_cast<sgV2F_C4B_T2F*>(std::calloc(size_t(count), sizeof(sgV2F_C4B_T2F)));
    if (m_pVertexData != nullptr) {
        m_nVertexDataCount = count;
    }
}

void SGProgressTimer::setPercentage(float percentage)
{
    // Since the raw value is compared, passing 150 twice stores 100 and rebuilds both times.
    if (m_fPercentage != percentage) {
        m_fPercentage = clampf(percentage, 0.0f, 100.0f);
        updateProgress();
    }
}

void SGProgressTimer::setSprite(SGSprite* sprite)
{
    if (m_pSprite == sprite) {
        return;
    }
    SG_SAFE_RETAIN(sprite);
    SG_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
    setContentSize(m_pSprite != nullptr ? m_pSprite->getContentSize() : SGSizeZero);
    // The vertices were computed from the previous sprite's quad.
    freeVertexData();
}

void SGProgressTimer::setType(int type)
{
    if (type != m_eType) {
        // A fan and a strip order their vertices differently, and draw() picks the primitive from
        // m_eType, so old vertices must not outlive the type.
        freeVertexData();
        m_eType = type;
    }
}

void SGProgressTimer::setReverseProgress(bool reverse)
{
    if (m_bReverseDirection != reverse) {
        m_bReverseDirection = reverse;
        // Direction changes the order of the corners in a radial fan and the vertex count of a bar
        // (4 or 8). Without this, updateRadial() could take an old fan of equal length for a
        // current one.
        freeVertexData();
    }
}

void SGProgressTimer::setMidpoint(const SGPoint& midpoint)
{
    m_tMidpoint = sgpClamp(midpoint, SGPointZero, SGPoint(1.0f, 1.0f));
}

void SGProgressTimer::setAnchorPoint(const SGPoint& anchorPoint)
{
    SGNode::setAnchorPoint(anchorPoint);
}

void SGProgressTimer::setColor(const sgColor3B& color)
{
    // The sprite is set first because updateColor() copies the result out of its quad.
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
    updateColor();
}

const sgColor3B& SGProgressTimer::getColor()
{
    return m_pSprite != nullptr ? m_pSprite->getColor() : SGNodeRGBA::getColor();
}

void SGProgressTimer::setOpacity(std::uint8_t opacity)
{
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
    updateColor();
}

std::uint8_t SGProgressTimer::getOpacity()
{
    return m_pSprite != nullptr ? m_pSprite->getOpacity() : SGNodeRGBA::getOpacity();
}

SGPoint SGProgressTimer::textureCoordFromAlphaPoint(SGPoint alpha)
{
    if (m_pSprite == nullptr) {
        return SGPointZero;
    }
    const sgV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const SGPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const SGPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rect stored turned in its texture runs its x along v.
    if (m_pSprite->isTextureRectRotated()) {
        // The point (0.25, 1) becomes (1, 0.25) here. Positions need no such swap, so
        // vertexFromAlphaPoint() has none.
        alpha = SGPoint(alpha.y, alpha.x);
    }
    return mix(min, max, alpha);
}

SGPoint SGProgressTimer::vertexFromAlphaPoint(SGPoint alpha)
{
    if (m_pSprite == nullptr) {
        return SGPointZero;
    }
    const sgV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const SGPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    const SGPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    return mix(min, max, alpha);
}

// Fills position and texture coordinates from one unit square point and leaves the colour to
// updateColor(). The caller must have allocated the list and keep index below its count; nothing
// is checked here.
void SGProgressTimer::writeVertex(int index, const SGPoint& alpha)
{
    const SGPoint tex = textureCoordFromAlphaPoint(alpha);
    const SGPoint pos = vertexFromAlphaPoint(alpha);
    m_pVertexData[index].texCoords = {tex.x, tex.y};
    m_pVertexData[index].vertices = {pos.x, pos.y};
}

void SGProgressTimer::updateColor()
{
    sgMarkFrameChanged();
    if (m_pSprite == nullptr || m_pVertexData == nullptr) {
        return;
    }
    // One corner's colour stands for the whole picture, so a sprite with different corner colours
    // shows just its top left one.
    const sgColor4B color = m_pSprite->getQuad().tl.colors;
    for (int i = 0; i < m_nVertexDataCount; ++i) {
        m_pVertexData[i].colors = color;
    }
}

void SGProgressTimer::updateProgress()
{
    sgMarkFrameChanged();
    switch (m_eType) {
    case kSGProgressTimerTypeRadial:
        updateRadial();
        break;
    case kSGProgressTimerTypeBar:
        updateBar();
        break;
    default:
        break;
    }
}

// Builds a fan: the midpoint, twelve o'clock, the corners the sweep has passed, and the point
// where the sweep now meets the edge. At 25 percent with a centred midpoint these are (0.5, 0.5),
// (0.5, 1), (1, 1) and (1, 0.5).
void SGProgressTimer::updateRadial()
{
    if (m_pSprite == nullptr) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    // The rotation runs counter-clockwise, so a clockwise slice turns by the remainder. At 25
    // percent that is 0.75 of a turn, pointing to three o'clock; reversed, 0.25 of a turn points
    // to nine.
    const float angle = 6.2831855f * (m_bReverseDirection ? alpha : 1.0f - alpha);
    const SGPoint top(m_tMidpoint.x, 1.0f);
    const SGPoint sweep = sgpRotateByAngle(top, m_tMidpoint, angle);

    int corners = 0;
    SGPoint hit;
    // At both ends the sweep points to twelve o'clock, where the two halves of the top edge meet
    // and an intersection could not tell empty from full. They are therefore set by hand: no
    // corners for empty, four for full.
    if (alpha == 0.0f) {
        hit = top;
    } else if (alpha == 1.0f) {
        hit = top;
        corners = 4;
    } else {
        float best = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            SGPoint a = boundaryTexCoord(i % kProgressTextureCoordsCount, m_bReverseDirection);
            SGPoint b =
                boundaryTexCoord((i + 3) % kProgressTextureCoordsCount, m_bReverseDirection);
            // The top edge is split at twelve o'clock, (midpoint.x, 1): the half the sweep
            // starts along first, the other half last. Clockwise the edge runs from the top
            // right corner, reversed from the top left, so the split fraction differs.
            const float split = m_bReverseDirection ? m_tMidpoint.x : 1.0f - m_tMidpoint.x;
            // Index 0 and index 4 are the same top edge, each cut down to one half, which is why
            // the loop runs five times for four sides.
            if (i == 0) {
                b = sgpLerp(a, b, split);
            } else if (i == kProgressTextureCoordsCount) {
                a = sgpLerp(a, b, split);
            }
            float s = 0.0f;
            float t = 0.0f;
            if (!sgpLineIntersect(a, b, m_tMidpoint, sweep, &s, &t)) {
                continue;
            }
            // Both halves lie on one line and give the same t, so s has to decide which was hit.
            // The other sides need no such test: from a midpoint inside the square, the nearest
            // line ahead is the side that is met.
            if ((i == 0 || i == kProgressTextureCoordsCount) && (s < 0.0f || s > 1.0f)) {
                continue;
            }
            // A negative t lies behind the midpoint. The index of the nearest side is also the
            // number of corners already passed.
            if (t >= 0.0f && t < best) {
                best = t;
                corners = i;
            }
        }
        hit = m_tMidpoint + (sweep - m_tMidpoint) * best;
    }

    // The three extra vertices are the midpoint, twelve o'clock and the moving end, so the count
    // runs from 3 to 7.
    const int count = corners + 3;
    // While the sweep stays on one side the count is unchanged, and moving the last vertex is
    // enough.
    if (m_nVertexDataCount == count && m_pVertexData != nullptr) {
        updateColor();
    } else {
        allocVertexData(count);
        if (m_pVertexData == nullptr) {
            return;
        }
        updateColor();
        writeVertex(0, m_tMidpoint);
        writeVertex(1, top);
        for (int i = 0; i < corners; ++i) {
            writeVertex(i + 2, boundaryTexCoord(i, m_bReverseDirection));
        }
    }
    writeVertex(m_nVertexDataCount - 1, hit);
}

void SGProgressTimer::updateBar()
{
    if (m_pSprite == nullptr) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    // Half the bar's size per axis. A rate of 0 keeps the axis at full size, a rate of 1 follows
    // the percentage: at 25 percent with rate (1, 0) this is (0.125, 0.5).
    const SGPoint half = SGPoint((1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                 (1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y) *
                         0.5f;
    SGPoint min = m_tMidpoint - half;
    SGPoint max = m_tMidpoint + half;
    // What sticks out on one side is added to the other, so the bar keeps its size. With
    // midpoint.x 0 and half.x 0.125, -0.125..0.125 becomes 0..0.25, a bar growing from the left.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    int first = 0;
    if (!m_bReverseDirection) {
        if (m_pVertexData == nullptr) {
            allocVertexData(4);
        }
    } else {
        if (m_pVertexData == nullptr) {
            allocVertexData(8);
            if (m_pVertexData == nullptr) {
                return;
            }
            // The outer edges of the sprite do not depend on the percentage, so they are written
            // once per allocation. Vertices 2 to 5, the edges of the bar, are rewritten on each
            // update.
            writeVertex(0, SGPoint(0.0f, 1.0f));
            writeVertex(1, SGPoint(0.0f, 0.0f));
            writeVertex(6, SGPoint(1.0f, 1.0f));
            writeVertex(7, SGPoint(1.0f, 0.0f));
        }
        first = 2;
    }
    if (m_pVertexData == nullptr) {
        return;
    }
    // Top and bottom alternate, as a triangle strip needs.
    writeVertex(first + 0, SGPoint(min.x, max.y));
    writeVertex(first + 1, SGPoint(min.x, min.y));
    writeVertex(first + 2, SGPoint(max.x, max.y));
    writeVertex(first + 3, SGPoint(max.x, min.y));
    updateColor();
}

void SGProgressTimer::draw()
{
    SGGLProgram* program = getShaderProgram();
    if (m_pVertexData == nullptr || m_pSprite == nullptr || program == nullptr) {
        return;
    }
    sgGLEnable(m_eGLServerState);
    // Uniforms go to the program in use, so it is made current before they are set.
    program->use();
    program->setUniformsForBuiltins();

    const sgBlendFunc blend = m_pSprite->getBlendFunc();
    sgGLBlendFunc(blend.src, blend.dst);
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_PosColorTex);
    SGTexture2D* texture = m_pSprite->getTexture();
    sgGLBindTexture2D(texture != nullptr ? texture->getName() : 0);

    const GLsizei stride = sizeof(sgV2F_C4B_T2F);
    // These are addresses in client memory, not offsets into a buffer object, so no array buffer
    // may be bound at this point.
    const auto* first = reinterpret_cast<const unsigned char*>(m_pVertexData);
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(sgV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(sgV2F_C4B_T2F, texCoords));
    // Normalised: bytes of 0..255 reach the shader as 0..1.
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          first + offsetof(sgV2F_C4B_T2F, colors));

    if (m_eType == kSGProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, m_nVertexDataCount);
        ++g_drawCount;
    } else if (m_eType == kSGProgressTimerTypeBar) {
        if (!m_bReverseDirection) {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount);
            ++g_drawCount;
        } else {
            // The two pieces left and right of the bar.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount / 2);
            // The second strip starts at vertex 4, half of the eight that updateBar() allocates
            // when reversed.
            glDrawArrays(GL_TRIANGLE_STRIP, 4, m_nVertexDataCount / 2);
            g_drawCount += 2;
        }
    }
}

} // namespace sg
