/*
 * Holds a list of text receivers plus one attached pointer, which is either null or one of the
 * listed receivers. Attaching and detaching ask the receivers for consent first, then change the
 * pointer, then tell them. Typed text and backspace go through that pointer and mark the frame as
 * changed, while keyboard notifications walk the whole list.
 */
#include "engine/scene/SGIMEDispatcher.h"

#include <algorithm>

#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGIMEDelegate.h"

namespace sg {

SGIMEDispatcher* SGIMEDispatcher::sharedDispatcher()
{
    // Never destroyed: receivers freed late in process exit still unregister safely.
    static SGIMEDispatcher* s_dispatcher = new SGIMEDispatcher();
    return s_dispatcher;
}

bool SGIMEDispatcher::isListed(SGIMEDelegate* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void SGIMEDispatcher::addDelegate(SGIMEDelegate* delegate)
{
    // A second entry would deliver each keyboard notification twice, and one removal would leave a
    // pointer behind.
    if (delegate == nullptr || isListed(delegate)) {
        return;
    }
    m_delegates.push_front(delegate);
}

void SGIMEDispatcher::removeDelegate(SGIMEDelegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it == m_delegates.end()) {
        return;
    }
    m_delegates.erase(it);
    // Clearing the pointer here keeps later text from reaching a receiver that is being destroyed.
    if (m_attached == delegate) {
        m_attached = nullptr;
    }
}

bool SGIMEDispatcher::attachDelegateWithIME(SGIMEDelegate* delegate)
{
    if (delegate == nullptr || !isListed(delegate)) {
        return false;
    }
    if (m_attached != nullptr) {
        // Both answers are taken before anything changes, so a refusal from either side leaves the
        // current receiver attached.
        if (!m_attached->canDetachWithIME() || !delegate->canAttachWithIME()) {
            return false;
        }
        SGIMEDelegate* old = m_attached;
        // Cleared before the callback, so that the old receiver already sees none attached when it
        // is told.
        m_attached = nullptr;
        old->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    m_attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool SGIMEDispatcher::detachDelegateWithIME(SGIMEDelegate* delegate)
{
    if (delegate == nullptr || delegate != m_attached || !delegate->canDetachWithIME()) {
        return false;
    }
    m_attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void SGIMEDispatcher::dispatchInsertText(const char* text, int length)
{
    if (text == nullptr || length <= 0 || m_attached == nullptr) {
        return;
    }
    sgMarkFrameChanged();
    m_attached->insertText(text, length);
}

void SGIMEDispatcher::dispatchDeleteBackward()
{
    if (m_attached != nullptr) {
        sgMarkFrameChanged();
        m_attached->deleteBackward();
    }
}

const char* SGIMEDispatcher::getContentText()
{
    // Empty text stands in both when none is attached and when the attached receiver returns null.
    const char* text = m_attached != nullptr ? m_attached->getContentText() : nullptr;
    return text != nullptr ? text : "";
}

template <typename Call> void SGIMEDispatcher::forEachDelegate(Call call)
{
    // The next position is taken first, so a receiver may unregister itself from its call.
    for (auto it = m_delegates.begin(); it != m_delegates.end();) {
        // A receiver registered during the walk goes to the front, behind the current position,
        // and so misses this notification.
        SGIMEDelegate* delegate = *it++;
        call(delegate);
    }
}

void SGIMEDispatcher::dispatchKeyboardWillShow(SGIMEKeyboardNotificationInfo& info)
{
    forEachDelegate([&info](SGIMEDelegate* d) { d->keyboardWillShow(info); });
}

void SGIMEDispatcher::dispatchKeyboardDidShow(SGIMEKeyboardNotificationInfo& info)
{
    forEachDelegate([&info](SGIMEDelegate* d) { d->keyboardDidShow(info); });
}

void SGIMEDispatcher::dispatchKeyboardWillHide(SGIMEKeyboardNotificationInfo& info)
{
    forEachDelegate([&info](SGIMEDelegate* d) { d->keyboardWillHide(info); });
}

void SGIMEDispatcher::dispatchKeyboardDidHide(SGIMEKeyboardNotificationInfo& info)
{
    forEachDelegate([&info](SGIMEDelegate* d) { d->keyboardDidHide(info); });
}

} // namespace sg
