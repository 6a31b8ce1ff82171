#pragma once

// An instant action that calls a stored function with one object argument;
// the screens use it to run code at a point of an action sequence.
#include <functional>

#include "engine/scene/SGNode.h"

namespace sg {
class SGCallFunc;
}

namespace quenza {

class QZFunctionalAction : public sg::SGNode
{
public:
    using Function = std::function<void(sg::SGObject*)>;

    // A call action over a new functional node; the call action retains the
    // node, so the function lives as long as the action. The argument is not
    // retained. The function must be callable; an empty one is refused, and
    // its action calls nothing.
    static sg::SGCallFunc* create(const Function& function, sg::SGObject* argument);

    virtual Function getFunction() { return _function; }
    virtual void setFunction(const Function& function) { _function = function; }
    virtual sg::SGObject* getArgument() { return _argument; }
    virtual void setArgument(sg::SGObject* argument) { _argument = argument; }

    // The call action's selector.
    void execute();

private:
    Function _function;
    sg::SGObject* _argument = nullptr;
};

} // namespace quenza
