#pragma once

// A single-line text entry drawn as a push button on a nine-slice background. The text
// lives in a text-field view of the window over the box (our own small view over the
// engine's text input), which a release inside the box focuses.
#include <string>

#include "engine/base/SGRef.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/scene/SGIMEDelegate.h"
#include "extensions/gui/SGControlButton.h"
#include "extensions/gui/SGScale9Sprite.h"

namespace sg {
namespace extension {

class SGEditBox;
class SGEditBoxImplMac;

class SGEditBoxDelegate
{
public:
    virtual ~SGEditBoxDelegate() {}
    virtual void editBoxEditingDidBegin(SGEditBox*) {}
    virtual void editBoxEditingDidEnd(SGEditBox*) {}
    virtual void editBoxTextChanged(SGEditBox*, const std::string&) {}
    // Only for the return key, not for every end of editing.
    virtual void editBoxReturn(SGEditBox*) = 0;
};

// The window's text-field view: a frame in window pixels (origin bottom left), its text,
// placeholder and colour, and the focus; typed text reaches it through the IME
// dispatcher while it holds the keyboard.
class SGEditBoxTextField : public SGIMEDelegate
{
public:
    SGEditBoxTextField(SGEditBoxImplMac* owner, SGRect frame);
    ~SGEditBoxTextField() override;

    SGRect getFrame() const { return m_frame; }
    void moveTo(SGPoint windowPoint) { m_frame.origin = windowPoint; }
    void resize(SGSize size) { m_frame.size = size; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    const std::string& getText() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    const std::string& getPlaceholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& text) { m_placeholder = text; }
    void setTextColor(float r, float g, float b, float a);
    // The system font at two thirds of the frame height, in window pixels.
    float getFontSize() const { return m_frame.size.height * 2.0f / 3.0f; }
    bool isEditing() const { return m_editing; }
    // Takes the keyboard; false when another receiver keeps it.
    bool focus();
    // Gives the keyboard up: the end of editing, not a return.
    void unfocus();
    // Draws the text (or the placeholder) at the frame, in the GL view's points.
    void draw();

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_text.c_str(); }

private:
    void endEditing(bool byReturn);

    SGEditBoxImplMac* m_owner;
    SGRect m_frame;
    bool m_hidden = false;
    bool m_editing = false;
    std::string m_text;
    std::string m_placeholder;
    sgColor3B m_colour = {255, 255, 255};
    SGRef<SGLabelTTF> m_label;
};

class SGEditBoxImpl
{
public:
    explicit SGEditBoxImpl(SGEditBox* editBox) : m_pEditBox(editBox) {}
    virtual ~SGEditBoxImpl() {}
    virtual bool initWithSize(const SGSize& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const sgColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const sgColor3B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const SGPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const SGSize& size) = 0;
    virtual void setAnchorPoint(const SGPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    void setDelegate(SGEditBoxDelegate* delegate) { m_pDelegate = delegate; }
    SGEditBoxDelegate* getDelegate() { return m_pDelegate; }
    SGEditBox* getSGEditBox() { return m_pEditBox; }

protected:
    SGEditBoxDelegate* m_pDelegate = nullptr;
    SGEditBox* m_pEditBox;
};

class SGEditBoxImplMac : public SGEditBoxImpl
{
public:
    static SGEditBoxImpl* create(SGEditBox* editBox) { return new SGEditBoxImplMac(editBox); }
    explicit SGEditBoxImplMac(SGEditBox* editBox) : SGEditBoxImpl(editBox) {}
    ~SGEditBoxImplMac() override;

    bool initWithSize(const SGSize& size) override;
    void setFont(const char*, int) override {}
    void setFontColor(const sgColor3B& color) override;
    void setPlaceholderFont(const char*, int) override {}
    void setPlaceholderFontColor(const sgColor3B&) override {}
    void setInputMode(int) override {}
    void setInputFlag(int) override {}
    void setMaxLength(int maxLength) override { m_nMaxTextLength = maxLength; }
    int getMaxLength() override { return m_nMaxTextLength; }
    void setReturnType(int) override {}
    bool isEditing() override;
    void setText(const char* text) override;
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float, float) override {}
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const SGPoint& pos) override;
    void setVisible(bool visible) override;
    // Our field also takes the new size, at the view's scale.
    void setContentSize(const SGSize& size) override;
    void setAnchorPoint(const SGPoint& anchorPoint) override;
    // Our window has no views of its own: the field is drawn after the box.
    void visit() override;
    void onEnter() override;

    SGEditBoxTextField* getTextField() { return m_textField; }

private:
    void adjustTextFieldPosition();

    SGSize m_tContentSize;
    SGPoint m_obPosition;
    SGPoint m_obAnchorPoint = SGPoint(0.5f, 0.5f);
    int m_nMaxTextLength = -1;
    SGEditBoxTextField* m_textField = nullptr;
};

class SGEditBox : public SGControlButton, public SGIMEDelegate
{
public:
    SGEditBox() = default;
    ~SGEditBox() override;

    // Null when the button cannot be made.
    static SGEditBox* create(const SGSize& size, SGScale9Sprite* normalSprite,
                             SGScale9Sprite* pressedSprite = nullptr,
                             SGScale9Sprite* disabledSprite = nullptr);
    bool initWithSizeAndBackgroundSprite(const SGSize& size, SGScale9Sprite* normalSprite);

    void setDelegate(SGEditBoxDelegate* delegate);
    SGEditBoxDelegate* getDelegate() { return m_pDelegate; }
    void setText(const char* text);
    const char* getText();
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const sgColor3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const sgColor3B& color);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() { return m_strPlaceHolder.c_str(); }
    void setInputMode(int inputMode);
    void setInputFlag(int inputFlag);
    void setMaxLength(int maxLength);
    int getMaxLength() { return m_nMaxLength; }
    void setReturnType(int returnType);
    SGEditBoxImpl* getImpl() { return m_pEditBoxImpl; }

    using SGControlButton::setPosition;
    void setPosition(const SGPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const SGSize& size) override;
    void setAnchorPoint(const SGPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(SGIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(SGIMEKeyboardNotificationInfo&) override {}
    void keyboardWillHide(SGIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(SGIMEKeyboardNotificationInfo&) override {}

    void touchDownAction(SGObject* sender, SGControlEvent controlEvent);

private:
    SGEditBoxImpl* m_pEditBoxImpl = nullptr;
    SGEditBoxDelegate* m_pDelegate = nullptr;
    int m_eEditBoxInputMode = 6;
    int m_eEditBoxInputFlag = 4;
    std::string m_strText;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    int m_nFontSize = -1;
    int m_nPlaceholderFontSize = -1;
    sgColor3B m_colText = {255, 255, 255};
    sgColor3B m_colPlaceHolder = {166, 166, 166};
    int m_nMaxLength = 0;
    float m_fAdjustHeight = 0;
};

} // namespace extension
} // namespace sg
