#pragma once
// One stage's data: its block templates in spawn order and its time limit.
#include "engine/core/Template.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameDatas {
    std::string name;                      // for messages: the stage's id in stages.json
    std::vector<engine::Template> m_Block; // each template's root carries a blockbase
    std::int32_t m_Stage_Minute = 0;
    std::int32_t m_Stage_Second = 0;
    // Spawn roots spread over the spawn area and waiting blocks picked by a
    // fingertip-sized area around their small cells.
    bool m_FingerTray = false;
};
