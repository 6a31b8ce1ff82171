/*
 * Draws a node through a deformable mesh: the node is rendered into a texture, which is then drawn
 * on a grid whose points can be moved. The base class owns the texture, the grabber and the
 * arrays, and runs the frame: beforeDraw, the node's own drawing, then afterDraw, which ends in
 * blit. SGGrid3D shares points between neighbouring cells, so its surface stays continuous;
 * SGTiledGrid3D gives each tile four corners of its own, so tiles can separate. Both keep a
 * working copy of the positions, which is drawn, and an original copy to measure from.
 */
#include "engine/grids/SGGrid.h"

#include <cstdlib>
#include <cstring>

#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/grids/SGGrabber.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

// Construction and set-up are separate because set-up can fail. The caller gets an autoreleased
// grid, which it must retain to keep, or null.
template <class Grid> Grid* createGrid(const SGSize& gridSize)
{
    Grid* grid = new Grid();
    if (grid->initWithSize(gridSize)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

template <class Grid> Grid* createGrid(const SGSize& gridSize, SGTexture2D* texture, bool flipped)
{
    Grid* grid = new Grid();
    if (grid->initWithSize(gridSize, texture, flipped)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

} // namespace

// --- base grid ---

SGGridBase::~SGGridBase()
{
    freeArrays();
    SG_SAFE_RELEASE(m_pTexture);
    SG_SAFE_RELEASE(m_pGrabber);
}

SGGridBase* SGGridBase::create(const SGSize& gridSize)
{
    return createGrid<SGGridBase>(gridSize);
}

SGGridBase* SGGridBase::create(const SGSize& gridSize, SGTexture2D* texture, bool flipped)
{
    return createGrid<SGGridBase>(gridSize, texture, flipped);
}

bool SGGridBase::initWithSize(const SGSize& gridSize)
{
    const SGSize s = SGDirector::sharedDirector()->getWinSizeInPixels();
    const auto potWide = static_cast<unsigned int>(sgNextPOT(static_cast<unsigned int>(s.width)));
    const auto potHigh = static_cast<unsigned int>(sgNextPOT(static_cast<unsigned int>(s.height)));

    // Four bytes for each RGBA8888 pixel, zeroed so that the texture starts transparent.
    void* data = calloc(size_t(potWide) * potHigh, 4);
    if (!data)
        return false;
    auto* texture = new SGTexture2D();
    texture->initWithData(data, kSGTexture2DPixelFormat_RGBA8888, potWide, potHigh, s);
    free(data);

    const bool ok = initWithSize(gridSize, texture, false);
    // The other overload retained the texture, so only the creation reference is dropped here, on
    // failure as well.
    texture->release();
    return ok;
}

bool SGGridBase::initWithSize(const SGSize& gridSize, SGTexture2D* texture, bool flipped)
{
    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;
    // Retaining before releasing matters when the texture passed is the one already held: the
    // other order could destroy it.
    SG_SAFE_RETAIN(texture);
    SG_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    m_bIsTextureFlipped = flipped;

    const SGSize size = m_pTexture->getContentSize();
    // Size of one cell: a content size of 480 by 320 on a 16 by 10 grid gives 30 by 32. Neither
    // grid dimension may be zero.
    m_obStep = SGPoint(size.width / m_sGridSize.width, size.height / m_sGridSize.height);

    SG_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = new SGGrabber();
    if (!m_pGrabber->grab(m_pTexture))
        return false;

    m_pShaderProgram = SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTexture);
    // Runs last because it reads the texture, the step and the flip flag set above.
    calculateVertexPoints();
    return true;
}

void SGGridBase::setActive(bool active)
{
    m_bActive = active;
    if (!active) {
        SGDirector* director = SGDirector::sharedDirector();
        director->setProjection(director->getProjection());
    }
}

void SGGridBase::setTextureFlipped(bool flipped)
{
    if (m_bIsTextureFlipped != flipped) {
        m_bIsTextureFlipped = flipped;
        // Rebuilds the whole mesh to get new texture coordinates, so points that were moved return
        // to their places.
        calculateVertexPoints();
    }
}

void SGGridBase::set2DProjection()
{
    const SGSize s = SGDirector::sharedDirector()->getWinSizeInPixels();
    glViewport(0, 0, GLsizei(s.width), GLsizei(s.height));

    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLLoadIdentity();
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, s.width, 0, s.height, -1, 1);
    mxGLMultMatrix(&ortho);

    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    sgSetProjectionMatrixDirty();
}

void SGGridBase::beforeDraw()
{
    m_directorProjection = SGDirector::sharedDirector()->getProjection();
    set2DProjection();
    m_pGrabber->beforeRender(m_pTexture);
}

void SGGridBase::afterDraw(SGNode* target)
{
    // The old framebuffer returns first, so that the mesh is drawn to it and not into the texture
    // being sampled.
    m_pGrabber->afterRender(m_pTexture);
    SGDirector::sharedDirector()->setProjection(m_directorProjection);

    SGCamera* camera = target->getCamera();
    if (camera && camera->isDirty()) {
        const SGPoint& a = target->getAnchorPointInPoints();
        // Moves the origin to the anchor point, applies the camera there and moves back, so the
        // camera acts about the anchor and not the node's corner.
        mxGLTranslatef(a.x, a.y, 0);
        camera->locate();
        mxGLTranslatef(-a.x, -a.y, 0);
    }

    sgGLBindTexture2D(m_pTexture->getName());
    blit();
}

void SGGridBase::freeArrays()
{
    // free accepts null, and the cleared pointers make a second call do nothing and tell drawMesh
    // that there is no mesh.
    free(m_pTexCoordinates);
    free(m_pVertices);
    free(m_pOriginalVertices);
    free(m_pIndices);
    m_pTexCoordinates = nullptr;
    m_pVertices = nullptr;
    m_pOriginalVertices = nullptr;
    m_pIndices = nullptr;
}

bool SGGridBase::allocateArrays(size_t vertexBytes, size_t texCoordBytes, size_t indexCount)
{
    freeArrays();
    m_pVertices = malloc(vertexBytes);
    m_pOriginalVertices = malloc(vertexBytes);
    m_pTexCoordinates = malloc(texCoordBytes);
    m_pIndices = static_cast<unsigned short*>(malloc(indexCount * sizeof(unsigned short)));
    // All or nothing: one failed allocation gives up the other three, so no partial mesh is left
    // behind.
    if (!m_pVertices || !m_pOriginalVertices || !m_pTexCoordinates || !m_pIndices) {
        freeArrays();
        return false;
    }
    return true;
}

void SGGridBase::reuseVertices(size_t vertexBytes)
{
    // Each pending reuse is spent by one call. It makes the present deformed shape the new
    // original, so later changes can start from there; vertexBytes must be the size the arrays
    // were allocated with.
    if (m_nReuseGrid > 0) {
        memcpy(m_pOriginalVertices, m_pVertices, vertexBytes);
        --m_nReuseGrid;
    }
}

void SGGridBase::drawMesh(unsigned int cells)
{
    if (!m_pVertices || !m_pIndices)
        return;
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    // Also binds vertex-array object 0, so the pointers below can refer to the mesh arrays in
    // client memory; this needs no array or element buffer to be bound.
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_Position | kSGVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoordinates);
    // Two triangles of three indices per cell: 160 cells give 960. The indices are 16-bit, so a
    // mesh can address at most 65536 vertices.
    glDrawElements(GL_TRIANGLES, GLsizei(cells * 6), GL_UNSIGNED_SHORT, m_pIndices);
    ++g_drawCount;
}

// --- continuous mesh ---

SGGrid3D::~SGGrid3D() = default;

SGGrid3D* SGGrid3D::create(const SGSize& gridSize)
{
    return createGrid<SGGrid3D>(gridSize);
}

SGGrid3D* SGGrid3D::create(const SGSize& gridSize, SGTexture2D* texture, bool flipped)
{
    return createGrid<SGGrid3D>(gridSize, texture, flipped);
}

unsigned int SGGrid3D::pointCount() const
{
    return static_cast<unsigned int>((m_sGridSize.width + 1) * (m_sGridSize.height + 1));
}

sgVertex3F SGGrid3D::vertex(const SGPoint& pos)
{
    // Points are stored column by column, each column holding height + 1 of them: with a height of
    // 3, point (2, 1) is 2 * 4 + 1 = 9. The position must be whole numbers from 0 to the grid size
    // inclusive.
    const auto index = static_cast<unsigned int>(pos.x * (m_sGridSize.height + 1) + pos.y);
    return static_cast<sgVertex3F*>(m_pVertices)[index];
}

sgVertex3F SGGrid3D::originalVertex(const SGPoint& pos)
{
    const auto index = static_cast<unsigned int>(pos.x * (m_sGridSize.height + 1) + pos.y);
    return static_cast<sgVertex3F*>(m_pOriginalVertices)[index];
}

void SGGrid3D::setVertex(const SGPoint& pos, const sgVertex3F& vertex)
{
    const auto index = static_cast<unsigned int>(pos.x * (m_sGridSize.height + 1) + pos.y);
    static_cast<sgVertex3F*>(m_pVertices)[index] = vertex;
}

void SGGrid3D::blit()
{
    drawMesh(static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height));
}

void SGGrid3D::reuse()
{
    reuseVertices(size_t(pointCount()) * sizeof(sgVertex3F));
}

void SGGrid3D::calculateVertexPoints()
{
    const float width = float(m_pTexture->getPixelsWide());
    const float height = float(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const auto cols = static_cast<unsigned int>(m_sGridSize.width);
    const auto rows = static_cast<unsigned int>(m_sGridSize.height);
    const unsigned int points = pointCount();

    if (!allocateArrays(size_t(points) * sizeof(sgVertex3F), size_t(points) * sizeof(sgVertex2F),
                        size_t(cols) * rows * 6)) {
        return;
    }

    auto* vertices = static_cast<float*>(m_pVertices);
    auto* texCoords = static_cast<float*>(m_pTexCoordinates);
    for (unsigned int x = 0; x < cols; ++x) {
        for (unsigned int y = 0; y < rows; ++y) {
            const float x1 = float(x) * m_obStep.x;
            const float x2 = x1 + m_obStep.x;
            const float y1 = float(y) * m_obStep.y;
            const float y2 = y1 + m_obStep.y;

            // Corners run anticlockwise from the lower left. With 3 rows, cell (1, 2) gets a = 6,
            // b = 10, c = 11 and d = 7, by the same formula as in vertex.
            const auto a = static_cast<unsigned short>(x * (rows + 1) + y);
            const auto b = static_cast<unsigned short>((x + 1) * (rows + 1) + y);
            const auto c = static_cast<unsigned short>((x + 1) * (rows + 1) + y + 1);
            const auto d = static_cast<unsigned short>(x * (rows + 1) + y + 1);
            const unsigned short cell[6] = {a, b, d, b, c, d};
            memcpy(&m_pIndices[6 * (y * cols + x)], cell, sizeof(cell));

            const unsigned short corners[4] = {a, b, c, d};
            const float xs[4] = {x1, x2, x2, x1};
            const float ys[4] = {y1, y1, y2, y2};
            for (int i = 0; i < 4; ++i) {
                float* v = &vertices[3 * corners[i]];
                v[0] = xs[i];
                v[1] = ys[i];
                v[2] = 0;
                float* t = &texCoords[2 * corners[i]];
                // Divides by the full texture size, not the content: 480 pixels of content in a
                // width of 512 end at 0.9375.
                t[0] = xs[i] / width;
                // Flipping mirrors within the content height: with 320 in 512, y = 0 samples 0.625
                // and y = 320 samples 0.
                t[1] = (m_bIsTextureFlipped ? imageH - ys[i] : ys[i]) / height;
            }
        }
    }
    memcpy(m_pOriginalVertices, m_pVertices, size_t(points) * sizeof(sgVertex3F));
}

// --- tiled mesh ---

SGTiledGrid3D::~SGTiledGrid3D() = default;

SGTiledGrid3D* SGTiledGrid3D::create(const SGSize& gridSize)
{
    return createGrid<SGTiledGrid3D>(gridSize);
}

SGTiledGrid3D* SGTiledGrid3D::create(const SGSize& gridSize, SGTexture2D* texture, bool flipped)
{
    return createGrid<SGTiledGrid3D>(gridSize, texture, flipped);
}

unsigned int SGTiledGrid3D::tileCount() const
{
    return static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height);
}

sgQuad3 SGTiledGrid3D::tile(const SGPoint& pos)
{
    // Tiles share no points, so a column holds height entries, not height + 1: with a height of 3,
    // tile (2, 1) is 2 * 3 + 1 = 7.
    const auto index = static_cast<unsigned int>(pos.x * m_sGridSize.height + pos.y);
    return static_cast<sgQuad3*>(m_pVertices)[index];
}

sgQuad3 SGTiledGrid3D::originalTile(const SGPoint& pos)
{
    const auto index = static_cast<unsigned int>(pos.x * m_sGridSize.height + pos.y);
    return static_cast<sgQuad3*>(m_pOriginalVertices)[index];
}

void SGTiledGrid3D::setTile(const SGPoint& pos, const sgQuad3& coords)
{
    const auto index = static_cast<unsigned int>(pos.x * m_sGridSize.height + pos.y);
    static_cast<sgQuad3*>(m_pVertices)[index] = coords;
}

void SGTiledGrid3D::blit()
{
    drawMesh(tileCount());
}

void SGTiledGrid3D::reuse()
{
    reuseVertices(size_t(tileCount()) * sizeof(sgQuad3));
}

void SGTiledGrid3D::calculateVertexPoints()
{
    const float width = float(m_pTexture->getPixelsWide());
    const float height = float(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const auto cols = static_cast<unsigned int>(m_sGridSize.width);
    const auto rows = static_cast<unsigned int>(m_sGridSize.height);
    const unsigned int tiles = tileCount();

    if (!allocateArrays(size_t(tiles) * sizeof(sgQuad3), size_t(tiles) * 8 * sizeof(float),
                        size_t(tiles) * 6)) {
        return;
    }

    auto* vertices = static_cast<float*>(m_pVertices);
    auto* texCoords = static_cast<float*>(m_pTexCoordinates);
    // The write pointers only move forward, so this order, x outside and y inside, must stay that
    // of the index in tile.
    for (unsigned int x = 0; x < cols; ++x) {
        for (unsigned int y = 0; y < rows; ++y) {
            const float x1 = float(x) * m_obStep.x;
            const float x2 = x1 + m_obStep.x;
            const float y1 = float(y) * m_obStep.y;
            const float y2 = y1 + m_obStep.y;
            // Lower left, lower right, upper left, upper right: the index list below relies on
            // this order, which differs from the anticlockwise one of SGGrid3D.
            const float corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
            for (const auto& corner : corners) {
                *vertices++ = corner[0];
                *vertices++ = corner[1];
                *vertices++ = 0;
                *texCoords++ = corner[0] / width;
                *texCoords++ = (m_bIsTextureFlipped ? imageH - corner[1] : corner[1]) / height;
            }
        }
    }
    for (unsigned int t = 0; t < tiles; ++t) {
        // Tile 2 starts at vertex 8 and gets 8, 9, 10 and 9, 10, 11, two triangles sharing the
        // diagonal from 9 to 10. The last vertex number must fit 16 bits, which allows 16384
        // tiles.
        const auto base = static_cast<unsigned short>(4 * t);
        const unsigned short tileIndices[6] = {base,
                                               static_cast<unsigned short>(base + 1),
                                               static_cast<unsigned short>(base + 2),
                                               static_cast<unsigned short>(base + 1),
                                               static_cast<unsigned short>(base + 2),
                                               static_cast<unsigned short>(base + 3)};
        memcpy(&m_pIndices[6 * t], tileIndices, sizeof(tileIndices));
    }
    memcpy(m_pOriginalVertices, m_pVertices, size_t(tiles) * sizeof(sgQuad3));
}

} // namespace sg
