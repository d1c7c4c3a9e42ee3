#pragma once

namespace gh::test {

// Idle loops for 2 s; Attack lasts 1 s; "attack" leads from Idle to Attack at once.
constexpr const char* kHeroController = R"({"format": "gamehost.controller/1", "layers": [
  {"defaultState": "Idle",
   "states": [{"name": "Idle", "length": 2, "loop": true}, {"name": "Attack", "length": 1}],
   "transitions": [{"from": "Idle", "to": "Attack", "trigger": "attack"}]}]})";
// One state, Sit.
constexpr const char* kSeatedController = R"({"format": "gamehost.controller/1", "layers": [
  {"states": [{"name": "Sit", "length": 4, "loop": true}]}]})";

}  // namespace gh::test
