#pragma once

// Grids through which a node and its children are drawn as a deformable mesh: the node is
// rendered into a window-sized texture, which is then drawn through the grid's vertices.
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGTypes.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNodeGrid.h"

namespace sg {

class SGGLProgram;
class SGGrabber;
class SGNode;
class SGTexture2D;

// One tile: corners bottom-left, bottom-right, top-left, top-right.
struct sgQuad3
{
    sgVertex3F bl;
    sgVertex3F br;
    sgVertex3F tl;
    sgVertex3F tr;
};

class SGGridBase : public SGNodeGrid
{
public:
    ~SGGridBase() override;

    // A grid over a new texture the size of the window; null when it cannot be made.
    static SGGridBase* create(const SGSize& gridSize);
    static SGGridBase* create(const SGSize& gridSize, SGTexture2D* texture, bool flipped);

    bool initWithSize(const SGSize& gridSize);
    bool initWithSize(const SGSize& gridSize, SGTexture2D* texture, bool flipped);

    bool isActive() const override { return m_bActive; }
    // Switching off (or again off) re-applies the director's projection.
    void setActive(bool active);
    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int reuseGrid) { m_nReuseGrid = reuseGrid; }
    const SGSize& getGridSize() const { return m_sGridSize; }
    void setGridSize(const SGSize& gridSize) { m_sGridSize = gridSize; }
    const SGPoint& getStep() const { return m_obStep; }
    void setStep(const SGPoint& step) { m_obStep = step; }
    SGTexture2D* getTexture() { return m_pTexture; }
    bool isTextureFlipped() const { return m_bIsTextureFlipped; }
    void setTextureFlipped(bool flipped);

    // A window-sized orthographic projection in pixels.
    void set2DProjection();
    // Sends the drawing that follows into the grid's texture.
    void beforeDraw() override;
    // Restores the framebuffer and projection and draws the texture through the mesh.
    void afterDraw(SGNode* target) override;
    SGGridBase* asGridBase() override { return this; }

    virtual void blit() {}
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

protected:
    bool m_bActive = false;
    int m_nReuseGrid = 0;
    SGSize m_sGridSize;
    SGTexture2D* m_pTexture = nullptr;
    SGPoint m_obStep;
    SGGrabber* m_pGrabber = nullptr;
    bool m_bIsTextureFlipped = false;
    SGGLProgram* m_pShaderProgram = nullptr;
    sgDirectorProjection m_directorProjection = kSGDirectorProjection2D;

    // Vertex arrays of the derived meshes; malloc'd.
    void* m_pTexCoordinates = nullptr;
    void* m_pVertices = nullptr;
    void* m_pOriginalVertices = nullptr;
    unsigned short* m_pIndices = nullptr;

    void freeArrays();
    // Replaces the four arrays; false (and none kept) when any allocation fails.
    bool allocateArrays(size_t vertexBytes, size_t texCoordBytes, size_t indexCount);
    // Makes the current vertices the originals while the reuse count lasts.
    void reuseVertices(size_t vertexBytes);
    // Draws count cells of six indices each.
    void drawMesh(unsigned int cells);
};

// A continuous mesh of (W + 1) x (H + 1) shared points, column by column.
class SGGrid3D : public SGGridBase
{
public:
    ~SGGrid3D() override;

    static SGGrid3D* create(const SGSize& gridSize);
    static SGGrid3D* create(const SGSize& gridSize, SGTexture2D* texture, bool flipped);

    sgVertex3F vertex(const SGPoint& pos);
    sgVertex3F originalVertex(const SGPoint& pos);
    void setVertex(const SGPoint& pos, const sgVertex3F& vertex);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

private:
    unsigned int pointCount() const;
};

// Every cell has its own four corners, so tiles can move apart.
class SGTiledGrid3D : public SGGridBase
{
public:
    ~SGTiledGrid3D() override;

    static SGTiledGrid3D* create(const SGSize& gridSize);
    static SGTiledGrid3D* create(const SGSize& gridSize, SGTexture2D* texture, bool flipped);

    sgQuad3 tile(const SGPoint& pos);
    sgQuad3 originalTile(const SGPoint& pos);
    void setTile(const SGPoint& pos, const sgQuad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

private:
    unsigned int tileCount() const;
};

} // namespace sg
