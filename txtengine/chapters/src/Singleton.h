#pragma once

#include <atomic>
#include <mutex>
#include <new>
#include <type_traits>

// Keeps the one instance in static storage: never freed, so it stays usable until the process
// ends, whatever order other statics are torn down in.
template <class T>
struct AllocWithStatic {
    static T* Create() { return new (static_cast<void*>(&s_storage)) T(); }

private:
    static typename std::aligned_storage<sizeof(T), alignof(T)>::type s_storage;
};

template <class T>
typename std::aligned_storage<sizeof(T), alignof(T)>::type AllocWithStatic<T>::s_storage;

// One process-wide instance, made on first use. The built flag is tested before and after
// taking the lock, so later callers never lock and two first callers never build twice.
template <class T, template <class> class Alloc = AllocWithStatic>
class Singleton {
public:
    static T& Instance() {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (!instance) {
            std::lock_guard<std::mutex> lock(s_lock);
            instance = s_instance.load(std::memory_order_relaxed);
            if (!instance) {
                instance = Alloc<T>::Create();
                s_instance.store(instance, std::memory_order_release);
            }
        }
        return *instance;
    }

    static bool IsBuilt() { return s_instance.load(std::memory_order_acquire) != nullptr; }

private:
    static std::atomic<T*> s_instance;
    static std::mutex s_lock;
};

template <class T, template <class> class Alloc>
std::atomic<T*> Singleton<T, Alloc>::s_instance{nullptr};
template <class T, template <class> class Alloc>
std::mutex Singleton<T, Alloc>::s_lock;
