#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics3D.h"
#include "engine/render/Animator.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {
World* g_current = nullptr;
const SlotPool<GameObject> kNoObjects;
const SlotPool<Component> kNoComponents;
std::uint32_t g_worldSerial = 0; // 0 stays for "no world"
std::uint32_t NextWorldSerial() {
    return ++g_worldSerial == 0 ? ++g_worldSerial : g_worldSerial;
}
} // namespace

World::World()
    : serial_(NextWorldSerial()), objects_(serial_), components_(serial_), routines_(serial_),
      touch_(std::make_unique<TouchManager>()) {
    previous_ = g_current;
    g_current = this;
    detail::g_tables = {&objects_, &components_};
}

World::~World() {
    // Tear everything down with the world current, so that destroy steps can still
    // resolve references; routines die first so none resumes into a dead object.
    std::vector<GameObjectRef> all = roots_;
    for (std::uint32_t pass = 0; pass < 4 && !roots_.empty(); ++pass)
        DestroyNow(roots_);
    g_current = previous_;
    detail::g_tables = previous_ ? detail::CurrentTables{&previous_->objects_, &previous_->components_}
                                 : detail::CurrentTables{&kNoObjects, &kNoComponents};
}

World& World::current() {
    if (!g_current) throw std::logic_error("no engine world exists");
    return *g_current;
}
bool World::exists() {
    return g_current != nullptr;
}

// Every checked reference resolves through these: one look at the current world.
namespace detail {
CurrentTables g_tables{&kNoObjects, &kNoComponents};
}

bool World::Contact::operator<(const Contact& o) const {
    if (trigger.index != o.trigger.index) return trigger.index < o.trigger.index;
    if (trigger.gen != o.trigger.gen) return trigger.gen < o.trigger.gen;
    if (other.index != o.other.index) return other.index < o.other.index;
    return other.gen < o.other.gen;
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, GameObjectRef parent) {
    auto* obj = new GameObject();
    obj->name = std::move(name);
    obj->id_ = objects_.Insert(obj);
    obj->transform_.owner_ = obj;
    if (GameObject* p = parent.get()) {
        obj->transform_.parent_ = parent;
        p->transform_.children_.push_back(obj->ref());
    } else {
        roots_.push_back(obj->ref());
    }
    if (!buildScopes_.empty()) buildScopes_.back().push_back(obj->ref());
    return *obj;
}

GameObject& World::BuildInto(const Template& t, GameObjectRef parent) {
    if (!t) throw std::logic_error("template '" + t.name + "' has no builder");
    GameObject& root = t.build(*this);
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

GameObjectRef World::Instantiate(const Template& t, GameObjectRef parent) {
    if (!t) {
        Log::Error("The object you want to instantiate is null.");
        return {};
    }
    buildScopes_.emplace_back();
    GameObjectRef root;
    try {
        root = BuildInto(t, parent).ref();
    } catch (...) {
        buildScopes_.pop_back();
        throw;
    }
    std::vector<GameObjectRef> created = std::move(buildScopes_.back());
    buildScopes_.pop_back();
    Awaken(created);
    return root;
}

bool World::IsBuilding(const GameObject& obj) const {
    for (auto& scope : buildScopes_)
        for (auto& r : scope)
            if (r.id() == obj.id()) return true;
    return false;
}

Component& World::AttachComponent(GameObject& obj, std::unique_ptr<Component> c) {
    Component& comp = *c;
    comp.owner_ = &obj;
    comp.id_ = components_.Insert(&comp);
    creationOrder_.push_back(comp.id_);
    // Colliders are listed when created, not when woken, so that point queries
    // keep creation order even for objects that were hidden at first.
    if (dynamic_cast<Collider2D*>(&comp))
        RegisterCollider(static_cast<Collider2D&>(comp));
    else if (auto* c3 = dynamic_cast<Collider3D*>(&comp))
        RegisterCollider3D(*c3);
    obj.components_.push_back(std::move(c));
    // Outside a build, a component added to a live active object wakes at once.
    if (!IsBuilding(obj) && obj.activeInHierarchy()) ActivateComponent(comp);
    return comp;
}

void World::Awaken(const std::vector<GameObjectRef>& created) {
    for (GameObjectRef r : created) {
        GameObject* obj = r.get();
        if (!obj || !obj->activeInHierarchy()) continue;
        // Components may be added while others wake: index, not iterators.
        for (std::size_t i = 0; i < obj->components_.size(); ++i) {
            if (!r) break;
            ActivateComponent(*obj->components_[i]);
        }
    }
}

void World::ActivateComponent(Component& c) {
    // An earlier component may have hidden the object while it woke.
    if (!c.owner_->activeInHierarchy()) return;
    GameObjectRef self = c.gameObjectRef();
    SlotId id = c.id_;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!self || !components_.Get(id)) return;
    }
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void World::DeactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void World::OnActiveChanged(GameObject& obj, bool nowActive) {
    if (IsBuilding(obj)) return;
    std::vector<GameObjectRef> subtree;
    CollectSubtree(obj.ref(), subtree);
    for (GameObjectRef r : subtree) {
        GameObject* o = r.get();
        if (!o) continue;
        // Only objects whose own state follows the change: inactive ones stay as they are.
        if (o != &obj && !o->activeSelf()) continue;
        if (nowActive != o->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (nowActive) {
                ActivateComponent(c);
            } else {
                DeactivateComponent(c);
                c.StopAllCoroutines();
            }
            if (!r) break;
        }
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    if (!c.owner_ || IsBuilding(*c.owner_) || !c.owner_->activeInHierarchy()) return;
    if (c.enabled_)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

void World::CollectSubtree(GameObjectRef root, std::vector<GameObjectRef>& out) const {
    GameObject* obj = root.get();
    if (!obj) return;
    out.push_back(root);
    for (GameObjectRef child : obj->transform_.children_)
        CollectSubtree(child, out);
}

std::vector<GameObjectRef> World::HierarchyOrder() const {
    std::vector<GameObjectRef> out;
    for (GameObjectRef r : roots_)
        CollectSubtree(r, out);
    return out;
}

void World::Destroy(GameObjectRef obj) {
    GameObject* o = obj.get();
    if (!o || o->destroyPending_) return;
    o->destroyPending_ = true;
    pendingDestroy_.push_back(obj);
}

void World::DontDestroyOnLoad(GameObjectRef obj) {
    GameObject* o = obj.get();
    if (!o) return;
    // Only root objects survive a load; a child goes with its root, as on the platform.
    if (o->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    o->dontDestroyOnLoad_ = true;
}

GameObjectRef World::Find(const std::string& name) const {
    for (GameObjectRef r : HierarchyOrder()) {
        GameObject* o = r.get();
        if (o && o->name == name && o->activeInHierarchy()) return r;
    }
    return {};
}

bool World::Send(const std::string& objectName, const std::string& method) {
    bool any = false;
    for (GameObjectRef r : HierarchyOrder()) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (objectName != "*" && o->name != objectName) continue;
        bool has = false;
        for (auto& c : o->components_)
            has |= c->HasMethod(method);
        if (!has) continue;
        o->SendMessage(method);
        any = true;
        if (objectName != "*") break;
    }
    return any;
}

void World::DestroyNow(std::vector<GameObjectRef> roots) {
    std::vector<GameObjectRef> all;
    for (GameObjectRef r : roots)
        CollectSubtree(r, all);
    for (GameObjectRef r : all)
        if (GameObject* o = r.get()) o->tearingDown_ = true;
    // Disable steps and routines first, then destroy steps, then free: every
    // object of the batch stays reachable while the others are told.
    for (GameObjectRef r : all)
        if (GameObject* o = r.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                DeactivateComponent(c);
                c.StopAllCoroutines();
            }
    for (GameObjectRef r : all)
        if (GameObject* o = r.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.awoken_ && !c.destroyed_) {
                    c.destroyed_ = true;
                    c.OnDestroy();
                }
                c.StopAllCoroutines();
            }
    for (GameObjectRef r : roots) {
        GameObject* o = r.get();
        if (!o) continue;
        if (GameObject* p = o->transform_.parent_.get())
            std::erase(p->transform_.children_, r);
        else
            std::erase(roots_, r);
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* o = it->get();
        if (!o) continue;
        for (auto& c : o->components_)
            components_.Erase(c->id_);
        objects_.Erase(o->id_);
        delete o;
    }
}

void World::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        DestroyNow(std::move(batch));
    }
    std::erase_if(creationOrder_, [&](SlotId id) { return !components_.Get(id); });
    std::erase_if(colliders_, [&](SlotId id) { return !components_.Get(id); });
    std::erase_if(animators_, [&](SlotId id) { return !components_.Get(id); });
    std::erase_if(colliders3d_, [&](SlotId id) { return !components_.Get(id); });
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool World::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings.");
        return false;
    }
    pendingScene_ = name;
    return true;
}

void World::CompleteSceneLoad() {
    if (pendingScene_.empty()) return;
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::vector<GameObjectRef> doomed;
    for (GameObjectRef r : roots_)
        if (GameObject* o = r.get(); o && !o->dontDestroyOnLoad_) doomed.push_back(r);
    DestroyNow(doomed);
    std::erase_if(pendingDestroy_, [](GameObjectRef r) { return !r; });
    activeScene_ = name;
    buildScopes_.emplace_back();
    try {
        scenes_.at(name)(*this);
    } catch (...) {
        buildScopes_.pop_back();
        throw;
    }
    std::vector<GameObjectRef> created = std::move(buildScopes_.back());
    buildScopes_.pop_back();
    Awaken(created);
    sceneLoaded_.Invoke(name);
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component& owner, Routine r) {
    if (!r) return {};
    auto* s = new RoutineState();
    s->id = routines_.Insert(s);
    s->root = r.Release();
    s->root.promise().state = s;
    s->leaf = s->root;
    s->owner = owner.id_;
    RoutineHandle h{s->id};
    owner.routines_.push_back(h);
    std::erase_if(owner.routines_, [&](RoutineHandle x) { return !routines_.Get(x.id); });
    ResumeRoutine(*s);
    return h;
}

void World::ResumeRoutine(RoutineState& s) {
    s.wait = RoutineState::Wait::None;
    s.pred = nullptr;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.root.done() || s.stopRequested) EndRoutine(s);
}

void World::EndRoutine(RoutineState& s) {
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    std::vector<SlotId> waiters = std::move(s.waiters);
    Routine::Handle root = s.root;
    routines_.Erase(s.id);
    delete &s;
    root.destroy();
    // Whoever waited on this routine goes on now, right after it ended; a waiter
    // whose own object is being hidden or removed ends with it instead.
    for (SlotId w : waiters) {
        RoutineState* ws = routines_.Get(w);
        if (!ws || ws->wait != RoutineState::Wait::Routine) continue;
        if (OwnerIsLeaving(*ws))
            EndRoutine(*ws);
        else
            ResumeRoutine(*ws);
    }
}

bool World::OwnerIsLeaving(const RoutineState& s) const {
    const Component* c = components_.Get(s.owner);
    return !c || c->owner_->tearingDown_ || !c->owner_->activeInHierarchy();
}

void World::StopRoutine(RoutineHandle h) {
    if (RoutineState* s = routines_.Get(h.id)) EndRoutine(*s);
}

// A wait issued before this frame's routine step (in input, start or update)
// still belongs to the next frame.
void World::ScheduleNextFrame(RoutineState& s) {
    s.wait = RoutineState::Wait::NextFrame;
    s.readyStep = step_ + 1;
    nextFrame_.push_back(s.id);
}

void World::ScheduleEndOfFrame(RoutineState& s) {
    s.wait = RoutineState::Wait::EndOfFrame;
    endOfFrame_.push_back(s.id);
}

void World::ScheduleUntil(RoutineState& s, std::function<bool()> pred) {
    s.wait = RoutineState::Wait::Until;
    s.pred = std::move(pred);
    s.readyStep = step_ + 1;
    nextFrame_.push_back(s.id);
}

void World::ScheduleAfter(RoutineState& s, SlotId target) {
    s.wait = RoutineState::Wait::Routine;
    if (RoutineState* t = routines_.Get(target)) t->waiters.push_back(s.id);
}

void World::RunNextFrameRoutines() {
    auto list = std::move(nextFrame_);
    nextFrame_.clear();
    for (SlotId id : list) {
        RoutineState* s = routines_.Get(id);
        if (!s) continue;
        if (s->readyStep > step_) {
            nextFrame_.push_back(id);
        } else if (s->wait == RoutineState::Wait::NextFrame) {
            ResumeRoutine(*s);
        } else if (s->wait == RoutineState::Wait::Until) {
            auto pred = s->pred;
            if (!pred || pred()) {
                if ((s = routines_.Get(id)) && s->wait == RoutineState::Wait::Until) ResumeRoutine(*s);
            } else {
                nextFrame_.push_back(id);
            }
        }
    }
}

void World::RunEndOfFrameRoutines() {
    auto list = std::move(endOfFrame_);
    endOfFrame_.clear();
    inEndOfFrame_ = true;
    for (SlotId id : list)
        if (RoutineState* s = routines_.Get(id); s && s->wait == RoutineState::Wait::EndOfFrame)
            ResumeRoutine(*s);
    inEndOfFrame_ = false;
}

// ---------------------------------------------------------------- engine components

void World::RegisterCollider(Collider2D& c) {
    colliders_.push_back(ComponentSlot(&c));
}
void World::RegisterAnimator(Animator& a) {
    animators_.push_back(ComponentSlot(&a));
}
void World::RegisterCollider3D(Collider3D& c) {
    colliders3d_.push_back(ComponentSlot(&c));
}

std::vector<Collider3D*> World::Colliders3D() const {
    std::vector<Collider3D*> out;
    for (SlotId id : colliders3d_)
        if (auto* c = static_cast<Collider3D*>(components_.Get(id))) out.push_back(c);
    return out;
}

std::vector<Collider2D*> World::Colliders() const {
    std::vector<Collider2D*> out;
    for (SlotId id : colliders_)
        if (auto* c = static_cast<Collider2D*>(components_.Get(id))) out.push_back(c);
    return out;
}

std::vector<Animator*> World::Animators() const {
    std::vector<Animator*> out;
    for (SlotId id : animators_)
        if (auto* a = static_cast<Animator*>(components_.Get(id))) out.push_back(a);
    return out;
}

void World::AdvanceAnimators() {
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* a = static_cast<Animator*>(components_.Get(animators_[i]));
        if (a && a->isActiveAndEnabled()) a->Advance(Time::deltaTime());
    }
}

void World::DetectTriggers() {
    std::vector<Collider2D*> all = Colliders();
    std::vector<Collider2D*> triggers;
    for (auto* c : all)
        if (c->isTrigger && c->isActiveAndEnabled()) triggers.push_back(c);
    std::vector<Contact> now;
    if (!triggers.empty())
        for (auto* t : triggers)
            for (auto* o : all)
                if (o != t && !o->isTrigger && o->isActiveAndEnabled() && t->Overlaps(*o))
                    now.push_back({ComponentSlot(t), ComponentSlot(o), Time::frameCount()});
    std::sort(now.begin(), now.end());
    auto tell = [&](SlotId a, SlotId b, int kind) {
        auto* ca = static_cast<Collider2D*>(components_.Get(a));
        auto* cb = static_cast<Collider2D*>(components_.Get(b));
        if (!ca || !cb) return;
        // Both objects hear of the contact, each with the other's collider.
        for (auto [self, other] : {std::pair{ca, cb}, std::pair{cb, ca}}) {
            GameObjectRef obj = self->gameObjectRef();
            SlotId otherId = ComponentSlot(other);
            std::vector<SlotId> ids;
            for (auto& c : obj->components_)
                ids.push_back(c->id_);
            for (SlotId id : ids) {
                Component* c = components_.Get(id);
                auto* oc = static_cast<Collider2D*>(components_.Get(otherId));
                if (!c || !oc) continue;
                if (kind == 0)
                    c->OnTriggerEnter2D(*oc);
                else if (kind == 1)
                    c->OnTriggerStay2D(*oc);
                else
                    c->OnTriggerExit2D(*oc);
            }
        }
    };
    std::vector<Contact> before = std::move(contacts_);
    contacts_ = now;
    for (auto& c : now) {
        const bool had = std::binary_search(before.begin(), before.end(), c);
        tell(c.trigger, c.other, had ? 1 : 0);
    }
    for (auto& c : before)
        if (!std::binary_search(now.begin(), now.end(), c)) tell(c.trigger, c.other, 2);
    if (!colliders3d_.empty()) Physics3D::DetectTriggers(*this);
}

// ---------------------------------------------------------------- the frame

void World::RunStarts() {
    for (std::size_t i = 0; i < creationOrder_.size(); ++i) {
        Component* c = components_.Get(creationOrder_[i]);
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled() || c->owner_->destroyPending_)
            continue;
        c->started_ = true;
        c->Start();
    }
}

void World::RunUpdates() {
    const std::size_t n = creationOrder_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_.Get(creationOrder_[i]);
        if (!c || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
        c->Update();
    }
}

void World::Step(double unscaledDelta, double realNow) {
    Time::BeginFrame(unscaledDelta, realNow);
    ++step_;
    CompleteSceneLoad();           // 1
    touch_->Deliver();             // 2
    RunStarts();                   // 3
    RunUpdates();                  // 4
    RunNextFrameRoutines();        // 5
    AdvanceAnimators();            // 6
    DetectTriggers();              // 7
    if (onRender) onRender(*this); // 8
    RunEndOfFrameRoutines();       // 9
    FlushDestroyed();              // 10
}

} // namespace engine
