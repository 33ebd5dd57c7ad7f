// The catalogue: the shipped one has the shape the shop, the match and the adventure screens need;
// a broken one is refused whole, with one error line; one Storage serves the whole run.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/qel_global.h"
#include "ads/sdk_manager.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "progress/daily_mission_controller.h"
#include "progress/progress_components.h"
#include "progress/storage.h"
#include "store_fixture.h"
#include "support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

// Checks how Storage reads its catalogue and how a single Storage stays the registered one across
// frames, scene loads and engines. Most tests add a Storage to a scene, which reads the default
// catalogue at once, and some then call Load on files written to a temporary resource root.
// Registration comes later, with the first frame, so the tests on Storage::instance() step frames
// between their checks. The ad request recorders are covered at the end with the plain StoreTest
// fixture.
class CatalogueTest : public StoreTest {
 protected:
  Storage* MakeStorage(const char* name = "storage") {
    return engine.scene().CreateObject(name)->AddComponent<Storage>();
  }
};

// Guards the shipped data against edits that would parse but leave the game without a weapon kind,
// with a clashing id, or with an adventure that can't be opened.
TEST_F(CatalogueTest, ShippedCatalogueCoversEveryAttackTypeAndFourAdventures) {
  Storage* s = MakeStorage();
  ASSERT_EQ(ErrorLines(), 0);
  ASSERT_GE(s->weapons.size(), 10u);

  // Indexing the map creates a missing type with count 0, so an attack type without weapons fails
  // its comparison below like any other low count.
  std::map<Weapon_Attack_Type, int> perType;
  std::set<int> ids;
  std::set<std::string> templates;
  for (const WeaponRecord& w : s->weapons) {
    SCOPED_TRACE(w.itemName);
    perType[w.attackType]++;
    // insert reports false in second when the value was already there, which is how a repeated id
    // is caught.
    EXPECT_TRUE(ids.insert(w.id).second) << "id " << w.id << " twice";
    EXPECT_FALSE(w.itemName.empty());
    EXPECT_FALSE(w.sprName.empty());
    EXPECT_GT(w.priceCoin, 0);
    EXPECT_GT(w.priceUpgrade, 0);
    EXPECT_GT(w.baseAmmo, 0);
    EXPECT_GT(w.upgradeAmmo, 0);
    EXPECT_GT(w.damage, 0);
    EXPECT_GT(w.shootCooldown, 0.1f);  // a burst of 0.05 s shots must end before the next one
    EXPECT_GT(w.recoilForce, 0);
    const std::string& t = w.templatePath;
    // The prefix has 18 characters and the suffix 5, so more than 23 means there is a file name
    // between them.
    EXPECT_TRUE(t.starts_with("templates/weapons/") && t.ends_with(".json") && t.size() > 23) << t;
    EXPECT_TRUE(templates.insert(t).second) << t << " twice";
  }
  EXPECT_GE(perType[Weapon_Attack_Type::Single], 2);
  EXPECT_GE(perType[Weapon_Attack_Type::Multiple], 2);
  EXPECT_GE(perType[Weapon_Attack_Type::Burst], 2);
  EXPECT_GE(perType[Weapon_Attack_Type::Grenade], 1);
  EXPECT_GE(perType[Weapon_Attack_Type::Bounce], 1);

  // Three power-ups with three distinct types, checked below, mean that no type is repeated.
  ASSERT_EQ(s->powerUps.size(), 3u);
  std::set<PowerUpType> types;
  for (const PowerUp& p : s->powerUps) {
    types.insert(p.type);
    EXPECT_FALSE(p.itemName.empty());
    EXPECT_GT(p.price, 0);
  }
  EXPECT_EQ(types.size(), 3u);

  ASSERT_GE(s->adventures.size(), 4u);
  EXPECT_EQ(s->adventures[0].requiredStars, 0) << "the first adventure is open from the start";
  for (size_t a = 0; a < s->adventures.size(); ++a) {
    const AdventureData& adv = s->adventures[a];
    SCOPED_TRACE("adventure " + std::to_string(a));
    EXPECT_EQ(adv.connectedPrefabID.size(), 8u);
    // Which arena each id names is the arena tests' to check.
    for (int map : adv.connectedPrefabID) EXPECT_GE(map, 0);
    if (a > 0) {
      EXPECT_GT(adv.requiredStars, s->adventures[a - 1].requiredStars);
      // Reachable: the stars of all earlier adventures (three a level) are enough.
      int earlier = 0;
      // With 8 levels in each adventure and three stars a level, the second may ask for at most 24
      // stars, the third 48 and the fourth 72.
      for (size_t b = 0; b < a; ++b) earlier += 3 * static_cast<int>(s->adventures[b].connectedPrefabID.size());
      EXPECT_LE(adv.requiredStars, earlier);
    }
  }
  // Comparing addresses shows that FindWeapon returns the record in the list itself, not a copy.
  EXPECT_EQ(s->FindWeapon(s->weapons.back().id), &s->weapons.back());
  EXPECT_EQ(s->FindWeapon(-5), nullptr);
}

// Each broken catalogue is refused whole: all three lists empty, and one error line that names the
// file and the fault.
TEST_F(CatalogueTest, BrokenCatalogueLeavesItEmptyWithOneClearError) {
  // Fields left out here, such as the prices and the ammunition, are optional: the good catalogue
  // below loads with this same record.
  const std::string weapon =
      R"({"id": 1, "itemName": "Pistol", "attackType": "Single", "template": "templates/weapons/pistol.json"})";
  const std::string rest = R"("powerUps": [], "adventures": [{"requiredStars": 0, "connectedPrefabID": [0]}])";
  // The says text must appear in the error line. For a fault inside a list it holds the path with
  // its index, so the second of two equal ids is reported as weapons[1].
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  std::vector<Case> cases = {
      {"not JSON", "{\"weapons\": [", "cat.json"},
      {"a list at the top", "[]", "not an object"},
      {"no weapons", "{" + rest + "}", "weapons must be a list"},
      {"damage as text",
       R"({"weapons": [{"id": 1, "itemName": "P", "damage": "ten", "template": "t.json"}], )" + rest + "}",
       "weapons[0].damage"},
      {"unknown attack type",
       R"({"weapons": [{"id": 1, "itemName": "P", "attackType": "Laser", "template": "t.json"}], )" + rest + "}",
       "weapons[0].attackType must be one of Single"},
      {"two weapons with one id", "{\"weapons\": [" + weapon + ", " + weapon + "], " + rest + "}", "weapons[1].id 1"},
      {"negative weapon id", R"({"weapons": [{"id": -1, "itemName": "P", "template": "t.json"}], )" + rest + "}",
       "weapons[0].id"},
      {"no template", R"({"weapons": [{"id": 1, "itemName": "P"}], )" + rest + "}", "weapons[0].template is missing"},
      {"no ammunition",
       R"({"weapons": [{"id": 1, "itemName": "P", "baseAmmo": 0, "template": "t.json"}], )" + rest + "}",
       "weapons[0].baseAmmo"},
      {"bad power-up type",
       "{\"weapons\": [" + weapon + R"(], "powerUps": [{"type": "Jump", "itemName": "J"}], "adventures": []})",
       "powerUps[0].type"},
      {"adventure without levels",
       "{\"weapons\": [" + weapon +
           R"(], "powerUps": [], "adventures": [{"requiredStars": 0, "connectedPrefabID": []}]})",
       "adventures[0].connectedPrefabID"},
      {"map id as text",
       "{\"weapons\": [" + weapon + R"(], "powerUps": [], "adventures": [{"connectedPrefabID": [0, "1"]}]})",
       "adventures[0].connectedPrefabID"},
  };
  fs::path root = prefs_test::FreshDir();
  Resources::SetRoot(root.string());
  Storage* s = MakeStorage();  // nothing to read yet: the default catalogue is not in this root
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start from a good catalogue, so a refused one must also clear what was there.
    prefs_test::WriteBytes(root / "good.json", "{\"weapons\": [" + weapon + "], " + rest + "}");
    // The size check that follows proves there is something to clear, so the empty lists after the
    // refused load can't be left over from an earlier round.
    ASSERT_TRUE(s->Load("good.json"));
    ASSERT_EQ(s->weapons.size(), 1u);
    prefs_test::WriteBytes(root / "cat.json", c.text);
    // Clearing after the good load leaves only the lines of the load under test. In the first
    // round it also drops what the missing default catalogue logged.
    engine::Log::ClearLines();
    EXPECT_FALSE(s->Load("cat.json"));
    EXPECT_TRUE(s->weapons.empty() && s->powerUps.empty() && s->adventures.empty());
    ASSERT_EQ(ErrorLines(), 1);
    // Warnings may stand beside the error, so the texts are checked on the error line alone.
    for (auto& l : engine::Log::Lines())
      if (l.level == engine::LogLevel::Error) {
        EXPECT_NE(l.text.find("cat.json"), std::string::npos) << l.text;
        EXPECT_NE(l.text.find(c.says), std::string::npos) << l.text;
      }
  }
  engine::Log::ClearLines();
  // A file that isn't there is refused in the same way as a broken one, with a single error line.
  EXPECT_FALSE(s->Load("missing.json"));
  EXPECT_EQ(ErrorLines(), 1);
  // The resource root is static and outlives this test, so it is set back before the directory is
  // removed.
  Resources::SetRoot("");
  fs::remove_all(root);
}

// A field name the loader doesn't know, here "dmg", is reported with its path and skipped, and the
// weapon still loads. A wrong value in a known field refuses the whole catalogue instead.
TEST_F(CatalogueTest, UnknownFieldIsOnlyAWarning) {
  fs::path root = prefs_test::FreshDir();
  Resources::SetRoot(root.string());
  prefs_test::WriteBytes(root / "cat.json", R"({"weapons": [{"id": 2, "itemName": "P", "dmg": 5, "template": "t.json"}],
                                               "powerUps": [], "adventures": []})");
  Storage* s = MakeStorage();
  engine::Log::ClearLines();  // the default catalogue is not in this root
  EXPECT_TRUE(s->Load("cat.json"));
  EXPECT_EQ(s->weapons.size(), 1u);
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_TRUE(test_support::Logged("catalogue: weapons[0].dmg is not a catalogue field; ignored"));
  Resources::SetRoot("");
  fs::remove_all(root);
}

// The first Storage to register keeps its place until it is destroyed; then the next one can take
// it.
TEST_F(CatalogueTest, OneStorageIsRegisteredAndALaterOneRemovesItself) {
  EXPECT_EQ(Storage::instance(), nullptr);
  Storage* first = MakeStorage("first");
  EXPECT_EQ(Storage::instance(), first) << "found in the scene before it registers";
  engine.StepFrame();
  // A Ref turns false when its object is destroyed, so it can be tested after the frames below,
  // where a raw pointer would dangle.
  engine::Ref<Storage> second = MakeStorage("second");
  engine.StepFrame();
  engine.StepFrame();
  EXPECT_FALSE(second) << "a second Storage destroys its own object";
  EXPECT_EQ(engine.scene().Find("second"), nullptr);
  EXPECT_EQ(Storage::instance(), first);

  // After the registered one is gone, instance() must return null and not the old address, and the
  // place must be free for the third.
  engine.scene().Destroy(first->gameObject());
  engine.StepFrame();
  EXPECT_EQ(Storage::instance(), nullptr) << "no stale instance once it is gone";
  Storage* third = MakeStorage("third");
  engine.StepFrame();
  EXPECT_EQ(Storage::instance(), third);
}

// The Storage registered before the load must be carried over, and the one built by the new scene
// must give way to it.
TEST_F(CatalogueTest, RegisteredStorageSurvivesASceneLoadThatBringsAnotherOne) {
  // The loaded scene carries its own Storage, as the gameplay scene does when it is loaded again.
  engine::Scene::RegisterBuilder("storage-test-scene",
                                 [](engine::Scene& scene) { scene.CreateObject("newcomer")->AddComponent<Storage>(); });
  Storage* first = MakeStorage("first");
  // This frame registers the first Storage; it has to happen before the load for the object to
  // count as the one to keep.
  engine.StepFrame();
  ASSERT_TRUE(engine.scene().LoadSceneNow("storage-test-scene"));
  engine.StepFrame();
  engine.StepFrame();
  EXPECT_EQ(Storage::instance(), first);
  EXPECT_NE(engine.scene().Find("first"), nullptr);
  EXPECT_EQ(engine.scene().Find("newcomer"), nullptr);
  // Reading the weapons through the old pointer relies on the same object having survived with its
  // catalogue.
  EXPECT_FALSE(first->weapons.empty());
}

TEST_F(CatalogueTest, RegisteredStorageIsForgottenWithItsEngine) {
  {
    // The inner engine ends with this block and takes its Storage along. The fixture's own engine
    // holds none in this test, so instance() must be null afterwards.
    engine::Engine other;
    other.scene().CreateObject("s")->AddComponent<Storage>();
    other.StepFrame();
    EXPECT_NE(Storage::instance(), nullptr);
  }
  EXPECT_EQ(Storage::instance(), nullptr);
}

TEST_F(CatalogueTest, LoadersBuildStorageAndMissionsFromATemplate) {
  // The template names its components by type, so their loaders must be registered before
  // Instantiate.
  RegisterProgressComponents();
  engine::Template t(nlohmann::json::parse(R"({"name": "progress", "components": [
      {"type": "Storage", "catalogue": "catalogue.json"}, {"type": "DailyMissionController"}]})"),
                     "progress");
  engine::GameObject* root = t.Instantiate(engine.scene(), {}, {});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ErrorLines(), 0);
  ASSERT_NE(root->GetComponent<Storage>(), nullptr);
  EXPECT_GE(root->GetComponent<Storage>()->weapons.size(), 10u);
  auto* missions = root->GetComponent<DailyMissionController>();
  ASSERT_NE(missions, nullptr);
  missions->AddMissionProgress(MissionType::Run, 0.5f);
  // Progress adds up: 0.5 and then 0.25 must give 0.75 in the slot indexed by the mission type's
  // number.
  missions->AddMissionProgress(MissionType::Run, 0.25f);
  missions->AddMissionProgress(static_cast<MissionType>(42), 1);  // ignored, not written past the end
  EXPECT_FLOAT_EQ(missions->reported[static_cast<int>(MissionType::Run)], 0.75f);
}

// Both ad classes keep a list of what was asked of them, and the test reads those lists in call
// order.
TEST_F(StoreTest, AdRequestsOnADesktopAreRecordedAndNeverCallBack) {
  // The request list is static and may hold entries from earlier tests, so it is emptied first.
  QelResolve::ClearRequests();
  int called = 0;
  // The success and the failure callback raise the same counter, so a call to either would be
  // noticed.
  QelGlobal::StartAds().CallAds("nat").CallAds(
      "reward", [&] { ++called; }, [&] { ++called; });
  // A few frames pass so that a callback put off to a later frame would still be caught.
  engine.RunFrames(3);
  EXPECT_EQ(called, 0);
  ASSERT_EQ(QelResolve::Requests().size(), 2u);
  EXPECT_EQ(QelResolve::Requests()[0].key, "nat");
  EXPECT_FALSE(QelResolve::Requests()[0].hasCallBack);
  EXPECT_TRUE(QelResolve::Requests()[1].hasCallBack && QelResolve::Requests()[1].hasFailCallBack);

  SDKManager* sdk = SDKManager::GetInstance();
  sdk->ClearCalls();
  EXPECT_EQ(sdk, SDKManager::GetInstance());
  sdk->AdShowRequest_Game(3, 1002);
  sdk->ClosePatch();
  // ClosePatch takes no numbers, so its expected entry gives just the name and leaves the other
  // fields at their defaults.
  EXPECT_EQ(sdk->calls(), (std::vector<SDKManager::Call>{{"AdShowRequest_Game", 3, 1002}, {"ClosePatch"}}));
}

}  // namespace
