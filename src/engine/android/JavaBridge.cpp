/*
 * Answers the host's Java calls from an in-process model kept in one static object. Dispatch
 * checks the class of a static call, logs and records the call, then looks for a rule under the
 * exact class and method; the Set functions write those rules, and a later one replaces an earlier
 * one for the same pair. ReadStatic uses the same class table but records nothing. Messages take a
 * separate path: SendMessage queues them under a lock, and each Pump counts them down and passes
 * the due ones to Player.
 */
#include "engine/android/JavaBridge.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "engine/android/JavaException.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"

namespace gh {

namespace {

// The kind decides which one of the other members Dispatch reads.
struct Rule {
    enum class Kind { Answer, Handler, Failure } kind = Kind::Answer;
    JavaValue value;
    JavaBridge::Handler handler;
    std::string failure;
};

struct Message {
    std::string object, method, text;
    // Frames to wait before it is handed on; counted down at each input step.
    int frames = 1;
};

// The model of the Java side. Everything but the message queue is touched on the main thread only.
struct JavaSide {
    // Starts at 1 because Dispatch takes an object id of 0 to mean a static call.
    uint64_t nextId = 1;
    std::shared_ptr<detail::JavaInstance> activity;
    std::map<std::string, std::map<std::string, JavaValue, std::less<>>, std::less<>> classes;
    std::map<std::pair<std::string, std::string>, Rule> rules;
    std::vector<JavaCall> calls;
    std::map<std::string, int, std::less<>> lookups;

    std::mutex queueLock;
    std::vector<Message> queue;

    JavaSide() {
        activity = NewInstance(JavaBridge::kActivityClass);
        DefineBuiltins();
    }
    std::shared_ptr<detail::JavaInstance> NewInstance(std::string className) {
        auto inst = std::make_shared<detail::JavaInstance>();
        inst->id = nextId++;
        inst->className = std::move(className);
        return inst;
    }
    void DefineBuiltins() {
        classes[JavaBridge::kEntryClass]["currentActivity"] = JavaValue::Object(JavaObject(activity));
        // Indexing alone adds an empty entry, which is enough to make the class known to static
        // calls.
        classes[JavaBridge::kActivityClass];
    }
};

// Built on first use; the language makes that initialization thread-safe, so a SendMessage from
// another thread may be the first caller.
JavaSide& Side() {
    static JavaSide side;
    return side;
}

}  // namespace

JavaValue JavaBridge::DefaultValue(JavaType type) {
    switch (type) {
        case JavaType::Boolean:
            return JavaValue::Boolean(false);
        case JavaType::Integer:
            return JavaValue::Integer(0);
        case JavaType::Long:
            return JavaValue::Long(0);
        case JavaType::Double:
            return JavaValue::Double(0);
        default:
            return JavaValue::Null();
    }
}

namespace {

// The log line of a call: "activity: Method(args)" or "java: Class.Method(args)".
std::string CallLine(const JavaCall& call, bool activity) {
    std::string line = activity ? "activity: " + call.method : "java: " + call.className + "." + call.method;
    line += '(';
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i) line += ", ";
        line += call.args[i].Describe();
    }
    return line + ')';
}

void CheckFits(const JavaValue& v, JavaType type, std::string_view member) {
    if (!v.FitsType(type))
        throw JavaException("java.lang.ClassCastException: " + v.Describe() + " is not a " +
                            JavaTypeName(type) + " (" + std::string(member) + ")");
}

// Adds an empty rule when the pair has none, so only the setters use it; Dispatch searches with
// find and leaves the table as it is.
Rule& RuleFor(const std::string& className, const std::string& method) {
    return Side().rules[{className, method}];
}

}  // namespace

JavaObject JavaBridge::Activity() {
    return JavaObject(Side().activity);
}

JavaObject JavaBridge::NewObject(std::string className) {
    JavaSide& s = Side();
    // Makes the class known, and has to run before className is moved from on the next line.
    s.classes[className];
    return JavaObject(s.NewInstance(std::move(className)));
}

void JavaBridge::DefineStaticField(const std::string& className, const std::string& field, JavaValue value) {
    Side().classes[className][field] = std::move(value);
}

const std::vector<JavaCall>& JavaBridge::Calls() {
    return Side().calls;
}
void JavaBridge::ClearCalls() {
    Side().calls.clear();
}

int JavaBridge::ClassLookups(std::string_view className) {
    const auto& lookups = Side().lookups;
    auto it = lookups.find(className);
    return it == lookups.end() ? 0 : it->second;
}

void JavaBridge::SetAnswer(const std::string& method, JavaValue value, const std::string& className) {
    Rule& r = RuleFor(className, method);
    // Clears what an earlier rule left behind, such as a handler and the objects it captured.
    r = Rule{};
    r.kind = Rule::Kind::Answer;
    r.value = std::move(value);
}

void JavaBridge::SetHandler(const std::string& method, Handler handler, const std::string& className) {
    Rule& r = RuleFor(className, method);
    r = Rule{};
    r.kind = Rule::Kind::Handler;
    r.handler = std::move(handler);
}

void JavaBridge::SetFailure(const std::string& method, std::string javaException,
                            const std::string& className) {
    Rule& r = RuleFor(className, method);
    r = Rule{};
    r.kind = Rule::Kind::Failure;
    r.failure = std::move(javaException);
}

void JavaBridge::SendMessage(std::string objectName, std::string method, std::string text, int frames) {
    JavaSide& s = Side();
    std::lock_guard<std::mutex> lock(s.queueLock);
    // A count of 0 or less is raised to 1, so such a message leaves with the next Pump.
    s.queue.push_back({std::move(objectName), std::move(method), std::move(text), std::max(frames, 1)});
}

void JavaBridge::Pump() {
    JavaSide& s = Side();
    // Due messages are gathered under the lock but delivered after it is released, so senders on
    // other threads do not wait for the delivery.
    std::vector<Message> due;
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        // In the order they were sent; the others wait one frame less.
        std::vector<Message> waiting;
        for (Message& m : s.queue) {
            // A message sent with frames 3 drops to 2, then 1, and is handed on by the third Pump,
            // when it reaches 0.
            if (--m.frames <= 0)
                due.push_back(std::move(m));
            else
                waiting.push_back(std::move(m));
        }
        s.queue.swap(waiting);
    }
    for (Message& m : due) Player::QueueMessage(std::move(m.object), std::move(m.method), std::move(m.text));
}

size_t JavaBridge::PendingMessages() {
    JavaSide& s = Side();
    std::lock_guard<std::mutex> lock(s.queueLock);
    return s.queue.size();
}

void JavaBridge::Reset() {
    JavaSide& s = Side();
    s.calls.clear();
    s.rules.clear();
    s.classes.clear();
    // Puts currentActivity back after the clear, with the same activity object as before. nextId
    // keeps counting, so objects made later never share an id with ones still held from before the
    // reset.
    s.DefineBuiltins();
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.queue.clear();
    }
}

void JavaBridge::CountLookup(const std::string& className) {
    ++Side().lookups[className];
}

JavaValue JavaBridge::Dispatch(JavaCall call) {
    JavaSide& s = Side();
    const bool isStatic = call.objectId == 0;
    // Only static calls need a known class; an object made before a Reset can still be called
    // although its class entry is gone.
    if (isStatic && !s.classes.count(call.className))
        throw JavaException("java.lang.ClassNotFoundException: " + call.className);
    const std::string member = call.className + "." + call.method;
    const JavaType type = call.returnType;
    // Recorded before it is answered: a call that throws was still made.
    const bool activity = !isStatic && call.className == kActivityClass;
    Log::Info(CallLine(call, activity));
    s.calls.push_back(call);

    // Stands as the answer when no rule matches the class and method.
    JavaValue answer = DefaultValue(type);
    auto rule = s.rules.find({call.className, call.method});
    if (rule != s.rules.end()) {
        switch (rule->second.kind) {
            case Rule::Kind::Answer:
                answer = rule->second.value;
                break;
            case Rule::Kind::Handler: {
                // A copy: the handler may make calls or change the rules.
                Handler h = rule->second.handler;
                // Calling an empty std::function would throw std::bad_function_call, so an empty
                // handler gives the default value instead.
                answer = h ? h(call) : DefaultValue(type);
                break;
            }
            case Rule::Kind::Failure:
                throw JavaException(rule->second.failure);
        }
    }
    // Leaves before the type check, so whatever a rule supplied for a void call is dropped and
    // cannot cause a ClassCastException.
    if (type == JavaType::Void) return {};
    CheckFits(answer, type, member);
    return answer;
}

JavaValue JavaBridge::ReadStatic(const std::string& className, JavaType type, std::string_view field) {
    JavaSide& s = Side();
    auto cls = s.classes.find(className);
    if (cls == s.classes.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = cls->second.find(field);
    if (it == cls->second.end())
        throw JavaException("java.lang.NoSuchFieldError: " + className + "." + std::string(field));
    CheckFits(it->second, type, className + "." + std::string(field));
    return it->second;
}

}  // namespace gh
