#pragma once

// The whole 3D math library in one include.

#include "engine/math/mxAABB.h"
#include "engine/math/mxMat3.h"
#include "engine/math/mxMat4.h"
#include "engine/math/mxPlane.h"
#include "engine/math/mxQuaternion.h"
#include "engine/math/mxUtility.h"
#include "engine/math/mxVec2.h"
#include "engine/math/mxVec3.h"
#include "engine/math/mxVec4.h"
