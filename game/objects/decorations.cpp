/*
 * Builds the text of notice sprites and answers the particle questions of particle sprites from
 * their records. A notice looks up its text by the record's message key, then lays a label inside
 * a layer of its own that is added to the enclosing layer, not to the sprite. Both classes join
 * the contact listeners when constructed and leave them when destroyed.
 */
#include "game/objects/decorations.h"

#include "engine/labels/SGLabelTTF.h"
#include "engine/layers/SGLayer.h"
#include "game/commons/contact.h"
#include "game/user/user.h"
#include "level/base/LVDocumentReading.h"

namespace pibo::sprites {

namespace {

// Name tables of the label's alignments.
int verticalAlignment(const std::string& name)
{
    // Any name other than center or bottom, an empty one included, counts as top (0).
    if (name == "center") {
        return 1;
    }
    return name == "bottom" ? 2 : 0;
}

int horizontalAlignment(const std::string& name)
{
    // The fallback differs from the vertical table: an unknown name is centred (1).
    if (name == "left") {
        return 0;
    }
    return name == "right" ? 2 : 1;
}

} // namespace

// Both take part in the contact fan-out and do nothing there.
notice::notice()
{
    pibo::commons::contact::listeners::instance().insert(this);
}

notice::~notice()
{
    // Pairs with the insert in the constructor, so the listeners are not left with the address of
    // a destroyed sprite.
    pibo::commons::contact::listeners::instance().erase(this);
}

sg::SGRect notice::labelArea()
{
    // Treats the sprite's position as its centre. A 100 by 50 sprite scaled by 2 and 1 at (200,
    // 100) gives a 160 by 40 area whose origin is (120, 80).
    const sg::SGSize content = getContentSize();
    const sg::SGSize size(content.width * kLabelShare * getScaleX(),
                          content.height * kLabelShare * getScaleY());
    const sg::SGPoint at = getPosition();
    return sg::SGRect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
}

void notice::postInit()
{
    LVNoticeInfo* info = getInfo();
    sg::SGLayer* parent = getLayer();
    // Without a record or an enclosing layer the notice stays without a label, and both accessors
    // keep returning null.
    if (!info || !parent) {
        return;
    }
    // A key without text in the stage's notices shows an empty label.
    const std::string text = pibo::user::instance().getNotice(info->message);
    const sg::SGRect area = labelArea();
    m_labelLayer = sg::SGLayer::create();
    if (!m_labelLayer) {
        return;
    }
    m_labelLayer->setContentSize(area.size);
    m_labelLayer->setPosition(area.origin);
    parent->addChild(m_labelLayer);
    m_label = sg::SGLabelTTF::create(text.c_str(), info->fontName.c_str(), info->fontSize);
    // The layer is already attached at this point, so a failed label leaves an empty layer behind.
    if (!m_label) {
        return;
    }
    m_label->setDimensions(area.size);
    m_label->setVerticalAlignment(static_cast<unsigned int>(verticalAlignment("top")));
    m_label->setHorizontalAlignment(static_cast<unsigned int>(horizontalAlignment("center")));
    m_label->setContentSize(area.size);
    m_label->setColor(sg::sgColor3B{255, 255, 255});
    m_label->setAnchorPoint(sg::SGPoint(0.5f, 0.5f));
    // With the anchor at its middle, the label is placed by its centre; half the area's size makes
    // it fill the layer exactly. The coordinates are the label layer's own, not the enclosing
    // layer's.
    m_label->setPosition(sg::SGPoint(area.size.width / 2, area.size.height / 2));
    m_labelLayer->addChild(m_label, getZOrder());
}

particle::particle()
{
    pibo::commons::contact::listeners::instance().insert(this);
}

particle::~particle()
{
    pibo::commons::contact::listeners::instance().erase(this);
}

std::string particle::particleName()
{
    LVParticleInfo* info = getInfo();
    return info ? info->name : std::string();
}

std::string particle::particlePositionType()
{
    LVParticleInfo* info = getInfo();
    // Without a record the base class decides the position type, while the name falls back to
    // empty and the z order to 0.
    return info ? info->type : GameSpriteBase::particlePositionType();
}

int particle::particleZOrder()
{
    LVParticleInfo* info = getInfo();
    return info ? LVTruncatedInt(info->zOrder) : 0;
}

} // namespace pibo::sprites
