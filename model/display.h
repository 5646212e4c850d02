// What each pass shows: which objects are switched on and which lights shine
// on them. Everything is set afresh on every pass, never only on change.
#pragma once

namespace display {

// Switches all five lights off; the target block switches on what it needs.
void LightsOff();

// Switches every planet, moon, the ring and the clouds on, or all of them off.
void ShowAllObjects(bool show);

// The settings the target block depends on.
struct Scene {
    bool atmospheres;  // the cloud layers are wanted
    bool lighting;     // light and shadow are on
};

// The target block, in two halves with the facts panel between them:
// switches the target's own objects on (its cloud layer with its light
// included), then lights the target or removes its light. Targets outside
// 0..19 have no block.
bool HasTargetBlock(int target);
void SwitchTargetOn(int target, Scene scene);
void LightTarget(int target, Scene scene);

}  // namespace display
