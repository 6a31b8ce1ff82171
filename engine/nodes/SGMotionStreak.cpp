/*
 * Keeps a list of recent head positions and draws them as a triangle strip whose alpha falls with
 * age. setPosition() only stores the head; update() ages the points, drops the dead ones, adds the
 * head if it has moved far enough, and refreshes the vertices and texture coordinates that draw()
 * passes to GL. Parallel arrays share one index: a point owns one life and one position, and two
 * vertices, two texture coordinates and two colours. Nothing is added until the head has been set
 * once.
 */
#include "engine/nodes/SGMotionStreak.h"

#include <cstdlib>

#include "engine/gl/SGDrawingPrimitives.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

// Left squared to save a root; m_fMinSeg is stored squared to match.
float squaredDistance(const SGPoint& a, const SGPoint& b)
{
    const SGPoint d = a - b;
    return d.x * d.x + d.y * d.y;
}

} // namespace

SGMotionStreak::SGMotionStreak() = default;

SGMotionStreak::~SGMotionStreak()
{
    SG_SAFE_RELEASE(m_pTexture);
    std::free(m_pPointState);
    std::free(m_pPointVertexes);
    std::free(m_pVertices);
    std::free(m_pColorPointer);
    std::free(m_pTexCoords);
}

SGMotionStreak* SGMotionStreak::create(float fade, float minSeg, float stroke,
                                       const sgColor3B& color, const char* path)
{
    return sgCreate<SGMotionStreak>(
        [&](SGMotionStreak* s) { return s->initWithFade(fade, minSeg, stroke, color, path); });
}

SGMotionStreak* SGMotionStreak::create(float fade, float minSeg, float stroke,
                                       const sgColor3B& color, SGTexture2D* texture)
{
    return sgCreate<SGMotionStreak>(
        [&](SGMotionStreak* s) { return s->initWithFade(fade, minSeg, stroke, color, texture); });
}

bool SGMotionStreak::initWithFade(float fade, float minSeg, float stroke, const sgColor3B& color,
                                  const char* path)
{
    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->addImage(path);
    // A null texture does not fail the init; the streak still collects points.
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool SGMotionStreak::initWithFade(float fade, float minSeg, float stroke, const sgColor3B& color,
                                  SGTexture2D* texture)
{
    // The qualified call moves the node itself, where the override would only store a head
    // position.
    SGNode::setPosition(SGPointZero);
    setAnchorPoint(SGPointZero);
    setIgnoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = SGPointZero;
    m_bFastMode = true;

    if (minSeg == -1.0f) {
        minSeg = stroke / 5.0f;
    }
    // Kept squared: a stroke of 20 with minSeg -1 gives 4, stored as 16. getMinSeg() returns this
    // squared value.
    m_fMinSeg = minSeg * minSeg;
    m_fStroke = stroke;
    // Life runs from 1 down to 0, so a fade of 0.5 seconds takes off 2 per second.
    m_fFadeDelta = 1.0f / fade;

    // A negative fade would size the arrays from a negative count.
    const int extra = fade > 0.0f ? int(fade * 60.0f) : 0;
    // update() adds at most one point per call, so at 60 calls a second a fade of 0.5 needs 30
    // slots, and the 2 extra make 32. When the arrays are full, update() adds nothing until a
    // point dies.
    m_uMaxPoints = unsigned(extra) + 2;
    m_uNuPoints = 0;
    m_uPreviousNuPoints = 0;

    // Frees what an earlier init left; on a first run the pointers are null, which free() accepts.
    // If one allocation below fails, the destructor releases the others.
    std::free(m_pPointState);
    std::free(m_pPointVertexes);
    std::free(m_pVertices);
    std::free(m_pColorPointer);
    std::free(m_pTexCoords);
    m_pPointState = static_cast<float*>(std::calloc(m_uMaxPoints, sizeof(float)));
    m_pPointVertexes = static_cast<SGPoint*>(std::calloc(m_uMaxPoints, sizeof(SGPoint)));
    m_pVertices = static_cast<sgVertex2F*>(std::calloc(m_uMaxPoints * 2, sizeof(sgVertex2F)));
    m_pColorPointer = static_cast<std::uint8_t*>(std::calloc(m_uMaxPoints * 2, 4));
    m_pTexCoords = static_cast<sgTex2F*>(std::calloc(m_uMaxPoints * 2, sizeof(sgTex2F)));
    if (m_pPointState == nullptr || m_pPointVertexes == nullptr || m_pVertices == nullptr ||
        m_pColorPointer == nullptr || m_pTexCoords == nullptr) {
        return false;
    }

    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(
        SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void SGMotionStreak::setPosition(const SGPoint& position)
{
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void SGMotionStreak::tintWithColor(const sgColor3B& color)
{
    setColor(color);
    // Two vertices per point and 4 bytes per vertex: point 3 owns bytes 24 to 31. The fourth byte
    // of each group is the alpha, which update() sets from the point's life.
    for (unsigned int i = 0; i < m_uNuPoints * 2; ++i) {
        m_pColorPointer[i * 4 + 0] = color.r;
        m_pColorPointer[i * 4 + 1] = color.g;
        m_pColorPointer[i * 4 + 2] = color.b;
    }
}

void SGMotionStreak::reset()
{
    // The arrays and the head stay, so the next update() starts a new ribbon at the current head.
    m_uNuPoints = 0;
}

void SGMotionStreak::setTexture(SGTexture2D* texture)
{
    if (m_pTexture != texture) {
        SG_SAFE_RETAIN(texture);
        SG_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
    }
}

void SGMotionStreak::update(float dt)
{
    if (!m_bStartingPositionInitialized) {
        return;
    }
    sgMarkFrameChanged();
    const float delta = dt * m_fFadeDelta;

    unsigned int removed = 0;
    for (unsigned int i = 0; i < m_uNuPoints; ++i) {
        m_pPointState[i] -= delta;
        if (m_pPointState[i] <= 0.0f) {
            ++removed;
            continue;
        }
        // Closes the gaps in place: after 2 removals point 5 moves to slot 3. The target is never
        // ahead of the source, so no unread point is overwritten.
        const unsigned int j = i - removed;
        if (removed > 0) {
            m_pPointState[j] = m_pPointState[i];
            m_pPointVertexes[j] = m_pPointVertexes[i];
            m_pVertices[j * 2] = m_pVertices[i * 2];
            m_pVertices[j * 2 + 1] = m_pVertices[i * 2 + 1];
            // Only red, green and blue move; the alpha is written anew just below, where a life of
            // 0.5 gives 127.
            for (unsigned int k = 0; k < 3; ++k) {
                m_pColorPointer[j * 8 + k] = m_pColorPointer[i * 8 + k];
                m_pColorPointer[j * 8 + 4 + k] = m_pColorPointer[i * 8 + 4 + k];
            }
        }
        const auto alpha = std::uint8_t(m_pPointState[j] * 255.0f);
        m_pColorPointer[j * 8 + 3] = alpha;
        m_pColorPointer[j * 8 + 7] = alpha;
    }
    m_uNuPoints -= removed;

    bool append = m_uNuPoints < m_uMaxPoints;
    if (append && m_uNuPoints > 0) {
        const bool nearLast =
            squaredDistance(m_pPointVertexes[m_uNuPoints - 1], m_tPositionR) < m_fMinSeg;
        // Doubling the squared limit means 1.41 times the distance: with 16 stored, the head must
        // be 4 units from the last point and about 5.66 from the one before, which holds back
        // points where the path folds back on itself.
        const bool nearBeforeLast =
            m_uNuPoints > 1 &&
            squaredDistance(m_pPointVertexes[m_uNuPoints - 2], m_tPositionR) < m_fMinSeg * 2.0f;
        append = !nearLast && !nearBeforeLast;
    }
    if (append) {
        const unsigned int n = m_uNuPoints;
        m_pPointVertexes[n] = m_tPositionR;
        m_pPointState[n] = 1.0f;
        for (unsigned int k = 0; k < 2; ++k) {
            std::uint8_t* c = &m_pColorPointer[(n * 2 + k) * 4];
            c[0] = m_tDisplayedColor.r;
            c[1] = m_tDisplayedColor.g;
            c[2] = m_tDisplayedColor.b;
            c[3] = 255;
        }
        // One point has no direction, so its vertices wait for the second point, when both are
        // built. After that, fast mode asks for the newest point only.
        if (m_bFastMode && n > 0) {
            if (n == 1) {
                sgVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, 0, 2);
            } else {
                sgVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, n, 1);
            }
        }
        ++m_uNuPoints;
    }
    // Otherwise the whole ribbon is rebuilt on each update, even when no point was added.
    if (!m_bFastMode) {
        sgVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, 0, m_uNuPoints);
    }

    // The coordinates depend on the count alone, so an unchanged count needs no work. With 4
    // points the second coordinate runs 0, 0.25, 0.5, 0.75 from the oldest to the newest.
    if (m_uNuPoints > 0 && m_uPreviousNuPoints != m_uNuPoints) {
        const float step = 1.0f / float(m_uNuPoints);
        for (unsigned int i = 0; i < m_uNuPoints; ++i) {
            m_pTexCoords[i * 2] = {0.0f, step * float(i)};
            m_pTexCoords[i * 2 + 1] = {1.0f, step * float(i)};
        }
        m_uPreviousNuPoints = m_uNuPoints;
    }
}

void SGMotionStreak::draw()
{
    SGGLProgram* program = getShaderProgram();
    // Without a texture (an image that failed to load) there is nothing to show.
    if (m_uNuPoints <= 1 || m_pTexture == nullptr || program == nullptr) {
        // A single point would give a strip of two vertices, which has no area.
        return;
    }
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_PosColorTex);
    sgGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    sgGLBindTexture2D(m_pTexture->getName());

    // These are addresses in client memory, which GL reads as such only while no GL_ARRAY_BUFFER
    // is bound. The arrays are tightly packed, hence the stride of 0.
    glVertexAttribPointer(kSGVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoords);
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_pColorPointer);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_uNuPoints * 2));
    ++g_drawCount;
}

} // namespace sg
