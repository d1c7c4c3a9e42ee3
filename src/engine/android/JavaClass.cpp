/*
 * Forwards static reads and calls to JavaBridge under the stored class name; construction only
 * counts a lookup, so an unknown name first throws on use.
 */
#include "engine/android/JavaClass.h"

#include "engine/android/JavaBridge.h"

namespace gh {

JavaClass::JavaClass(std::string name) : m_name(std::move(name)) {
    JavaBridge::CountLookup(m_name);
}

JavaValue JavaClass::ReadStatic(JavaType type, std::string_view field) const {
    return JavaBridge::ReadStatic(m_name, type, field);
}

JavaValue JavaClass::InvokeStatic(JavaType returnType, std::string_view method,
                                  std::vector<JavaValue> args) const {
    // Object id 0 marks the call as static.
    return JavaBridge::Dispatch({m_name, 0, std::string(method), returnType, std::move(args)});
}

}  // namespace gh
