#pragma once

// Property-list files for the emitter tests, written at run time.
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/particles/SGParticleSystem.h"

namespace particletest {

using Keys = std::map<std::string, std::string>;

inline std::string plistText(const Keys& keys)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : keys) {
        text += "<key>" + key + "</key><string>" + value + "</string>\n";
    }
    return text + "</dict>\n</plist>\n";
}

// Writes the file under the test temp folder and returns its full path.
inline std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string writePlist(const std::string& name, const Keys& keys)
{
    return writeFile(name, plistText(keys));
}

// The emitter's update is on the shared scheduler; leave it there for no other test.
inline void retire(sg::SGParticleSystem* system)
{
    if (system != nullptr) {
        system->onExit();
        system->cleanup();
    }
}

// A 4 x 2 opaque white PNG.
inline std::string whitePng()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7f,
        0xa8, 0x7d, 0x63, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0x8f, 0x06, 0x18, 0xd0, 0x05, 0x00, 0x1e, 0x20, 0x1f, 0xe1, 0x16, 0x9d, 0x85, 0x07, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// The same PNG, gzipped and in Base64, as a property list embeds it.
const char* const kEmbeddedWhitePng =
    "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0ixAzMTBBiTrV9QmAyk+TxfHkIo5yT/62SQusDLIKcg/"
    "FJvbyg6UYfB09XNZ55TQBABmRKIMRwAAAA==";
// Gzipped text that is no image.
const char* const kEmbeddedNotAnImage = "H4sIAAAAAAACA8vLL1FIzFPIzE1MTwUAL92yxwwAAAA=";

} // namespace particletest
