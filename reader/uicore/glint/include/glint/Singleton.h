#pragma once
// One process-wide instance of a class, reached through Instance(). The owner makes and
// destroys it; the class announces itself from its constructor and withdraws in its destructor.
namespace Glint {

template <class T>
class Singleton {
 public:
  static T* Instance() { return s_instance; }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  static void SetInstance(T* instance) { s_instance = instance; }
  // Withdraws only when `instance` is the announced one.
  static void ClearInstance(T* instance) {
    if (s_instance == instance) s_instance = nullptr;
  }

 private:
  inline static T* s_instance = nullptr;
};

}  // namespace Glint
