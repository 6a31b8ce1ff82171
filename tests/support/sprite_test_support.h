#pragma once

// A 2D drawing set-up over the shared GL test context (window-sized orthographic projection,
// cleared frame, an autorelease pool per test) and small textures for the sprite tests.
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/textures/SGTexture2D.h"
#include "support/GLContext.h"

namespace spritetest {

using RGBA = std::array<std::uint8_t, 4>;
// Pixels are compared without alpha: the window's framebuffer may have none.
using RGB = std::array<std::uint8_t, 3>;

const RGB kRed = {255, 0, 0};
const RGB kGreen = {0, 255, 0};
const RGB kBlue = {0, 0, 255};
const RGB kYellow = {255, 255, 0};
const RGB kClear = {0, 0, 0};

// 16 x 16 pixels in four 8 x 8 cells, as the image's rows run from the top: red top left,
// green top right, blue bottom left, yellow bottom right. Not premultiplied. Autoreleased.
inline sg::SGTexture2D* cellsTexture()
{
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const RGB& c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kYellow);
            std::uint8_t* pixel = &pixels[size_t(y * 16 + x) * 4];
            pixel[0] = c[0];
            pixel[1] = c[1];
            pixel[2] = c[2];
            pixel[3] = 255;
        }
    }
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 16, 16,
                          sg::SGSize(16, 16));
    texture->autorelease();
    return texture;
}

class DrawTest : public pibo::test::GLTest
{
protected:
    static const int kW = pibo::test::GLContext::kWidth;
    static const int kH = pibo::test::GLContext::kHeight;

    void SetUp() override
    {
        GLTest::SetUp();
        sg::SGPoolManager::sharedPoolManager()->push();
        sg::sgGLInvalidateStateCache();
        // Textures are checked against the GPU's maximum size.
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        glViewport(0, 0, kW, kH);
        clear();
        mxMat4 ortho;
        mxMat4OrthographicProjection(&ortho, 0, float(kW), 0, float(kH), -1024, 1024);
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadMatrix(&ortho);
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
    }
    void TearDown() override
    {
        sg::SGPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static RGB at(int x, int y)
    {
        const RGBA rgba = pibo::test::GLContext::readPixel(x, y);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static std::vector<std::uint8_t> frame()
    {
        std::vector<std::uint8_t> rgba(size_t(kW) * kH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

} // namespace spritetest
