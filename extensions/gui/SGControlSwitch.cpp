/*
 * Shows an on/off switch as two halves sliding behind a mask, and turns taps and drags into its
 * state. The face draws both halves and their labels into an off-screen texture on each layout,
 * then draws that texture through the mask with its own shader, with the thumb as a child on top.
 * One offset, m_fSliderXPosition, places all the parts. The control changes that offset directly
 * while dragging and by a tween when the state is set with animation. m_bOn holds the state, and
 * the switch works without a face until setFace() gives one.
 */
#include "extensions/gui/SGControlSwitch.h"

#include <cstddef>

#include "engine/actions/SGActionTween.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaders.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/nodes/SGRenderTexture.h"
#include "engine/scene/SGTouch.h"
#include "engine/textures/SGTexture2D.h"

namespace sg {
namespace extension {

SGControlSwitchSprite::~SGControlSwitchSprite() = default;

void SGControlSwitchSprite::setMaskTexture(SGTexture2D* texture)
{
    m_maskTexture = texture;
}

// Labels are drawn into the composed picture, so a new one shows only after the next
// needsLayout().
void SGControlSwitchSprite::setOnLabel(SGLabelTTF* label)
{
    m_onLabel = label;
}

void SGControlSwitchSprite::setOffLabel(SGLabelTTF* label)
{
    m_offLabel = label;
}

float SGControlSwitchSprite::getThumbWidth() const
{
    return m_thumbSprite->getContentSize().width;
}

bool SGControlSwitchSprite::initWithMaskSprite(SGSprite* maskSprite, SGSprite* onSprite,
                                               SGSprite* offSprite, SGSprite* thumbSprite,
                                               SGLabelTTF* onLabel, SGLabelTTF* offLabel)
{
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite) {
        SGLog("SGControlSwitchSprite: a mask, on, off and thumb sprite are all needed");
        return false;
    }
    // The mask's texture only gets the sprite started; needsLayout() replaces it with the composed
    // picture.
    if (!maskSprite->getTexture() || !SGSprite::initWithTexture(maskSprite->getTexture()))
        return false;

    m_fOnPosition = 0;
    // The off end is the lower, negative one. With an on half 100 wide and a thumb 40 wide it is
    // 20 - 100 = -80, which brings the thumb's centre from x 100 to x 20, half a thumb from the
    // left edge.
    m_fOffPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    m_fSliderXPosition = m_fOnPosition;

    m_onSprite = onSprite;
    m_offSprite = offSprite;
    m_thumbSprite = thumbSprite;
    m_onLabel = onLabel;
    m_offLabel = offLabel;
    // Only the thumb becomes a child. The halves and labels are visited by hand in needsLayout(),
    // otherwise they would also be drawn unmasked.
    addChild(thumbSprite);
    m_maskTexture = maskSprite->getTexture();

    SGRef<SGGLProgram> program;
    program.adopt(new SGGLProgram());
    if (!program->initWithVertexShaderByteArray(sgPositionTextureColor_vert, sgExSwitchMask_frag))
        return false;
    setShaderProgram(program);
    // In OpenGL attribute slots take effect at linking, so they are named before link(), while
    // uniform locations can be asked for only after it.
    program->addAttribute(kSGAttributeNamePosition, kSGVertexAttrib_Position);
    program->addAttribute(kSGAttributeNameColor, kSGVertexAttrib_Color);
    program->addAttribute(kSGAttributeNameTexCoord, kSGVertexAttrib_TexCoords);
    if (!program->link())
        return false;
    program->updateUniforms();
    m_uTextureLocation = unsigned(program->getUniformLocationForName("u_texture"));
    m_uMaskLocation = unsigned(program->getUniformLocationForName("u_mask"));

    setContentSize(m_maskTexture->getContentSize());
    needsLayout();
    return true;
}

// The halves lie side by side with the thumb centred on their seam, and the offset moves them all
// together. With halves 100 wide and an offset of -80, the on half is centred at -30, the off half
// at 70 and the thumb at 20. Each label is shifted a sixth of the thumb's width away from the
// seam, where the thumb covers its half.
void SGControlSwitchSprite::needsLayout()
{
    const float s = m_fSliderXPosition;
    const SGSize on = m_onSprite->getContentSize();
    const SGSize off = m_offSprite->getContentSize();
    const SGSize mask = m_maskTexture->getContentSize();
    const float thumbWidth = getThumbWidth();
    m_onSprite->setPosition(SGPoint(on.width / 2 + s, on.height / 2));
    m_offSprite->setPosition(SGPoint(on.width + off.width / 2 + s, off.height / 2));
    m_thumbSprite->setPosition(SGPoint(on.width + s, mask.height / 2));
    if (m_onLabel)
        m_onLabel->setPosition(
            SGPoint(m_onSprite->getPosition().x - thumbWidth / 6, on.height / 2));
    if (m_offLabel)
        m_offLabel->setPosition(
            SGPoint(m_offSprite->getPosition().x + thumbWidth / 6, off.height / 2));

    const int w = int(mask.width);
    const int h = int(mask.height);
    if (w <= 0 || h <= 0)
        return;
    // This runs for each step of a slide, so the render texture is kept and made anew only when
    // the mask's size differs.
    if (!m_composite || m_composite->getSprite()->getTexture()->getContentSize().width != float(w) ||
        m_composite->getSprite()->getTexture()->getContentSize().height != float(h))
        m_composite = SGRenderTexture::create(w, h);
    if (!m_composite)
        return;
    // Clearing to transparent removes the previous position's picture. Drawing between here and
    // end() goes to the texture, not to the screen.
    m_composite->beginWithClear(0, 0, 0, 0);
    m_onSprite->visit();
    m_offSprite->visit();
    if (m_onLabel)
        m_onLabel->visit();
    if (m_offLabel)
        m_offLabel->visit();
    m_composite->end();

    SGTexture2D* texture = m_composite->getSprite()->getTexture();
    setTexture(texture);
    setTextureRect(SGRect(0, 0, float(w), float(h)));
    // A render texture holds its rows bottom up, so without the flip the face would appear upside
    // down.
    setFlipY(true);
}

// Limits the offset to the two ends and composes the face again, so drags and tweens may pass
// positions beyond them.
void SGControlSwitchSprite::setSliderXPosition(float sliderXPosition)
{
    if (sliderXPosition <= m_fOffPosition)
        sliderXPosition = m_fOffPosition;
    else if (sliderXPosition >= m_fOnPosition)
        sliderXPosition = m_fOnPosition;
    m_fSliderXPosition = sliderXPosition;
    needsLayout();
}

// Called by the tween with each intermediate value. The key is ignored because the offset is the
// only thing tweened here.
void SGControlSwitchSprite::updateTweenAction(float value, const char*)
{
    setSliderXPosition(value);
}

// Replaces the plain sprite drawing, since the shader reads two textures: the composed face on
// unit 0 and the mask on unit 1.
void SGControlSwitchSprite::draw()
{
    SGGLProgram* program = getShaderProgram();
    if (!program || !m_pobTexture || !m_maskTexture)
        return;
    sgGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    sgGLEnableVertexAttribs(kSGVertexAttribFlag_PosColorTex);
    sgGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    sgGLBindTexture2DN(0, m_pobTexture->getName());
    program->setUniformLocationWith1i(int(m_uTextureLocation), 0);
    sgGLBindTexture2DN(1, m_maskTexture->getName());
    program->setUniformLocationWith1i(int(m_uMaskLocation), 1);

    // Position, texture coordinates and colour lie interleaved in the quad, so each pointer starts
    // at its field's byte offset and advances by a whole vertex. The colour bytes are normalised
    // from 0..255 to 0..1.
    const GLsizei stride = sizeof(sgV3F_C4B_T2F);
    const auto* first = reinterpret_cast<const unsigned char*>(&m_sQuad);
    glVertexAttribPointer(kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(sgV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(sgV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          first + offsetof(sgV3F_C4B_T2F, colors));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Binding the mask left unit 1 active; later code that binds a texture without choosing a unit
    // expects unit 0.
    glActiveTexture(GL_TEXTURE0);
}

SGControlSwitch* SGControlSwitch::create()
{
    return sgCreate<SGControlSwitch>();
}

SGControlSwitch* SGControlSwitch::create(SGSprite* maskSprite, SGSprite* onSprite,
                                         SGSprite* offSprite, SGSprite* thumbSprite,
                                         SGLabelTTF* onLabel, SGLabelTTF* offLabel)
{
    return sgCreate<SGControlSwitch>([&](SGControlSwitch* s) {
        return s->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel,
                                     offLabel);
    });
}

bool SGControlSwitch::init()
{
    if (!SGControl::init())
        return false;
    setTouchEnabled(true);
    // The switch starts on, which matches the offset a new face begins with.
    m_bOn = true;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(SGPoint(0.5f, 0.5f));
    return true;
}

bool SGControlSwitch::initWithMaskSprite(SGSprite* maskSprite, SGSprite* onSprite,
                                         SGSprite* offSprite, SGSprite* thumbSprite,
                                         SGLabelTTF* onLabel, SGLabelTTF* offLabel)
{
    return init() && setFace(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
}

bool SGControlSwitch::setFace(SGSprite* maskSprite, SGSprite* onSprite, SGSprite* offSprite,
                              SGSprite* thumbSprite, SGLabelTTF* onLabel, SGLabelTTF* offLabel)
{
    SGRef<SGControlSwitchSprite> face;
    face.adopt(new SGControlSwitchSprite());
    // A face that cannot be made leaves the switch as it was.
    if (!face->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel))
        return false;
    // The old face goes only now that the new one is complete.
    if (m_pSwitchSprite)
        m_pSwitchSprite->removeFromParentAndCleanup(true);
    m_pSwitchSprite = face;
    face->setPosition(
        SGPoint(face->getContentSize().width / 2, face->getContentSize().height / 2));
    // A new face stands at the on end, so only the off state needs moving. No event is sent,
    // because the state itself is unchanged.
    if (!m_bOn)
        face->setSliderXPosition(face->getOffPosition());
    face->setOpacity(m_bEnabled ? 255 : 128);
    addChild(face);
    setContentSize(face->getContentSize());
    return true;
}

// The state changes and value-changed is sent at once, before an animated slide has finished, and
// also when the state was already the same.
void SGControlSwitch::setOn(bool on, bool animated)
{
    m_bOn = on;
    if (m_pSwitchSprite) {
        const float target =
            on ? m_pSwitchSprite->getOnPosition() : m_pSwitchSprite->getOffPosition();
        // The slide starts from the present offset, so a thumb let go halfway continues from
        // there.
        if (animated)
            m_pSwitchSprite->runAction(SGActionTween::create(
                0.2f, "sliderXPosition", m_pSwitchSprite->getSliderXPosition(), target));
        else
            m_pSwitchSprite->setSliderXPosition(target);
    }
    sendActionsForControlEvents(SGControlEventValueChanged);
}

void SGControlSwitch::setEnabled(bool enabled)
{
    // The state is left as it was: only touches and the look follow the flag.
    m_bEnabled = enabled;
    if (m_pSwitchSprite)
        m_pSwitchSprite->setOpacity(enabled ? 255 : 128);
}

SGPoint SGControlSwitch::locationFromTouch(SGTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool SGControlSwitch::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!m_pSwitchSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    m_bMoved = false;
    const SGPoint location = locationFromTouch(touch);
    // Keeps the distance between finger and offset so that the thumb does not jump when gripped. A
    // touch at x 90 with the offset at -80 stores 170; moving to x 120 then gives -50.
    m_fInitialTouchXPosition = location.x - m_pSwitchSprite->getSliderXPosition();
    m_pSwitchSprite->getThumbSprite()->setColor(sgColor3B{166, 166, 166});
    m_pSwitchSprite->needsLayout();
    return true;
}

void SGControlSwitch::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    if (!m_pSwitchSprite)
        return;
    const SGPoint location = locationFromTouch(touch);
    // Even the smallest move makes this a drag, and finishTouch() then no longer toggles.
    m_bMoved = true;
    m_pSwitchSprite->setSliderXPosition(location.x - m_fInitialTouchXPosition);
}

void SGControlSwitch::sgTouchEnded(SGTouch* touch, SGEvent*)
{
    finishTouch(touch);
}

// A cancelled touch is finished like a normal one, so the thumb regains its colour and does not
// stay between the ends.
void SGControlSwitch::sgTouchCancelled(SGTouch* touch, SGEvent*)
{
    finishTouch(touch);
}

void SGControlSwitch::finishTouch(SGTouch* touch)
{
    if (!m_pSwitchSprite)
        return;
    const SGPoint location = locationFromTouch(touch);
    m_pSwitchSprite->getThumbSprite()->setColor(sgColor3B{255, 255, 255});
    // After a drag the finger's place decides, not the thumb's: on a face 120 wide, x 60 or more
    // means on. Without a move the touch is a tap and flips the state.
    if (m_bMoved)
        setOn(location.x >= m_pSwitchSprite->getContentSize().width / 2, true);
    else
        setOn(!m_bOn, true);
}

} // namespace extension
} // namespace sg
