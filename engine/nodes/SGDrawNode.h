#pragma once

#include "engine/base/SGGeometry.h"
#include "engine/base/SGTypes.h"
#include "engine/scene/SGNode.h"

namespace sg {

// A node that collects round dots, round-capped segments and filled polygons with smooth
// edges in one growing vertex buffer and draws them all with one call per frame. The shapes
// stay until clear().
class SGDrawNode : public SGNode
{
public:
    SGDrawNode() = default;
    ~SGDrawNode() override;

    static SGDrawNode* create();
    bool init() override;
    void draw() override;

    void drawDot(const SGPoint& pos, float radius, const sgColor4F& color);
    void drawSegment(const SGPoint& from, const SGPoint& to, float radius, const sgColor4F& color);
    // Filled, with a mitred border of the given width (none when the width or the border's
    // alpha is 0). Fewer than 2 points add nothing.
    void drawPolygon(const SGPoint* verts, unsigned int count, const sgColor4F& fillColor,
                     float borderWidth, const sgColor4F& borderColor);
    // Drops every shape; the buffer keeps its size.
    void clear();

    const sgBlendFunc& getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const sgBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    // Rebuilds the GL objects, as needed after the GL context was lost.
    void listenBackToForeground(SGObject* obj);

    unsigned int getBufferCapacity() const { return m_uBufferCapacity; }
    unsigned int getBufferCount() const { return m_nBufferCount; }
    const sgV2F_C4B_T2F* getBuffer() const { return m_pBuffer; }

protected:
    void ensureCapacity(unsigned int count);
    void render();

    unsigned int m_uVao = 0;
    unsigned int m_uVbo = 0;
    unsigned int m_uBufferCapacity = 0;
    unsigned int m_nBufferCount = 0;
    sgV2F_C4B_T2F* m_pBuffer = nullptr;
    sgBlendFunc m_sBlendFunc = {1, 0x0303}; // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    bool m_bDirty = false;
};

} // namespace sg
