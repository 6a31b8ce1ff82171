#pragma once

// Menu items that show a label: any label node, a character-map label or a system-font label.
// The label grows by a fifth while selected and turns the disabled colour while disabled.
#include <string>

#include "engine/menus/SGMenuItem.h"

namespace sg {

class SGMenuItemLabel : public SGMenuItem
{
public:
    SGMenuItemLabel() = default;
    ~SGMenuItemLabel() override = default;

    static SGMenuItemLabel* create(SGNode* label, SGObject* target, SEL_MenuHandler selector);
    static SGMenuItemLabel* create(SGNode* label);
    bool initWithLabel(SGNode* label, SGObject* target, SEL_MenuHandler selector);

    // Through the label's text interface; the item takes the label's new size.
    void setString(const char* text);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual const sgColor3B& getDisabledColor() { return m_tDisabledColor; }
    virtual void setDisabledColor(const sgColor3B& color) { m_tDisabledColor = color; }
    virtual SGNode* getLabel() { return m_pLabel; }
    // The label becomes a child anchored at its bottom left; the old one leaves.
    virtual void setLabel(SGNode* label);

protected:
    sgColor3B m_tDisabledColor = {126, 126, 126};
    SGNode* m_pLabel = nullptr;
    sgColor3B m_tColorBackup = sgWHITE;
    float m_fOriginalScale = 1.0f;
};

class SGMenuItemAtlasFont : public SGMenuItemLabel
{
public:
    static SGMenuItemAtlasFont* create(const char* value, const char* charMapFile,
                                       unsigned int itemWidth, unsigned int itemHeight,
                                       unsigned int startCharMap);
    static SGMenuItemAtlasFont* create(const char* value, const char* charMapFile,
                                       unsigned int itemWidth, unsigned int itemHeight,
                                       unsigned int startCharMap, SGObject* target,
                                       SEL_MenuHandler selector);
    // A character map that cannot be had leaves the item without a label.
    bool initWithString(const char* value, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap, SGObject* target,
                        SEL_MenuHandler selector);
};

class SGMenuItemFont : public SGMenuItemLabel
{
public:
    // Process-wide; read when an item is initialised.
    static void setDefaultFontSize(unsigned int size);
    static unsigned int getDefaultFontSize();
    static void setDefaultFontName(const char* name);
    static const char* getDefaultFontName();

    static SGMenuItemFont* create(const char* value);
    static SGMenuItemFont* create(const char* value, SGObject* target, SEL_MenuHandler selector);
    bool initWithString(const char* value, SGObject* target, SEL_MenuHandler selector);

    // Each rebuilds the label with the current text.
    void setItemFontSize(unsigned int size);
    unsigned int getItemFontSize() const { return m_uFontSize; }
    void setItemFontName(const char* name);
    const char* getItemFontName() const { return m_strFontName.c_str(); }

protected:
    void recreateLabel();

    unsigned int m_uFontSize = 0;
    std::string m_strFontName;
};

} // namespace sg
