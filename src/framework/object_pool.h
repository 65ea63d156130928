#pragma once
#include <string>
#include <vector>

#include "host/core/object.h"

namespace Vorlane::Core {

class ObjectPool;

// Tags a pooled copy with the pool that made it.
class PooledObject : public host::Component {
public:
    ObjectPool* pool = nullptr;
    bool inPool = false; // waiting in the pool's stack (guards a second return)
};

// Keeps inactive copies of a template for reuse: board pieces, effects, score texts, sound players.
class ObjectPool : public host::Component {
public:
    std::string templatePath; // a registered template ("Game/Block3")
    int initialSize = 0;

    void Start() override;
    host::GameObject* GetObject();
    void ReturnObject(host::GameObject* obj);
    void Reset();
    host::GameObject* CreateInstance();

    size_t available() const { return instances_.size(); }
    size_t created() const { return created_; }

private:
    bool warmed_ = false;
    std::vector<host::Ref<host::GameObject>> instances_;
    size_t created_ = 0;
};

// Returns its object to its pool `time` seconds after each activation.
class AutoKillPooled : public host::Component {
public:
    float time = 2.0f;
    float accTime = 0;
    PooledObject* pooledObject = nullptr;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};

} // namespace Vorlane::Core
