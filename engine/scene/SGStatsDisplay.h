#pragma once

namespace sg {

class SGDirector;

// The frame statistics a director draws over its frames while it shows them
// (SGDirector::setDisplayStats). The director only calls this; the engine's own, built of atlas
// labels, is engine/stats/SGStatsLabels.h, made for each director through
// SGDirector::setStatsFactory.
class SGStatsDisplay
{
public:
    virtual ~SGStatsDisplay() = default;

    // Builds the statistics again for the director's view, window and scale; none without a
    // view whose GL is ready, nor while the statistics are hidden.
    virtual void rebuild(SGDirector* director) = 0;
    // Counts one frame of deltaTime seconds and draws the statistics; secondsPerFrame is how
    // long the last frame took to draw.
    virtual void show(SGDirector* director, float deltaTime, float secondsPerFrame) = 0;
    // Lets go of what it draws with (the director is purged); rebuilt when next shown.
    virtual void clear() = 0;
};

} // namespace sg
