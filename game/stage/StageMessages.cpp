// Stage controller: the start message and the end of a stage.
#include "game/stage/StageControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/UI.h"
#include "engine/sound/Sound.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageClock.h"
#include "game/stage/blockbase.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

// The stage title: the scene's format with {0} as the stage number counted from 1.
std::string StageTitle(const std::string& format, std::int32_t number) {
    // The format is scene data, so its placeholders can only be checked while the game runs.
    // "STAGE {0}" with 3 gives "STAGE 3", while a stray brace throws and the raw format is shown
    // instead, so a bad text never ends the calling coroutine.
    try {
        return fmt::format(fmt::runtime(format), number);
    } catch (const fmt::format_error&) {
        engine::Log::Error("StageControl: bad stage title format \"" + format + "\"");
        return format;
    }
}

} // namespace

// Fills both title texts, takes one tutorial picture from the front of the order list, then waits
// for the panel to be dismissed. The stored stage number counts from 0, so stage 0 is titled with
// 1.
engine::Routine StageControl::StartMessage() {
    if (m_StartPanel) m_StartPanel->SetActive(true);
    const std::int32_t s = ParamInt(GameManager::STAGE_NUMBER);
    const std::string title = StageTitle(m_StartMessageText, s + 1);
    if (m_StartMessageUIText) m_StartMessageUIText->text = title;
    if (m_StatusStageMessage) m_StatusStageMessage->text = title;

    std::shared_ptr<GlobalParamList> order;
    if (m_gmr) {
        order = ::ParamList(m_gmr->GlobalParamTable(GameManager::TUTORIAL_INDEX_TABLE));
        if (!order) {
            order = std::make_shared<GlobalParamList>();
            m_gmr->GlobalParamTable(GameManager::TUTORIAL_INDEX_TABLE, order);
        }
    } else {
        order = std::make_shared<GlobalParamList>();
    }
    // Stage 0 drops whatever order was left and queues picture 0 alone, so the first stage opens
    // with that picture and not with a random one.
    if (s == 0) {
        order->clear();
        order->push_back(0);
    }
    const std::int32_t pictures = std::int32_t(m_StageTutorial.size());
    // A new order is drawn once the old one is used up. Repeated draws are thrown away, so each
    // picture comes once: with three pictures, draws of 1, 1, 0, 2 give the order 1, 0, 2.
    if (order->empty() && pictures > 0) {
        while (std::int32_t(order->size()) < pictures) {
            const std::int32_t b = engine::Random::Range(0, pictures);
            if (std::find(order->begin(), order->end(), b) == order->end()) order->push_back(b);
        }
    }
    if (!order->empty()) {
        const std::int32_t i = order->front();
        order->erase(order->begin());
        // Without that picture the panel shows whatever it showed before.
        if (i >= 0 && i < pictures && mStartTutorialImage)
            mStartTutorialImage->sprite = m_StageTutorial[std::size_t(i)];
    }

    // TouchStartPanel clears the flag this test reads. The wait holds no time limit, so the
    // coroutine stays here until that call.
    auto dismissed = [this] { return !m_ActiveStartMessage; };
    engine::WaitUntil untilDismissed{dismissed};
    co_await untilDismissed;
    if (m_StartPanel) m_StartPanel->SetActive(false);
}

void StageControl::TouchStartPanel() {
    m_ActiveStartMessage = false;
}

// Ends the stage once each born object is in free fall mode and stopped. A record whose block is
// gone does not count as resting, so it holds the end back.
void StageControl::checkAllEndBlock() {
    const auto resting =
        std::count_if(m_BornObjects.begin(), m_BornObjects.end(), [](const tObjectRecord& rec) {
            const blockbase* b = rec.m_Scr.get();
            return b && b->m_Mode == eBlockJobMode::eMODE_FREEDOWN && b->m_Stoping;
        });
    if (std::size_t(resting) != m_BornObjects.size() || m_AllEndFlag) return;

    std::int32_t cline = 0;
    const std::int32_t rows = std::min(tY_SIZE, std::int32_t(m_BoxHit.size()));
    for (std::int32_t y = 0; y < rows; ++y) {
        const auto& xdata = m_BoxHit[std::size_t(y)].xdata;
        // A cell holding -1 is empty. A row shorter than tX_SIZE is never full, and the size test
        // must come first because the range below it reads tX_SIZE cells.
        const bool full =
            std::int32_t(xdata.size()) >= tX_SIZE &&
            std::all_of(xdata.begin(), xdata.begin() + tX_SIZE, [](std::int32_t v) { return v != -1; });
        cline += full ? 1 : 0;
    }
    // The cleared stage is stored now because AllEndWait later advances STAGE_NUMBER, and the time
    // bonus is taken now so that the seconds spent on the messages do not lower it.
    SetParamInt(GameManager::CLEAR_STAGE_NUMBER, ParamInt(GameManager::STAGE_NUMBER));
    SetParamInt(GameManager::CLEAR_TIME_PERS, TimeAvarage());
    const std::int32_t cret = GameManager::CalcLinePoint(cline);
    SetSystemPause(true);
    // The flag lets the ending start only once and makes OnPointersPressed refuse new touches.
    m_AllEndFlag = true;
    StartCoroutine(AllEndWait(cret, cline));
}

// Waits for each message in turn, so the clear message is gone before the line message appears.
// The stage number moves on before the result scene is requested.
engine::Routine StageControl::AllEndWait(std::int32_t cret, std::int32_t cline) {
    engine::RoutineHandle clear = StartCoroutine(ClearMessage());
    co_await clear;
    engine::RoutineHandle line = StartCoroutine(LineMessage(cret, cline));
    co_await line;
    AdvanceStageNumber();
    RequestScene("Result");
}

engine::Routine StageControl::ClearMessage() {
    if (m_AllInBugMesg) m_AllInBugMesg->SetActive(true);
    engine::Sound::Play(engine::Sound::Effect::AllPlaced);
    co_await WaitStageFrameEnds(120);
    if (m_AllInBugMesg) m_AllInBugMesg->SetActive(false);
    co_await WaitStageFrameEnds(15);
}

engine::Routine StageControl::LineMessage(std::int32_t cret, std::int32_t cline) {
    // The points pick the message: 20, 60 and 100 give indexes 0, 1 and 2, and other values show
    // none. The match is exact, so these numbers must follow those of CalcLinePoint. The waits
    // below run even when nothing is shown.
    const int shown = cret == 100 ? 2 : cret == 60 ? 1 : cret == 20 ? 0 : -1;
    // A scene with fewer messages shows none for the missing ones.
    if (shown >= 0 && std::size_t(shown) < m_lineMesg.size() && m_lineMesg[std::size_t(shown)]) {
        const std::size_t i = std::size_t(shown);
        // The message names the rows; the points are the result's to show.
        if (i < m_lineMesgText.size() && i < m_lineMesgFormat.size() && m_lineMesgText[i])
            m_lineMesgText[i]->text = StageTitle(m_lineMesgFormat[i], cline);
        m_lineMesg[i]->SetActive(true);
    }
    co_await WaitStageFrameEnds(120);
    for (auto& mesg : m_lineMesg)
        if (mesg) mesg->SetActive(false);
    co_await WaitStageFrameEnds(15);
}
