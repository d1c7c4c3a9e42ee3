#include "platform/AndroidClass.h"

#include "engine/android/JavaBridge.h"

namespace gh {

JavaObject AndroidClass::HostActivity() {
    // A failed read stores nothing, so the next call tries again.
    if (m_hostActivity.IsNull())
        m_hostActivity = JavaClass(JavaBridge::kEntryClass).GetStatic<JavaObject>("currentActivity");
    return m_hostActivity;
}

JavaClass AndroidClass::HostActivityClass() {
    if (!m_javaClass) m_javaClass.emplace("com.qirvo.tarnel.activity.MainActivity");
    return *m_javaClass;
}

}  // namespace gh
