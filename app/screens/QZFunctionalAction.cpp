/*
 * Wraps a function and its argument in a node so that a call action, which takes a target and a
 * selector, can run them.
 */
#include "app/screens/QZFunctionalAction.h"

#include "engine/actions/SGActionInstant.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGRef.h"

namespace quenza {

sg::SGCallFunc* QZFunctionalAction::create(const Function& function, sg::SGObject* argument)
{
    SG_ASSERT(static_cast<bool>(function), "functional action: empty function");
    QZFunctionalAction* node = sg::sgCreate<QZFunctionalAction>();
    if (node == nullptr) {
        return nullptr;
    }
    node->setFunction(function);
    node->setArgument(argument);
    return sg::SGCallFunc::create(node, sg_callfunc_selector(QZFunctionalAction::execute));
}

void QZFunctionalAction::execute()
{
    // The function may have been emptied through setFunction since creation, and calling an empty
    // std::function throws.
    if (_function) {
        _function(_argument);
    }
}

} // namespace quenza
