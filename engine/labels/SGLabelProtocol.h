#pragma once

// The text interface shared by every label kind; callers find it on a node with a dynamic
// type test.
namespace sg {

class SGLabelProtocol
{
public:
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;

protected:
    ~SGLabelProtocol() = default;
};

} // namespace sg
