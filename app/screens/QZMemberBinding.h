#pragma once

// The two routines every screen's Base class would otherwise write out again:
// binding the layout's named nodes to its members, and handing a pressed
// button to its per-button operation. Each screen only lists its members and
// its buttons, in member order.
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace sg {
class SGFiniteTimeAction;
class SGNode;
class SGObject;
} // namespace sg

namespace quenza {

class QZLabelTTF;

// One member (or a row of members sharing a class) of a screen: its layout
// name and the pointer the node is stored in, cast to the pointer's class.
class QZMember
{
public:
    template <typename T> QZMember(const char* name, T*& slot)
        : _name(name), _count(1), _slots(&slot), _store(storeFor<T>())
    {
    }
    // A row: names[i] binds slots[i].
    template <typename T, std::size_t N>
    QZMember(const char* const (&names)[N], T* (&slots)[N])
        : _names(names), _count(N), _slots(slots), _store(storeFor<T>())
    {
    }

    // True when the name is one of this entry's; the node is then stored.
    bool bind(const char* name, sg::SGNode* node) const;

private:
    using Store = void (*)(void* slots, std::size_t index, sg::SGNode* node, const char* name);

    template <typename T> static void storeCast(void* slots, std::size_t index, sg::SGNode* node,
                                                const char*)
    {
        static_cast<T**>(slots)[index] = dynamic_cast<T*>(node);
    }
    // A label also takes its member name as message key.
    static void storeLabel(void* slots, std::size_t index, sg::SGNode* node, const char* name);

    template <typename T> static Store storeFor()
    {
        if constexpr (std::is_same_v<T, QZLabelTTF>) {
            return &storeLabel;
        } else {
            return &storeCast<T>;
        }
    }

    // A single member keeps its name itself; a row points at its names.
    const char* _name = nullptr;
    const char* const* _names = nullptr;
    std::size_t _count;
    void* _slots;
    Store _store;
};

// The layout reader's member binding for one screen: false unless the target
// is the screen itself and the name is one of its members; a known name
// answers true even when the node is not of the member's class (stored null).
bool bindMembers(sg::SGObject* self, sg::SGObject* target, const char* name, sg::SGNode* node,
                 std::initializer_list<QZMember> members);

// One button of a screen and the per-button operation its presses run.
template <typename Screen> struct QZPressButton
{
    const sg::SGObject* button;
    sg::SGFiniteTimeAction* (Screen::*operation)(unsigned int event);
};

// Where the sender is in a row of buttons (the first equal one); -1 for a
// null sender or none.
template <typename Button, std::size_t N>
int findPressedButton(const sg::SGObject* sender, Button* const (&buttons)[N])
{
    for (std::size_t i = 0; sender != nullptr && i < N; ++i) {
        if (buttons[i] == sender) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The action of the first listed button that is the sender, or null (also
// for a null sender, so that an unbound button never matches it).
template <typename Screen>
sg::SGFiniteTimeAction* dispatchPress(Screen* screen, const sg::SGObject* sender,
                                      unsigned int event,
                                      std::initializer_list<QZPressButton<Screen>> buttons)
{
    if (sender == nullptr) {
        return nullptr;
    }
    for (const QZPressButton<Screen>& entry : buttons) {
        if (entry.button == sender) {
            return (screen->*entry.operation)(event);
        }
    }
    return nullptr;
}

} // namespace quenza
