/*
 * Builds a level node from a dictionary of cubic curves and tile polygons, then draws it, gives it
 * a Box2D body and reports touches on it. Loading converts the stored points into three lists:
 * tile polygons, border segment pairs and path points. Drawing reads the first two, while the body
 * is made from the tiles and the path points, so the lists must be filled before createBody runs.
 * Touches are tested against the body's fixtures, so a bezier without a body can't be hit.
 */
#include "level/beziers/LVBezier.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/textures/SGTextureCache.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVLevelLayer.h"
#include "level/base/LVSettings.h"
#include "level/custom-classes/LVAbstractClass.h"
#include "level/custom-classes/LVCustomClassesMgr.h"
#include "level/physics/LVBox2D.h"
#include "level/touch/LVTagTouchHookup.h"

namespace {

// The curve's parameter runs from 0 in single-precision steps of 0.04 while it is at most
// 1.04: 26 samples, the last at 1.0000001.
template <typename Visit> void sampleCurve(const sg::SGPoint (&c)[4], Visit&& visit)
{
    // The bound lies past 1 so that rounding in the running sum can't lose the sample at the
    // curve's end. Both loaders depend on that sample: the border draws up to it and
    // loadPathPoints removes it again.
    for (float t = 0.0f; t <= 1.04f; t += 0.04f) {
        visit(LVBezier::pointOnCurve(c[0], c[1], c[2], c[3], t));
    }
}

// The four points of a curve dictionary, converted to screen points.
bool readCurve(sg::SGObject* object, sg::SGPoint (&c)[4])
{
    // An entry that is not a dictionary returns false with c untouched; the loaders skip such an
    // entry and go on with the next.
    auto* curve = dynamic_cast<sg::SGDictionary*>(object);
    if (!curve) {
        return false;
    }
    // The order fixes the meaning of the indexes: c[0] is the start and c[3] the end, which the
    // simple-line branches use without the control points between them.
    const char* keys[4] = {LVKey::StartPoint, LVKey::StartControlPoint, LVKey::EndControlPoint,
                           LVKey::EndPoint};
    for (int i = 0; i < 4; ++i) {
        c[i] = LVSettings::sharedInstance()->levelPointToScreen(
            LVDictionaryPointForKey(curve, keys[i]));
    }
    return true;
}

// Turns a colour component from the range 0 to 1 into a byte, cutting off the fraction: 0.5 gives
// 127.5 and so 127.
std::uint8_t byteOf(float component)
{
    float v = component * 255.0f;
    // Written as a negated test so that NaN also ends up as 0. Both limits are handled before the
    // cast, because converting an out-of-range float to an integer is undefined.
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}

// Returns null when the file lookup gives an empty path, so callers must test the result before
// they use it.
sg::SGTexture2D* loadTexture(const std::string& name)
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    std::string checked = files->contentPathFromRelativeFile(name, "");
    if (checked.empty()) {
        return nullptr;
    }
    return sg::SGTextureCache::sharedTextureCache()->addImage(
        files->fullPathForFilename(checked).c_str());
}

// One interleaved vertex of the tile fill: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. draw() passes the struct's size as the stride and takes the offsets from its
// fields.
struct FillVertex
{
    GLfloat x, y, z;
    GLubyte r, g, b, a;
    GLfloat u, v;
};
static_assert(sizeof(FillVertex) == 24, "fill vertices are 24 bytes");

// The border's vertex has no texture coordinates, which leaves 12 bytes of position and 4 of
// colour.
struct LineVertex
{
    GLfloat x, y, z;
    GLubyte r, g, b, a;
};
static_assert(sizeof(LineVertex) == 16, "border vertices are 16 bytes");

} // namespace

LVBezier::LVBezier() = default;

// The touch delegate and the body both refer to this object, so they are let go before its data.
// destroyBodyNow may still log m_uniqueName, which is valid here because members are destroyed
// after this body has run.
LVBezier::~LVBezier()
{
    clearTouchObservers();
    destroyBodyNow();
    m_pathPoints.clear();
    m_borderSegments.clear();
    m_tileTriangles.clear();
    delete m_userInfo;
    m_userInfo = nullptr;
}

LVBezier* LVBezier::bezierWithDictionary(sg::SGDictionary* dictionary)
{
    // Whatever the entry holds, the bezier is made.
    return sg::sgCreate<LVBezier>([&](LVBezier* bezier) {
        bezier->initWithDictionary(dictionary);
        return true;
    });
}

// The order matters: the flags steer the two loaders, the loaders fill the lists that createBody
// reads, and the tag must be set before the touch settings are looked up by it. It returns true
// whatever the dictionary holds.
bool LVBezier::initWithDictionary(sg::SGDictionary* dictionary)
{
    m_swallowTouches = false;
    m_tagTouchBegan = m_tagTouchMoved = m_tagTouchEnded = nullptr;
    sg::SGDictionary* tp = LVDictionaryDictionaryForKey(dictionary, LVKey::TextureProperties);

    m_isClosed = LVDictionaryBoolForKey(tp, LVKey::IsClosed);
    m_isTile = LVDictionaryBoolForKey(tp, LVKey::IsTile);
    m_isDrawable = LVDictionaryBoolForKey(tp, LVKey::IsDrawable);
    m_isSimpleLine = LVDictionaryBoolForKey(tp, LVKey::IsSimpleLine);
    m_isPath = LVDictionaryBoolForKey(tp, LVKey::IsPath);
    m_opacity = LVDictionaryFloatForKey(tp, LVKey::Opacity);
    // A missing key means the border is drawn, unlike the member's initial value of false.
    m_drawBorder = LVDictionaryHasKey(tp, LVKey::DrawBorder)
                       ? LVDictionaryBoolForKey(tp, LVKey::DrawBorder)
                       : true;
    m_uniqueName = LVDictionaryStringForKey(tp, LVKey::UniqueName);
    setTag(LVDictionaryIntForKey(tp, LVKey::Tag));
    setZOrder(LVDictionaryIntForKey(tp, LVKey::ZOrder));
    std::string image = LVDictionaryStringForKey(tp, LVKey::ImageFile);

    m_textureSize = sg::SGSize();
    m_texture = nullptr;
    // An image that is named but can't be loaded leaves m_texture null and the size at its
    // default, and the fill is then drawn in plain colour.
    if (!image.empty() && image != LVKey::NoImage) {
        if (sg::SGTexture2D* texture = loadTexture(image)) {
            m_texture = texture;
            m_textureSize = texture->getContentSize();
        }
    }
    m_winSize = sg::SGDirector::sharedDirector()->getWinSize();
    // The rectangles serve as colour holders: draw() reads red from origin.x, green from origin.y
    // and blue from size.width. Alpha comes from m_opacity instead.
    m_color = LVDictionaryRectForKey(tp, LVKey::Color);
    m_lineColor = LVDictionaryRectForKey(tp, LVKey::LineColor);
    m_lineWidth = LVDictionaryFloatForKey(tp, LVKey::LineWidth);

    loadUserCustomInfo(LVDictionaryDictionaryForKey(dictionary, LVKey::CustomClassInfo));

    sg::SGDictionary* physics = LVDictionaryDictionaryForKey(dictionary, LVKey::PhysicsProperties);
    // The tiles are stored with the physics properties and the curves with the texture properties,
    // so this call needs both dictionaries.
    loadTilesAndBorder(tp, LVDictionaryArrayForKey(physics, LVKey::TileVertices));
    loadPathPoints(tp);

    // Without an active world the bezier still loads and draws, but it has no body and so takes no
    // touches.
    if (b2World* world = LVSettings::sharedInstance()->activeBox2dWorld()) {
        createBody(physics, world);
    }
    LVApplyTagTouchSettings(this, getTag());
    return true;
}

void LVBezier::loadUserCustomInfo(sg::SGDictionary* customClassInfo)
{
    // The node owns the record, so an earlier one is freed before the pointer is replaced; this
    // lets the method be called more than once.
    delete m_userInfo;
    m_userInfo = LVCustomClassesMgr::recordFromCustomClassInfo(customClassInfo);
}

std::string LVBezier::userInfoClassName() const
{
    return m_userInfo ? m_userInfo->className() : std::string("No Class");
}

// Fills m_tileTriangles and, for a drawable bezier, m_borderSegments. Both lists are added to
// without being cleared first.
void LVBezier::loadTilesAndBorder(sg::SGDictionary* textureProperties, sg::SGArray* tileVertices)
{
    LVSettings* settings = LVSettings::sharedInstance();
    for (unsigned int i = 0; tileVertices && i < tileVertices->count(); ++i) {
        auto* triangle = dynamic_cast<sg::SGArray*>(tileVertices->objectAtIndex(i));
        if (!triangle) {
            continue;
        }
        // An oversized polygon is skipped alone and later ones are still read, whereas a full list
        // ends the loop. Box2D polygons can't have more than b2_maxPolygonVertices corners, and
        // createBody hands over every point of a tile.
        if (m_tileTriangles.size() == kMaxTilePolygons ||
            triangle->count() > static_cast<unsigned int>(b2_maxPolygonVertices)) {
            sg::SGLog("LevelLoader WARNING: bezier %s: tile polygons past %u or of more than %d "
                      "points dropped",
                      m_uniqueName.c_str(), kMaxTilePolygons, b2_maxPolygonVertices);
            if (m_tileTriangles.size() == kMaxTilePolygons) {
                break;
            }
            continue;
        }
        std::vector<sg::SGPoint> points;
        for (unsigned int j = 0; j < triangle->count(); ++j) {
            // An entry that is not a string still adds a point, made from the default SGPoint, so
            // the polygon keeps its number of corners.
            auto* text = dynamic_cast<sg::SGString*>(triangle->objectAtIndex(j));
            points.push_back(settings->levelPointToScreen(
                text ? sg::SGPointFromString(text->getCString()) : sg::SGPoint()));
        }
        m_tileTriangles.push_back(points);
    }
    // The tiles are loaded before this test because createBody needs them even when nothing is
    // drawn. The border serves drawing alone.
    if (!m_isDrawable) {
        return;
    }
    sg::SGArray* curves = LVDictionaryArrayForKey(textureProperties, LVKey::Curves);
    for (unsigned int i = 0; curves && i < std::min(curves->count(), kMaxCurves); ++i) {
        sg::SGPoint c[4];
        if (!readCurve(curves->objectAtIndex(i), c)) {
            continue;
        }
        // A simple line ignores the control points and gives one straight segment from start to
        // end for each curve.
        if (m_isSimpleLine) {
            m_borderSegments.push_back(c[0]);
            m_borderSegments.push_back(c[3]);
            continue;
        }
        // GL_LINES takes its points in pairs, so each inner sample is stored twice, as the end of
        // one segment and the start of the next. The 26 samples of a curve become 25 segments, or
        // 50 points.
        bool first = true;
        sg::SGPoint previous;
        sampleCurve(c, [&](const sg::SGPoint& p) {
            if (!first) {
                m_borderSegments.push_back(previous);
                m_borderSegments.push_back(p);
            }
            first = false;
            previous = p;
        });
    }
}

// Builds the list that createBody turns into a chain and that pathPoints() hands out. The limit on
// curves also holds in loadTilesAndBorder, but the warning is logged here so that it appears once
// per load.
void LVBezier::loadPathPoints(sg::SGDictionary* textureProperties)
{
    sg::SGArray* curves = LVDictionaryArrayForKey(textureProperties, LVKey::Curves);
    if (curves && curves->count() > kMaxCurves) {
        sg::SGLog("LevelLoader WARNING: bezier %s has %u curves; only the first %u are read",
                  m_uniqueName.c_str(), curves->count(), kMaxCurves);
    }
    sg::SGPoint lastEnd;
    bool any = false;
    for (unsigned int i = 0; curves && i < std::min(curves->count(), kMaxCurves); ++i) {
        sg::SGPoint c[4];
        if (!readCurve(curves->objectAtIndex(i), c)) {
            continue;
        }
        any = true;
        lastEnd = c[3];
        // Simple lines store just the start of each curve, and the end of the last readable one is
        // added after the loop. Three curves therefore give four points.
        if (m_isSimpleLine) {
            m_pathPoints.push_back(c[0]);
            continue;
        }
        sampleCurve(c, [&](const sg::SGPoint& p) { m_pathPoints.push_back(p); });
        // Drops the sample at the curve's end, the last curve included, so that a joint shared
        // with the next curve's start is not stored twice. Each curve adds 25 points.
        m_pathPoints.pop_back();
    }
    // The flag guards against adding a point that was never read when there are no usable curves.
    if (m_isSimpleLine && any) {
        m_pathPoints.push_back(lastEnd);
    }
}

// Evaluates the cubic Bernstein form separately for x and y. With x values 0, 0, 8 and 8 and t =
// 0.5, the end adds 8 * 0.125 = 1 and the end control 8 * 3 * 0.125 = 3, which gives 4. A t
// slightly above 1, as the last sample has, just runs a hair past the end.
sg::SGPoint LVBezier::pointOnCurve(const sg::SGPoint& start, const sg::SGPoint& startControl,
                                   const sg::SGPoint& endControl, const sg::SGPoint& end, float t)
{
    const float u = 1.0f - t;
    auto axis = [&](float s, float sc, float ec, float e) {
        return e * t * t * t + (ec * 3.0f * t * t * u + (sc * 3.0f * t * u * u + s * u * u * u));
    };
    return sg::SGPoint(axis(start.x, startControl.x, endControl.x, end.x),
                       axis(start.y, startControl.y, endControl.y, end.y));
}

// Makes one body that holds a polygon fixture per accepted tile and a chain along the path. Paths,
// beziers with fewer than two path points and types above 2 get no body and no log line; a
// negative type is logged.
void LVBezier::createBody(sg::SGDictionary* physics, b2World* world)
{
    const int type = LVDictionaryIntForKey(physics, LVKey::Type);
    if (m_isPath || m_pathPoints.size() < 2 || type > 2 || !world) {
        return;
    }
    if (type < 0) {
        sg::SGLog("LevelLoader WARNING: bezier %s has body type %d; no body made",
                  m_uniqueName.c_str(), type);
        return;
    }
    b2BodyDef bodyDef;
    // The checks above leave 0, 1 and 2, which are Box2D's static, kinematic and dynamic types, so
    // the cast is valid.
    bodyDef.type = static_cast<b2BodyType>(type);
    // This link lets bezierOfBody and the contact code get from a body back to its node.
    // destroyBodyNow has to undo it if the body outlives the node.
    LVBox2D::setUserData(bodyDef, this);
    m_body = LVBox2D::createBody(world, bodyDef);
    if (!m_body) {
        return;
    }
    // Box2D works in metres, so every screen coordinate is divided by this ratio: with 32 points
    // to the metre, x = 64 becomes 2.
    const float r = LVSettings::sharedInstance()->meterRatio();

    b2FixtureDef def;
    def.density = LVDictionaryFloatForKey(physics, LVKey::Density);
    // Absent keys keep Box2D's defaults, so a bezier without them still collides.
    if (LVDictionaryHasKey(physics, LVKey::Friction)) {
        def.friction = LVDictionaryFloatForKey(physics, LVKey::Friction);
    }
    def.restitution = LVDictionaryFloatForKey(physics, LVKey::Restitution);
    if (LVDictionaryHasKey(physics, LVKey::Category)) {
        // The filter fields are 16 bits wide and the casts keep the low 16 bits. A stored mask of
        // -1 becomes 0xFFFF, which lets the bezier collide with every category.
        def.filter.categoryBits = static_cast<uint16_t>(LVDictionaryIntForKey(physics, LVKey::Category));
    }
    if (LVDictionaryHasKey(physics, LVKey::Mask)) {
        def.filter.maskBits = static_cast<uint16_t>(LVDictionaryIntForKey(physics, LVKey::Mask));
    }
    def.filter.groupIndex = static_cast<int16_t>(LVDictionaryIntForKey(physics, LVKey::Group));
    def.isSensor = LVDictionaryBoolForKey(physics, LVKey::IsSensor);

    const std::string what = "bezier " + m_uniqueName;
    for (const std::vector<sg::SGPoint>& triangle : m_tileTriangles) {
        std::vector<b2Vec2> vertices;
        // The points are taken from last to first, which reverses the winding of the tile as it
        // was loaded.
        for (auto p = triangle.rbegin(); p != triangle.rend(); ++p) {
            vertices.emplace_back(p->x / r, p->y / r);
        }
        b2PolygonShape polygon;
        // Tiles that setPolygon turns down are left out one by one, so the others and the chain
        // are still made. The shape is local to this pass of the loop, so def.shape must be set
        // anew for each polygon.
        if (LVBox2D::setPolygon(polygon, vertices, what.c_str())) {
            def.shape = &polygon;
            LVBox2D::createFixture(m_body, def);
        }
    }
    std::vector<b2Vec2> chain;
    for (const sg::SGPoint& p : m_pathPoints) {
        chain.emplace_back(p.x / r, p.y / r);
    }
    // The chain takes its density, friction and filter from the same definition as the polygons,
    // so both kinds of fixture collide alike.
    LVBox2D::createTwoSidedChain(m_body, chain, def, what.c_str());
}

void LVBezier::ensurePrograms()
{
    if (m_programsReady) {
        return;
    }
    // Set before the lookups, so a program that isn't found is not searched for again in later
    // frames; draw() tests the pointers instead.
    m_programsReady = true;
    sg::SGShaderCache* cache = sg::SGShaderCache::sharedShaderCache();
    // The choice is made once, from the texture held at the first draw. A texture set later would
    // not change the program.
    setShaderProgram(cache->programForKey(m_texture ? kSGShader_PositionTextureColor
                                                    : kSGShader_PositionColor));
    m_borderProgram = cache->programForKey(kSGShader_Position_uColor);
    m_borderColorLocation =
        m_borderProgram ? m_borderProgram->getUniformLocationForName("u_color") : -1;
}

// Draws in three passes that build on one another: the fill, the extra layers over the same
// triangles, and the border on top. The vertices are built anew on each call from the loaded
// lists.
void LVBezier::draw()
{
    if (!m_isDrawable) {
        return;
    }
    ensurePrograms();
    sg::SGNode::draw();
    sg::SGGLProgram* program = getShaderProgram();
    if (!program) {
        return;
    }
    sg::sgGLEnable(getGLServerState());
    program->use();
    program->setUniformsForBuiltins();

    std::vector<FillVertex> fill;
    fill.reserve(m_tileTriangles.size() * 3);
    const GLubyte r = byteOf(m_color.origin.x), g = byteOf(m_color.origin.y),
                  b = byteOf(m_color.size.width), a = byteOf(m_opacity);
    for (const std::vector<sg::SGPoint>& triangle : m_tileTriangles) {
        // Just the first three points of a tile are drawn and tiles with fewer are skipped, while
        // createBody uses all of them.
        if (triangle.size() < 3) {
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            const sg::SGPoint& p = triangle[i];
            FillVertex v{p.x, p.y, 0.0f, r, g, b, a, 0.0f, 0.0f};
            // Guards the divisions when there is no texture. The image is laid out from the
            // screen's top left corner at its own size: with a 64 by 64 image and a window height
            // of 320, the point (128, 256) gets u = 2 and v = (320 - 256) / 64 = 1.
            if (m_textureSize.width != 0.0f && m_textureSize.height != 0.0f) {
                v.u = p.x / m_textureSize.width;
                v.v = (m_winSize.height - p.y) / m_textureSize.height;
            }
            fill.push_back(v);
        }
    }

    sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_PosColorTex);
    // An opaque fill (plain colour, or an image without a see-through pixel) covers what
    // lies below it whether it blends or not; unblended, the renderer need not read the
    // pixels it replaces.
    const bool opaque = a == 255 && (!m_texture || m_texture->isOpaque());
    sg::sgGLBlendFuncForSource(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, opaque);
    if (m_texture) {
        sg::sgGLBindTexture2D(m_texture->getName());
        // The coordinates run past 1 as soon as a tile lies further out than one image size, so
        // the texture has to repeat.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    const GLsizei count = static_cast<GLsizei>(fill.size());
    if (count > 0) {
        // The attribute pointers refer straight to the vector's memory, so fill must neither grow
        // nor go out of scope before the last glDrawArrays that uses it, including those of the
        // layers.
        const auto* base = reinterpret_cast<const unsigned char*>(fill.data());
        glVertexAttribPointer(sg::kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE,
                              sizeof(FillVertex), base + offsetof(FillVertex, x));
        glVertexAttribPointer(sg::kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE,
                              sizeof(FillVertex), base + offsetof(FillVertex, u));
        glVertexAttribPointer(sg::kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(FillVertex), base + offsetof(FillVertex, r));
        glDrawArrays(GL_TRIANGLES, 0, count);

        // The layers go through the state cache, so later draws see the state they left.
        for (const LVBezierTextureLayer& layer : m_textureLayers) {
            if (!layer.texture) {
                continue;
            }
            // Each layer redraws the same vertices with its own blend factors. Its texture
            // coordinates are thus scaled by m_textureSize, not by the layer's image.
            sg::sgGLBlendFuncForSource(layer.blendSource, layer.blendDestination,
                                       a == 255 && layer.texture->isOpaque());
            sg::sgGLBindTexture2D(layer.texture->getName());
            if (layer.repeat) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            }
            glDrawArrays(GL_TRIANGLES, 0, count);
        }
    }

    // The border is independent of the fill, so a bezier without tiles can still show its outline.
    if (m_drawBorder && m_borderProgram && !m_borderSegments.empty()) {
        GLfloat savedWidth = 1.0f;
        // The line width is global GL state, so it is read here and put back after the lines are
        // drawn; otherwise later line drawing would inherit it.
        glGetFloatv(GL_LINE_WIDTH, &savedWidth);
        // GL rejects a width of zero or less with an error, so those values fall back to 1.
        glLineWidth(m_lineWidth > 0.0f ? m_lineWidth : 1.0f);
        m_borderProgram->use();
        m_borderProgram->setUniformsForBuiltins();
        m_borderProgram->setUniformLocationWith4f(m_borderColorLocation, m_lineColor.origin.x,
                                                  m_lineColor.origin.y, m_lineColor.size.width,
                                                  m_opacity);
        std::vector<LineVertex> lines;
        lines.reserve(m_borderSegments.size());
        const GLubyte lr = byteOf(m_lineColor.origin.x), lg = byteOf(m_lineColor.origin.y),
                      lb = byteOf(m_lineColor.size.width);
        for (const sg::SGPoint& p : m_borderSegments) {
            lines.push_back(LineVertex{p.x, p.y, 0.0f, lr, lg, lb, a});
        }
        sg::sgGLEnableVertexAttribs(sg::kSGVertexAttribFlag_Position | sg::kSGVertexAttribFlag_Color);
        const auto* base = reinterpret_cast<const unsigned char*>(lines.data());
        glVertexAttribPointer(sg::kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE,
                              sizeof(LineVertex), base + offsetof(LineVertex, x));
        glVertexAttribPointer(sg::kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(LineVertex), base + offsetof(LineVertex, r));
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
        glLineWidth(savedWidth);
    }
    // Goes up by one for each bezier that gets this far, however many GL draw calls it made.
    ++sg::g_drawCount;
}

// Layers are drawn in the order they were added, each over the last. Beziers that aren't tiles,
// and images that fail to load, add nothing.
void LVBezier::addTextureLayer(const std::string& imageFile, bool repeat, uint32_t blendSource,
                               uint32_t blendDestination)
{
    if (!m_isTile) {
        return;
    }
    if (sg::SGTexture2D* texture = loadTexture(imageFile)) {
        LVBezierTextureLayer layer;
        layer.texture = texture;
        layer.blendSource = blendSource;
        layer.blendDestination = blendDestination;
        layer.repeat = repeat;
        m_textureLayers.push_back(layer);
    }
}

void LVBezier::setZOrder(int z) { sg::SGNode::setZOrder(z); }

// Leaving the parent can release the last reference and run the destructor. Box2D can't destroy a
// body while its world is locked, as it is inside a contact callback during a step, so the node is
// marked for later removal instead.
void LVBezier::removeSelf()
{
    if (m_body && LVBox2D::isLocked(m_body)) {
        LVSettings::sharedInstance()->markNodeForRemoval(this);
        return;
    }
    removeFromParentAndCleanup(true);
}

LevelLoader* LVBezier::parentLoader()
{
    return LVParentLoaderOf(this);
}

bool LVBezier::isLVBezier(sg::SGObject* node) { return dynamic_cast<LVBezier*>(node) != nullptr; }

LVBezier* LVBezier::bezierOfBody(b2Body* body)
{
    return dynamic_cast<LVBezier*>(LVBox2D::userData(body));
}

std::string LVBezier::uniqueNameOfBody(b2Body* body)
{
    return LVUniqueNameOfBody(body);
}

int LVBezier::tagOfBody(b2Body* body)
{
    return LVTagOfBody(body);
}

// Takes a screen point and scales it to metres as createBody does. Box2D's chain and edge shapes
// never report a point as inside, so of the fixtures made there just the tile polygons can be hit.
bool LVBezier::containsPoint(const sg::SGPoint& point)
{
    if (!m_body || !m_body->GetFixtureList()) {
        return false;
    }
    const float r = LVSettings::sharedInstance()->meterRatio();
    const b2Vec2 p(point.x / r, point.y / r);
    for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetShape()->TestPoint(m_body->GetTransform(), p)) {
            return true;
        }
    }
    return false;
}

// Clears every observer first, the moved, ended and tag ones too, so it has to be called before
// the other setters. The swallow flag is handed to the dispatcher on registration and should be
// set earlier still.
void LVBezier::setTouchBeganObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    clearTouchObservers();
    sg::SGTouchDispatcher* dispatcher = sg::SGDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher && !dispatcher->findHandler(this)) {
        dispatcher->addTargetedDelegate(this, 0, m_swallowTouches);
    }
    m_touchBegan = LVObserverPair::create();
    m_touchBegan->target = target;
    m_touchBegan->selector = selector;
}

void LVBezier::setTouchMovedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    // Unlike the began setter, this one keeps an existing pair, leaves the other observers alone
    // and does not register with the dispatcher.
    if (!m_touchMoved) {
        m_touchMoved = LVObserverPair::create();
    }
    m_touchMoved->target = target;
    m_touchMoved->selector = selector;
}

void LVBezier::setTouchEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector)
{
    if (!m_touchEnded) {
        m_touchEnded = LVObserverPair::create();
    }
    m_touchEnded->target = target;
    m_touchEnded->selector = selector;
}

void LVBezier::clearTouchObservers()
{
    // A began pair, own or by tag, is the sign that the delegate may be registered, so it must be
    // tested before the pairs are dropped.
    if (m_touchBegan || m_tagTouchBegan) {
        LVRemoveTouchDelegate(this);
    }
    m_touchBegan = m_touchMoved = m_touchEnded = nullptr;
    m_tagTouchBegan = m_tagTouchMoved = m_tagTouchEnded = nullptr;
}

void LVBezier::setTagTouchBeganObserver(LVObserverPair* pair) { m_tagTouchBegan = pair; }
void LVBezier::setTagTouchMovedObserver(LVObserverPair* pair) { m_tagTouchMoved = pair; }
void LVBezier::setTagTouchEndedObserver(LVObserverPair* pair) { m_tagTouchEnded = pair; }

// Observers do not survive leaving the scene; a node that is added again needs them set again.
void LVBezier::onExit()
{
    clearTouchObservers();
    sg::SGNode::onExit();
}

namespace {

// Packs the touch together with the node's position and the bezier itself, so one observer can
// serve several beziers.
LVTouchInfo* bezierTouchInfo(LVBezier* bezier, sg::SGTouch* touch, sg::SGEvent* event,
                             const sg::SGPoint& location, const sg::SGPoint& delta)
{
    LVTouchInfo* info = LVTouchInfo::create(touch, event, location, delta, bezier->getPosition());
    info->bezier = bezier;
    return info;
}

} // namespace

// A hit calls the observers and then returns the swallow flag, so with swallowing off the result
// is false, just as for a miss.
bool LVBezier::sgTouchBegan(sg::SGTouch* touch, sg::SGEvent* event)
{
    if (!m_touchBegan && !m_tagTouchBegan) {
        return false;
    }
    sg::SGPoint location = sg::SGDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    if (!containsPoint(location)) {
        return false;
    }
    LVObserverPair::callBoth(m_touchBegan, m_tagTouchBegan,
                             bezierTouchInfo(this, touch, event, location, sg::SGPoint()));
    return m_swallowTouches;
}

// The position is not tested against the shape here, so a finger that slides off the bezier is
// still reported.
void LVBezier::sgTouchMoved(sg::SGTouch* touch, sg::SGEvent* event)
{
    if (!m_touchMoved && !m_tagTouchMoved) {
        return;
    }
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    sg::SGPoint location = director->convertToGL(touch->getLocationInView());
    sg::SGPoint previous = director->convertToGL(touch->getPreviousLocationInView());
    LVObserverPair::callBoth(m_touchMoved, m_tagTouchMoved,
                             bezierTouchInfo(this, touch, event, location, location - previous));
}

void LVBezier::sgTouchEnded(sg::SGTouch* touch, sg::SGEvent* event)
{
    if (!m_touchEnded && !m_tagTouchEnded) {
        return;
    }
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    sg::SGPoint location = director->convertToGL(touch->getLocationInView());
    sg::SGPoint previous = director->convertToGL(touch->getPreviousLocationInView());
    LVObserverPair::callBoth(m_touchEnded, m_tagTouchEnded,
                             bezierTouchInfo(this, touch, event, location, location - previous));
}

// Safe to call twice in a row, since m_body is null after the first call.
void LVBezier::destroyBodyNow()
{
    if (!m_body) {
        return;
    }
    if (LVBox2D::isLocked(m_body)) {
        sg::SGLog("ERROR: bezier %s destroyed while its world steps; its body is left behind",
                  m_uniqueName.c_str());
        // The body stays in the world, so its link is cleared to keep it from pointing at a dead
        // node. LVContactNode::dispatch ignores bodies without a node.
        LVBox2D::setUserData(m_body, nullptr);
    } else {
        LVBox2D::destroyBody(m_body);
    }
    m_body = nullptr;
}
