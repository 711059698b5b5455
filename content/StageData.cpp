#include "content/StageData.h"

#include "content/BlockTemplates.h"
#include "content/Content.h"

#include <map>
#include <mutex>

namespace content {

std::vector<GameDatas> BuildStages(const StageFiles& files) {
    std::map<std::string, engine::Template> templates;
    for (const BlockData& b : files.blocks)
        templates.emplace(b.id, BlockTemplate(b));
    std::vector<GameDatas> stages;
    for (const StageEntry& entry : files.stages) {
        GameDatas stage;
        stage.name = entry.id;
        stage.m_Stage_Minute = entry.minute;
        stage.m_Stage_Second = entry.second;
        stage.m_FingerTray = entry.fingerTray;
        // ParseStages has matched every id against the same blocks, so at() throws only for a
        // StageFiles put together some other way.
        for (const std::string& id : entry.blocks)
            stage.m_Block.push_back(templates.at(id));
        stages.push_back(std::move(stage));
    }
    return stages;
}

const std::vector<GameDatas>& LoadedStages(const std::string& dir) {
    // Built once per folder and never changed after, so runs on several threads share
    // them; a folder with bad data is not kept, so every try reports it.
    static std::mutex mutex;
    static std::map<std::string, std::vector<GameDatas>> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(dir); it != loaded.end()) return it->second;
    std::vector<GameDatas> stages = BuildStages(LoadStageFiles(dir));
    return loaded.emplace(dir, std::move(stages)).first->second;
}

const std::vector<GameDatas>& LoadedStages() {
    return LoadedStages(ContentDir());
}

} // namespace content
