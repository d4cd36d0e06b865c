// Lending, taking back and forgetting pooled instances. Lists are swap-removed by the index each
// instance's PooledObject keeps, so a warm Spawn/Despawn neither searches nor allocates.

#include "engine/pool/ObjectPool.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/pool/PooledObject.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Room each template's free and lent lists get up front. Beyond 32 instances in one list, the
// vector has to grow and allocates again.
constexpr size_t kReserve = 32;

// Awake and OnEnable of a new instance wait until it is placed (and, when prewarmed, until its
// first Spawn). Ends the deferral even if a builder throws.
struct DeferAwakeScope {
    DeferAwakeScope() { Engine::Get().BeginDeferAwake(); }
    ~DeferAwakeScope() { Engine::Get().EndDeferAwake(); }
    DeferAwakeScope(const DeferAwakeScope&) = delete;
    DeferAwakeScope& operator=(const DeferAwakeScope&) = delete;
};

// The parent is set first, so the position and rotation that follow are applied under the new
// parent and are the last word on where the object stands.
void Place(GameObject& obj, Vector3 position, Quaternion rotation, Transform* parent) {
    Transform& t = obj.transform();
    if (t.parent() != parent) t.SetParent(parent, false);
    t.SetPosition(position);
    t.SetRotation(rotation);
}
}  // namespace

// Writes `index` only on success. An unknown template gets no entry, so each further request
// checks the store and logs again. Entries are never removed, which keeps the index held by every
// PooledObject valid.
ObjectPool::Entry* ObjectPool::FindOrAdd(std::string_view templateName, uint32_t& index) {
    if (auto it = index_.find(templateName); it != index_.end()) {
        index = it->second;
        return &entries_[index];
    }
    if (!Engine::Get().resources().HasTemplate(templateName)) {
        Log::Error("ObjectPool: no template '" + std::string(templateName) + "'");
        return nullptr;
    }
    index = static_cast<uint32_t>(entries_.size());
    Entry& entry = entries_.emplace_back();
    entry.name = std::string(templateName);
    entry.free.reserve(kReserve);
    entry.lent.reserve(kReserve);
    index_.emplace(entry.name, index);
    return &entry;
}

const ObjectPool::Entry* ObjectPool::Find(std::string_view templateName) const {
    auto it = index_.find(templateName);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

// The size before the append is the new slot: in a list of 3, the mark gets index 3.
void ObjectPool::PushBack(std::vector<Ref<PooledObject>>& list, PooledObject* mark) {
    mark->index_ = static_cast<uint32_t>(list.size());
    list.emplace_back(mark);
}

// Fills the gap with the last element, so order is not kept. Removing index 1 from a list of 4
// moves the element at 3 to slot 1, sets its `index_` to 1 and drops the tail. The removed mark
// keeps a stale `index_` until PushBack sets it.
void ObjectPool::RemoveAt(std::vector<Ref<PooledObject>>& list, uint32_t index) {
    assert(index < list.size() && "ObjectPool: a pooled instance's index is out of its list");
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        if (PooledObject* moved = list[index].get()) moved->index_ = index;
    }
    list.pop_back();
}

// The new mark is in neither list yet; the caller must set `lent_` if needed and call PushBack.
PooledObject* ObjectPool::Build(uint32_t entryIndex, Transform* parent) {
    GameObject* obj = Engine::Get().resources().Instantiate(entries_[entryIndex].name, parent);
    if (!obj) return nullptr;
    auto* mark = obj->AddComponent<PooledObject>();
    mark->entry_ = entryIndex;
    return mark;
}

GameObject* ObjectPool::Spawn(std::string_view templateName, Vector3 position, Quaternion rotation,
                              Transform* parent) {
    uint32_t e = 0;
    Entry* entry = FindOrAdd(templateName, e);
    if (!entry) return nullptr;

    PooledObject* mark = nullptr;
    // Takes from the back, so the instance returned last is lent first.
    while (!entry->free.empty() && !mark) {
        PooledObject* m = entry->free.back().get();
        entry->free.pop_back();
        // One destroyed from outside, or about to be, is dropped here.
        if (m && !m->IsDestroyPending() && !m->gameObject().IsDestroyPending()) mark = m;
    }
    if (mark) {
        GameObject& obj = mark->gameObject();
        Place(obj, position, rotation, parent);
        // Marked and listed before activation, so a hook run by SetActive can already Despawn this
        // object.
        mark->lent_ = true;
        PushBack(entry->lent, mark);
        obj.SetActive(true);
        return &obj;
    }

    DeferAwakeScope defer;
    mark = Build(e, parent);
    if (!mark) return nullptr;
    GameObject& obj = mark->gameObject();
    Place(obj, position, rotation, parent);
    mark->lent_ = true;
    PushBack(entries_[e].lent, mark);
    obj.SetActive(true);
    return &obj;
}

void ObjectPool::Prewarm(std::string_view templateName, int count) {
    uint32_t e = 0;
    if (!FindOrAdd(templateName, e)) return;
    // Counts live free instances only: with 2 free and a `count` of 5, three are built. A failed
    // Build must return, or this loop would never end.
    while (freeCount(templateName) < count) {
        DeferAwakeScope defer;
        PooledObject* mark = Build(e, nullptr);
        if (!mark) return;
        // Done while the deferral still holds, so the object is already inactive when the scope
        // closes.
        mark->gameObject().SetActive(false);
        PushBack(entries_[e].free, mark);
    }
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object) return;
    PooledObject* mark = object->GetComponent<PooledObject>();
    if (!mark || mark->entry_ >= entries_.size()) {
        Log::Warning("ObjectPool: '" + object->name + "' is not from the pool; destroyed instead");
        Destroy(object);
        return;
    }
    if (!mark->lent_) return;  // already back
    Entry& entry = entries_[mark->entry_];
    // Off the lent list with `lent_` cleared before the hooks run, so a nested Despawn of the same
    // object returns early instead of listing it twice.
    RemoveAt(entry.lent, mark->index_);
    mark->lent_ = false;
    // Deactivated before it is free, so a hook run here cannot be handed this object.
    object->SetActive(false);
    PushBack(entry.free, mark);
}

void ObjectPool::DespawnAll() {
    // The size is read again each round, so templates added by hooks are visited too.
    for (size_t e = 0; e < entries_.size(); ++e) {
        // Bounded by the count at the start: a hook may spawn while instances go back.
        size_t count = entries_[e].lent.size();
        for (size_t i = 0; i < count && !entries_[e].lent.empty(); ++i) {
            PooledObject* m = entries_[e].lent.back().get();
            if (!m) {
                entries_[e].lent.pop_back();
                continue;
            }
            Despawn(&m->gameObject());
        }
    }
}

void ObjectPool::Forget(PooledObject& mark) {
    if (mark.entry_ >= entries_.size()) return;
    Entry& entry = entries_[mark.entry_];
    auto& list = mark.lent_ ? entry.lent : entry.free;
    // The identity check covers a mark that sits in neither list, such as one Spawn has just
    // popped: its stale index may now belong to another instance, which must stay.
    if (mark.index_ < list.size() && list[mark.index_].get() == &mark) RemoveAt(list, mark.index_);
    mark.lent_ = false;
}

// The objects of one list that still live.
static int CountLive(const std::vector<Ref<PooledObject>>& list) {
    int n = 0;
    // Refs whose object is gone stay in the list until popped, so the list's size could overstate
    // the count.
    for (const auto& r : list) n += r ? 1 : 0;
    return n;
}

// Goes through Find, so asking about an unknown template gives 0 without logging or adding an
// entry.
int ObjectPool::activeCount(std::string_view templateName) const {
    const Entry* entry = Find(templateName);
    return entry ? CountLive(entry->lent) : 0;
}

int ObjectPool::freeCount(std::string_view templateName) const {
    const Entry* entry = Find(templateName);
    return entry ? CountLive(entry->free) : 0;
}

}  // namespace engine
