#pragma once

// An editable system-font label: it receives typed text through the IME dispatcher, shows a
// placeholder in its own colour while empty, may show bullets in place of its text, and lets a
// delegate refuse attaching, detaching, inserting, deleting and drawing.
#include <string>

#include "engine/labels/SGLabelTTF.h"
#include "engine/scene/SGIMEDelegate.h"

namespace sg {

class SGTextFieldTTF;

// Every answer of true refuses (or, for onDraw, says the delegate has drawn the field).
class SGTextFieldDelegate
{
public:
    virtual bool onTextFieldAttachWithIME(SGTextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(SGTextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldInsertText(SGTextFieldTTF* /*sender*/, const char* /*text*/,
                                       int /*length*/)
    {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(SGTextFieldTTF* /*sender*/, const char* /*deletedText*/,
                                           int /*length*/)
    {
        return false;
    }
    virtual bool onDraw(SGTextFieldTTF* /*sender*/) { return false; }

protected:
    ~SGTextFieldDelegate() = default;
};

class SGTextFieldTTF : public SGLabelTTF, public SGIMEDelegate
{
public:
    SGTextFieldTTF();
    ~SGTextFieldTTF() override;

    // Autoreleased, or null when the label cannot be initialised. A null placeholder leaves
    // it empty.
    static SGTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder,
                                                    const SGSize& dimensions,
                                                    unsigned int alignment, const char* fontName,
                                                    float fontSize);
    static SGTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                    float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const SGSize& dimensions,
                             unsigned int alignment, const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // On success the GL view is asked to open (close) the keyboard.
    bool attachWithIME() override;
    bool detachWithIME() override;

    SGTextFieldDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(SGTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // UTF-8 characters of the input text.
    int getCharCount() const { return m_nCharCount; }
    const sgColor3B& getColorSpaceHolder() const { return m_ColorSpaceHolder; }
    void setColorSpaceHolder(const sgColor3B& color) { m_ColorSpaceHolder = color; }
    // Null is the empty placeholder. Shown at once only while the input text is empty.
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return m_pPlaceHolder.c_str(); }
    // Secure entry shows one bullet per byte of the input text.
    void setSecureTextEntry(bool value);
    bool isSecureTextEntry() const { return m_bSecureTextEntry; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // Text up to the first newline is appended; a newline ends editing and drops the rest.
    void insertText(const char* text, int length) override;
    // Removes the last UTF-8 character.
    void deleteBackward() override;
    const char* getContentText() override { return m_pInputText.c_str(); }

    // The input text, not what the label shows. Null is the empty text.
    void setString(const char* text) override;
    const char* getString() override { return m_pInputText.c_str(); }

    void draw() override;

private:
    SGTextFieldDelegate* m_pDelegate = nullptr;
    int m_nCharCount = 0;
    std::string m_pInputText;
    std::string m_pPlaceHolder;
    sgColor3B m_ColorSpaceHolder = {127, 127, 127};
    bool m_bSecureTextEntry = false;
};

} // namespace sg
