#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace quarvelo {

// The long-lived values registered at start-up (one per type) that every command and the application
// handle reach by type.
class StatiGestiti {
 public:
  template <typename T>
  void gestisci(std::shared_ptr<T> valore) {
    std::lock_guard lock(mutex_);
    stati_[std::type_index(typeid(T))] = std::move(valore);
  }

  // The value registered for the type; nullptr when none was.
  template <typename T>
  std::shared_ptr<T> trova() const {
    std::lock_guard lock(mutex_);
    const auto it = stati_.find(std::type_index(typeid(T)));
    return it == stati_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> stati_;
};

}  // namespace quarvelo
