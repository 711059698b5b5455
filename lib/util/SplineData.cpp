/*
 * Builds a curve node whose handle, when not given, falls from 1 at rotation 0 to -1 at 360.
 */
#include "lib/util/SplineData.h"

namespace VaroLib {

tSplineData::tSplineData(glm::vec3 inpos, glm::vec3 inrot, std::optional<glm::vec3> inpower)
    : mPos(inpos), mRot(inrot) {
    mPower = inpower ? *inpower : (glm::vec3(180.0f) - inrot) / 180.0f;
}

} // namespace VaroLib
