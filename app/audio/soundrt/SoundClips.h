#pragma once

// The decoded sounds of a studio system, each decoded once and kept by its
// path in one spelling (normalisePath), within a total budget of memory: a
// sound past it is refused with a log line and plays nothing.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "app/audio/soundrt/SoundWave.h"

namespace soundrt {

// The game's own sounds take about 14 MiB decoded; the budget leaves room for
// many times that.
const std::size_t kSoundBudget = std::size_t(256) << 20;

class ClipCache
{
public:
    explicit ClipCache(std::size_t budget = kSoundBudget) : m_budget(budget) {}

    // The clip of the file, or an empty clip when it cannot be read, decoded
    // or afforded (logged once with the reason: the answer is kept).
    std::shared_ptr<const Clip> get(const std::string& path);

    // Paths asked for, refused ones included.
    std::size_t count() const { return m_clips.size(); }
    // Bytes of decoded sound kept.
    std::size_t bytes() const { return m_used; }

private:
    std::size_t m_budget;
    std::size_t m_used = 0;
    std::map<std::string, std::shared_ptr<const Clip>> m_clips;
};

} // namespace soundrt
