/*
 * Holds an eye, centre and up vector and turns them into a look-at matrix on demand. The setters
 * only store a vector and set m_bDirty; locate rebuilds the matrix when the flag is set, so
 * several changes between two calls cost one rebuild.
 */
#include "engine/scene/SGCamera.h"

#include <cfloat>

#include "engine/base/SGString.h"
#include "engine/math/mxGLMatrix.h"

namespace sg {

SGCamera::SGCamera()
{
    init();
}

SGCamera::~SGCamera() = default;

void SGCamera::init()
{
    restore();
}

void SGCamera::restore()
{
    mxVec3Fill(&m_obEye, 0.0f, 0.0f, getZEye());
    mxVec3Fill(&m_obCenter, 0.0f, 0.0f, 0.0f);
    mxVec3Fill(&m_obUp, 0.0f, 1.0f, 0.0f);
    // The default vectors give practically the identity, so it is stored directly and the flag
    // cleared; locate multiplies by it until a setter runs.
    mxMat4Identity(&m_obLookupMatrix);
    m_bDirty = false;
}

void SGCamera::setEyeXYZ(float x, float y, float z)
{
    mxVec3Fill(&m_obEye, x, y, z);
    m_bDirty = true;
}

void SGCamera::getEyeXYZ(float* x, float* y, float* z) const
{
    *x = m_obEye.x;
    *y = m_obEye.y;
    *z = m_obEye.z;
}

void SGCamera::setCenterXYZ(float x, float y, float z)
{
    mxVec3Fill(&m_obCenter, x, y, z);
    m_bDirty = true;
}

void SGCamera::getCenterXYZ(float* x, float* y, float* z) const
{
    *x = m_obCenter.x;
    *y = m_obCenter.y;
    *z = m_obCenter.z;
}

void SGCamera::setUpXYZ(float x, float y, float z)
{
    mxVec3Fill(&m_obUp, x, y, z);
    m_bDirty = true;
}

void SGCamera::getUpXYZ(float* x, float* y, float* z) const
{
    *x = m_obUp.x;
    *y = m_obUp.y;
    *z = m_obUp.z;
}

void SGCamera::locate()
{
    if (m_bDirty) {
        mxMat4LookAt(&m_obLookupMatrix, &m_obEye, &m_obCenter, &m_obUp);
        m_bDirty = false;
    }
    mxGLMultMatrix(&m_obLookupMatrix);
}

float SGCamera::getZEye()
{
    // At exactly 0 the eye would coincide with the centre, leaving no viewing direction.
    return FLT_EPSILON;
}

SGString* SGCamera::description()
{
    return SGString::createWithFormat("<SGCamera | center = (%.2f,%.2f,%.2f)>", m_obCenter.x,
                                      m_obCenter.y, m_obCenter.z);
}

} // namespace sg
