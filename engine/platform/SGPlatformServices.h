#pragma once

// Small services of the platform layer beside the engine's log line.
namespace sg {

// The text and a newline on standard output.
void SGLuaLog(const char* text);

// A warning box with one "OK" button over the game window: the first text as
// its headline, the second as its details; either may be null.
void SGMessageBox(const char* msg, const char* title);

class SGDevice
{
public:
    // Screen density in dots per inch: always 160.
    static int getDPI() { return 160; }
};

} // namespace sg
