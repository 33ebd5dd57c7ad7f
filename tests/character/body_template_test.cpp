// The stickman template and the body loaders: the real file copies without a complaint and wires
// every piece; bad values are reported by name and leave the defaults.
#include <string>

#include "body_world.h"
#include "character/character_balance.h"
#include "character/character_part.h"
#include "character/character_renderer.h"
#include "character/character_stay_in_dimension.h"
#include "character/part_check_collision.h"
#include "character/part_check_support.h"
#include "character/part_renderer.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "combat/character_punch.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_components.h"

namespace {

using body_test::BodyWorld;

TEST(BodyTemplate, TheStickmanCopiesCleanlyWithEveryPieceWired) {
  // Cleared before BodyWorld is built, so that the errors found below come from this copy of the
  // stickman and not from an earlier test.
  engine::Log::ClearLines();
  BodyWorld w;
  ASSERT_TRUE(w.info);
  // Only lines at Error level fail the test; a warning or a note may appear.
  for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  // A body added to or removed from the template must change this count too. Each one needs its
  // own collider and CharacterPart, which the loop checks by name.
  EXPECT_EQ(w.info->rigidbodies.size(), 15u);
  for (auto& rb : w.info->rigidbodies) {
    EXPECT_TRUE(rb->gameObject()->GetComponent<engine::Collider>()) << rb->gameObject()->name;
    EXPECT_TRUE(rb->gameObject()->GetComponent<CharacterPart>()) << rb->gameObject()->name;
  }
  // Two conditions together: exactly one part is marked as head, and headTransform points to a
  // marked part. Either one alone would let the hub follow the wrong object.
  int heads = 0;
  for (auto* part : w.root->GetComponentsInChildren<CharacterPart>()) heads += part->isHead ? 1 : 0;
  EXPECT_EQ(heads, 1);
  EXPECT_TRUE(w.info->headTransform && w.info->headTransform->GetComponent<CharacterPart>()->isHead);
  EXPECT_TRUE(w.info->mainRig && w.info->holderRig && w.info->tweener && w.info->aimHelper);
  EXPECT_TRUE(w.info->crown && !w.info->crown->activeSelf()) << "the crown waits for the player";
  EXPECT_TRUE(w.info->jump && w.info->gethit && w.info->pickup && w.info->swing && w.info->die);
  EXPECT_TRUE(w.standing->rigToLift && w.standing->leftKneeForce && w.standing->rightKneeForce);
  EXPECT_FALSE(w.standing->standForceCurve.empty());
  EXPECT_TRUE(w.step->leftKnee && w.step->rightKnee && w.step->hip && w.step->info);
  EXPECT_TRUE(w.movement->standing && w.movement->rigsToMove && w.movement->rigsToDown.size() == 2);
  auto* fighting = w.root->GetComponent<CharacterFighting>();
  ASSERT_TRUE(fighting);
  EXPECT_TRUE(fighting->rightHand && fighting->torso && fighting->holdPosition && fighting->info);
  EXPECT_FALSE(fighting->punchCurve.empty());

  // The remaining checks concern what components find or draw once frames run, such as the two
  // foot checkers and the points of the limb lines.
  w.Run(2);
  EXPECT_EQ(w.info->groundCheckers.size(), 2u);
  // Every body part tells the standing what it lies on.
  for (auto& rb : w.info->rigidbodies) {
    auto* support = rb->gameObject()->GetComponent<PartCheckSupport>();
    ASSERT_TRUE(support) << rb->gameObject()->name;
    EXPECT_EQ(support->standing.get(), w.standing) << rb->gameObject()->name;
  }
  auto* renderer = w.root->GetComponent<CharacterRenderer>();
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->lines.size(), 5u);
  for (auto* limb : w.root->GetComponentsInChildren<PartRenderer>()) {
    // Asserts rather than expects, because the lines below go through this pointer and would crash
    // on a null one.
    ASSERT_TRUE(limb->line) << limb->gameObject()->name;
    // A limb line has one point for each transform it follows, so a joint that was dropped or
    // doubled shows up as a different count.
    ASSERT_EQ(limb->line->positionCount(), static_cast<int>(limb->transforms.size()));
    for (int i = 0; i < limb->line->positionCount(); ++i) {
      // The body moves in the y-z plane, so x must be exactly 0, without a tolerance. The floor
      // check on y then catches a limb drawn below ground.
      EXPECT_EQ(limb->line->GetPosition(i).x, 0) << "lines lie in the arena plane";
      EXPECT_GE(limb->line->GetPosition(i).y, 0) << limb->gameObject()->name;
    }
  }
}

// One template gathers wrong types, values out of range, unknown names and paths that lead
// nowhere. All are read in a single copy, so a bad field must not stop the loader from reaching
// the fields and components after it.
TEST(BodyTemplate, BadValuesAreReportedAndKeepTheirDefaults) {
  engine::Engine eng;
  engine::Log::SetPrintLevel(engine::LogLevel::Error);
  // BodyWorld is not used here, so the component types have to be registered by hand before
  // Instantiate meets their names.
  engine::RegisterRenderComponents();
  RegisterBodyComponents();
  RegisterFightingComponents();
  // Emptied after the setup, so the messages searched for below can only come from copying the bad
  // template.
  engine::Log::ClearLines();
  // Several numbers are the default with its sign turned, such as damage -15 against 15 and
  // switchTime -0.3 against 0.3. A loader that reported the value but stored it anyway would fail
  // the checks on defaults below.
  nlohmann::json data = nlohmann::json::parse(R"({
    "name": "bad",
    "components": [
      {"type": "CharacterInformation", "mainRig": 5, "sounds": {"jump": "no-such-sound"}},
      {"type": "CharacterStanding", "standForceCurve": "steep", "gravityForceMultiplayer": "much"},
      {"type": "CharacterMovement", "rigsToDown": "hip", "jumpTime": -1, "rigsToMove": "nowhere",
       "noRunAfterPunch": -0.25},
      {"type": "CharacterStayInDimension", "mode": "sideways"},
      {"type": "CharacterStep", "runKnee": 40, "switchTime": -0.3},
      {"type": "PartRenderer", "transforms": ["nowhere", 3], "line": {"width": -1}},
      {"type": "CharacterFighting", "punchWait": -0.5, "kneeMultiplier": "strong", "handMultiplier": -1},
      {"type": "CharacterPunch", "damage": -15}
    ]
  })");
  // Bad values must not cost the whole object: the copy still has to return a root that carries
  // its components.
  engine::GameObject* root = engine::Template(data).Instantiate(eng.scene(), {}, engine::Quat::Identity());
  ASSERT_TRUE(root);
  // Each entry is a fragment looked for anywhere in the log, so the order of the messages does not
  // matter. The transforms list accounts for two of them, "nowhere" for an object not found and 3
  // for an entry that is not a path, which shows that reading goes on after the first bad entry.
  const char* expected[] = {"mainRig must be a path",
                            "no stock sound",
                            "standForceCurve is not a list",
                            "gravityForceMultiplayer is not a number",
                            "rigsToDown must be a list",
                            "jumpTime must be 0 or more",
                            "rigsToMove: no Rigidbody",
                            "mode must be one of",
                            "runKnee needs",
                            "switchTime must be 0 or more",
                            "no object at \"nowhere\"",
                            "not a path",
                            "width must be 0 or more",
                            "punchWait must be 0 or more",
                            "kneeMultiplier is not a number",
                            "handMultiplier must be 0 to 1000",
                            "damage must be 0 to 1e+06",
                            "noRunAfterPunch must be 0 or more"};
  for (const char* e : expected) EXPECT_TRUE(engine::Log::Contains(e)) << e;
  auto* standing = root->GetComponent<CharacterStanding>();
  EXPECT_EQ(standing->gravityForceMultiplayer, 1);
  // A curve that cannot be read stays empty instead of being filled with a guessed shape.
  EXPECT_TRUE(standing->standForceCurve.empty());
  EXPECT_EQ(root->GetComponent<CharacterMovement>()->jumpTime, 0.5f);
  EXPECT_EQ(root->GetComponent<CharacterMovement>()->noRunAfterPunch, 0.25f);
  EXPECT_EQ(root->GetComponent<CharacterStayInDimension>()->type, CharacterStayInDimension::Type::position);
  EXPECT_EQ(root->GetComponent<CharacterStep>()->switchTime, 0.3f);
  // An unknown sound name leaves the clip null, the state in which PlayJump stays silent.
  EXPECT_FALSE(root->GetComponent<CharacterInformation>()->jump);
  auto* fighting = root->GetComponent<CharacterFighting>();
  EXPECT_EQ(fighting->punchWait, 0.5f);
  EXPECT_EQ(fighting->kneeMultiplier, 3);
  EXPECT_EQ(fighting->handMultiplier, 1.5f);
  EXPECT_EQ(root->GetComponent<CharacterPunch>()->damage, 15);
  // A stickman this broken still runs its frames without a crash.
  eng.RunFrames(5);
}

}  // namespace
