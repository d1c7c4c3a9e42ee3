#include "engine/android/JavaBridge.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/android/JavaException.h"
#include "engine/device/Application.h"
#include "engine/loop/Player.h"

namespace gh {

namespace {

struct Rule {
    enum class Kind { Answer, Handler, Failure } kind = Kind::Answer;
    JavaValue value;
    JavaBridge::Handler handler;
    std::string failure;
};

struct Message {
    std::string object, method, text;
};

// The model of the Java side. Everything but the message queue is touched on the main thread only.
struct JavaSide {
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
        classes[JavaBridge::kActivityClass];
    }
};

JavaSide& Side() {
    static JavaSide side;
    return side;
}

JavaValue DefaultOf(JavaType type) {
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

// app.json "settings" → "androidActivity" → method: what the player's activity answers.
std::optional<JavaValue> SettingAnswer(const std::string& method, JavaType type) {
    const nlohmann::json& settings = Application::settings();
    auto table = settings.find("androidActivity");
    if (table == settings.end() || !table->is_object()) return std::nullopt;
    auto it = table->find(method);
    if (it == table->end()) return std::nullopt;
    if (it->is_string()) return JavaValue::String(it->get<std::string>());
    if (it->is_boolean()) return JavaValue::Boolean(it->get<bool>());
    if (it->is_null()) return JavaValue::Null();
    if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (type == JavaType::Long) return JavaValue::Long(v);
        if (v >= INT32_MIN && v <= INT32_MAX) return JavaValue::Integer(static_cast<int32_t>(v));
        return JavaValue::Long(v);
    }
    if (it->is_number()) return JavaValue::Double(it->get<double>());
    return std::nullopt;
}

void CheckFits(const JavaValue& v, JavaType type, std::string_view member) {
    if (!v.FitsType(type))
        throw JavaException("java.lang.ClassCastException: " + v.Describe() + " is not a " +
                            JavaTypeName(type) + " (" + std::string(member) + ")");
}

Rule& RuleFor(const std::string& className, const std::string& method) {
    return Side().rules[{className, method}];
}

}  // namespace

JavaObject JavaBridge::Activity() {
    return JavaObject(Side().activity);
}

JavaObject JavaBridge::NewObject(std::string className) {
    JavaSide& s = Side();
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

void JavaBridge::SendMessage(std::string objectName, std::string method, std::string text) {
    JavaSide& s = Side();
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.queue.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void JavaBridge::Pump() {
    JavaSide& s = Side();
    std::vector<Message> batch;
    {
        std::lock_guard<std::mutex> lock(s.queueLock);
        batch.swap(s.queue);
    }
    for (Message& m : batch)
        Player::QueueMessage(std::move(m.object), std::move(m.method), std::move(m.text));
}

void JavaBridge::Reset() {
    JavaSide& s = Side();
    s.calls.clear();
    s.rules.clear();
    s.classes.clear();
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
    if (isStatic && !s.classes.count(call.className))
        throw JavaException("java.lang.ClassNotFoundException: " + call.className);
    const std::string member = call.className + "." + call.method;
    const JavaType type = call.returnType;
    // Recorded before it is answered: a call that throws was still made.
    s.calls.push_back(call);

    JavaValue answer = DefaultOf(type);
    auto rule = s.rules.find({call.className, call.method});
    if (rule != s.rules.end()) {
        switch (rule->second.kind) {
            case Rule::Kind::Answer:
                answer = rule->second.value;
                break;
            case Rule::Kind::Handler: {
                // A copy: the handler may make calls or change the rules.
                Handler h = rule->second.handler;
                answer = h ? h(call) : DefaultOf(type);
                break;
            }
            case Rule::Kind::Failure:
                throw JavaException(rule->second.failure);
        }
    } else if (!isStatic && call.className == kActivityClass) {
        if (auto v = SettingAnswer(call.method, type)) answer = std::move(*v);
    }
    if (type == JavaType::Void) return {};
    CheckFits(answer, type, member);
    return answer;
}

JavaValue JavaBridge::ReadStatic(const std::string& className, JavaType type, std::string_view field) {
    JavaSide& s = Side();
    auto cls = s.classes.find(className);
    if (cls == s.classes.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
    auto it = cls->second.find(field);
    if (it == cls->second.end())
        throw JavaException("java.lang.NoSuchFieldError: " + className + "." + std::string(field));
    CheckFits(it->second, type, className + "." + std::string(field));
    return it->second;
}

}  // namespace gh
