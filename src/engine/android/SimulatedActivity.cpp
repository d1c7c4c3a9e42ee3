/*
 * Turns a JSON rule document into the behaviour of the Java bridge and the TapTap SDK. LoadFile
 * reads and parses the text and passes it to Apply, which lets Reader check the whole document
 * into MethodRule and TapTapRules values. Only then do ApplyMethod and ApplyTapTap hand those
 * values to JavaBridge and TapTapSdk, which keep the resulting state. The first failed check
 * writes its message to the caller's error string and its false result travels straight up, so
 * error must point to a string.
 */
#include "engine/android/SimulatedActivity.h"

#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include "engine/android/JavaBridge.h"
#include "engine/android/TapTapSdk.h"
#include "engine/io/FileUtil.h"

namespace gh {

namespace {

using nlohmann::json;

// The TapTap error code of a login the player cancelled.
constexpr int kLoginCancelled = 80002;

// The most frames a rule may wait: a day at 60 frames per second.
constexpr int64_t kMaxFrames = 60 * 60 * 60 * 24;

// A callback to send after the call. An omitted text is sent as an empty string.
struct Reply {
    std::string object, method, text;
    int frames = 1;
};

struct MethodRule {
    std::string method;
    bool missing = false;
    std::optional<JavaValue> value;  // none: the Java default of the type it is called as
    std::vector<Reply> replies;
};

// The parsed "taptap" entry. loginUser and loginToken count only for Success, code and message
// only for Cancel and Fail. An empty frames means the document did not give it, which is different
// from 0.
struct TapTapRules {
    std::optional<TapTapUser> user;
    std::optional<TapTapAccessToken> token;
    enum class Login { Default, Success, Cancel, Fail } login = Login::Default;
    TapTapUser loginUser;
    TapTapAccessToken loginToken;
    int code = 0;
    std::string message;
    std::optional<int> frames;
};

// Reading the document: every check reports where it failed ("methods.WXLogin.replies[0]: ...").
class Reader {
public:
    explicit Reader(std::string* error) : m_error(error) {}

    // The result is always false, so a check can report and give up in one return statement.
    bool Fail(const std::string& where, const std::string& what) {
        *m_error = where + ": " + what;
        return false;
    }

    // An absent optional key succeeds and leaves out untouched, so a default stored there
    // beforehand survives. A key that is present must hold a text even when it is optional; null
    // is refused.
    bool Text(const json& o, const char* key, const std::string& where, std::string& out, bool required) {
        auto it = o.find(key);
        if (it == o.end()) return !required || Fail(where, std::string("needs a text \"") + key + "\"");
        if (!it->is_string()) return Fail(where, std::string("\"") + key + "\" must be a text");
        out = it->get<std::string>();
        return true;
    }

    // An absent "frames" leaves out empty, and the caller decides what that means. The lower bound
    // differs by caller: 1 for a reply, 0 for the SDK.
    bool Frames(const json& o, const std::string& where, int least, std::optional<int>& out) {
        auto it = o.find("frames");
        if (it == o.end()) return true;
        // The type test comes first, so 2.0 is refused although its value is whole. An unsigned
        // number above INT64_MAX turns negative in the conversion and fails the lower bound. The
        // upper bound is 5184000, which keeps the cast to int below within range.
        if (!it->is_number_integer() || it->get<int64_t>() < least || it->get<int64_t>() > kMaxFrames)
            return Fail(where, "\"frames\" must be a whole number from " + std::to_string(least));
        out = static_cast<int>(it->get<int64_t>());
        return true;
    }

    // Picks the Java type from the JSON type. Integers must be tested before the general number
    // case, which would accept them too: 2 becomes an Integer, 2.0 a Double.
    bool Value(const json& v, const std::string& where, JavaValue& out) {
        if (v.is_string()) {
            out = JavaValue::String(v.get<std::string>());
        } else if (v.is_boolean()) {
            out = JavaValue::Boolean(v.get<bool>());
        } else if (v.is_null()) {
            out = JavaValue::Null();
        } else if (v.is_number_integer()) {
            // Whole numbers that fit are Java integers; larger ones longs.
            if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
                return Fail(where, "\"returns\" is too large");
            int64_t n = v.get<int64_t>();
            // 2147483647 still becomes an Integer, while 2147483648 becomes a Long. The kind
            // matters because FitsType does not let one stand in for the other.
            out = n >= INT32_MIN && n <= INT32_MAX ? JavaValue::Integer(static_cast<int32_t>(n))
                                                   : JavaValue::Long(n);
        } else if (v.is_number()) {
            out = JavaValue::Double(v.get<double>());
        } else {
            return Fail(where, "\"returns\" must be a text, a number, a boolean or null");
        }
        return true;
    }

    // Reads one entry of "methods" into out. On failure out may be partly filled, so the caller
    // must discard it.
    bool Method(const std::string& name, const json& r, MethodRule& out) {
        const std::string where = "methods." + name;
        if (!r.is_object()) return Fail(where, "must be an object");
        out.method = name;
        // Unknown keys are refused, so a misspelled rule such as "return" is reported instead of
        // being silently ignored.
        for (auto it = r.begin(); it != r.end(); ++it)
            if (it.key() != "returns" && it.key() != "replies" && it.key() != "missing")
                return Fail(where, "unknown rule \"" + it.key() + "\"");
        if (auto m = r.find("missing"); m != r.end()) {
            if (!m->is_boolean()) return Fail(where, "\"missing\" must be true or false");
            out.missing = m->get<bool>();
        }
        // Only a true "missing" excludes the other rules: {"missing": true, "returns": 1} is
        // refused, {"missing": false, "returns": 1} is accepted.
        if (out.missing && r.size() > 1) return Fail(where, "a missing method has no other rule");
        // "returns": null stores a JavaValue holding null, whereas leaving the key out keeps the
        // optional empty and selects the default of the called type.
        if (auto v = r.find("returns"); v != r.end()) {
            JavaValue value;
            if (!Value(*v, where, value)) return false;
            out.value = value;
        }
        if (auto list = r.find("replies"); list != r.end()) {
            if (!list->is_array()) return Fail(where, "\"replies\" must be a list");
            for (size_t i = 0; i < list->size(); ++i) {
                const json& e = (*list)[i];
                // The index goes into the error position, so a fault in the second reply is
                // reported at replies[1].
                const std::string at = where + ".replies[" + std::to_string(i) + "]";
                if (!e.is_object()) return Fail(at, "must be an object");
                Reply reply;
                std::optional<int> frames;
                if (!Text(e, "object", at, reply.object, true) ||
                    !Text(e, "method", at, reply.method, true) || !Text(e, "text", at, reply.text, false) ||
                    !Frames(e, at, 1, frames))
                    return false;
                // A reply without "frames" goes out one frame after the call.
                reply.frames = frames.value_or(1);
                out.replies.push_back(std::move(reply));
            }
        }
        return true;
    }

    bool User(const json& o, const std::string& where, TapTapUser& out) {
        if (!o.is_object()) return Fail(where, "must be an object");
        return Text(o, "objectId", where, out.objectId, true) &&
               Text(o, "nickname", where, out.nickname, false);
    }

    // Only "kid" and "accessToken" are required; the other members stay empty when absent.
    bool Token(const json& o, const std::string& where, TapTapAccessToken& out) {
        if (!o.is_object()) return Fail(where, "must be an object");
        return Text(o, "kid", where, out.kid, true) && Text(o, "accessToken", where, out.accessToken, true) &&
               Text(o, "tokenType", where, out.tokenType, false) &&
               Text(o, "macKey", where, out.macKey, false) &&
               Text(o, "macAlgorithm", where, out.macAlgorithm, false);
    }

    bool TapTap(const json& t, TapTapRules& out) {
        if (!t.is_object()) return Fail("taptap", "must be an object");
        // An absent or null user means nobody is signed in, and then a "token" beside it is not
        // read. With a user, the token is mandatory.
        if (auto u = t.find("user"); u != t.end() && !u->is_null()) {
            TapTapUser user;
            if (!User(*u, "taptap.user", user)) return false;
            out.user = user;
            TapTapAccessToken token;
            auto k = t.find("token");
            if (k == t.end()) return Fail("taptap", "a signed-in user needs a \"token\"");
            if (!Token(*k, "taptap.token", token)) return false;
            out.token = token;
        }
        // Without a "login" entry the outcome stays Default, and ApplyTapTap leaves the SDK's
        // login setting alone.
        if (auto l = t.find("login"); l != t.end()) {
            const std::string where = "taptap.login";
            if (!l->is_object()) return Fail(where, "must be an object");
            std::string result;
            if (!Text(*l, "result", where, result, true)) return false;
            if (result == "success") {
                out.login = TapTapRules::Login::Success;
                auto u = l->find("user");
                auto k = l->find("token");
                if (u == l->end() || k == l->end())
                    return Fail(where, "a success needs a \"user\" and a \"token\"");
                if (!User(*u, where + ".user", out.loginUser) || !Token(*k, where + ".token", out.loginToken))
                    return false;
            } else if (result == "cancel") {
                out.login = TapTapRules::Login::Cancel;
                out.code = kLoginCancelled;
                // Set before the optional text is read, so this wording stays when the document
                // gives no "message". The code is fixed for a cancel; a "code" entry is not looked
                // at.
                out.message = "login cancelled";
                if (!Text(*l, "message", where, out.message, false)) return false;
            } else if (result == "fail") {
                out.login = TapTapRules::Login::Fail;
                // Unlike a cancel, a failure has no default code, so leaving it out is an error.
                // The message may be omitted and is then empty.
                auto c = l->find("code");
                if (c == l->end() || !c->is_number_integer() || c->get<int64_t>() < INT32_MIN ||
                    c->get<int64_t>() > INT32_MAX)
                    return Fail(where, "a failure needs a whole-number \"code\"");
                out.code = static_cast<int>(c->get<int64_t>());
                if (!Text(*l, "message", where, out.message, false)) return false;
            } else {
                return Fail(where, "\"result\" must be \"success\", \"cancel\" or \"fail\"");
            }
        }
        // Zero is allowed here because ApplyTapTap translates it to completion at once.
        return Frames(t, "taptap", 0, out.frames);
    }

private:
    std::string* m_error;
};

// Installs one rule in one of three forms: a failure, a fixed answer, or a handler when replies
// must be sent. A rule with neither a value nor replies installs nothing.
void ApplyMethod(const MethodRule& rule) {
    if (rule.missing) {
        JavaBridge::SetFailure(rule.method, "java.lang.NoSuchMethodError: " +
                                                std::string(JavaBridge::kActivityClass) + "." + rule.method);
        return;
    }
    if (rule.replies.empty()) {
        if (rule.value) JavaBridge::SetAnswer(rule.method, *rule.value);
        return;
    }
    // The value and replies are captured by copy because the rule lives in a vector local to
    // Apply, which is gone by the time the method is called. Every call queues all the replies
    // again. Without a value the result depends on the type of that particular call, so it is
    // looked up inside the handler.
    JavaBridge::SetHandler(rule.method, [value = rule.value, replies = rule.replies](const JavaCall& call) {
        for (const Reply& r : replies) JavaBridge::SendMessage(r.object, r.method, r.text, r.frames);
        return value ? *value : JavaBridge::DefaultValue(call.returnType);
    });
}

// The signed-in state is overwritten unconditionally, so a "taptap" entry without a user signs out
// whoever was there. The login outcome and the completion mode change only when the document
// mentions them.
void ApplyTapTap(const TapTapRules& t) {
    TapTapSdk::SetSignedIn(t.user, t.token);
    switch (t.login) {
        case TapTapRules::Login::Default:
            break;
        case TapTapRules::Login::Success:
            TapTapSdk::SetLoginSucceeds(t.loginUser, t.loginToken);
            break;
        case TapTapRules::Login::Cancel:
        case TapTapRules::Login::Fail:
            TapTapSdk::SetLoginFails(t.code, t.message);
            break;
    }
    if (t.frames) {
        // Zero needs its own mode, since SetCompletion raises a frame count below 1 to 1.
        if (*t.frames == 0)
            TapTapSdk::SetCompletion(TapTapSdk::Completion::AtOnce);
        else
            TapTapSdk::SetCompletion(TapTapSdk::Completion::NextFrame, *t.frames);
    }
}

}  // namespace

// Reading and applying are separate passes, so an error in the last entry leaves the bridge and
// the SDK as they were.
bool SimulatedActivity::Apply(const nlohmann::json& rules, std::string* error) {
    Reader read(error);
    if (!rules.is_object()) return read.Fail("activity rules", "must be a JSON object");
    for (auto it = rules.begin(); it != rules.end(); ++it)
        if (it.key() != "methods" && it.key() != "taptap")
            return read.Fail("activity rules", "unknown entry \"" + it.key() + "\"");
    // Everything is read before anything is applied.
    std::vector<MethodRule> methods;
    if (auto m = rules.find("methods"); m != rules.end()) {
        if (!m->is_object()) return read.Fail("methods", "must be an object");
        for (auto it = m->begin(); it != m->end(); ++it) {
            MethodRule rule;
            if (!read.Method(it.key(), it.value(), rule)) return false;
            methods.push_back(std::move(rule));
        }
    }
    // Stays empty without a "taptap" entry, so a document with only methods does not touch the
    // account. An empty "taptap" object does, because ApplyTapTap then signs the user out.
    std::optional<TapTapRules> taptap;
    if (auto t = rules.find("taptap"); t != rules.end()) {
        taptap.emplace();
        if (!read.TapTap(*t, *taptap)) return false;
    }
    for (const MethodRule& rule : methods) ApplyMethod(rule);
    if (taptap) ApplyTapTap(*taptap);
    return true;
}

// Every failure message names the file, including those from Apply, which get the path put in
// front.
bool SimulatedActivity::LoadFile(const std::string& path, std::string* error) {
    std::optional<std::string> text = FileUtil::ReadAll(path);
    if (!text) {
        *error = "cannot read the activity rule file " + path;
        return false;
    }
    // The false argument turns off parse exceptions; malformed text gives a discarded value
    // instead, which is tested next.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        *error = "the activity rule file " + path + " is not JSON";
        return false;
    }
    if (Apply(doc, error)) return true;
    *error = path + ": " + *error;
    return false;
}

}  // namespace gh
