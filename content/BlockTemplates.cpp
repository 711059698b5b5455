#include "content/BlockTemplates.h"
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"

#include "content/art/Art.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/stage/ChildBlock.h"
#include "game/stage/blockbase.h"
#include "lib/util/NodeExtensions.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace content {
namespace {

// Sorting orders within one block; the block's rank adds the hundreds.
constexpr int kOrderBase = 1;
constexpr int kOrderSelectBody = 2;
constexpr int kOrderOutline = 2; // shown only while waiting, when the highlight is not
constexpr int kOrderSelect = 3;
constexpr int kOrderMarker = 4;
constexpr int kOrderHint = 5;

// The size of a block waiting in the tray: small enough that a full stage's
// blocks lie side by side with few overlaps, large enough to read each digit.
constexpr float kWaitingScale = 0.4f;

constexpr float kDamageLoopSeconds = 0.5f;
constexpr float kShakeUnits = 0.06f;
const engine::Color kDamageTint{1.0f, 0.35f, 0.35f, 1.0f};

// Keeps the digits of a block's cells upright while the block turns: each
// listed sprite node takes the opposite of the pivot's turn, and each holder
// node puts the turn back for the nodes under it.
class UprightSprites : public engine::Component {
  public:
    const char* TypeName() const override { return "UprightSprites"; }
    engine::GameObjectRef pivot;
    std::vector<engine::GameObjectRef> upright;
    std::vector<engine::GameObjectRef> holders;

    void Update() override {
        if (!pivot) return;
        const float turn = pivot->transform().localAngle;
        for (const auto& node : upright)
            if (node) node->transform().localAngle = -turn;
        for (const auto& node : holders)
            if (node) node->transform().localAngle = turn;
    }
};

engine::SpriteRenderer& AddSprite(engine::GameObject& node, const std::string& art, int order,
                                  engine::Color color, blockbase& block) {
    auto& r = node.AddComponent<engine::SpriteRenderer>();
    r.sprite = ArtSprite(art);
    r.sortingOrder = order;
    r.color = color;
    block.m_SpriteRenderers.push_back(engine::Ref<engine::SpriteRenderer>(&r));
    return r;
}

// One outline: a node at the first cell that shows it; the other cells hang
// from a holder node under it, so that each cell's sprite can stay upright.
engine::GameObject& BuildOutline(engine::World& w, const std::string& name, engine::GameObjectRef parent,
                                 const std::vector<glm::vec2>& cellsFromCenter, const std::string& art,
                                 int order, engine::Color color, blockbase& block,
                                 std::vector<engine::Ref<engine::SpriteRenderer>>* collected,
                                 UprightSprites& upright) {
    engine::GameObject& outline = w.CreateObject(name, parent);
    outline.transform().localPosition = {cellsFromCenter.front(), 0};
    auto& first = AddSprite(outline, art, order, color, block);
    if (collected) collected->push_back(&first);
    upright.upright.push_back(outline.ref());
    engine::GameObject& holder = w.CreateObject(name + "Cells", outline.ref());
    upright.holders.push_back(holder.ref());
    for (std::size_t i = 1; i < cellsFromCenter.size(); ++i) {
        engine::GameObject& cell = w.CreateObject(name + std::to_string(i), holder.ref());
        cell.transform().localPosition = {cellsFromCenter[i] - cellsFromCenter.front(), 0};
        auto& r = AddSprite(cell, art, order, color, block);
        if (collected) collected->push_back(&r);
        upright.upright.push_back(cell.ref());
    }
    return outline;
}

// The waiting outline: a bar along every cell side that no other cell of the
// block shares. It turns and scales with the look.
void BuildWaitingOutline(engine::World& w, engine::GameObjectRef look, const BlockData& data,
                         glm::vec2 center, blockbase& block) {
    constexpr float kThickness = 0.14f;
    const engine::Color ink = engine::Color::RGBA8(14, 18, 36, 235);
    engine::GameObject& outline = w.CreateObject("WaitingOutline", look);
    auto has = [&data](glm::ivec2 c) {
        return std::find(data.cells.begin(), data.cells.end(), c) != data.cells.end();
    };
    const glm::ivec2 sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (glm::ivec2 cell : data.cells)
        for (glm::ivec2 side : sides) {
            if (has(cell + side)) continue;
            const glm::vec2 middle = glm::vec2(cell) + glm::vec2(0.5f) - center;
            engine::GameObject& bar = w.CreateObject("Edge", outline.ref());
            bar.transform().localPosition = {middle + glm::vec2(side) * (0.5f - kThickness / 2), 0};
            auto& r = AddSprite(bar, "white", kOrderOutline, ink, block);
            r.drawSize = side.x != 0 ? glm::vec2(kThickness, 1) : glm::vec2(1, kThickness);
        }
    block.m_WaitingOutline = outline.ref();
}

// "item_stop" holds the block still; "item_damage" shakes and flashes it and
// asks for the penalty once per loop.
void AddAnimations(engine::Animator& animator, engine::GameObjectRef look,
                   std::vector<engine::Ref<engine::SpriteRenderer>> frames, engine::Color color) {
    engine::AnimationClip stop;
    stop.name = "item_stop";
    stop.length = 1;
    stop.sample = [look, frames, color](engine::GameObject&, float) {
        if (look) look->transform().localPosition = {0, 0, 0};
        for (const auto& f : frames)
            if (f) f->color = color;
    };
    engine::AnimationClip damage;
    damage.name = "item_damage";
    damage.length = kDamageLoopSeconds;
    damage.loop = true;
    damage.events.push_back({kDamageLoopSeconds, "DamegeLoop"});
    damage.sample = [look, frames, color](engine::GameObject&, float t) {
        const float phase = t / kDamageLoopSeconds * 2.0f * 3.14159265f;
        if (look) look->transform().localPosition = {kShakeUnits * engine::portable::Sin(2.0f * phase), 0, 0};
        const float k = 0.5f - 0.5f * engine::portable::Cos(phase); // 0 at the loop's ends, 1 in the middle
        const engine::Color tinted{color.r + (kDamageTint.r - color.r) * k,
                                   color.g + (kDamageTint.g - color.g) * k,
                                   color.b + (kDamageTint.b - color.b) * k, color.a};
        for (const auto& f : frames)
            if (f) f->color = tinted;
    };
    animator.clips = {std::move(stop), std::move(damage)};
}

engine::GameObject& BuildBlock(engine::World& w, const BlockData& data) {
    const glm::vec2 center = BlockCenterOffset(data.cells);
    const CellBounds bounds = BoundsOf(data.cells);

    engine::GameObject& root = w.CreateObject("Block_" + data.id);
    auto& block = root.AddComponent<blockbase>();
    block.m_Weight = data.weight;
    block.m_StartVec = {kWaitingScale, kWaitingScale, 1};
    auto& animator = root.AddComponent<engine::Animator>();
    block.m_Animator = engine::Ref<engine::Animator>(&animator);

    engine::GameObject& pivot = w.CreateObject("Center", root.ref());
    pivot.transform().localPosition = {center, 0};
    block.m_Center = pivot.ref();

    // Cell nodes: direct children of the pivot, at half units of the root.
    std::vector<glm::vec2> cellsFromCenter;
    for (std::size_t i = 0; i < data.cells.size(); ++i) {
        const glm::vec2 local = glm::vec2(data.cells[i]) + glm::vec2(0.5f, 0.5f) - center;
        engine::GameObject& cell = w.CreateObject("Cell" + std::to_string(i), pivot.ref());
        cell.tag = "BlockHit";
        cell.transform().localPosition = {local, 0};
        cellsFromCenter.push_back(local);
    }

    // The look: sprites only, scaled as a whole about the pivot.
    engine::GameObject& look = w.CreateObject("Look", pivot.ref());
    auto& upright = root.AddComponent<UprightSprites>();
    upright.pivot = pivot.ref();
    block.m_ScaleObjects.push_back(look.ref());
    std::vector<engine::Ref<engine::SpriteRenderer>> frames;
    block.m_BaseFrame = BuildOutline(w, "BaseFrame", look.ref(), cellsFromCenter, data.weight + "_frame",
                                     kOrderBase, data.color, block, &frames, upright)
                            .ref();
    engine::GameObject& select = BuildOutline(w, "SelectFrame", look.ref(), cellsFromCenter, "select_frame",
                                              kOrderSelect, engine::Color{}, block, nullptr, upright);
    // A held block keeps its body (colour and digit) under the highlight.
    for (engine::GameObjectRef node : VaroLib::NodeExtensions::GetChildren(select, true))
        if (node->GetComponent<engine::SpriteRenderer>())
            AddSprite(*node, data.weight + "_frame", kOrderSelectBody, data.color, block);
    AddSprite(select, data.weight + "_frame", kOrderSelectBody, data.color, block);
    block.m_SelectFrame = select.ref();
    BuildWaitingOutline(w, look.ref(), data, center, block);
    const glm::vec2 middleFromCenter = bounds.middle() - center;
    engine::GameObject& warning = w.CreateObject("Warning", look.ref());
    warning.transform().localPosition = {middleFromCenter, 0};
    AddSprite(warning, "warning", kOrderMarker, engine::Color{}, block);
    block.m_warning = warning.ref();
    engine::GameObject& danger = w.CreateObject("Danger", look.ref());
    danger.transform().localPosition = {middleFromCenter, 0};
    AddSprite(danger, "danger", kOrderMarker, engine::Color{}, block);
    block.m_danger = danger.ref();

    // The turn hint stands above the block and does not turn with it.
    engine::GameObject& hint = w.CreateObject("RotateHint", root.ref());
    hint.transform().localPosition = {bounds.middle().x, bounds.high.y + 0.7f, 0};
    AddSprite(hint, "rotate_hint", kOrderHint, engine::Color{}, block);
    block.m_RotateTutorial = hint.ref();

    engine::GameObject& start = w.CreateObject("StartPosition", root.ref());
    start.transform().localPosition = {bounds.middle(), 0};
    block.m_StartPosition = start.ref();

    // Pick collider: a direct child of the root, laid out around the pivot so
    // that it takes the pivot's turn.
    engine::GameObject& pick = w.CreateObject("Pick", root.ref());
    pick.tag = "Block";
    pick.transform().localPosition = {center, 0};
    auto& collider = pick.AddComponent<engine::Collider2D>();
    collider.boxes.clear();
    for (glm::vec2 c : cellsFromCenter)
        collider.boxes.push_back(engine::Box2{c, {1, 1}});
    block.m_PickNode = pick.ref();
    // The pick area shrinks and grows with the look: a waiting block is picked
    // where it is drawn, not by a full-size outline that covers its neighbours.
    block.m_ScaleObjects.push_back(pick.ref());
    pick.AddComponent<ChildBlock>().m_Mother = engine::Ref<blockbase>(&block);

    AddAnimations(animator, look.ref(), std::move(frames), data.color);
    return root;
}

} // namespace

engine::Template BlockTemplate(const BlockData& block) {
    BlockData data = block;
    auto build = [data](engine::World& w) -> engine::GameObject& { return BuildBlock(w, data); };
    return engine::Template{"Block_" + block.id, build};
}

} // namespace content
