#pragma once
// Template loaders of the ad subsystem's components:
//   CheckPanelAD  {"id": int (0)}
//   GOAD          {"appId", "bannerId", "interstitialId", "rewardedId": text, "timeShowAd": seconds (60)}
//   GOFB, GOFA, CloseBanner, ShowAD2001  {}
void RegisterAdsComponents();
