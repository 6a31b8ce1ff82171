/*
 * Finds which of a screen's listed members carries a layout name and stores the node there,
 * through the store routine each entry picked from its member's class when it was built.
 */
#include "app/screens/QZMemberBinding.h"

#include <cstring>

#include "app/screens/QZLabelTTF.h"

namespace quenza {

void QZMember::storeLabel(void* slots, std::size_t index, sg::SGNode* node, const char* name)
{
    // The untyped pointer is the address of the first label pointer, so a single member is just a
    // row of one at index 0.
    QZLabelTTF*& label = static_cast<QZLabelTTF**>(slots)[index];
    label = dynamic_cast<QZLabelTTF*>(node);
    if (label != nullptr) {
        label->setKey(name);
    }
}

bool QZMember::bind(const char* name, sg::SGNode* node) const
{
    for (std::size_t i = 0; i < _count; ++i) {
        const char* own = _names != nullptr ? _names[i] : _name;
        if (std::strcmp(own, name) == 0) {
            _store(_slots, i, node, own);
            return true;
        }
    }
    return false;
}

bool bindMembers(sg::SGObject* self, sg::SGObject* target, const char* name, sg::SGNode* node,
                 std::initializer_list<QZMember> members)
{
    if (target != self || name == nullptr) {
        return false;
    }
    for (const QZMember& member : members) {
        if (member.bind(name, node)) {
            return true;
        }
    }
    return false;
}

} // namespace quenza
