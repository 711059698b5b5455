/*
 * Reports an unset m_Mother in the log when the component starts.
 */
#include "game/stage/ChildBlock.h"

#include "engine/core/Log.h"
#include "game/stage/blockbase.h"

void ChildBlock::Start() {
    if (!m_Mother) engine::Log::Error("not Setup Mother Script");
}
