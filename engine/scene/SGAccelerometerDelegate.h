#pragma once

// A receiver of accelerometer readings. This platform has no accelerometer, so nothing ever
// calls it; layers implement it so that one could be added without changing them.
namespace sg {

struct SGAcceleration
{
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class SGAccelerometerDelegate
{
public:
    virtual ~SGAccelerometerDelegate() = default;
    virtual void didAccelerate(SGAcceleration* acceleration) { (void)acceleration; }
};

} // namespace sg
