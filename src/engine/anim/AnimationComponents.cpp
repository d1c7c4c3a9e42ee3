/*
 * Connects the animation types to component creation, asset loading and the frame. Both asset
 * routes end in the type's FromJson but report failure differently: the resource loader logs it,
 * while the archive reader hands the reason back to its caller.
 */
#include "engine/anim/AnimationComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {

namespace {

// One asset type read from JSON: its built-in extension, its archive type name and its reader.
template <class T>
void RegisterJsonAsset(const char* extension, const char* typeName, const char* what) {
    // The lambda keeps the pointer `what`, not a copy of the text, so callers must pass a string
    // that outlives the loader, such as a literal.
    Resources::RegisterLoader(
        T::StaticType(), {extension}, [what](const std::string& bytes, const std::string& name) -> Object* {
            std::string why;
            T* made = T::FromJson(bytes, name, &why);
            if (!made) Log::Error(std::string("Resources: cannot load ") + what + " " + name + ": " + why);
            return made;
        });
    AssetArchive::RegisterAssetType(
        typeName, T::StaticType(),
        [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
            const std::string* bytes = a.EntryBytes(asset.entry);
            if (!bytes) {
                if (error) *error = "the entry " + asset.entry + " is missing";
                return nullptr;
            }
            return T::FromJson(*bytes, asset.name, error);
        });
}

}  // namespace

void RegisterAnimationComponents() {
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<Animation>();
    // The static's initializer runs on the first call only. A second hook would step every
    // animator and animation twice a frame, doubling their speed.
    static const bool once = [] {
        RegisterJsonAsset<AnimatorController>(".controller", "AnimatorController", "animator controller");
        RegisterJsonAsset<AnimationClip>(".anim", "AnimationClip", "animation clip");
        // Animation runs after the tweens, before LateUpdate.
        Player::AddPhaseHook(Player::Phase::Tween, [] {
            // Animators step first, so an Animation's new times are not there yet while they
            // advance.
            Animator::StepAll();
            Animation::StepAll();
        });
        return true;
    }();
    (void)once;
}

}  // namespace gh
