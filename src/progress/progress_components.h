#pragma once
// Template loaders of the store's components:
//   Storage                 {"catalogue": resource path (default "catalogue.json")}
//   DailyMissionController  {}
void RegisterProgressComponents();
