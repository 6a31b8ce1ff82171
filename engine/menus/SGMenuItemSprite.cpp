/*
 * Shows one of up to three child images according to whether the item is normal, selected or
 * disabled. The factories end in initWithNormalSprite, which fills the three slots through their
 * setters; each setter swaps the child and then recomputes which image is visible. Selecting and
 * unselecting switch the images directly, while enabling and disabling go through
 * updateImagesVisibility. The file-based item only turns file names or frames into sprites and
 * leaves the rest to the same setters.
 */
#include "engine/menus/SGMenuItemSprite.h"

#include "engine/sprites/SGSprite.h"

namespace sg {

namespace {

// One child tag per role. The code here reaches the images through the member pointers, not
// through these tags.
enum {
    kNormalTag = 1,
    kSelectedTag = 2,
    kDisabledTag = 3,
};

// Takes null because any role may be without an image.
void show(SGNode* image, bool visible)
{
    if (image)
        image->setVisible(visible);
}

SGSprite* spriteFromFile(const char* fileName)
{
    // A null name means the role has no image, which is how the shorter factories leave out the
    // disabled one.
    return fileName ? SGSprite::create(fileName) : nullptr;
}

} // namespace

SGMenuItemSprite* SGMenuItemSprite::create(SGNode* normal, SGNode* selected, SGNode* disabled)
{
    return create(normal, selected, disabled, nullptr, nullptr);
}

SGMenuItemSprite* SGMenuItemSprite::create(SGNode* normal, SGNode* selected, SGObject* target,
                                           SEL_MenuHandler selector)
{
    return create(normal, selected, nullptr, target, selector);
}

SGMenuItemSprite* SGMenuItemSprite::create(SGNode* normal, SGNode* selected, SGNode* disabled,
                                           SGObject* target, SEL_MenuHandler selector)
{
    SGMenuItemSprite* item = new SGMenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, target, selector);
    item->autorelease();
    return item;
}

bool SGMenuItemSprite::initWithNormalSprite(SGNode* normal, SGNode* selected, SGNode* disabled,
                                            SGObject* target, SEL_MenuHandler selector)
{
    // Enables the item before any image is set, so the visibility passes run by the setters settle
    // on the normal image and hide the other two.
    initWithTarget(target, selector);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // The setter has already done this for a new image. It counts when the item is initialised
    // again with the normal image it holds, because the setter then returns early.
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Works on the caller's member through the reference, so the three setters share it. Null empties
// the slot. The caller must first rule out that the image is already in the slot: the removal
// would take away the child just added.
void SGMenuItemSprite::replaceImage(SGNode*& slot, SGNode* image, int tag)
{
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(SGPoint(0, 0));
    }
    if (slot)
        removeChild(slot, true);
    slot = image;
}

void SGMenuItemSprite::setNormalImage(SGNode* image)
{
    if (image == m_pNormalImage)
        return;
    replaceImage(m_pNormalImage, image, kNormalTag);
    // Only the normal image sets the size; clearing it keeps the last one, so the touch area does
    // not collapse.
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void SGMenuItemSprite::setSelectedImage(SGNode* image)
{
    if (image == m_pSelectedImage)
        return;
    replaceImage(m_pSelectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void SGMenuItemSprite::setDisabledImage(SGNode* image)
{
    if (image == m_pDisabledImage)
        return;
    replaceImage(m_pDisabledImage, image, kDisabledTag);
    updateImagesVisibility();
}

// Without a normal image only the flag changes and no image is switched. Without a selected image
// the normal one stays visible, so the item does not vanish while pressed.
void SGMenuItemSprite::selected()
{
    SGMenuItem::selected();
    if (!m_pNormalImage)
        return;
    show(m_pDisabledImage, false);
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void SGMenuItemSprite::unselected()
{
    SGMenuItem::unselected();
    if (!m_pNormalImage)
        return;
    m_pNormalImage->setVisible(true);
    show(m_pSelectedImage, false);
    show(m_pDisabledImage, false);
}

void SGMenuItemSprite::setEnabled(bool enabled)
{
    // Enabling an item that is already enabled must not reach the visibility pass, which would
    // hide the selected image in the middle of a press.
    if (m_bEnabled == enabled)
        return;
    SGMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Looks at the enabled flag and not at the selected one, so it restores the resting look even
// during a press. A disabled item without a disabled image falls back to the normal one.
void SGMenuItemSprite::updateImagesVisibility()
{
    if (m_bEnabled) {
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
        show(m_pDisabledImage, false);
    } else if (m_pDisabledImage) {
        show(m_pNormalImage, false);
        show(m_pSelectedImage, false);
        m_pDisabledImage->setVisible(true);
    } else {
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
    }
}

// Starts with no images; the item gets its size when a normal image or frame is set.
SGMenuItemImage* SGMenuItemImage::create()
{
    SGMenuItemImage* item = new SGMenuItemImage();
    item->init();
    item->autorelease();
    return item;
}

SGMenuItemImage* SGMenuItemImage::create(const char* normalFile, const char* selectedFile)
{
    return create(normalFile, selectedFile, nullptr, nullptr, nullptr);
}

SGMenuItemImage* SGMenuItemImage::create(const char* normalFile, const char* selectedFile,
                                         const char* disabledFile)
{
    return create(normalFile, selectedFile, disabledFile, nullptr, nullptr);
}

SGMenuItemImage* SGMenuItemImage::create(const char* normalFile, const char* selectedFile,
                                         SGObject* target, SEL_MenuHandler selector)
{
    return create(normalFile, selectedFile, nullptr, target, selector);
}

SGMenuItemImage* SGMenuItemImage::create(const char* normalFile, const char* selectedFile,
                                         const char* disabledFile, SGObject* target,
                                         SEL_MenuHandler selector)
{
    SGMenuItemImage* item = new SGMenuItemImage();
    item->initWithNormalImage(normalFile, selectedFile, disabledFile, target, selector);
    item->autorelease();
    return item;
}

// Goes through the full sprite setup with empty roles, so even a bare item is enabled and passes
// its colour and opacity on to images added later.
bool SGMenuItemImage::init()
{
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool SGMenuItemImage::initWithNormalImage(const char* normalFile, const char* selectedFile,
                                          const char* disabledFile, SGObject* target,
                                          SEL_MenuHandler selector)
{
    return initWithNormalSprite(spriteFromFile(normalFile), spriteFromFile(selectedFile),
                                spriteFromFile(disabledFile), target, selector);
}

// Each call makes a new sprite, so giving the same frame again still replaces the child. If no
// sprite results, the role is emptied.
void SGMenuItemImage::setNormalSpriteFrame(SGSpriteFrame* frame)
{
    setNormalImage(SGSprite::createWithSpriteFrame(frame));
}

void SGMenuItemImage::setSelectedSpriteFrame(SGSpriteFrame* frame)
{
    setSelectedImage(SGSprite::createWithSpriteFrame(frame));
}

void SGMenuItemImage::setDisabledSpriteFrame(SGSpriteFrame* frame)
{
    setDisabledImage(SGSprite::createWithSpriteFrame(frame));
}

} // namespace sg
