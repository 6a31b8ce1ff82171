#pragma once

// Menu items that show one of three image nodes: normal, selected and disabled. The image
// item makes its images as sprites from image files or sprite frames.
#include "engine/menus/SGMenuItem.h"

namespace sg {

class SGSpriteFrame;

class SGMenuItemSprite : public SGMenuItem
{
public:
    SGMenuItemSprite() = default;
    ~SGMenuItemSprite() override = default;

    static SGMenuItemSprite* create(SGNode* normal, SGNode* selected, SGNode* disabled);
    static SGMenuItemSprite* create(SGNode* normal, SGNode* selected, SGObject* target,
                                    SEL_MenuHandler selector);
    static SGMenuItemSprite* create(SGNode* normal, SGNode* selected, SGNode* disabled,
                                    SGObject* target, SEL_MenuHandler selector);
    bool initWithNormalSprite(SGNode* normal, SGNode* selected, SGNode* disabled, SGObject* target,
                              SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Each image is a child while set (tags 1, 2 and 3); setting the one already held does
    // nothing. The normal image gives the item its size.
    virtual SGNode* getNormalImage() { return m_pNormalImage; }
    virtual void setNormalImage(SGNode* image);
    virtual SGNode* getSelectedImage() { return m_pSelectedImage; }
    virtual void setSelectedImage(SGNode* image);
    virtual SGNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(SGNode* image);
    virtual void updateImagesVisibility();

protected:
    // Puts the image in the slot as a child with the tag, the old one leaving.
    void replaceImage(SGNode*& slot, SGNode* image, int tag);

    SGNode* m_pNormalImage = nullptr;
    SGNode* m_pSelectedImage = nullptr;
    SGNode* m_pDisabledImage = nullptr;
};

class SGMenuItemImage : public SGMenuItemSprite
{
public:
    static SGMenuItemImage* create();
    static SGMenuItemImage* create(const char* normalFile, const char* selectedFile);
    static SGMenuItemImage* create(const char* normalFile, const char* selectedFile,
                                   const char* disabledFile);
    static SGMenuItemImage* create(const char* normalFile, const char* selectedFile,
                                   SGObject* target, SEL_MenuHandler selector);
    static SGMenuItemImage* create(const char* normalFile, const char* selectedFile,
                                   const char* disabledFile, SGObject* target,
                                   SEL_MenuHandler selector);
    bool init() override;
    // A file that does not load gives no image for its role.
    bool initWithNormalImage(const char* normalFile, const char* selectedFile,
                             const char* disabledFile, SGObject* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(SGSpriteFrame* frame);
    void setSelectedSpriteFrame(SGSpriteFrame* frame);
    void setDisabledSpriteFrame(SGSpriteFrame* frame);
};

} // namespace sg
