#pragma once

// A receiver of typed text. Every receiver is known to the IME dispatcher from construction to
// destruction; at most one of them is attached to the keyboard at a time.
#include "engine/base/SGGeometry.h"

namespace sg {

// Where the keyboard starts and ends and how long it takes; passed through untouched.
struct SGIMEKeyboardNotificationInfo
{
    SGRect begin;
    SGRect end;
    float duration = 0;
};

class SGIMEDelegate
{
public:
    virtual ~SGIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

    // A receiver that keeps the defaults can never be attached.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* /*text*/, int /*length*/) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(SGIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(SGIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(SGIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(SGIMEKeyboardNotificationInfo& /*info*/) {}

protected:
    SGIMEDelegate();
};

} // namespace sg
