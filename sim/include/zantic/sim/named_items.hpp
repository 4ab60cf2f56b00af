#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace zantic::sim {

/// Items the robot keeps by name in the order they were added (tools, work
/// coordinates). `T` has a public text member `name`. Not thread-safe.
template <typename T>
class NamedItems {
 public:
  /// Adds `item`; false when its name is taken.
  bool Add(T item) {
    if (Find(item.name) != nullptr) {
      return false;
    }
    items_.push_back(std::move(item));
    return true;
  }
  /// Replaces the item of the same name; false when there is none.
  bool Update(T item) {
    T* existing = FindMutable(item.name);
    if (existing == nullptr) {
      return false;
    }
    *existing = std::move(item);
    return true;
  }
  /// Removes the item called `name`; false when there is none.
  bool Remove(const std::string& name) {
    const auto found = Position(name);
    if (found == items_.end()) {
      return false;
    }
    items_.erase(found);
    return true;
  }
  /// The item called `name`, or null.
  const T* Find(const std::string& name) const {
    const auto found = Position(name);
    return found == items_.end() ? nullptr : &*found;
  }
  /// The names in the robot's order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    names.reserve(items_.size());
    for (const T& item : items_) {
      names.push_back(item.name);
    }
    return names;
  }

 private:
  typename std::vector<T>::const_iterator Position(const std::string& name) const {
    return std::find_if(items_.begin(), items_.end(), [&](const T& item) { return item.name == name; });
  }
  T* FindMutable(const std::string& name) { return const_cast<T*>(Find(name)); }

  std::vector<T> items_;
};

}  // namespace zantic::sim
