#pragma once
#include <optional>

#include "engine/android/JavaClass.h"
#include "engine/android/JavaObject.h"

namespace gh {

// The way to the app's own Android activity, which carries out everything that needs an outside
// service's Android SDK. Every activity call of the platform bridge goes to HostActivity. The handles
// are looked up on first use and kept for the rest of the process.
class AndroidClass {
public:
    AndroidClass() = default;

    // The activity object: the engine's Java entry class's static field "currentActivity", read once.
    static JavaObject HostActivity();
    // The app's activity class "com.qirvo.tarnel.activity.MainActivity", looked up once.
    static JavaClass HostActivityClass();

private:
    static inline std::optional<JavaClass> m_javaClass;
    static inline JavaObject m_hostActivity;
};

}  // namespace gh
