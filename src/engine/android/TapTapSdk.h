#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/android/TapTapAccessToken.h"
#include "engine/android/TapTapConfig.h"
#include "engine/android/TapTapTask.h"
#include "engine/android/TapTapUser.h"

namespace gh {

// The TapTap login SDK, as a headless stand-in. The SDK calls start asynchronous operations; the
// stand-in keeps the account signed in on the device and completes each operation against it, in the
// order the operations began, as SetCompletion says:
//   NextFrame (the default)  at the poll step of a later frame, as a network service answers: the next
//                            one, or the frame `frames` frames on;
//   Manual                   only when CompletePending is called (tests);
//   AtOnce                   as the operation starts.
// A routine awaiting an operation resumes on the main thread.
//
// How an operation completes:
//   GetCurrentUser  the signed-in user, or none;
//   Login           as SetLoginSucceeds / SetLoginFails / SetLoginBreaks last said (by default it succeeds
//                   as a fixed test player): success signs the user in with the token given;
//   GetAccessToken  the signed-in user's token, or none;
//   Logout          signs out.
// FailNext makes the next operation of a kind fail with a failure that is no TapTap error.
class TapTapSdk {
public:
    enum class Operation { CurrentUser, Login, AccessToken, Logout };
    enum class Completion { NextFrame, Manual, AtOnce };

    // ---- the SDK (main thread)
    static void Init(const TapTapConfig& config);
    static std::shared_ptr<TapTapTask<std::optional<TapTapUser>>> GetCurrentUser();
    static std::shared_ptr<TapTapTask<TapTapUser>> Login(std::vector<std::string> permissions);
    static std::shared_ptr<TapTapTask<std::optional<TapTapAccessToken>>> GetAccessToken();
    static std::shared_ptr<TapTapTask<std::monostate>> Logout();

    // ---- the stand-in's controls
    // `frames` (at least 1) is how many frames a NextFrame operation takes.
    static void SetCompletion(Completion completion, int frames = 1);
    // The poll step (a row of the engine's service list): completes the pending operations that are due.
    static void Poll();
    static void SetSignedIn(std::optional<TapTapUser> user,
                            std::optional<TapTapAccessToken> token = std::nullopt);
    static void SetLoginSucceeds(TapTapUser user, TapTapAccessToken token);
    static void SetLoginFails(int code, std::string message);
    static void SetLoginBreaks(std::string what);
    static void FailNext(Operation op, std::string what);
    // Completes every pending operation; returns how many. Any thread.
    static size_t CompletePending();
    static size_t PendingCount();

    // ---- what the host did
    static std::optional<TapTapConfig> Config();  // of the last Init
    static int InitCount();
    static std::vector<Operation> Started();  // since Reset, in order
    static std::vector<std::string> LastLoginPermissions();
    static std::optional<TapTapUser> SignedInUser();

    // Forgets everything: nobody signed in, completion at the next frame, the default login outcome, no
    // configuration. Operations still pending are dropped (they never complete).
    static void Reset();
};

}  // namespace gh
