#pragma once

#include "engine/base/SGObject.h"
#include "engine/math/mxMat4.h"
#include "engine/math/mxVec3.h"

namespace sg {

class SGString;

// A per-node look-at matrix. A node that has asked for its camera applies it around its
// anchor point when it visits; camera and grid effects move the eye, centre and up vectors.
class SGCamera : public SGObject
{
public:
    SGCamera();
    ~SGCamera() override;

    // Both restore the defaults: eye (0, 0, getZEye()), centre at the origin, up +y.
    void init();
    void restore();

    void setEyeXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void setCenterXYZ(float x, float y, float z);
    void getCenterXYZ(float* x, float* y, float* z) const;
    void setUpXYZ(float x, float y, float z);
    void getUpXYZ(float* x, float* y, float* z) const;

    // Recomputes the look-at matrix when a vector changed, then multiplies it onto the
    // current GL matrix stack.
    void locate();
    // True while a vector changed since the matrix was last computed.
    bool isDirty() const { return m_bDirty; }

    // The default eye distance: a tiny positive value rather than 0.
    static float getZEye();

    // "<SGCamera | center = (x,y,z)>", autoreleased.
    SGString* description();

private:
    mxVec3 m_obEye;
    mxVec3 m_obCenter;
    mxVec3 m_obUp;
    bool m_bDirty = false;
    mxMat4 m_obLookupMatrix;
};

} // namespace sg
