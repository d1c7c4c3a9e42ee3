/*
 * Simulates an asynchronous login SDK on one process-wide state guarded by one lock. Each SDK
 * operation goes through Begin, which records it and either finishes its task at once or queues
 * the completion for Poll or CompletePending. A completion reads the state when it runs, so a
 * GetAccessToken begun right after a Login yields the new token once both complete in order.
 * Completions run with the lock held and the mutex is not recursive, so they must work on the Sdk
 * they are given and not call the public functions.
 */
#include "engine/android/TapTapSdk.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/android/TapTapException.h"

namespace gh {

namespace {

// What the next login completions do. Succeeds uses user and token, Fails uses code and message,
// Breaks uses message alone. The setters leave the fields of the other kinds as they are.
struct LoginOutcome {
    enum class Kind { Succeeds, Fails, Breaks } kind = Kind::Succeeds;
    TapTapUser user{"tap-test-player", "TapTap test player"};
    TapTapAccessToken token{"test-kid", "test-access-token", "mac", "test-mac-key", "hmac-sha-1"};
    int code = 0;
    std::string message;
};

// The SDK's state. One lock: operations start on the main thread but may be completed from any.
struct Sdk {
    std::mutex lock;
    TapTapSdk::Completion completion = TapTapSdk::Completion::NextFrame;
    int frames = 1;
    std::optional<TapTapConfig> config;
    int initCount = 0;
    std::optional<TapTapUser> user;
    std::optional<TapTapAccessToken> token;
    LoginOutcome login;
    std::map<TapTapSdk::Operation, std::string> failNext;
    std::vector<TapTapSdk::Operation> started;
    std::vector<std::string> lastPermissions;
    // Completions in the order the operations began, each with the frames it still waits; each runs
    // with the lock held.
    struct Pending {
        int frames;
        std::function<void()> complete;
    };
    std::vector<Pending> pending;
};

// The state is created on first use. Callers must take its lock before touching any field.
Sdk& S() {
    static Sdk sdk;
    return sdk;
}

// Begins an operation: `complete` finishes `task` from the state as it is when it runs; a failure set
// with FailNext is taken now and reported then.
template <class T, class F>
std::shared_ptr<TapTapTask<T>> Begin(TapTapSdk::Operation op, F complete) {
    Sdk& s = S();
    auto task = std::make_shared<TapTapTask<T>>();
    std::optional<std::string> failure;
    std::lock_guard<std::mutex> guard(s.lock);
    s.started.push_back(op);
    // A planned failure is used up by the operation that starts next, even if that one completes
    // much later. Erasing it lets the following operation of the same kind succeed again.
    if (auto it = s.failNext.find(op); it != s.failNext.end()) {
        failure = it->second;
        s.failNext.erase(it);
    }
    // Everything is captured by copy, and the shared pointer keeps the task alive until completion
    // even if the caller drops it.
    auto run = [task, failure, complete] {
        if (failure) {
            task->SetException(std::make_exception_ptr(std::runtime_error(*failure)));
            return;
        }
        // Whatever the completion throws, such as Login's TapTapException, ends up in the task
        // instead of escaping into Poll or the caller.
        try {
            task->SetResult(complete(S()));
        } catch (...) {
            task->SetException(std::current_exception());
        }
    };
    // The frame count is copied into the queue entry, so a later SetCompletion affects new
    // operations only and does not shorten or complete those already waiting.
    if (s.completion == TapTapSdk::Completion::AtOnce)
        run();
    else
        s.pending.push_back({s.frames, std::move(run)});
    return task;
}

}  // namespace

void TapTapSdk::Init(const TapTapConfig& config) {
    Sdk& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.config = config;
    ++s.initCount;
}

std::shared_ptr<TapTapTask<std::optional<TapTapUser>>> TapTapSdk::GetCurrentUser() {
    return Begin<std::optional<TapTapUser>>(Operation::CurrentUser, [](Sdk& s) { return s.user; });
}

std::shared_ptr<TapTapTask<TapTapUser>> TapTapSdk::Login(std::vector<std::string> permissions) {
    {
        // This block releases the lock before Begin takes it again; holding it across the call
        // would deadlock.
        Sdk& s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        s.lastPermissions = std::move(permissions);
    }
    return Begin<TapTapUser>(Operation::Login, [](Sdk& s) -> TapTapUser {
        // The outcome is read at completion, so a setter called after Login began still counts.
        // Both failure kinds throw before the state is changed, which leaves an earlier user
        // signed in.
        switch (s.login.kind) {
            case LoginOutcome::Kind::Fails:
                throw TapTapException(s.login.code, s.login.message);
            case LoginOutcome::Kind::Breaks:
                throw std::runtime_error(s.login.message);
            case LoginOutcome::Kind::Succeeds:
                break;
        }
        s.user = s.login.user;
        s.token = s.login.token;
        return s.login.user;
    });
}

std::shared_ptr<TapTapTask<std::optional<TapTapAccessToken>>> TapTapSdk::GetAccessToken() {
    return Begin<std::optional<TapTapAccessToken>>(Operation::AccessToken, [](Sdk& s) { return s.token; });
}

std::shared_ptr<TapTapTask<std::monostate>> TapTapSdk::Logout() {
    return Begin<std::monostate>(Operation::Logout, [](Sdk& s) {
        s.user.reset();
        s.token.reset();
        return std::monostate{};
    });
}

void TapTapSdk::SetCompletion(Completion completion, int frames) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().completion = completion;
    // A count of 0 or less becomes 1, the shortest wait in NextFrame mode.
    S().frames = std::max(frames, 1);
}

void TapTapSdk::Poll() {
    Sdk& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    // In the other modes Poll does nothing, not even count down, so operations queued earlier wait
    // until the mode returns to NextFrame or CompletePending runs.
    if (s.completion != Completion::NextFrame) return;
    // The due ones, in the order they began; the others wait one frame less.
    std::vector<Sdk::Pending> due, waiting;
    // The count drops before the test: an operation with 1 frame is due at the first poll, one
    // with 3 at the third. Going through the queue in order keeps the starting order in both
    // lists.
    for (Sdk::Pending& p : s.pending) (--p.frames <= 0 ? due : waiting).push_back(std::move(p));
    s.pending.swap(waiting);
    for (Sdk::Pending& p : due) p.complete();
}

// Replaces both parts together, so omitting the token clears an old one rather than leaving it
// with the new user.
void TapTapSdk::SetSignedIn(std::optional<TapTapUser> user, std::optional<TapTapAccessToken> token) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().user = std::move(user);
    S().token = std::move(token);
}

void TapTapSdk::SetLoginSucceeds(TapTapUser user, TapTapAccessToken token) {
    std::lock_guard<std::mutex> guard(S().lock);
    LoginOutcome& o = S().login;
    o.kind = LoginOutcome::Kind::Succeeds;
    o.user = std::move(user);
    o.token = std::move(token);
}

void TapTapSdk::SetLoginFails(int code, std::string message) {
    std::lock_guard<std::mutex> guard(S().lock);
    LoginOutcome& o = S().login;
    o.kind = LoginOutcome::Kind::Fails;
    o.code = code;
    o.message = std::move(message);
}

void TapTapSdk::SetLoginBreaks(std::string what) {
    std::lock_guard<std::mutex> guard(S().lock);
    LoginOutcome& o = S().login;
    o.kind = LoginOutcome::Kind::Breaks;
    o.message = std::move(what);
}

// One failure is kept per operation kind; a second call before it is taken replaces the text and
// does not add another failure.
void TapTapSdk::FailNext(Operation op, std::string what) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().failNext[op] = std::move(what);
}

// Ignores both the mode and the frames still to wait. The queue is emptied first and then run in
// starting order.
size_t TapTapSdk::CompletePending() {
    Sdk& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Sdk::Pending> batch;
    batch.swap(s.pending);
    for (Sdk::Pending& p : batch) p.complete();
    return batch.size();
}

size_t TapTapSdk::PendingCount() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().pending.size();
}

// This and the getters below return copies made under the lock, so the caller can use them without
// holding it.
std::optional<TapTapConfig> TapTapSdk::Config() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().config;
}

int TapTapSdk::InitCount() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().initCount;
}

std::vector<TapTapSdk::Operation> TapTapSdk::Started() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().started;
}

std::vector<std::string> TapTapSdk::LastLoginPermissions() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().lastPermissions;
}

std::optional<TapTapUser> TapTapSdk::SignedInUser() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().user;
}

// The mutex cannot be reassigned, so the fields are reset one by one; a field added to Sdk must be
// reset here too, with the same default as its declaration.
void TapTapSdk::Reset() {
    Sdk& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.completion = Completion::NextFrame;
    s.frames = 1;
    s.config.reset();
    s.initCount = 0;
    s.user.reset();
    s.token.reset();
    s.login = LoginOutcome{};
    s.failNext.clear();
    s.started.clear();
    s.lastPermissions.clear();
    s.pending.clear();
}

}  // namespace gh
