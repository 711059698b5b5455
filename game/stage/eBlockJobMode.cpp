/*
 * Maps each block mode to its enumerator's name as a string literal, which callers must not free.
 */
#include "game/stage/eBlockJobMode.h"

const char* ToString(eBlockJobMode mode) {
    switch (mode) {
    case eBlockJobMode::eMODE_NONE:
        return "eMODE_NONE";
    case eBlockJobMode::eMODE_MOVERAIL:
        return "eMODE_MOVERAIL";
    case eBlockJobMode::eMODE_MOVERAILSTOP:
        return "eMODE_MOVERAILSTOP";
    case eBlockJobMode::eMODE_FREEDOWN:
        return "eMODE_FREEDOWN";
    case eBlockJobMode::eMODE_IDLE:
        return "eMODE_IDLE";
    case eBlockJobMode::eMODE_STOP:
        return "eMODE_STOP";
    case eBlockJobMode::eMODE_TOUCHSTOP:
        return "eMODE_TOUCHSTOP";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "eMODE_NONE";
}
