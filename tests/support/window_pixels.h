#pragma once
// What the game window shows, read back from GL: its pixels, and where a node lies on it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/gl/SGGL.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGNode.h"

namespace testsupport {

// The whole window's pixels, bottom row first as GL reads them.
struct Pixels
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const
    {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

inline Pixels readWindow()
{
    Pixels p;
    SDL_GetWindowSize(sg::SGWindowShell::sharedWindowShell()->getWindow(), &p.width, &p.height);
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

// A node's box in window pixels from the bottom left corner.
struct Box
{
    int left, bottom, right, top;
};

inline Box pixelBox(sg::SGNode* node)
{
    const sg::SGSize size = node->getContentSize();
    const sg::SGPoint a = node->convertToWorldSpace(sg::SGPoint(0, 0));
    const sg::SGPoint b = node->convertToWorldSpace(sg::SGPoint(size.width, size.height));
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    const sg::SGRect port = view->getViewPortRect();
    auto px = [&](float x) { return port.origin.x + x * view->getScaleX(); };
    auto py = [&](float y) { return port.origin.y + y * view->getScaleY(); };
    return Box{int(std::floor(px(std::min(a.x, b.x)))), int(std::floor(py(std::min(a.y, b.y)))),
               int(std::ceil(px(std::max(a.x, b.x)))), int(std::ceil(py(std::max(a.y, b.y))))};
}

} // namespace testsupport
