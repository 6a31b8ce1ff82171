#pragma once
// Cuts level sprites along a line or breaks them at a point into pieces: each piece is a new
// body holding polygon parts of the old fixtures and a new sprite whose texture shows the
// part of the old picture it covers. The old sprite and its body go. Also explosions (cuts
// along random lines through a point) and radial pushes and pulls.
#include <cstdint>
#include <map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"

class LVSprite;
namespace sg {
class SGArray;
class SGGLProgram;
} // namespace sg

// Every body along a ray whose user data is a level sprite, with its last hit point.
class AllBodiesRayCastCallback : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override;
    std::map<b2Body*, b2Vec2> hits;
};

// Every body with a fixture whose box touches the query box, with its last such fixture.
class BodiesInAABBCallback : public b2QueryCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override;
    std::map<b2Body*, b2Fixture*> foundBodies;
};

class LVCuttingEngineMgr
{
public:
    static LVCuttingEngineMgr* sharedInstance();
    virtual ~LVCuttingEngineMgr();

    // Pieces the registry holds before cuts stop: each piece is a body and two rendered
    // textures, and pieces of a pile overlap one another, so a level of piled shapes cut
    // over and over would grow without end. Once the registry holds this many, cuts and
    // breaks change nothing, with one log line until the registry is emptied.
    static constexpr unsigned int kMaxCutPieces = 256;

    // Line cuts; points in screen points.
    void cutNearestBodyOnLine(const sg::SGPoint& a, const sg::SGPoint& b, b2World* world);
    void cutNearestBodyWithTagOnLine(int tag, const sg::SGPoint& a, const sg::SGPoint& b,
                                     b2World* world);
    void cutSpriteAlongLine(LVSprite* sprite, const sg::SGPoint& a, const sg::SGPoint& b);
    void cutBodiesOnLine(const sg::SGPoint& a, const sg::SGPoint& b, b2World* world);
    void cutBodiesWithTagOnLine(int tag, const sg::SGPoint& a, const sg::SGPoint& b,
                                b2World* world);

    // Breaks: the fixture under the point becomes a fan of triangles meeting at it, every
    // other fixture one piece (or one piece per triangle with triangulateWhole). Nothing is
    // made unless every fixture is a polygon.
    void breakSpriteAtPoint(LVSprite* sprite, const sg::SGPoint& point);
    void shatterSprite(LVSprite* sprite, const sg::SGPoint& point, bool triangulateWhole,
                       float minimumMass);

    // The registry of piece sprites, unique name -> sprite.
    void removeCutSprites();
    sg::SGArray* takeCutSprites();
    sg::SGDictionary* cutSprites() { return &m_cutSprites; }

    // Explosions and radial forces; centre and radius in screen points.
    static float randomFloat(float minimum, float maximum);
    void makeExplosionLines(int count, const sg::SGPoint& centre, float radius);
    void explodeBodies(const sg::SGPoint& centre, int count, b2World* world, float radius);
    void explodeBodiesWithTag(int tag, const sg::SGPoint& centre, int count, b2World* world,
                              float radius);
    void applyExplosion(const sg::SGPoint& centre, b2World* world, float radius, float force);
    void applyImplosion(const sg::SGPoint& centre, b2World* world, float radius, float force);
    void applyRadialForce(const sg::SGPoint& centre, b2World* world, bool pull, float radius,
                          float force);
    void drawExplosionLines();
    const std::vector<sg::SGPoint>& explosionLines() const { return m_explosionLines; }

    // The pieces' parts.
    void splitBodyAlongLine(b2Body* body, const sg::SGPoint& a, const sg::SGPoint& b,
                            const b2Vec2& entry, const b2Vec2& exit);
    // Adds the part as one fixture, or as several convex ones when it has more points than a
    // polygon may hold; answers whether any fixture was made.
    bool addPieceFixture(const std::vector<b2Vec2>& points, b2Body* body, b2Fixture* oldFixture);
    static std::vector<b2Vec2> orderConvexVertices(const b2Vec2* points, int count);
    static bool isValidPolygon(const b2Vec2* points, int count);
    static bool hasPositiveArea(const b2Vec2* points, int count);
    // The piece's body takes the old body's gravity scale, sleeping and bullet flag; both
    // bodies are given.
    static void copyBodySettings(b2Body* body, b2Body* oldBody);
    LVSprite* makePiece(const b2Vec2* points, int count, LVSprite* oldSprite, b2Body* oldBody,
                        b2Fixture* oldFixture, float minimumMass);
    b2Body* makePieceBody(const b2Vec2* points, int count, b2Body* oldBody, b2Fixture* oldFixture);
    // The sprite that shows the piece's part of the old sprite's picture; both are given.
    LVSprite* makePieceSprite(b2Body* body, LVSprite* oldSprite);
    LVSprite* spriteFromTriangles(const sg::SGPoint* points, int count, sg::SGObject* oldSprite);
    static bool isCounterClockwise(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c);
    static float vertexDistance(const b2Vec2& a, const b2Vec2& b);
    // Triangles of a convex polygon, three points each, for the piece textures and the
    // triangulated breaks; falls back to a fan when ear clipping fails.
    static std::vector<b2Vec2> trianglesOf(const b2PolygonShape& polygon);

private:
    // False, with the one log line, once the registry holds the most pieces.
    bool roomForPieces();
    LVCuttingEngineMgr();
    enum class Pick { Nearest, NearestWithTag, Sprite, All, AllWithTag };
    void cutOnLine(Pick pick, int tag, LVSprite* sprite, const sg::SGPoint& a,
                   const sg::SGPoint& b, b2World* world);
    // Links the piece sprite to its body, or destroys the body when there is no sprite.
    static LVSprite* linkPiece(b2Body* body, LVSprite* sprite);
    void removeOldSprite(LVSprite* sprite);

    std::vector<sg::SGPoint> m_explosionLines;
    sg::SGDictionary m_cutSprites;
    bool m_piecesCapLogged = false;
    sg::SGGLProgram* m_pieceProgram = nullptr; // fetched at the first piece drawn
    int m_pieceColorLocation = -1;
};
