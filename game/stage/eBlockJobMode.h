#pragma once
#include <cstdint>

enum class eBlockJobMode : std::int32_t {
    eMODE_NONE = 0,
    eMODE_MOVERAIL = 1,
    eMODE_MOVERAILSTOP = 2,
    eMODE_FREEDOWN = 3,
    eMODE_IDLE = 4,
    eMODE_STOP = 5,
    eMODE_TOUCHSTOP = 6,
};

// The member name, as state dumps show it ("eMODE_FREEDOWN").
const char* ToString(eBlockJobMode mode);
