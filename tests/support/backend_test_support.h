#pragma once

// A director backend with no GL view behind it: it answers a fixed size and does nothing
// else. Tests derive from it and override only the calls they watch.
#include "engine/scene/SGDirectorBackend.h"

namespace pibo::test {

class FakeBackend : public sg::SGDirectorBackend
{
public:
    explicit FakeBackend(sg::SGSize size = sg::SGSize(480, 320)) : m_size(size) {}

    bool isOpenGLReady() override { return false; }
    sg::SGSize getDesignResolutionSize() override { return m_size; }
    sg::SGSize getVisibleSize() override { return m_size; }
    sg::SGPoint getVisibleOrigin() override { return sg::SGPointZero; }
    void setViewPortInPoints(float, float, float, float) override {}
    void setTouchDelegate(sg::EGLTouchDelegate*) override {}
    void swapBuffers() override {}
    // The director hands the backend over; ending it frees it.
    void end() override { delete this; }
    void setAlphaBlending(bool) override {}
    void setDepthTest(bool) override {}
    void setClearColor(float, float, float, float) override {}
    void clearBuffers() override {}

protected:
    sg::SGSize m_size;
};

} // namespace pibo::test
