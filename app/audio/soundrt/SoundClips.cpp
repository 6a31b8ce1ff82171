/*
 * Answers requests for sounds from a map, loading a file when its path has no clip yet. A failed
 * load stores one shared empty clip, so the file is not tried again.
 */
#include "app/audio/soundrt/SoundClips.h"

#include <exception>

#include "app/audio/soundrt/SoundFile.h"
#include "engine/base/SGLog.h"

namespace soundrt {

std::shared_ptr<const Clip> ClipCache::get(const std::string& path)
{
    static const std::shared_ptr<const Clip> s_none = std::make_shared<const Clip>();
    try {
        const std::string name = normalisePath(path);
        // The look-up inserts a null entry for a new path. If loading throws, it stays null and
        // the next request tries again.
        std::shared_ptr<const Clip>& found = m_clips[name];
        if (!found) {
            auto loaded = std::make_shared<Clip>();
            std::string reason;
            if (loadWave(name, *loaded, reason, m_budget - m_used)) {
                m_used += loaded->bytes();
                found = std::move(loaded);
            } else {
                sg::SGLog("audio: cannot read the sound %s: %s", name.c_str(), reason.c_str());
                found = s_none;
            }
        }
        return found;
    } catch (const std::exception& e) {
        sg::SGLog("audio: cannot read the sound %s: %s", path.c_str(), e.what());
        return s_none;
    }
}

} // namespace soundrt
