#pragma once

// Counts the GL draw calls of the whole process, whoever issues them: the engine through
// libepoxy and SDL2's renderer both look GL functions up at run time, and those lookups
// come through this program's stand-in for dlsym.
namespace spritebench {

// Draw calls so far (glDrawArrays, glDrawElements and their common variants).
unsigned long glDrawCalls();
// False when no GL lookup went through the counter, so the counts mean nothing.
bool glCountingActive();

} // namespace spritebench
