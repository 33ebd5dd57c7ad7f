/*
 * Hands messages from posting threads to the thread that takes them, with one mutex guarding the
 * list.
 */
#include "engine/app/platform_side.h"

namespace engine {

void MessageQueue::Post(PlatformMessage message) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(message));
}

std::vector<PlatformMessage> MessageQueue::TakeAll() {
  std::vector<PlatformMessage> out;
  std::lock_guard lock(mutex_);
  // The swap empties pending_ without copying messages under the lock.
  out.swap(pending_);
  return out;
}

size_t MessageQueue::size() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace engine
