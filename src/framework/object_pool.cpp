/*
 * Hands out reusable copies of one template and takes them back, making a new copy when none is
 * waiting. Waiting copies sit in a stack, and the inPool flag on each copy's tag mirrors its place
 * there, so taking and returning must change both together. Timed copies come back through the
 * same return path from their own per-frame update.
 */
#include "framework/object_pool.h"

#include "host/core/log.h"
#include "host/core/time.h"

namespace Vorlane::Core {
using namespace host;

void ObjectPool::Start() {
    if (warmed_) return;
    warmed_ = true;
    for (int i = 0; i < initialSize; ++i) {
        GameObject* obj = CreateInstance();
        obj->SetActive(false);
        obj->GetComponent<PooledObject>()->inPool = true;
        instances_.emplace_back(obj);
    }
}

GameObject* ObjectPool::CreateInstance() {
    GameObject* obj = GameObject::Instantiate(templatePath, gameObject());
    obj->transform.SetPosition({0, 0, 0});
    auto* tag = obj->GetComponent<PooledObject>();
    if (!tag) tag = obj->AddComponent<PooledObject>();
    tag->pool = this;
    ++created_;
    return obj;
}

GameObject* ObjectPool::GetObject() {
    GameObject* obj = nullptr;
    // The copy returned last is taken first.
    while (!instances_.empty() && !obj) {
        obj = instances_.back().get(); // a copy destroyed by someone else is skipped
        instances_.pop_back();
    }
    if (!obj) obj = CreateInstance();
    if (auto* tag = obj->GetComponent<PooledObject>()) tag->inPool = false;
    obj->SetActive(true);
    return obj;
}

void ObjectPool::ReturnObject(GameObject* obj) {
    if (!obj || obj->isDestroyed()) return;
    auto* tag = obj->GetComponent<PooledObject>();
    if (tag && tag->inPool) {
        // Two returns would let two users take the same object later.
        Log::Warning("ObjectPool: '" + obj->name + "' was returned twice; ignoring the second return");
        return;
    }
    obj->SetActive(false);
    if (tag) tag->inPool = true;
    instances_.emplace_back(obj);
}

void ObjectPool::Reset() {
    std::vector<GameObject*> active;
    // Searches only below the pool's own object, so a copy moved elsewhere is not collected.
    // Waiting copies are inactive and drop out here, which avoids the double-return warning.
    for (auto* tag : gameObject()->GetComponentsInChildren<PooledObject>(false))
        if (tag->gameObject() != gameObject() && tag->gameObject()->activeInHierarchy()) active.push_back(tag->gameObject());
    for (GameObject* obj : active) ReturnObject(obj);
}

void AutoKillPooled::Start() { pooledObject = GetComponent<PooledObject>(); }

// Copies are reused, so without this reset a second use would start with the time of the first and
// end early.
void AutoKillPooled::OnEnable() { accTime = 0; }

void AutoKillPooled::Update() {
    accTime += Time::deltaTime();
    if (accTime < time) return;
    if (!pooledObject) pooledObject = GetComponent<PooledObject>();
    if (pooledObject && pooledObject->pool) pooledObject->pool->ReturnObject(gameObject());
}

} // namespace Vorlane::Core
