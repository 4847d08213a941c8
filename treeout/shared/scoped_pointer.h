// Points a writer's pointer at an object of one call, or of one part of a
// call, for as long as a scope lasts.
#ifndef TREEOUT_TREEOUT_SHARED_SCOPED_POINTER_H_
#define TREEOUT_TREEOUT_SHARED_SCOPED_POINTER_H_

namespace TreeOut_800 {

// Points `slot` at `object` while the scope lasts and gives it back what it
// held before when the scope ends, an exception included, so that scopes
// nest. `object` is borrowed and must outlive the scope.
template <typename T>
class ScopedPointer {
 public:
  ScopedPointer(T*& slot, T& object) : slot_(slot), previous_(slot) {
    slot_ = &object;
  }
  ~ScopedPointer() { slot_ = previous_; }

  ScopedPointer(const ScopedPointer&) = delete;
  ScopedPointer& operator=(const ScopedPointer&) = delete;

 private:
  T*& slot_;
  T* const previous_;
};

}  // namespace TreeOut_800

#endif  // TREEOUT_TREEOUT_SHARED_SCOPED_POINTER_H_
