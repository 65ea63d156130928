#pragma once
#include "host/core/object.h"

namespace host {

// The one live instance of a component class T, kept in one place instead of a static pointer set
// by hand in each class. T derives from SingleInstance<T> (beside Component), claims the instance
// from its Awake and releases it from its OnDestroy; it shows the pointer as its own `instance`
// (`using SingleInstance<T>::instance;` in its public part) or through an accessor of its own.
//
// Two kinds of claim: a service that lives across scenes keeps the first instance and a second
// copy removes its object; a scene object hands over to the newest one, since the next scene's
// object wakes before the last one's is gone.
template <class T> class SingleInstance {
protected:
    static inline T* instance = nullptr;

    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // A copy deleted without OnDestroy (a test's object, a failed build) must not stay behind.
    ~SingleInstance() {
        if (holder_ == this) Clear();
    }

    // From Awake: this becomes the instance, unless another one lives already; then this copy's
    // object goes at the end of the frame and the result is false, so that Awake stops there.
    bool ClaimFirstInstance() {
        T* self = static_cast<T*>(this);
        if (instance && instance != self) {
            GameObject::Destroy(self->gameObject());
            return false;
        }
        Claim(self);
        return true;
    }
    // From Awake: this becomes the instance, in place of any earlier one.
    void ClaimNewestInstance() { Claim(static_cast<T*>(this)); }
    // From OnDestroy: clears the instance if it is this one (a newer one stays).
    void ReleaseInstance() {
        if (holder_ == this) Clear();
    }

private:
    void Claim(T* self) {
        instance = self;
        holder_ = this;
    }
    static void Clear() {
        instance = nullptr;
        holder_ = nullptr;
    }
    // The same object as `instance`, seen as this base: comparable even while T is torn down.
    static inline const SingleInstance* holder_ = nullptr;
};

} // namespace host
