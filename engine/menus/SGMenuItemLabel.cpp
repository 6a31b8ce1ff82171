/*
 * Builds menu items around one label child and gives them a pressed and a disabled look. The
 * factories lead to initWithLabel, which stores the target and passes the label to setLabel, where
 * the item takes the label's size. Selecting records the resting scale and starts a tagged zoom;
 * unselecting or activating returns to that scale. Disabling swaps the label's colour and keeps
 * the old one for enabling again. Font items also copy a name and size from shared defaults and
 * build a new label when either changes.
 */
#include "engine/menus/SGMenuItemLabel.h"

#include "engine/actions/SGTransformActions.h"
#include "engine/labels/SGLabelAtlas.h"
#include "engine/labels/SGLabelProtocol.h"
#include "engine/labels/SGLabelTTF.h"

namespace sg {

namespace {

unsigned int s_defaultFontSize = 32;
std::string s_defaultFontName = "Marker Felt";

SGRGBAProtocol* colorOf(SGNode* node)
{
    return dynamic_cast<SGRGBAProtocol*>(node);
}

// The tag lets a later press or release find this zoom and stop it without touching other actions
// on the item.
SGAction* zoomTo(float scale)
{
    SGAction* zoom = SGScaleTo::create(0.1f, scale);
    zoom->setTag(kSGZoomActionTag);
    return zoom;
}

} // namespace

SGMenuItemLabel* SGMenuItemLabel::create(SGNode* label, SGObject* target, SEL_MenuHandler selector)
{
    SGMenuItemLabel* item = new SGMenuItemLabel();
    item->initWithLabel(label, target, selector);
    item->autorelease();
    return item;
}

SGMenuItemLabel* SGMenuItemLabel::create(SGNode* label)
{
    return create(label, nullptr, nullptr);
}

bool SGMenuItemLabel::initWithLabel(SGNode* label, SGObject* target, SEL_MenuHandler selector)
{
    // Must come first: it switches the item on and centres its anchor, the state that the label
    // setup and later presses build on.
    initWithTarget(target, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = sgWHITE;
    setDisabledColor(sgColor3B{126, 126, 126});
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// With null the old label is removed and the item keeps its last size. The corner anchor makes the
// label fill the item's box exactly, since both then share origin and size.
void SGMenuItemLabel::setLabel(SGNode* label)
{
    if (label) {
        addChild(label);
        label->setAnchorPoint(SGPoint(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel)
        removeChild(m_pLabel, true);
    m_pLabel = label;
}

void SGMenuItemLabel::setString(const char* text)
{
    // The cast also gives null when there is no label, so the text is then dropped silently, as it
    // is for a node without the text interface.
    auto* labelText = dynamic_cast<SGLabelProtocol*>(m_pLabel);
    if (!labelText)
        return;
    labelText->setString(text);
    // New text can change the label's size, and rect() would go on reporting the old touch area
    // without this.
    setContentSize(m_pLabel->getContentSize());
}

void SGMenuItemLabel::activate()
{
    if (!m_bEnabled)
        return;
    // Stops every action on the item, not just the zoom, and puts the scale back before the target
    // is called, so the handler sees the item at its resting size.
    stopAllActions();
    setScale(m_fOriginalScale);
    SGMenuItem::activate();
}

void SGMenuItemLabel::selected()
{
    if (!m_bEnabled)
        return;
    SGMenuItem::selected();
    // A zoom still running keeps the resting scale taken when it began, so quick presses
    // never make the item creep larger.
    if (SGAction* running = getActionByTag(kSGZoomActionTag))
        stopAction(running);
    else
        m_fOriginalScale = getScale();
    // The target is computed from the resting scale, not the current one. Resting at 1.0, the item
    // heads for 1.2; pressed again at 1.1 on its way back, it still heads for 1.2 and not 1.32.
    runAction(zoomTo(m_fOriginalScale * 1.2f));
}

void SGMenuItemLabel::unselected()
{
    if (!m_bEnabled)
        return;
    SGMenuItem::unselected();
    // Otherwise the growing zoom could still be running and both would set the scale at once.
    stopActionByTag(kSGZoomActionTag);
    runAction(zoomTo(m_fOriginalScale));
}

void SGMenuItemLabel::setEnabled(bool enabled)
{
    // The colour is swapped only on a real change. Disabling twice would otherwise store the
    // disabled colour as the backup, and enabling could no longer restore the first one.
    if (m_bEnabled != enabled) {
        if (SGRGBAProtocol* color = colorOf(m_pLabel)) {
            if (enabled) {
                color->setColor(m_tColorBackup);
            } else {
                m_tColorBackup = color->getColor();
                color->setColor(m_tDisabledColor);
            }
        }
    }
    SGMenuItem::setEnabled(enabled);
}

SGMenuItemAtlasFont* SGMenuItemAtlasFont::create(const char* value, const char* charMapFile,
                                                 unsigned int itemWidth, unsigned int itemHeight,
                                                 unsigned int startCharMap)
{
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

SGMenuItemAtlasFont* SGMenuItemAtlasFont::create(const char* value, const char* charMapFile,
                                                 unsigned int itemWidth, unsigned int itemHeight,
                                                 unsigned int startCharMap, SGObject* target,
                                                 SEL_MenuHandler selector)
{
    SGMenuItemAtlasFont* item = new SGMenuItemAtlasFont();
    item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, target, selector);
    item->autorelease();
    return item;
}

bool SGMenuItemAtlasFont::initWithString(const char* value, const char* charMapFile,
                                         unsigned int itemWidth, unsigned int itemHeight,
                                         unsigned int startCharMap, SGObject* target,
                                         SEL_MenuHandler selector)
{
    // A label whose map failed has no atlas and would fail on its first new text.
    SGLabelAtlas* label =
        SGLabelAtlas::create(value, charMapFile, itemWidth, itemHeight, startCharMap);
    return initWithLabel(label, target, selector);
}

void SGMenuItemFont::setDefaultFontSize(unsigned int size)
{
    s_defaultFontSize = size;
}

unsigned int SGMenuItemFont::getDefaultFontSize()
{
    return s_defaultFontSize;
}

void SGMenuItemFont::setDefaultFontName(const char* name)
{
    s_defaultFontName = name ? name : "";
}

// The pointer refers to the shared string, so it holds only until the default name is next set.
const char* SGMenuItemFont::getDefaultFontName()
{
    return s_defaultFontName.c_str();
}

SGMenuItemFont* SGMenuItemFont::create(const char* value)
{
    return create(value, nullptr, nullptr);
}

SGMenuItemFont* SGMenuItemFont::create(const char* value, SGObject* target,
                                       SEL_MenuHandler selector)
{
    SGMenuItemFont* item = new SGMenuItemFont();
    item->initWithString(value, target, selector);
    item->autorelease();
    return item;
}

bool SGMenuItemFont::initWithString(const char* value, SGObject* target, SEL_MenuHandler selector)
{
    // The defaults are copied, so changing them later leaves this item's font as it is.
    m_strFontName = s_defaultFontName;
    m_uFontSize = s_defaultFontSize;
    SGLabelTTF* label = SGLabelTTF::create(value, m_strFontName.c_str(), float(m_uFontSize));
    return initWithLabel(label, target, selector);
}

void SGMenuItemFont::setItemFontSize(unsigned int size)
{
    m_uFontSize = size;
    recreateLabel();
}

void SGMenuItemFont::setItemFontName(const char* name)
{
    m_strFontName = name ? name : "";
    recreateLabel();
}

void SGMenuItemFont::recreateLabel()
{
    auto* text = dynamic_cast<SGLabelProtocol*>(m_pLabel);
    // Copied before the old label is replaced, so the text does not depend on that label's
    // lifetime. A label without the text interface counts as empty text.
    const std::string current = text ? text->getString() : "";
    SGLabelTTF* label =
        SGLabelTTF::create(current.c_str(), m_strFontName.c_str(), float(m_uFontSize));
    // If no label could be made, the old one stays on show, though the new name or size is already
    // stored.
    if (label)
        setLabel(label);
}

} // namespace sg
