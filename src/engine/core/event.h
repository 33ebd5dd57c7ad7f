#pragma once
// Typed multicast events. Subscribers may be removed by token or by owner, also from inside a callback.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Token = uint64_t;
  using Fn = std::function<void(Args...)>;

  Token Subscribe(Fn fn, const void* owner = nullptr) {
    Token t = ++next_;
    subs_.push_back({t, owner, std::move(fn), true});
    return t;
  }
  void Unsubscribe(Token t) {
    for (auto& s : subs_)
      if (s.token == t) s.live = false;
    Compact();
  }
  // Removes every subscription made with this owner.
  void UnsubscribeOwner(const void* owner) {
    for (auto& s : subs_)
      if (s.owner == owner) s.live = false;
    Compact();
  }
  void Clear() {
    for (auto& s : subs_) s.live = false;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& s : subs_) n += s.live;
    return n;
  }

  // Callbacks added during the call are not called this time; removed ones are skipped.
  void Invoke(Args... args) {
    ++depth_;
    size_t n = subs_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!subs_[i].live) continue;
      Fn fn = subs_[i].fn;  // the vector may grow while it runs
      fn(args...);
    }
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Sub {
    Token token;
    const void* owner;
    Fn fn;
    bool live;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(subs_, [](const Sub& s) { return !s.live; });
  }
  std::vector<Sub> subs_;
  Token next_ = 0;
  int depth_ = 0;
};

}  // namespace engine
