#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bind/LuaRef.h"
#include "bind/LuaValue.h"
#include "engine/object/Object.h"
#include "engine/scene/SceneObject.h"

namespace gh {

// Host-side helpers of static members only; not published to the scripts. Scripted failures are
// thrown as standard exceptions:
//   std::invalid_argument a text that does not read as the number asked for; a missing file
//                         (md5fileByHashAlgorithm)
//   std::overflow_error   a number outside the range of the result type, or NaN
//   std::runtime_error    a file that cannot be read
class LuaUtil {
public:
    LuaUtil() = default;

    // ---- calls into scripts (LuaUtilCall.cpp) --------------------------------------------------------

    // Calls the function stored under `name` in the script table (an ordinary index, so a function
    // found through the table's metatable counts) with exactly `args`; the table itself is not passed.
    // A missing or released table, or a field that holds no function: nothing happens. A script error
    // surfaces as a LuaException carrying the script's message and traceback.
    static void CallLuaFunction(LuaTable* table, std::string_view name, const std::vector<LuaValue>& args);
    // Calls the global function module.func through the Lua host and returns its results.
    static std::vector<LuaValue> CallMethod(std::string_view module, std::string_view func,
                                            const std::vector<LuaValue>& args);
    // A full collection of the Lua host's state (the host has no other collector).
    static void ClearMemory();

    // Never read; kept for scripts' tooling that fills it.
    static inline std::vector<std::string> luaPaths;

    // ---- conversions (LuaUtilHelpers.cpp) ----------------------------------------------------------

    // A value of one of the kinds the general conversions accept: none (converts to 0), a boolean
    // (1 or 0), an integer, a number or a text holding a number.
    using Convertible = std::variant<std::monostate, bool, int64_t, double, std::string>;

    // To a 32-bit integer: numbers round to the nearest integer, halves to even; texts must hold an
    // integer (blanks around it allowed).
    static int32_t Int(const Convertible& value);
    // To a 32-bit float rounded to 2 decimals, halves to even (2.125 gives 2.12, 2.375 gives 2.38).
    static float Float(const Convertible& value);
    // To a 64-bit integer, as Int.
    static int64_t Long(const Convertible& value);

    // The engine's random integer in [min, max) (min when max <= min).
    static int32_t Random(int32_t min, int32_t max);
    // The engine's random float in [min, max].
    static float Random(float min, float max);

    // The text after the last "_" ("room_12_345" gives "345"); the whole text when there is none.
    static std::string Uid(std::string_view uid);
    // Milliseconds since 1970-01-01 00:00 UTC.
    static int64_t GetTime();

    // ---- objects -----------------------------------------------------------------------------------

    // The descendant at `path` (names joined by "/", inactive objects included), or null.
    static SceneObject* Child(SceneObject* go, std::string_view path);
    static SceneObject* Child(Transform* t, std::string_view path);
    // The object at `path` below the object's parent, or null (also for an object at the scene root).
    static SceneObject* Peer(SceneObject* go, std::string_view path);
    static SceneObject* Peer(Transform* t, std::string_view path);
    // Destroys every child object, the last first (at the end of the frame). Null: nothing.
    static void ClearChild(Transform* t);

    // Destroys the T components already on the object (at the end of the frame) and adds a new one.
    // Null for a null object.
    template <class T>
    static T* Add(SceneObject* go) {
        if (!Object::IsLive(go)) return nullptr;
        for (T* old : go->GetComponents<T>()) Object::Destroy(old);
        return go->AddComponent<T>();
    }
    template <class T>
    static T* Add(Transform* t) {
        return Object::IsLive(t) ? Add<T>(t->gameObject()) : nullptr;
    }

    // The T component of the descendant at `path`; null when there is no such descendant or component.
    template <class T>
    static T* Get(SceneObject* go, std::string_view path) {
        return Object::IsLive(go) ? Get<T>(go->transform(), path) : nullptr;
    }
    template <class T>
    static T* Get(const Component* c, std::string_view path) {
        if (!Object::IsLive(c)) return nullptr;
        Transform* found = c->transform() ? c->transform()->Find(path) : nullptr;
        return found ? found->gameObject()->GetComponent<T>() : nullptr;
    }

    // ---- digests and files -------------------------------------------------------------------------

    // MD5 of the text's bytes, 32 lower-case hex digits.
    static std::string md5(std::string_view source);
    // MD5 of the file's bytes, 32 lower-case hex digits. Any failure throws std::runtime_error
    // "md5file() fail, error:" + the reason.
    static std::string md5file(const std::string& file);
    // MD5 of the file's bytes, 32 upper-case hex digits. A missing file throws std::invalid_argument
    // "<path>, 不存在"; a file that cannot be read std::runtime_error.
    static std::string md5fileByHashAlgorithm(const std::string& path);
    // The whole file as text; std::runtime_error when it cannot be read.
    static std::string GetFileText(const std::string& path);

    // ---- environment -------------------------------------------------------------------------------

    static bool NetAvailable();
    static bool IsWifi();
    // The app's packaged content folder as the platform names it.
    static std::string AppContentPath();
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // 0 outside the editor; in the editor -1 when the streaming-assets folder is missing, empty or
    // lacks "files.txt".
    static int32_t CheckRuntimeFile();
    static bool CheckEnvironment() { return true; }
};

}  // namespace gh
