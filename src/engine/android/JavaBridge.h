#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/JavaObject.h"
#include "engine/android/JavaValue.h"

namespace gh {

// One call that host code made through the bridge.
struct JavaCall {
    std::string className;  // the class of the object (or the class itself for a static call)
    uint64_t objectId = 0;  // 0 for a static call
    std::string method;
    JavaType returnType = JavaType::Void;
    std::vector<JavaValue> args;
};

// The engine's Java bridge on Android, as a headless stand-in. There is no Java runtime here: the
// bridge keeps a small model of the Java side that host code talks to through JavaClass and JavaObject,
// records every call, and answers from what tests (or the app's settings) have set.
//
// The model:
// - The engine's own entry class `kEntryClass` has the static field "currentActivity" holding the one
//   activity object (class `kActivityClass`), which lives for the whole process.
// - Every method of every object exists: a call is recorded and written to the log (one info line,
//   "activity: Method(arguments)" for the activity, "java: Class.Method(arguments)" for other objects
//   and classes, each argument as JavaValue::Describe gives it), then answered by the rule set for its
//   class and method (a value, a handler or a Java exception), and without a rule with the Java default
//   of its return type (false, 0, null). The player sets the activity's rules from the app package's
//   rule file (SimulatedActivity).
// - An answer that does not fit the return type the method is called as throws JavaException
//   (java.lang.ClassCastException), as does a class unknown to the model (ClassNotFoundException) or a
//   missing static field (NoSuchFieldError).
// - The Java side answers with named text callbacks: SendMessage(object, method, text, frames) hands
//   the text to `method` of the active scene object of that name at the input step of the frame that
//   comes `frames` frames later (1: the next one), through Player::QueueMessage. It may be called from
//   any thread; everything else runs on the main thread.
class JavaBridge {
public:
    static constexpr const char* kEntryClass = "com.gamehost.engine.HostPlayer";
    static constexpr const char* kActivityClass = "com.gamehost.engine.HostActivity";
    using Handler = std::function<JavaValue(const JavaCall&)>;

    // The activity object (the entry class's "currentActivity").
    static JavaObject Activity();
    // A new object of `className` on the Java side (tests build objects to pass or hand out).
    static JavaObject NewObject(std::string className);
    // Makes a class known to the Java side, with a static field value.
    static void DefineStaticField(const std::string& className, const std::string& field, JavaValue value);

    // ---- what host code did
    static const std::vector<JavaCall>& Calls();
    static void ClearCalls();
    // How often a class handle of that name was made since the process started (never reset).
    static int ClassLookups(std::string_view className);

    // ---- how the Java side answers (rules for a class's method; the activity's when no class is given)
    static void SetAnswer(const std::string& method, JavaValue value,
                          const std::string& className = kActivityClass);
    static void SetHandler(const std::string& method, Handler handler,
                           const std::string& className = kActivityClass);
    // The method throws: `javaException` is the exception's text, such as "java.lang.NoSuchMethodError: X".
    static void SetFailure(const std::string& method, std::string javaException,
                           const std::string& className = kActivityClass);

    // The Java default of a return type: false, 0 or null.
    static JavaValue DefaultValue(JavaType type);

    // ---- callbacks from the Java side
    static void SendMessage(std::string objectName, std::string method, std::string text, int frames = 1);
    // Hands the sent messages that are due to the player now (the input step does this: a row of the
    // engine's service list).
    static void Pump();
    // Sent messages not handed on yet.
    static size_t PendingMessages();

    // Forgets recorded calls, rules, defined fields and undelivered messages. The activity object and
    // the lookup counts stay: they belong to the process.
    static void Reset();

    // ---- used by JavaClass and JavaObject
    static void CountLookup(const std::string& className);
    static JavaValue Dispatch(JavaCall call);
    static JavaValue ReadStatic(const std::string& className, JavaType type, std::string_view field);
};

}  // namespace gh
