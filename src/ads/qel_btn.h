#pragma once
// A button of the ad SDK: opens the age tips or the privacy panel, requests an ad, opens the more-games
// page, or brings an ad along with itself (ACCOMPANYING, when it becomes active). It is a widget on
// the overlay canvas, or a collider in the 3D scene hit by a ray from the main camera. A button made
// for one channel is, on any other, only shown or hidden (by isActive) and does nothing.
#include <string>

#include "ads/qel_global.h"
#include "engine/scene/component.h"

enum class BtnType { AGE = 0, PRIVACY = 1, AD_CLICK_EVENT = 2, ACCOMPANYING = 3, MORE_GAME = 4 };
enum class UseType { WIDGET = 0, COLLISION = 1 };

class QelBtn : public engine::Component {
 public:
  Channel channel = Channel::NONE;  // NONE: every channel
  bool isActive = true;
  BtnType btnType = BtnType::AGE;
  UseType useType = UseType::WIDGET;
  std::string key;       // the ad to request
  std::string callBack;  // a second ad, requested once the first one's callback runs

  // Whether the button works on the active channel.
  bool ForThisChannel() const;
  // What a press does, by btnType.
  void Action();

  void OnStart() override;
  void OnEnabled() override;
  void OnFrame() override;

 private:
  void Request(const std::string& adKey);
  bool started_ = false;
};
