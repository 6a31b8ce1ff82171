#pragma once

// Keeps every text receiver and the one attached to the keyboard, and routes typed text,
// backspace and the keyboard's show/hide notifications. Main thread only.
#include <list>

namespace sg {

class SGIMEDelegate;
struct SGIMEKeyboardNotificationInfo;

class SGIMEDispatcher
{
public:
    // Created on first use; lives until the process ends.
    static SGIMEDispatcher* sharedDispatcher();

    // Null or already listed: nothing. New receivers go to the front.
    void addDelegate(SGIMEDelegate* delegate);
    // Removing the attached receiver leaves none attached without telling it.
    void removeDelegate(SGIMEDelegate* delegate);

    // Both sides must agree: the attached receiver to leave, the new one to come. The
    // attached receiver asking again is detached and attached once more.
    bool attachDelegateWithIME(SGIMEDelegate* delegate);
    bool detachDelegateWithIME(SGIMEDelegate* delegate);

    // Only the attached receiver hears these.
    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    // Never null.
    const char* getContentText();

    // Every listed receiver, front to back.
    void dispatchKeyboardWillShow(SGIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(SGIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(SGIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(SGIMEKeyboardNotificationInfo& info);

    SGIMEDelegate* getAttachedDelegate() const { return m_attached; }

private:
    SGIMEDispatcher() = default;
    bool isListed(SGIMEDelegate* delegate) const;
    template <typename Call> void forEachDelegate(Call call);

    std::list<SGIMEDelegate*> m_delegates;
    SGIMEDelegate* m_attached = nullptr;
};

} // namespace sg
