#include "level/sprites/LVFixture.h"

#include "engine/base/SGRef.h"
#include "level/physics/LVBox2D.h"

LVFixture* LVFixture::fixtureWithDictionary(sg::SGDictionary* shape, b2Body* body,
                                            LVSprite* sprite)
{
    return sg::sgCreate<LVFixture>(
        [&](LVFixture* f) { return f->initWithDictionary(shape, body, sprite); });
}
bool LVFixture::initWithDictionary(sg::SGDictionary*, b2Body*, LVSprite*) { return true; }
bool LVFixture::isLVFixture(sg::SGObject* object)
{
    return dynamic_cast<LVFixture*>(object) != nullptr;
}
LVFixture* LVFixture::fixtureForBox2dFixture(b2Fixture* fixture)
{
    return dynamic_cast<LVFixture*>(LVBox2D::userData(fixture));
}
