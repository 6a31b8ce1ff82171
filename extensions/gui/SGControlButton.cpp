/*
 * Builds a push button out of dictionaries keyed by control state and redraws it from them.
 * Setters store an entry or a flag, and needsLayout then picks the label and background for the
 * present state, falling back to the Normal entries, shows that pair and sizes the button around
 * it. Touch callbacks change the highlight, which selects the state, restarts the zoom and lays
 * out again, and then send control events. The label-and-background initialiser must succeed
 * before the per-state setters are used, because it makes the tables they write to.
 */
#include "extensions/gui/SGControlButton.h"

#include "engine/actions/SGTransformActions.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/labels/SGLabelBMFont.h"
#include "engine/labels/SGLabelProtocol.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGControlUtils.h"
#include "extensions/gui/SGScale9Sprite.h"

namespace sg {
namespace extension {

namespace {

// Looks for the state's own entry and then for Normal's, so key 4 (disabled) without an entry
// answers what key 1 holds. The result is null when there is no table or neither key is present,
// and callers have to allow for that.
SGObject* forState(SGDictionary* table, SGControlState state)
{
    if (!table)
        return nullptr;
    if (SGObject* object = table->objectForKey(intptr_t(state)))
        return object;
    return table->objectForKey(intptr_t(SGControlStateNormal));
}

} // namespace

SGControlButton* SGControlButton::create()
{
    return sgCreate<SGControlButton>();
}

SGControlButton* SGControlButton::create(SGNode* label, SGScale9Sprite* backgroundSprite)
{
    return sgCreate<SGControlButton>([&](SGControlButton* b) {
        return b->initWithLabelAndBackgroundSprite(label, backgroundSprite);
    });
}

SGControlButton* SGControlButton::create(const std::string& title, const char* fontName,
                                         float fontSize)
{
    return sgCreate<SGControlButton>([&](SGControlButton* b) {
        return b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

SGControlButton* SGControlButton::create(SGScale9Sprite* sprite)
{
    return sgCreate<SGControlButton>(
        [&](SGControlButton* b) { return b->initWithBackgroundSprite(sprite); });
}

// Even an empty title needs a real label, because the shared initialiser refuses a null one.
bool SGControlButton::init()
{
    SGLabelTTF* label = SGLabelTTF::create("", "Helvetica", 12);
    SGScale9Sprite* background = SGScale9Sprite::create();
    return label && background && initWithLabelAndBackgroundSprite(label, background);
}

bool SGControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title,
                                                         const char* fontName, float fontSize)
{
    SGLabelTTF* label = SGLabelTTF::create(title.c_str(), fontName, fontSize);
    SGScale9Sprite* background = SGScale9Sprite::create();
    return label && background && initWithLabelAndBackgroundSprite(label, background);
}

bool SGControlButton::initWithBackgroundSprite(SGScale9Sprite* sprite)
{
    if (!sprite)
        return false;
    SGLabelTTF* label = SGLabelTTF::create("", "Arial", 30);
    return label && initWithLabelAndBackgroundSprite(label, sprite);
}

// The other initialisers end here. The casts accept only a node that is both a label and an RGBA
// node, since its string and colour are read to fill the Normal entries. A failed check leaves the
// button without tables.
bool SGControlButton::initWithLabelAndBackgroundSprite(SGNode* node, SGScale9Sprite* backgroundSprite)
{
    auto* label = dynamic_cast<SGLabelProtocol*>(node);
    auto* rgba = dynamic_cast<SGRGBAProtocol*>(node);
    if (!SG_ASSERT(label && rgba && backgroundSprite,
                   "SGControlButton: the label must be a label and an RGBA node, and the "
                   "background must not be null"))
        return false;
    if (!SGControl::init())
        return false;
    // From here on needsLayout does its work; the setters below already run it over empty tables,
    // before any label or background is registered.
    m_parentInited = true;

    // The tables come before the per-state setters, which write through these pointers without a
    // null check.
    setTitleDispatchTable(SGDictionary::create());
    setTitleColorDispatchTable(SGDictionary::create());
    setTitleLabelDispatchTable(SGDictionary::create());
    setBackgroundSpriteDispatchTable(SGDictionary::create());

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    m_currentTitle.reset();

    setAdjustBackgroundImage(true);
    setPreferredSize(SGSize(0, 0));
    m_zoomOnTouchDown = true;

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(SGPoint(0.5f, 0.5f));

    setTitleLabel(node);
    setBackgroundSprite(backgroundSprite);

    // The background table is still empty here, so colour and opacity reach only the layer and
    // leave the given sprite's own values alone.
    setColor(sgColor3B{255, 255, 255});
    setOpacity(255);
    setOpacityModifyRGB(true);

    setTitleForState(SGString::create(label->getString()), SGControlStateNormal);
    // The colour is stored before the label is registered. The other way round, registering would
    // lay the button out with the default white and paint the label before its own colour had been
    // read.
    setTitleColorForState(rgba->getColor(), SGControlStateNormal);
    setTitleLabelForState(node, SGControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, SGControlStateNormal);

    // The layouts triggered above reapply the anchor stored so far, so the centred one is set now
    // and a last pass places the label by it.
    setLabelAnchorPoint(SGPoint(0.5f, 0.5f));
    needsLayout();
    return true;
}

void SGControlButton::setTitleLabel(SGNode* label)
{
    m_titleLabel = label;
}

void SGControlButton::setBackgroundSprite(SGScale9Sprite* sprite)
{
    m_backgroundSprite = sprite;
}

void SGControlButton::setTitleDispatchTable(SGDictionary* table)
{
    m_titleDispatchTable = table;
}

void SGControlButton::setTitleColorDispatchTable(SGDictionary* table)
{
    m_titleColorDispatchTable = table;
}

void SGControlButton::setTitleLabelDispatchTable(SGDictionary* table)
{
    m_titleLabelDispatchTable = table;
}

void SGControlButton::setBackgroundSpriteDispatchTable(SGDictionary* table)
{
    m_backgroundSpriteDispatchTable = table;
}

void SGControlButton::setMargins(int marginH, int marginV)
{
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

void SGControlButton::setAdjustBackgroundImage(bool adjust)
{
    m_doesAdjustBackgroundImage = adjust;
    needsLayout();
}

// Zero in both directions hands the sizing back to the title and margins. Any other size turns
// that off and goes to the registered background of every state, so that a change of state keeps
// it.
void SGControlButton::setPreferredSize(SGSize size)
{
    if (size.width == 0 && size.height == 0) {
        m_doesAdjustBackgroundImage = true;
    } else {
        m_doesAdjustBackgroundImage = false;
        if (m_backgroundSpriteDispatchTable) {
            for (SGDictElement* element : *m_backgroundSpriteDispatchTable)
                static_cast<SGScale9Sprite*>(element->getObject())->setPreferredSize(size);
        }
    }
    m_preferredSize = size;
    needsLayout();
}

void SGControlButton::setLabelAnchorPoint(SGPoint point)
{
    m_labelAnchorPoint = point;
    if (m_titleLabel)
        m_titleLabel->setAnchorPoint(point);
}

// The hidden backgrounds get the value too, so a change of state does not bring back an older
// opacity. The table is null until the initialiser has made it.
void SGControlButton::setOpacity(std::uint8_t opacity)
{
    SGLayerRGBA::setOpacity(opacity);
    if (m_backgroundSpriteDispatchTable) {
        for (SGDictElement* element : *m_backgroundSpriteDispatchTable)
            static_cast<SGScale9Sprite*>(element->getObject())->setOpacity(opacity);
    }
}

void SGControlButton::setColor(const sgColor3B& color)
{
    SGLayerRGBA::setColor(color);
    if (m_backgroundSpriteDispatchTable) {
        for (SGDictElement* element : *m_backgroundSpriteDispatchTable)
            static_cast<SGScale9Sprite*>(element->getObject())->setColor(color);
    }
}

// The layout comes after the base call, so that it sees whatever state that call left.
void SGControlButton::setEnabled(bool enabled)
{
    SGControl::setEnabled(enabled);
    needsLayout();
}

void SGControlButton::setSelected(bool selected)
{
    SGControl::setSelected(selected);
    needsLayout();
}

// The state is written before needsLayout runs, since the layout picks its entries by getState().
void SGControlButton::setHighlighted(bool highlighted)
{
    if (highlighted)
        m_eState = SGControlStateHighlighted;
    else
        m_eState = m_bEnabled ? SGControlStateNormal : SGControlStateDisabled;
    SGControl::setHighlighted(highlighted);

    // A zoom still under way is stopped first, so that a quick press and release does not leave
    // two actions driving the scale.
    if (SGAction* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    needsLayout();
    if (m_zoomOnTouchDown) {
        // The button grows to 1.1 only while highlighted, enabled and not selected; any other
        // combination runs back to 1.0. The tag set below is how the next call finds this action.
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? 1.1f : 1.0f;
        SGAction* zoomAction = SGScaleTo::create(0.05f, scale);
        zoomAction->setTag(kZoomActionTag);
        runAction(zoomAction);
    }
}

// Without a table the answer is an empty string, but it is null when the table has neither the
// state's title nor Normal's.
SGString* SGControlButton::getTitleForState(SGControlState state)
{
    if (!m_titleDispatchTable)
        return SGString::create("");
    return static_cast<SGString*>(forState(m_titleDispatchTable, state));
}

// A null title just drops the entry, so the state goes back to Normal's title. The layout runs
// only when the changed state is the one shown.
void SGControlButton::setTitleForState(SGString* title, SGControlState state)
{
    m_titleDispatchTable->removeObjectForKey(intptr_t(state));
    if (title)
        m_titleDispatchTable->setObject(title, intptr_t(state));
    if (getState() == state)
        needsLayout();
}

sgColor3B SGControlButton::getTitleColorForState(SGControlState state)
{
    auto* color = static_cast<SGColor3bObject*>(forState(m_titleColorDispatchTable, state));
    return color ? color->value : sgColor3B{255, 255, 255};
}

void SGControlButton::setTitleColorForState(sgColor3B color, SGControlState state)
{
    m_titleColorDispatchTable->removeObjectForKey(intptr_t(state));
    SGRef<SGColor3bObject> object;
    object.adopt(new SGColor3bObject(color));
    m_titleColorDispatchTable->setObject(object, intptr_t(state));
    if (getState() == state)
        needsLayout();
}

SGNode* SGControlButton::getTitleLabelForState(SGControlState state)
{
    return static_cast<SGNode*>(forState(m_titleLabelDispatchTable, state));
}

void SGControlButton::setTitleLabelForState(SGNode* label, SGControlState state)
{
    if (!label)
        return;
    // This reads the exact key instead of using forState. With the fallback, a first Highlighted
    // label would find Normal's label here and remove it from the button.
    if (auto* previous = static_cast<SGNode*>(m_titleLabelDispatchTable->objectForKey(intptr_t(state)))) {
        if (previous == label)
            return;
        removeChild(previous, true);
        m_titleLabelDispatchTable->removeObjectForKey(intptr_t(state));
    }
    m_titleLabelDispatchTable->setObject(label, intptr_t(state));
    // The labels of all states stay children of the button, hidden until needsLayout shows the
    // current one.
    label->setVisible(false);
    label->setAnchorPoint(SGPoint(0.5f, 0.5f));
    // Order 1 puts the label above the backgrounds, which are added without an order.
    addChild(label, 1);
    if (getState() == state)
        needsLayout();
}

// Replaces the state's label with a new one of size 12, so a size set earlier is lost; call
// setTitleTTFSizeForState afterwards. If no label can be made, the old one stays.
void SGControlButton::setTitleTTFForState(const char* fontName, SGControlState state)
{
    SGString* title = getTitleForState(state);
    SGLabelTTF* label = SGLabelTTF::create(title ? title->getCString() : "", fontName, 12);
    if (label)
        setTitleLabelForState(label, state);
}

const char* SGControlButton::getTitleTTFForState(SGControlState state)
{
    auto* label = dynamic_cast<SGLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontName() : "";
}

// Works on the label the state shows. For a state without its own label that is Normal's, so the
// size changes for both. A label that is not an SGLabelTTF is left alone.
void SGControlButton::setTitleTTFSizeForState(float size, SGControlState state)
{
    if (auto* label = dynamic_cast<SGLabelTTF*>(getTitleLabelForState(state)))
        label->setFontSize(size);
}

// Answers 0 for a label of another kind, for example after setTitleBMFontForState.
float SGControlButton::getTitleTTFSizeForState(SGControlState state)
{
    auto* label = dynamic_cast<SGLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontSize() : 0;
}

void SGControlButton::setTitleBMFontForState(const char* fntFile, SGControlState state)
{
    SGString* title = getTitleForState(state);
    SGLabelBMFont* label = SGLabelBMFont::create(title ? title->getCString() : "", fntFile);
    if (label)
        setTitleLabelForState(label, state);
}

const char* SGControlButton::getTitleBMFontForState(SGControlState state)
{
    auto* label = dynamic_cast<SGLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

SGScale9Sprite* SGControlButton::getBackgroundSpriteForState(SGControlState state)
{
    return static_cast<SGScale9Sprite*>(forState(m_backgroundSpriteDispatchTable, state));
}

void SGControlButton::setBackgroundSpriteForState(SGScale9Sprite* sprite, SGControlState state)
{
    if (!sprite)
        return;
    // As with the labels, only the state's exact entry is replaced, and Normal's sprite is not
    // touched on behalf of another state.
    if (auto* previous = static_cast<SGNode*>(m_backgroundSpriteDispatchTable->objectForKey(intptr_t(state)))) {
        if (previous == sprite)
            return;
        removeChild(previous, true);
        m_backgroundSpriteDispatchTable->removeObjectForKey(intptr_t(state));
    }
    m_backgroundSpriteDispatchTable->setObject(sprite, intptr_t(state));
    sprite->setVisible(false);
    sprite->setAnchorPoint(SGPoint(0.5f, 0.5f));
    addChild(sprite);
    // setPreferredSize reaches only the sprites registered when it is called, so one added later
    // takes the stored size here.
    if (m_preferredSize.width != 0 || m_preferredSize.height != 0)
        sprite->setPreferredSize(m_preferredSize);
    if (getState() == state)
        needsLayout();
}

void SGControlButton::setBackgroundSpriteFrameForState(SGSpriteFrame* spriteFrame,
                                                       SGControlState state)
{
    if (SGScale9Sprite* sprite = SGScale9Sprite::createWithSpriteFrame(spriteFrame))
        setBackgroundSpriteForState(sprite, state);
}

// Centres the chosen label and background, sizes the background from the title, takes the union of
// both boxes as the button's size and centres them again. Before SGControl::init has succeeded it
// does nothing, so setters called that early just store their values.
void SGControlButton::needsLayout()
{
    if (!m_parentInited)
        return;
    // The outgoing pair is hidden before the pointers move on. Later in this pass nothing refers
    // to it any more, and it would stay visible along with the new pair.
    if (m_titleLabel)
        m_titleLabel->setVisible(false);
    if (m_backgroundSprite)
        m_backgroundSprite->setVisible(false);
    setLabelAnchorPoint(m_labelAnchorPoint);

    const SGControlState state = getState();
    SGString* title = getTitleForState(state);
    m_currentTitle = title;
    m_currentTitleColor = getTitleColorForState(state);
    setTitleLabel(getTitleLabelForState(state));

    SGPoint centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    if (auto* label = dynamic_cast<SGLabelProtocol*>(m_titleLabel.get())) {
        // Without a title in the table the label keeps the text it has.
        if (m_currentTitle)
            label->setString(m_currentTitle->getCString());
    }
    if (auto* rgba = dynamic_cast<SGRGBAProtocol*>(m_titleLabel.get()))
        rgba->setColor(m_currentTitleColor);
    if (m_titleLabel)
        m_titleLabel->setPosition(centre);

    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (m_backgroundSprite)
        m_backgroundSprite->setPosition(centre);

    // The title is measured after its new text is in place, because the background's size follows
    // from it.
    const SGSize titleSize = m_titleLabel ? m_titleLabel->boundingBox().size : SGSize(0, 0);
    if (m_backgroundSprite) {
        // A 60 by 20 title with the default margins of 8 and 2 gives a background of 76 by 24.
        if (m_doesAdjustBackgroundImage) {
            m_backgroundSprite->setContentSize(SGSize(titleSize.width + float(m_marginH) * 2,
                                                      titleSize.height + float(m_marginV) * 2));
        } else {
            // A side of 0 or less takes the title's measure: a preferred size of 120 by 0 with a
            // 60 by 20 title gives 120 by 20.
            SGSize size = m_backgroundSprite->getPreferredSize();
            if (size.width <= 0)
                size.width = titleSize.width;
            if (size.height <= 0)
                size.height = titleSize.height;
            m_backgroundSprite->setContentSize(size);
        }
    }

    // Both pieces are still placed by the old content size here, so only the size of the union is
    // used, not its origin.
    const SGRect titleBox = m_titleLabel ? m_titleLabel->boundingBox() : SGRect(0, 0, 0, 0);
    const SGRect backgroundBox = m_backgroundSprite ? m_backgroundSprite->boundingBox() : SGRect(0, 0, 0, 0);
    const SGRect both = SGControlUtils::SGRectUnion(titleBox, backgroundBox);
    setContentSize(both.size);

    // The content size has just changed, so the centre is worked out afresh: for 76 by 24 it is
    // (38, 12).
    centre = SGPoint(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    if (m_titleLabel) {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

// Answering false declines the touch and leaves the button unchanged. The pushed flag and the
// highlight are set before TouchDown is sent, so handlers see a pressed button.
bool SGControlButton::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    m_isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(SGControlEventTouchDown);
    return true;
}

void SGControlButton::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    // A button disabled or selected during the press loses its highlight, and no drag event is
    // sent.
    if (!isEnabled() || !m_isPushed || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight records whether the finger was inside at the last move, so comparing it with
    // the present position tells crossing from staying. Leaving gives one DragExit and then
    // DragOutside for each further move outside; coming back gives one DragEnter.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(SGControlEventTouchDragEnter);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(SGControlEventTouchDragInside);
    } else if (!inside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(SGControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(SGControlEventTouchDragOutside);
    }
}

void SGControlButton::sgTouchEnded(SGTouch* touch, SGEvent*)
{
    // The flag and the highlight are cleared before the event goes out, so handlers find the
    // button already released.
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? SGControlEventTouchUpInside
                                                     : SGControlEventTouchUpOutside);
}

void SGControlButton::sgTouchCancelled(SGTouch*, SGEvent*)
{
    // There is no hit test here: a cancelled touch counts neither as up inside nor as up outside.
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(SGControlEventTouchCancel);
}

} // namespace extension
} // namespace sg
