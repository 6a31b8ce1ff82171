// The demos' frame counter: visited after the running scene (as the director's
// notification node), it saves the finished frame asked for as a PNG before the swap and
// ends the director after the last frame asked for.
#pragma once

#include <string>

#include "engine/scene/SGNode.h"

namespace pibo {

class FrameWatcher : public sg::SGNode
{
public:
    // tool names the program in log lines; frames 0 runs for ever; an empty shotFile or a
    // shotFrame of 0 saves nothing.
    FrameWatcher(std::string tool, long frames, long shotFrame, std::string shotFile);
    void visit() override;

private:
    void save();

    std::string m_tool;
    long m_frames = 0;
    long m_shotFrame = 0;
    std::string m_shotFile;
    long m_frame = 0;
};

} // namespace pibo
