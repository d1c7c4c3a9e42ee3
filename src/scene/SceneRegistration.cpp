#include "scene/SceneRegistration.h"

#include <stdexcept>
#include <string>

#include "bind/LuaState.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "scene/AnimatedEntity.h"
#include "scene/AudioManager.h"
#include "scene/EnableCameraDepthInForward.h"
#include "scene/EntityCamera.h"
#include "scene/LightningAnim.h"
#include "scene/MJPlayer.h"
#include "scene/RotateSelf.h"
#include "scene/SceneData.h"
#include "scene/SceneLightmapData.h"
#include "scene/SoftNormalsToVertexColor.h"
#include "scene/TemplateLightmapsData.h"
#include "scene/TweenMaterialColor.h"
#include "scene/WaterReflection.h"

namespace gh {

void RegisterSceneComponents() {
    ComponentRegistry::Register<AudioManager>();
    ComponentRegistry::Register<LightningAnim>();
    ComponentRegistry::Register<TweenMaterialColor>();
    ComponentRegistry::Register<SceneData>();
    ComponentRegistry::Register<SceneLightmapData>();
    ComponentRegistry::Register<TemplateLightmapsData>();
    ComponentRegistry::Register<RotateSelf>();
    ComponentRegistry::Register<EnableCameraDepthInForward>();
    ComponentRegistry::Register<SoftNormalsToVertexColor>();
    ComponentRegistry::Register<WaterReflection>();
    ComponentRegistry::Register<EntityCamera>();
    ComponentRegistry::Register<MJPlayer>();
    ComponentRegistry::Register<AnimatedEntity>();
}

namespace {

// What a clip argument of a script is: a path (a text, or nil, which the manager refuses once the
// request reaches the path) or a clip (a destroyed one counts as none). Anything else fits no form.
struct ClipArg {
    std::optional<std::string> path;
    AudioClip* clip = nullptr;
    bool isClip = false;
};

ClipArg ReadClipArg(const LuaValue& v, const char* member) {
    ClipArg a;
    switch (v.GetType()) {
        case LuaValue::Type::Nil:
            return a;
        case LuaValue::Type::Text:
        case LuaValue::Type::Bytes:
            // A text ends at its first NUL, as everywhere at the script boundary.
            a.path = std::string(v.AsString().c_str());
            return a;
        case LuaValue::Type::Object: {
            Object* o = v.AsObject();
            if (!o || o->Is<AudioClip>()) {
                a.isClip = true;
                a.clip = static_cast<AudioClip*>(o);
                return a;
            }
            break;
        }
        default:
            break;
    }
    ThrowInvalidArguments(member);
}

// Hands a script's clip argument to `play` in the form it has: a clip or a path.
template <class Play>
void PlayClipArg(const LuaValue& arg, const char* member, Play&& play) {
    ClipArg a = ReadClipArg(arg, member);
    if (a.isClip)
        play(a.clip);
    else
        play(a.path);
}

void PublishAudioManager(LuaState& lua) {
    lua.Class<AudioManager>("AudioManager")
        // AudioManager.Instance (read only): the manager, built on first access
        .StaticProperty("Instance", [] { return AudioManager::Instance(); })
        // am.isOpenBgMusic, am.isOpenSoundEffect (read/write): the switches; writing sets the flag only
        .Fields()
        // am:SetBgAudioVolume(v), am:GetBgAudioVolume(), am:SetShotAudioVolume(v), am:GetShotAudioVolume()
        .Method("SetBgAudioVolume", &AudioManager::SetBgAudioVolume)
        .Method("GetBgAudioVolume", &AudioManager::GetBgAudioVolume)
        .Method("SetShotAudioVolume", &AudioManager::SetShotAudioVolume)
        .Method("GetShotAudioVolume", &AudioManager::GetShotAudioVolume)
        // am:PlaySoundEffect(path or clip): the effects voice's clip, replaced and started (effects on)
        .Method("PlaySoundEffect",
                [](AudioManager& m, const LuaValue& arg) {
                    PlayClipArg(arg, "AudioManager.PlaySoundEffect",
                                [&](const auto& clip) { m.PlaySoundEffect(clip); });
                })
        // am:StopOneShot(): stops the effects voice
        .Method("StopOneShot", &AudioManager::StopOneShot)
        // am:PlayOneShot(path or clip [, volumeScale=1]): an overlapping effect, whatever the switch
        .Method("PlayOneShot", WithDefaults(
                                   [](AudioManager& m, const LuaValue& arg, float volumeScale) {
                                       PlayClipArg(arg, "AudioManager.PlayOneShot", [&](const auto& clip) {
                                           m.PlayOneShot(clip, volumeScale);
                                       });
                                   },
                                   1.0f))
        // am:PlayBgMusic(path or clip): the looping music (music on), unless already requested
        .Method("PlayBgMusic",
                [](AudioManager& m, const LuaValue& arg) {
                    PlayClipArg(arg, "AudioManager.PlayBgMusic",
                                [&](const auto& clip) { m.PlayBgMusic(clip); });
                })
        // am:StopBgMusic(), am:PauseBgMusic(), am:ReSumeBgMusic()
        .Method("StopBgMusic", &AudioManager::StopBgMusic)
        .Method("PauseBgMusic", &AudioManager::PauseBgMusic)
        .Method("ReSumeBgMusic", &AudioManager::ReSumeBgMusic)
        // am:SoundPow(isOn): both switches; off pauses the music, on resumes it
        .Method("SoundPow", &AudioManager::SoundPow);
}

void PublishLightningAnim(LuaState& lua) {
    lua.Class<LightningAnim>("LightningAnim")
        // la.pxRatio (world units per texture repeat), la.vCount (flip-book rows), la.vAnimSpeed (rows a
        // second), la.render (the bolt's MeshRenderer), la.mLightBallFrom, la.mLightBallTo (Transforms
        // placed at the ends); all read/write
        .Fields()
        // la:SetPosition(fromTrans, toTrans): follows the two objects; la:SetPosition(x1, y1, z1, x2, y2,
        // z2): puts the ends at the two points
        .Method(
            "SetPosition",
            [](LightningAnim& la, Transform* from, Transform* to) { la.SetPosition(from, to); },
            [](LightningAnim& la, float x1, float y1, float z1, float x2, float y2, float z2) {
                la.SetPosition(x1, y1, z1, x2, y2, z2);
            });
}

void PublishTweenMaterialColor(LuaState& lua) {
    lua.Class<TweenMaterialColor>("TweenMaterialColor")
        // tmc:Init(colorProperty, r, g, b, tweenTime): flashes the skinned meshes' colour property to
        // (r, g, b, 1) and back, tweenTime seconds each way; ignored while a flash runs
        .Method("Init", &TweenMaterialColor::Init);
}

void PublishSceneData(LuaState& lua) {
    lua.Class<SceneData>("SceneData")
        // sd.wall, sd.foot (arrays of Transforms), sd.Terrain (a Terrain or nil); all read/write
        .Fields()
        // sd:GetHeight(x, z): the terrain's height at (x, 0, z), 0 without a terrain
        .Method("GetHeight", &SceneData::GetHeight)
        // sd:Wall(i, bl), sd:Foot(i, bl): shows (true) or hides the object of wall[i] / foot[i], 0-based;
        // an index outside the list is a script error
        .Method("Wall", &SceneData::Wall)
        .Method("Foot", &SceneData::Foot);
}

void PublishEntityCamera(LuaState& lua) {
    using C = EntityCamera;
    lua.Class<C>("EntityCamera")
        // rig.Camera (read/write): the rig's camera, on a child object
        .Fields()
        // rig:SetCameraData(entity, yoffset, projectionType, downAngle, rotateAngle, distance): follow the
        // entity; rig:SetCameraData(x, y, z, projectionType, downAngle, rotateAngle, distance): stand at a
        // point. Type 1 is orthographic (size = distance), any other perspective (distance behind the rig).
        .Method(
            "SetCameraData",
            [](C& c, SceneObject* entity, float yoffset, int type, float down, float rotate, float distance) {
                c.SetCameraData(entity, yoffset, type, down, rotate, distance);
            },
            [](C& c, float x, float y, float z, int type, float down, float rotate, float distance) {
                c.SetCameraData(x, y, z, type, down, rotate, distance);
            })
        // rig:SetCameraProjectionType(type): nothing for the current type
        .Method("SetCameraProjectionType", &C::SetCameraProjectionType)
        // rig:Shake(x, y, z): a decaying shake for 2 s; replaces a running one
        .Method("Shake", &C::Shake)
        // rig:ScreenPointToWorldPoint(screenPoint): the "Ground" point under the pixel, or Vector3.zero
        .Method("ScreenPointToWorldPoint", &C::ScreenPointToWorldPoint);
}

// The members MJPlayer and AnimatedEntity publish alike.
template <class T>
void PublishAnimOperations(LuaClass<T>& c) {
    // e:SetAnimSpeed(s): the speed un-pausing restores; e:HasAnim(name); e:PlayAnim(name) (nothing for
    // an unknown state); e:NowAnimIs(name); e:NowAnimTime(); e:PauseAnim(pause); e:ChangeAnimator(index)
    // (0-based; outside the list a script error); e:SetAnimTrigger(name, on); e:CrossFadeAnim(name, t)
    // (t: a fraction of the current state's length); e:SetPosition(Vector2): world (x, 0, y)
    c.Method("SetAnimSpeed", &T::SetAnimSpeed)
        .Method("HasAnim", &T::HasAnim)
        .Method("PlayAnim", &T::PlayAnim)
        .Method("NowAnimIs", &T::NowAnimIs)
        .Method("NowAnimTime", &T::NowAnimTime)
        .Method("PauseAnim", &T::PauseAnim)
        .Method("ChangeAnimator", &T::ChangeAnimator)
        .Method("SetAnimTrigger", &T::SetAnimTrigger)
        .Method("CrossFadeAnim", &T::CrossFadeAnim)
        .Method("SetPosition", &T::SetPosition);
}

void PublishMJPlayer(LuaState& lua) {
    using P = MJPlayer;
    auto c = lua.Class<P>("MJPlayer");
    // p.animatorControllers, p.EntityAnim, p.FireTrans, p.FireCenterTrans, p.HandTrans, p.BgTrans
    // (read/write; lists are arrays indexed from 0)
    c.Fields()
        // p:SetBg(index): only BgTrans[index] shown (0-based; outside the list a script error)
        .Method("SetBg", &P::SetBg);
    PublishAnimOperations(c);
}

void PublishAnimatedEntity(LuaState& lua) {
    using E = AnimatedEntity;
    auto c = lua.Class<E>("AnimatedEntity");
    // e.animatorControllers, e.EntityAnim (Animator), e.EntityAnim2 (Animation: used without an
    // animator), e.BackTrans, e.FireTrans, e.HandTrans, e.MiddleTrans, e.BottomTrans, e.ChestTrans,
    // e.TopTrans (read/write)
    c.Fields()
        // e.TriggerCb (read/write): function(otherName) told when a trigger contact of the entity starts
        .Field("TriggerCb", &E::TriggerCb);
    PublishAnimOperations(c);
}

}  // namespace

void PublishScene(LuaState& lua) {
    PublishAudioManager(lua);
    PublishLightningAnim(lua);
    PublishTweenMaterialColor(lua);
    PublishSceneData(lua);
    PublishEntityCamera(lua);
    PublishMJPlayer(lua);
    PublishAnimatedEntity(lua);
}

}  // namespace gh
