// The Sketch scene: a sheet of paper to draw one outline on with a finger, CUT
// to cut the shape out, CLEAR to start again. A pin steered by a draggable
// cursor sits on whatever lies under it (skipping the sticker over the paper's
// corner) and sets off the star when it reaches it; a lamp shows when the pen is down.
#include "content/Content.h"
#include "content/art/Art.h"
#include "content/art/SketchArt.h"
#include "content/scenes/SketchParts.h"
#include "content/ui/UiParts.h"
#include "engine/input/FlickGesture.h"
#include "engine/input/PressGesture.h"
#include "engine/input/ReleaseGesture.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/input/CursorControl.h"
#include "game/input/test.h"
#include "game/sketch/PixAccess.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::GameObjectRef;
using engine::World;

constexpr glm::vec3 kPaperCentre{0, 0.9f, 0};
constexpr float kPaperSize = 6.6f; // world units: 660 pixels on the reference screen
constexpr Color kText = ui::palette::kText;
constexpr Color kSubtle = ui::palette::kSubtle;

engine::SpriteRenderer& Sprite(World& w, const std::string& name, glm::vec3 at,
                               std::shared_ptr<engine::Sprite> s, int order) {
    GameObject& o = w.CreateObject(name);
    o.transform().localPosition = at;
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = std::move(s);
    r.sortingOrder = order;
    return r;
}

engine::UIButton& Button(World& w, GameObjectRef parent, std::string name, glm::vec2 pos, glm::vec2 size,
                         std::string caption, float fontSize) {
    engine::UIImage& bg = ui::Image(w, parent, std::move(name), pos, size, Color{}, ArtSprite("button"));
    ui::Text(w, bg.gameObjectRef(), "Caption", {0, 3}, size, std::move(caption),
             {.fontSize = fontSize, .color = kText, .bold = true, .outline = true});
    return bg.gameObject().AddComponent<engine::UIButton>();
}

struct Paper {
    PixAccess* pad;
    engine::PressGesture* press;
    engine::ReleaseGesture* release;
    engine::FlickGesture* flick;
    engine::ScreenTransformGesture* drag;
};

Paper BuildPaper(World& w) {
    Sprite(w, "PaperBoard", kPaperCentre + glm::vec3(0, 0, 1), ArtSprite("sketch_frame"), -10);
    engine::SpriteRenderer& paper = Sprite(w, "DrawPlane", kPaperCentre, SketchPaper(), 0);
    paper.drawSize = {kPaperSize, kPaperSize};
    GameObject& o = paper.gameObject();
    o.tag = "DrawPlane";
    o.AddComponent<engine::MeshCollider>().SetQuad({kPaperSize, kPaperSize});
    Paper p{};
    p.press = &o.AddComponent<engine::PressGesture>();
    p.release = &o.AddComponent<engine::ReleaseGesture>();
    p.flick = &o.AddComponent<engine::FlickGesture>();
    p.drag = &o.AddComponent<engine::ScreenTransformGesture>();
    p.pad = &o.AddComponent<PixAccess>();
    p.pad->eXYSIZE = float(kSketchPaperTexels);
    p.pad->transformGesture = p.drag;
    return p;
}

// In front of the paper's upper-right corner: it blocks drawing, and the pin looks past it.
void BuildSticker(World& w) {
    engine::SpriteRenderer& s = Sprite(w, "Deco", {2.75f, 3.85f, -1}, ArtSprite("sketch_sticker"), 20);
    s.gameObject().tag = "Deco";
    s.gameObject().AddComponent<engine::BoxCollider>().size = {1.15f, 1.15f, 0.5f};
}

// The pin and the star stay out of the rays: the pin sits on what the rays find.
RayTouchControl& BuildPinAndStar(World& w) {
    engine::SpriteRenderer& star = Sprite(w, "Star", {-2.55f, -1.65f, -0.6f}, ArtSprite("sketch_star"), 10);
    star.gameObject().layer = engine::kIgnoreRaycastLayer;
    auto& trigger = star.gameObject().AddComponent<engine::BoxCollider>();
    trigger.size = {0.7f, 0.7f, 0.6f}; // in front of the paper, within the pin's reach
    trigger.isTrigger = true;
    star.gameObject().AddComponent<test>();
    engine::GameObject& mark = w.CreateObject("StarMark", star.gameObjectRef());
    mark.layer = engine::kIgnoreRaycastLayer;
    auto& burst = mark.AddComponent<engine::SpriteRenderer>();
    burst.sprite = ArtSprite("star_burst");
    burst.drawSize = {1.6f, 1.6f};
    burst.sortingOrder = 9; // behind the star, round it
    star.gameObject().AddComponent<StarHitMark>().m_Mark = mark.ref();
    mark.SetActive(false);

    engine::SpriteRenderer& pin = Sprite(w, "Pin", kPaperCentre, ArtSprite("sketch_pin"), 30);
    pin.gameObject().layer = engine::kIgnoreRaycastLayer;
    pin.gameObject().AddComponent<engine::BoxCollider>().size = {0.3f, 0.3f, 1};
    return pin.gameObject().AddComponent<RayTouchControl>();
}

void BuildCursor(World& w, GameObjectRef canvas, RayTouchControl& pin) {
    ui::Image(w, canvas, "CursorTrack", {0, -420}, {660, 150}, Color::RGBA8(36, 46, 82), nullptr, 30);
    ui::Text(w, canvas, "CursorHint", {10, -420}, {300, 60}, "Drag to steer the pin",
             {.fontSize = 26, .color = kSubtle});
    engine::UIImage& knob =
        ui::Image(w, canvas, "Cursor", {-250, -420}, {110, 110}, Color{}, ArtSprite("sketch_knob"));
    GameObject& k = knob.gameObject();
    auto& cursor = k.AddComponent<CursorControl>();
    cursor.m_ScreenTransformGesture = &k.AddComponent<engine::ScreenTransformGesture>();
    cursor.m_Parts = &pin; // no operation of the game connects the pair: the scene does
    Button(w, canvas, "HomeButton", {265, -420}, {120, 96}, "HOME", 30)
        .onClickMessages.push_back({k.ref(), "Restart"});
}

void BuildPenLamp(World& w, GameObjectRef canvas, const Paper& paper) {
    engine::UIImage& light = ui::Image(w, canvas, "PenLamp", {200, 600}, {28, 28}, Color{}, nullptr, 14);
    engine::UIText& label =
        ui::Text(w, canvas, "PenLampText", {300, 600}, {150, 40}, "PEN UP",
                 {.fontSize = 24, .color = kSubtle, .align = engine::TextAlign::Left, .bold = true});
    GameObject& o = light.gameObject();
    auto& tap = o.AddComponent<TapScreen>();
    tap.m_PressGesture = paper.press;
    tap.m_ReleaseGesture = paper.release;
    tap.m_FlickGestures = paper.flick;
    tap.m_TransformGesture = paper.drag;
    auto& lamp = o.AddComponent<PenLamp>();
    lamp.m_Tap = &tap;
    lamp.m_Light = &light;
    lamp.m_Label = &label;
}

GameObjectRef BuildWaitPanel(World& w, GameObjectRef canvas) {
    engine::UIImage& dim = ui::Image(w, canvas, "WaitPanel", {0, 0}, ui::kCoverSize, Color{0, 0, 0, 0.55f});
    dim.gameObject().AddComponent<engine::UIButton>(); // swallows taps while the pad works
    ui::Image(w, dim.gameObjectRef(), "WaitCard", {0, 0}, {420, 150}, Color::RGBA8(36, 46, 82), nullptr, 28);
    ui::Text(w, dim.gameObjectRef(), "WaitText", {0, 0}, {400, 80}, "WORKING...",
             {.fontSize = 44, .color = ui::palette::kHeadline, .bold = true, .outline = true});
    return dim.gameObjectRef();
}

} // namespace

void BuildSketchScene(World& w) {
    engine::Camera& camera = ui::SceneCamera(w, {0, 0, -10}, 6.67f);
    camera.backgroundColor = Color::RGBA8(18, 22, 42);

    GameObject& controllerObj = w.CreateObject("Sketch");
    auto& controller = controllerObj.AddComponent<SketchControl>();
    controller.m_GameManagerTemplate = GameManagerTemplate();

    Paper paper = BuildPaper(w);
    BuildSticker(w);
    RayTouchControl& pin = BuildPinAndStar(w);
    controller.m_Pin = &pin;
    controller.m_Paper = paper.pad->gameObjectRef();

    GameObject& canvasObj = w.CreateObject("SketchCanvas");
    canvasObj.AddComponent<engine::Canvas>();
    const GameObjectRef canvas = canvasObj.ref();
    ui::Text(w, canvas, "SketchTitle", {0, 585}, {400, 90}, "SKETCH",
             {.fontSize = 64, .color = ui::palette::kHeadline, .bold = true, .outline = true});
    ui::Text(w, canvas, "SketchHint", {0, 505}, {700, 50}, "Draw one outline, then CUT it out",
             {.fontSize = 28, .color = kSubtle});
    Button(w, canvas, "BackButton", {-230, 585}, {150, 96}, "BACK", 30)
        .onClickMessages.push_back({controllerObj.ref(), "OnClickBack"});
    BuildPenLamp(w, canvas, paper);
    BuildCursor(w, canvas, pin);
    const GameObjectRef padObj = paper.pad->gameObjectRef();
    Button(w, canvas, "ClearButton", {-170, -570}, {270, 100}, "CLEAR", 40)
        .onClickMessages.push_back({padObj, "OnClickClear"});
    Button(w, canvas, "CutButton", {170, -570}, {270, 100}, "CUT", 40)
        .onClickMessages.push_back({padObj, "OnClickCut"});
    paper.pad->m_WaitPanel = BuildWaitPanel(w, canvas); // last: over everything
}

// A small button on the title that opens the Sketch scene; it takes its own tap.
void AddSketchButton(World& w, GameObjectRef canvas) {
    engine::UIButton& b = Button(w, canvas, "SketchButton", {270, -520}, {180, 96}, "SKETCH", 30);
    b.onClick.push_back([] {
        if (GameManager* gm = GameManager::Instance()) gm->ChangeRequestNextStage("Sketch");
    });
}

} // namespace content
