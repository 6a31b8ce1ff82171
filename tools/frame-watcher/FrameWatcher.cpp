/*
 * Counts its own visits as frames and acts on two of them: on one it saves the picture, on the
 * other it ends the director.
 */
#include "tools/frame-watcher/FrameWatcher.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/SGLog.h"
#include "engine/scene/SGDirector.h"
#include "tools/png-file/PngFile.h"

namespace pibo {

FrameWatcher::FrameWatcher(std::string tool, long frames, long shotFrame, std::string shotFile)
    : m_tool(std::move(tool)), m_frames(frames), m_shotFrame(shotFrame),
      m_shotFile(std::move(shotFile))
{}

void FrameWatcher::visit()
{
    // Counted before the tests, so the first visit is frame 1.
    ++m_frame;
    if (!m_shotFile.empty() && m_frame == m_shotFrame)
        save();
    // Tested after the save, so a shot of the last frame is still written.
    if (m_frames > 0 && m_frame == m_frames)
        sg::SGDirector::sharedDirector()->end();
}

void FrameWatcher::save()
{
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rows = png::readViewport(w, h);
    if (png::write(m_shotFile, w, h, rows))
        sg::SGLog("%s: frame %ld saved to %s (%dx%d)", m_tool.c_str(), m_frame, m_shotFile.c_str(),
                  w, h);
    else
        sg::SGLog("%s: could not write %s", m_tool.c_str(), m_shotFile.c_str());
}

} // namespace pibo
