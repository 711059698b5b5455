/*
 * Runs one block of the stage: its cells, its fall, its rest on other blocks and how it is drawn.
 * Start collects the cell nodes under m_Center, and checkMoveControl enters them in the grid of
 * StageControl while Update lets the block fall step by step. A refused step means rest: the block
 * is aligned, the lines are checked once, and the weights above and below are compared. A changed
 * result switches the signs and the animation, and DamegeLoop turns a lasting overload into lost
 * points. LandingIfDropped uses the same step test to foretell where a held block would come to
 * rest.
 */
#include "game/stage/blockbase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Vibration.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageClock.h"
#include "game/stage/StageControl.h"
#include "lib/util/NodeExtensions.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace {
constexpr float kAlignSlack = 0.0001f; // absorbs the drift of repeated 0.2 fall steps
} // namespace

blockbase::blockbase() {
    Expose("DamegeLoop", [this] { DamegeLoop(); });
}

void blockbase::Awake() {
    if (m_Center && m_StartPosition) {
        const glm::vec3 offset = m_Center->transform().position() - m_StartPosition->transform().position();
        m_StartOffset = {alignPosX(offset.x), alignPosY(offset.y), offset.z};
    }
}

void blockbase::Start() {
    m_StockPosition = transform().position();
    m_HitCheckData.m_Positions.clear();
    m_HitCheckData.m_HitNumbers.clear();
    CollectCells();
    FrameTouchOff();
    ScaleDown();
    ReadWeight();
    SetShown(m_warning, false);
    SetShown(m_danger, false);
    PlayState("item_stop");
    m_LoopCount = 0;
    m_gmr = GameManager::Instance();
    SetShown(m_RotateTutorial, false);
}

void blockbase::CollectCells() {
    if (!m_Center) return;
    // Places already taken, by exact x and y (checkSamePosition's test), so
    // that a block of many cells is collected in one pass.
    std::unordered_set<std::uint64_t> taken;
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v + 0.0f); }; // -0 and +0 are one place
    for (const engine::GameObjectRef& node : VaroLib::NodeExtensions::GetChildren(*m_Center)) {
        if (node->tag != "BlockHit") continue;
        const glm::vec3 pos = node->transform().position();
        const bool comparable =
            !std::isnan(pos.x) && !std::isnan(pos.y); // NaN equals nothing, not even itself
        // The key holds the bits of x in the upper half and those of y in the lower. Of several
        // nodes at one place the first is kept, so no cell is entered twice.
        if (comparable && !taken.insert(std::uint64_t(bits(pos.x)) << 32 | bits(pos.y)).second) continue;
        m_HitCheckData.m_Positions.push_back(node);
    }
}

void blockbase::ReadWeight() {
    if (m_BaseFrame) {
        auto* renderer = m_BaseFrame->GetComponent<engine::SpriteRenderer>();
        if (renderer && renderer->sprite) {
            const std::string& name = renderer->sprite->name;
            // The weight is the part of the sprite's name before the first underscore; a name
            // without one is taken whole, as find then gives npos.
            m_Weight = name.substr(0, name.find('_'));
        }
    }
    // Without a weight the block takes part in no comparison that could cost points.
    if (m_Weight.empty()) engine::Log::Error("blockbase: " + gameObject().name + " has no weight");
}

char16_t blockbase::WeightCharacter() const {
    if (m_Weight.empty()) return 0;
    // m_Weight is UTF-8; the weight is the first UTF-16 unit of its first character.
    const auto lead = static_cast<unsigned char>(m_Weight[0]);
    if (lead < 0x80) return char16_t(lead);
    char32_t code = 0;
    // The lead byte tells how many bytes follow, and the mask strips its length bits: for C3 84
    // one byte follows, C3 & 1F = 3, and 3 << 6 | 4 gives C4.
    std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    code = lead & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra && i < m_Weight.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(m_Weight[i]) & 0x3F);
    if (code >= 0x10000) return char16_t(0xD800 + ((code - 0x10000) >> 10));
    return char16_t(code);
}

void blockbase::Update() {
    // At most one fall step per update, taken before the drawing values below, so ApplyDepth has
    // the last word on z.
    if (m_Mode == eBlockJobMode::eMODE_FREEDOWN && !StageTimeStands()) checkMoveControl();
    SyncPickArea();
    const bool waiting = m_Mode == eBlockJobMode::eMODE_STOP;
    if (m_WaitingOutline && m_WaitingOutline->activeSelf() != waiting) m_WaitingOutline->SetActive(waiting);
    ApplyDrawOrder();
    ApplyScale();
    ApplyDepth();
}

void blockbase::ApplyDrawOrder() {
    // The remainder keeps a sprite's own place within the block, so repeating this each frame
    // changes nothing: with m_SortNumber 3, order 5 becomes 305 and stays 305. Places must lie
    // within 0 to 99 for that.
    for (const auto& renderer : m_SpriteRenderers)
        if (renderer) renderer->sortingOrder = m_SortNumber * 100 + renderer->sortingOrder % 100;
}

void blockbase::ApplyScale() {
    for (const engine::GameObjectRef& node : m_ScaleObjects)
        if (node) node->transform().localScale = m_Scale;
}

void blockbase::ApplyDepth() {
    glm::vec3 pos = transform().position();
    pos.z = float(m_SortNumber * 10);
    transform().SetPosition(pos);
}

void blockbase::SyncPickArea() {
    auto* collider = m_PickNode ? m_PickNode->GetComponent<engine::Collider2D>() : nullptr;
    if (!collider) return;
    const bool grown =
        m_Mode == eBlockJobMode::eMODE_STOP && m_StageControl && m_StageControl->m_NowStageData.m_FingerTray;
    // The growth applies on both sides, hence twice. The size is written anew each frame, so it
    // falls back to 1 as soon as the block leaves the waiting mode.
    const float side = 1 + (grown ? 2 * kWaitingPickGrowth : 0);
    for (engine::Box2& box : collider->boxes)
        box.size = {side, side};
}

std::vector<engine::Rect> blockbase::CellsAround(glm::vec2 pivot, float scale) const {
    std::vector<engine::Rect> cells;
    if (!m_Center) return cells;
    const glm::vec2 center(m_Center->transform().position());
    for (const engine::GameObjectRef& node : VaroLib::NodeExtensions::GetChildren(*m_Center)) {
        if (node->tag != "BlockHit") continue;
        // The cell's distance from the centre shrinks with the scale: 1.5 to the right at scale
        // 0.5 around pivot 4 gives 4.75, so the cell spans 4.5 to 5.
        const glm::vec2 at = pivot + (glm::vec2(node->transform().position()) - center) * scale;
        cells.push_back(engine::Rect{at.x - scale / 2, at.y - scale / 2, scale, scale});
    }
    return cells;
}

std::vector<engine::Rect> blockbase::DrawnCells() const {
    if (!m_Center) return {};
    return CellsAround(glm::vec2(m_Center->transform().position()), m_Scale.x);
}

std::vector<engine::Rect> blockbase::WaitingCellsAt(glm::vec2 root) const {
    if (!m_Center) return {};
    // Keeps the distance between root and centre, so the cells lie as if the root already stood at
    // the given place.
    const glm::vec2 pivot = root + glm::vec2(m_Center->transform().position() - transform().position());
    return CellsAround(pivot, m_StartVec.x);
}

void blockbase::SetShown(const engine::GameObjectRef& node, bool shown) {
    if (node) node->SetActive(shown);
}

// --- alignment --------------------------------------------------------------

float blockbase::alignPosX(float inpos) {
    // A fall that ends at 2.99998 gives 3 instead of 2. floor also rounds down below zero: -0.3
    // becomes -1.
    return std::floor(inpos + kAlignSlack);
}
float blockbase::alignPosY(float inpos) {
    return std::floor(inpos + kAlignSlack);
}

void blockbase::alignXYpos() {
    const glm::vec3 pos = transform().position();
    transform().SetPosition({alignPosX(pos.x), alignPosY(pos.y), float(m_SortNumber * 10)});
}

bool blockbase::checkSamePosition(glm::vec3 pos1, glm::vec3 pos2) {
    return pos1.x == pos2.x && pos1.y == pos2.y;
}

void blockbase::moveXpos(float inx) {
    MoveRoot({inx, 0, 0});
}

void blockbase::MoveRoot(glm::vec3 by) {
    transform().SetPosition(transform().position() + by);
}

// --- fall and rest ----------------------------------------------------------

void blockbase::checkMoveControl() {
    if (!m_StageControl) return;
    StageControl& stage = *m_StageControl;
    const glm::vec3 still{0, 0, 0};

    // The block's own cells are cleared first, or the step test could meet its own entries in the
    // grid.
    stage.BoxUpdate(m_HitCheckData, still, 0, -1);
    if (FallStepRefused(m_HitCheckData, still)) {
        // Aligned before the cells are entered again, since their places are read from the nodes.
        alignXYpos();
        stage.BoxUpdate(m_HitCheckData, still, 0, m_EntryIndex);
        // This branch runs on every update while the block rests; m_Stoping limits sound, buzz and
        // line check to the moment of landing.
        if (!m_Stoping) {
            engine::Sound::Play(engine::Sound::Effect::Land);
            engine::Vibration::Buzz(engine::Vibration::Moment::Land);
            stage.LineCheck(true);
        }
        m_Stoping = true;
        // Compared again on each update at rest, because the load can change without this block
        // moving. The reaction waits for a changed result, or it would reset the loop count every
        // time and DamegeLoop would never reach three.
        RecomputeOverload();
        if (m_UpperWeightResult != m_OldUpperWeightResult) OverloadReaction();
        return;
    }
    // The new place is entered through the offset while the root still stands at the old one;
    // moving first would count the step twice.
    stage.BoxUpdate(m_HitCheckData, m_Vector, 0, m_EntryIndex);
    MoveRoot(m_Vector);
    m_Stoping = false;
}

bool blockbase::FallStepRefused(tHitCheck& hitdata, glm::vec3 offset) {
    using Err = StageControl::tAREA_ERRCODE;
    const Err result = m_StageControl->BoxCheck(hitdata, offset + m_Vector, 0, m_EntryIndex);
    // Only the lower edge or another block ends a fall; other results of the check let the step
    // through.
    return result == Err::ERRCODE_AREAOUTYD || result == Err::ERRCODE_BOX;
}

std::optional<blockbase::tLanding> blockbase::LandingIfDropped() {
    if (m_Mode != eBlockJobMode::eMODE_TOUCHSTOP || !m_StageControl) return std::nullopt;
    const glm::vec3 p = transform().position();
    if (!m_StageControl->LiesOverBoard(m_HitCheckData, {0, 0, 0})) return tLanding{false, TrayRoot(p)};
    // The drop aligns the root, then the fall steps down until a step is refused and
    // aligns again. The held block's own cells count as free, as in the fall, which
    // clears them first. The test's scratch list is a copy: the block's stays as it is.
    tHitCheck scratch = m_HitCheckData;
    // The block itself is not moved; the offset carries the alignment and the steps. From x = 3.4
    // it starts at -0.4.
    glm::vec3 offset{alignPosX(p.x) - p.x, alignPosY(p.y) - p.y, 0};
    // Below the board every step is refused: a fall ends well within this many.
    const int most = 5 * (m_StageControl->tY_SIZE + 64);
    // The loop ends with the offset before the refused step, which is the resting place. The limit
    // turns a search that finds no rest into no answer instead of an endless loop.
    for (int i = 0; !FallStepRefused(scratch, offset); ++i) {
        if (i == most) return std::nullopt;
        offset += m_Vector;
    }
    return tLanding{true, {alignPosX(p.x + offset.x), alignPosY(p.y + offset.y)}};
}

std::vector<engine::Rect> blockbase::LandingCells(const tLanding& landing) const {
    if (!landing.onBoard) return WaitingCellsAt(landing.root);
    if (!m_Center) return {};
    const glm::vec2 root(transform().position());
    // Shifts the centre by the way the root would travel and uses full scale, unlike the tray,
    // where m_StartVec sets the size.
    return CellsAround(glm::vec2(m_Center->transform().position()) + landing.root - root, 1);
}

void blockbase::RecomputeOverload() {
    // Not tested here: checkMoveControl returns early without a stage.
    StageControl& stage = *m_StageControl;
    const char16_t mine = WeightCharacter();
    m_OldUpperWeightResult = m_UpperWeightResult;
    m_UpperWeightResult = 0;
    for (std::int32_t other : stage.BoxGetUppperBlock(m_HitCheckData, m_EntryIndex)) {
        // Both results start at 0 and keep the extreme on their own side: values 1, 2 and -1 from
        // above give 2, values 1 and -1 from below give -1.
        const std::int32_t d = stage.WeightCheck(mine, other);
        if (d > m_UpperWeightResult) m_UpperWeightResult = d;
    }
    m_DownerWeightResult = 0;
    for (std::int32_t other : stage.BoxGetDownerBlock(m_HitCheckData, m_EntryIndex)) {
        const std::int32_t d = stage.WeightCheck(mine, other);
        if (d < m_DownerWeightResult) m_DownerWeightResult = d;
    }
}

void blockbase::OverloadReaction() {
    // Both signs go off first, so a change from 2 to 1 never shows them together. The count
    // restarts too, giving the new state three full loops before it costs points.
    SetShown(m_warning, false);
    SetShown(m_danger, false);
    m_LoopCount = 0;
    switch (m_UpperWeightResult) {
    case 1:
        SetShown(m_warning, true);
        PlayState("item_damage");
        engine::Sound::Play(engine::Sound::Effect::Damage);
        engine::Vibration::Buzz(engine::Vibration::Moment::Overload);
        break;
    case 2:
        SetShown(m_danger, true);
        PlayState("item_damage");
        engine::Sound::Play(engine::Sound::Effect::Damage);
        engine::Vibration::Buzz(engine::Vibration::Moment::Overload);
        break;
    default:
        PlayState("item_stop");
        break;
    }
}

void blockbase::PlayState(const char* state) {
    if (m_Animator) m_Animator->Play(state);
}

void blockbase::DamegeLoop() {
    // Calls during a system pause are not counted. Otherwise every third one sends off a label of
    // -10, and the count starts again from 0.
    if (m_gmr && m_gmr->m_SystemPause) return;
    ++m_LoopCount;
    if (m_LoopCount < 3) return;
    m_LoopCount = 0;
    if (m_StageControl && m_StartPosition)
        m_StageControl->CreateMoviePoint(m_StartPosition->transform().position(), -10);
}
