/*
 * Turns one shape dictionary of a sprite into Box2D fixtures on a body. Name and tag are read
 * first, then one shared fixture definition is filled, and last the geometry is chosen: a polygon
 * list if there is one, otherwise a circle or a box. The fixtures carry the LVFixture as user
 * data, which is how fixtureForBox2dFixture finds the way back. The sprite's scale and flips are
 * worked into the shapes at creation.
 */
#include "level/sprites/LVFixture.h"

#include <cmath>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGString.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"

namespace {

// A level point (relative to the sprite's centre, as written) in metres on the sprite.
b2Vec2 transformPoint(const sg::SGPoint& point, LVSprite* sprite, const sg::SGPoint& scale,
                      float ratio)
{
    // With point (10, 4), scale (2, 1), flip X, ratio 32 and an image that is not HD, x goes 20,
    // -20, -0.625 and y ends as 0.125.
    float x = point.x * scale.x;
    float y = point.y * scale.y;
    if (sprite->isFlipX()) {
        x = -x;
    }
    if (sprite->isFlipY()) {
        y = -y;
    }
    if (LVSettings::sharedInstance()->isHDImage(sprite->imageFile())) {
        x *= 2.0f;
        y *= 2.0f;
    }
    return b2Vec2(x / ratio, y / ratio);
}

sg::SGArray* firstPolygon(sg::SGArray* polygons)
{
    // Only the first entry decides: if it is empty or not a list, the whole shape is read as a
    // circle or box.
    if (!polygons || polygons->count() == 0) {
        return nullptr;
    }
    auto* first = dynamic_cast<sg::SGArray*>(polygons->objectAtIndex(0));
    return first && first->count() > 0 ? first : nullptr;
}

} // namespace

LVFixture* LVFixture::fixtureWithDictionary(sg::SGDictionary* shape, b2Body* body,
                                            LVSprite* sprite)
{
    return sg::sgCreate<LVFixture>(
        [&](LVFixture* f) { return f->initWithDictionary(shape, body, sprite); });
}

bool LVFixture::initWithDictionary(sg::SGDictionary* shape, b2Body* body, LVSprite* sprite)
{
    m_name = LVDictionaryStringForKey(shape, LVKey::Name);
    m_tag = LVDictionaryIntForKey(shape, LVKey::Tag);
    // Without a body or sprite the record is still valid, but holds just its name and tag and no
    // fixtures.
    if (!body || !sprite) {
        return true;
    }
    LVSettings* settings = LVSettings::sharedInstance();
    const float ratio = settings->meterRatio();
    const sg::SGPoint scale(sprite->getScaleX(), sprite->getScaleY());
    const bool flipX = sprite->isFlipX();
    const bool flipY = sprite->isFlipY();

    b2FixtureDef def;
    // Absent keys keep Box2D's defaults: a fixture without a category or mask still
    // collides, and one without a friction keeps the usual 0.2.
    if (LVDictionaryHasKey(shape, LVKey::Friction)) {
        def.friction = LVDictionaryFloatForKey(shape, LVKey::Friction);
    }
    def.restitution = LVDictionaryFloatForKey(shape, LVKey::Restitution);
    def.density = LVDictionaryFloatForKey(shape, LVKey::Density);
    def.isSensor = LVDictionaryBoolForKey(shape, LVKey::IsSensor);
    if (LVDictionaryHasKey(shape, LVKey::Category)) {
        def.filter.categoryBits = static_cast<uint16_t>(LVDictionaryIntForKey(shape, LVKey::Category));
    }
    if (LVDictionaryHasKey(shape, LVKey::Mask)) {
        def.filter.maskBits = static_cast<uint16_t>(LVDictionaryIntForKey(shape, LVKey::Mask));
    }
    def.filter.groupIndex = static_cast<int16_t>(LVDictionaryIntForKey(shape, LVKey::Group));
    LVBox2D::setUserData(def, this);

    const std::string what = "fixture " + m_name + " of sprite " + sprite->uniqueName();
    // Box2D clones the shape when it creates a fixture, so the local shapes passed in may go out
    // of scope afterwards. If no fixture is made, m_fixture and the count stay as they were.
    auto make = [&](const b2Shape& made) {
        def.shape = &made;
        if (b2Fixture* fixture = LVBox2D::createFixture(body, def)) {
            LVBox2D::setUserData(fixture, this);
            m_fixture = fixture;
            ++m_fixtureCount;
        }
    };

    sg::SGArray* polygons = LVDictionaryArrayForKey(shape, LVKey::Fixture);
    if (firstPolygon(polygons)) {
        // One flip turns the winding of the points round, and two cancel out. With exactly one
        // flip the vertices are therefore filled from the back: of 4 points, point 0 goes to slot
        // 3.
        const bool reverse = flipX != flipY;
        for (unsigned int i = 0; i < polygons->count(); ++i) {
            auto* points = dynamic_cast<sg::SGArray*>(polygons->objectAtIndex(i));
            if (!points) {
                sg::SGLog("ERROR: %s: a polygon is not a list of points; polygon skipped",
                          what.c_str());
                continue;
            }
            const unsigned int n = points->count();
            std::vector<b2Vec2> vertices(n);
            for (unsigned int j = 0; j < n; ++j) {
                auto* text = dynamic_cast<sg::SGString*>(points->objectAtIndex(j));
                sg::SGPoint p = text ? sg::SGPointFromString(text->getCString()) : sg::SGPoint();
                vertices[reverse ? n - 1 - j : j] = transformPoint(p, sprite, scale, ratio);
            }
            b2PolygonShape polygon;
            // A refused polygon is left out alone; the loop goes on with the others.
            if (LVBox2D::setPolygon(polygon, vertices, what.c_str())) {
                make(polygon);
            }
        }
        return true;
    }

    const sg::SGPoint offset = LVDictionaryPointForKey(shape, LVKey::ShapePositionOffset);
    const float sx = flipX ? -1.0f : 1.0f;
    const float sy = flipY ? -1.0f : 1.0f;
    // The offset's y is negated, unlike the polygon points. Offset (16, 8) at scale 1 and ratio 32
    // gives (0.5, -0.25), and a Y flip makes that (0.5, 0.25).
    const b2Vec2 center(sx * offset.x * scale.x / ratio, -(sy * offset.y * scale.y) / ratio);
    const float width = LVDictionaryFloatForKey(shape, LVKey::Width);

    if (LVDictionaryBoolForKey(shape, LVKey::IsCircle)) {
        // A circle has one radius, so the sprite itself is given an even scale here. The local
        // scale was copied earlier and keeps the old values.
        if (settings->convertFlag()) {
            sprite->setScaleY(sprite->getScaleX());
        }
        float radius = width * std::fabs(scale.x) / ratio;
        // Width 64 at scale 1 and ratio 32 gives 2, halved to a radius of 1 metre. For an HD image
        // the halving is left out, which equals the doubling in transformPoint.
        if (!settings->isHDImage(sprite->imageFile())) {
            radius /= 2.0f;
        }
        b2CircleShape circle;
        if (LVBox2D::setCircle(circle, center, std::fabs(radius), what.c_str())) {
            make(circle);
        }
        return true;
    }

    const float height = LVDictionaryFloatForKey(shape, LVKey::Height);
    b2PolygonShape box;
    // Half extents are passed: 64 by 32 at scale 1 and ratio 32 becomes 1 and 0.5.
    if (LVBox2D::setBox(box, width * scale.x * 0.5f / ratio, height * scale.y * 0.5f / ratio,
                        center, 0.0f, what.c_str())) {
        make(box);
    }
    // A refused shape still counts as success, so fixture() can be null on a valid record.
    return true;
}

bool LVFixture::isLVFixture(sg::SGObject* object)
{
    return dynamic_cast<LVFixture*>(object) != nullptr;
}

LVFixture* LVFixture::fixtureForBox2dFixture(b2Fixture* fixture)
{
    return dynamic_cast<LVFixture*>(LVBox2D::userData(fixture));
}
