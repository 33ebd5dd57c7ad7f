#pragma once
// The phone's side of the app: the activity object the game calls into, and the messages it sends back
// to scene objects by name. A desktop run has no platform side (outgoing calls go nowhere); a phone, or
// a desktop run with an embedded Java side, plugs one into the engine.
#include <cstdint>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Arguments of an outgoing call: text, or a 32-bit integer.
using PlatformArg = std::variant<std::string, int32_t>;

class PlatformSide {
 public:
  virtual ~PlatformSide() = default;
  // Calls the activity's method `method` with `args`, synchronously, on the main thread.
  virtual void Call(const std::string& method, const std::vector<PlatformArg>& args) = 0;
};

// A message for the scene object named `object`: its components' OnMessage(method, text).
struct PlatformMessage {
  std::string object, method, text;
};

// Messages posted from any thread, taken by the main thread at the start of a frame. Each thread's
// messages keep their order; none is lost or taken twice.
class MessageQueue {
 public:
  void Post(PlatformMessage message);
  std::vector<PlatformMessage> TakeAll();
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<PlatformMessage> pending_;
};

}  // namespace engine
