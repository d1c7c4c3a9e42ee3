/*
 * Turns a call on an object reference into a JavaCall carrying its class and id.
 */
#include "engine/android/JavaObject.h"

#include "engine/android/JavaBridge.h"
#include "engine/android/JavaException.h"

namespace gh {

const std::string& JavaObject::ClassName() const {
    // Gives null references a string that outlives the call, since a reference is returned.
    static const std::string none;
    return m_instance ? m_instance->className : none;
}

JavaValue JavaObject::Invoke(JavaType returnType, std::string_view method,
                             std::vector<JavaValue> args) const {
    // Throws before Dispatch, so this call is not recorded.
    if (!m_instance)
        throw JavaException("java.lang.NullPointerException: " + std::string(method) +
                            " called on a null object");
    return JavaBridge::Dispatch(
        {m_instance->className, m_instance->id, std::string(method), returnType, std::move(args)});
}

}  // namespace gh
