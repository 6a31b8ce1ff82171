#pragma once
// The level node for a chain of cubic Bézier curves: a path that sprites follow, a drawn
// shape (filled tile triangles, optional texture layers and border lines), a Box2D body
// (tile polygons and a chain along the curve), and a touch target.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGNotificationCenter.h"
#include "engine/scene/SGTouchDelegateProtocol.h"
#include "engine/textures/SGTexture2D.h"
#include "level/base/LVRemovable.h"
#include "level/physics/LVNamedBody.h"
#include "level/touch/LVTouchMgr.h"

class LVAbstractClass;
class LevelLoader;
namespace sg {
class SGDictionary;
class SGGLProgram;
} // namespace sg

struct LVBezierTextureLayer
{
    sg::SGRef<sg::SGTexture2D> texture;
    uint32_t blendSource = 0;
    uint32_t blendDestination = 0;
    bool repeat = false;
};

class LVBezier : public sg::SGNode,
                 public sg::SGStandardTouchDelegate,
                 public LVRemovable,
                 public LVNamedBody
{
public:
    LVBezier();
    ~LVBezier() override;

    // What one bezier reads at most, far past any level's (the game's stages have one
    // curve): more curves or tile polygons are dropped with a log line.
    static constexpr unsigned int kMaxCurves = 512;
    static constexpr unsigned int kMaxTilePolygons = 16384;

    // Autoreleased.
    static LVBezier* bezierWithDictionary(sg::SGDictionary* dictionary);
    bool init() override { return true; }
    bool initWithDictionary(sg::SGDictionary* dictionary);
    void loadUserCustomInfo(sg::SGDictionary* customClassInfo);
    LVAbstractClass* userInfo() const { return m_userInfo; }
    std::string userInfoClassName() const; // "No Class" without a record
    void loadTilesAndBorder(sg::SGDictionary* textureProperties, sg::SGArray* tileVertices);
    void loadPathPoints(sg::SGDictionary* textureProperties);
    static sg::SGPoint pointOnCurve(const sg::SGPoint& start, const sg::SGPoint& startControl,
                                    const sg::SGPoint& endControl, const sg::SGPoint& end,
                                    float t);
    void createBody(sg::SGDictionary* physics, b2World* world);
    void draw() override;
    void addTextureLayer(const std::string& imageFile, bool repeat, uint32_t blendSource,
                         uint32_t blendDestination);
    void setZOrder(int z) override;
    // Deferred while the body's world is locked.
    void removeSelf() override;
    // Destroys the body now (only lets go of it while the world is locked).
    void removeBodyFromWorld() { destroyBodyNow(); }
    LevelLoader* parentLoader();
    static bool isLVBezier(sg::SGObject* node);
    static LVBezier* bezierOfBody(b2Body* body);
    static std::string uniqueNameOfBody(b2Body* body);
    static int tagOfBody(b2Body* body);
    bool containsPoint(const sg::SGPoint& point);

    void setTouchBeganObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setTouchMovedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void setTouchEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector);
    void clearTouchObservers();
    // The touch registry's pairs for the bezier's tag; retained while held.
    void setTagTouchBeganObserver(LVObserverPair* pair);
    void setTagTouchMovedObserver(LVObserverPair* pair);
    void setTagTouchEndedObserver(LVObserverPair* pair);
    LVObserverPair* tagTouchBeganObserver() const { return m_tagTouchBegan; }
    LVObserverPair* tagTouchMovedObserver() const { return m_tagTouchMoved; }
    LVObserverPair* tagTouchEndedObserver() const { return m_tagTouchEnded; }
    bool swallowsTouches() const { return m_swallowTouches; }
    void setSwallowsTouches(bool swallow) { m_swallowTouches = swallow; }
    void onExit() override;
    bool sgTouchBegan(sg::SGTouch* touch, sg::SGEvent* event) override;
    void sgTouchMoved(sg::SGTouch* touch, sg::SGEvent* event) override;
    void sgTouchEnded(sg::SGTouch* touch, sg::SGEvent* event) override;

    const std::string& uniqueName() const override { return m_uniqueName; }
    b2Body* getBody() const { return m_body; }
    const std::vector<sg::SGPoint>& pathPoints() const { return m_pathPoints; }
    const std::vector<std::vector<sg::SGPoint>>& tileTriangles() const { return m_tileTriangles; }
    const std::vector<sg::SGPoint>& borderSegments() const { return m_borderSegments; }
    sg::SGTexture2D* texture() const { return m_texture; }
    std::size_t textureLayerCount() const { return m_textureLayers.size(); }
    bool isClosed() const { return m_isClosed; }
    bool isTile() const { return m_isTile; }
    bool isDrawable() const { return m_isDrawable; }
    bool isSimpleLine() const { return m_isSimpleLine; }
    bool isPath() const { return m_isPath; }
    bool drawsBorder() const { return m_drawBorder; }
    float opacity() const { return m_opacity; }
    const sg::SGRect& color() const { return m_color; }
    const sg::SGRect& lineColor() const { return m_lineColor; }
    float lineWidth() const { return m_lineWidth; }

private:
    void destroyBodyNow();
    // The programs are looked up at the first draw, so a bezier loads without GL.
    void ensurePrograms();
    bool m_programsReady = false;

    sg::SGGLProgram* m_borderProgram = nullptr;
    int m_borderColorLocation = -1;
    bool m_isClosed = false;
    bool m_isTile = false;
    bool m_isDrawable = false;
    bool m_isSimpleLine = false;
    bool m_isPath = false;
    bool m_drawBorder = false;
    float m_opacity = 0.0f;
    std::string m_uniqueName;
    b2Body* m_body = nullptr;
    std::vector<sg::SGPoint> m_pathPoints;
    sg::SGRef<sg::SGTexture2D> m_texture;
    sg::SGRect m_color;
    sg::SGRect m_lineColor;
    float m_lineWidth = 0.0f;
    sg::SGSize m_winSize;
    std::vector<std::vector<sg::SGPoint>> m_tileTriangles;
    std::vector<sg::SGPoint> m_borderSegments;
    std::vector<LVBezierTextureLayer> m_textureLayers;
    sg::SGSize m_textureSize;
    sg::SGRef<LVObserverPair> m_touchBegan, m_touchMoved, m_touchEnded;
    bool m_swallowTouches = false;
    sg::SGRef<LVObserverPair> m_tagTouchBegan, m_tagTouchMoved, m_tagTouchEnded;
    LVAbstractClass* m_userInfo = nullptr; // owned
};
