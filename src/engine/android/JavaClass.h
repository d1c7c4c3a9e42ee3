#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/JavaObject.h"

namespace gh {

// A handle to a Java class by its full name ("com.example.Foo"). Making one is a class lookup on the
// Java side (the bridge counts them); using a class the Java side does not know throws JavaException
// (java.lang.ClassNotFoundException).
class JavaClass {
public:
    explicit JavaClass(std::string name);

    const std::string& Name() const { return m_name; }

    // The static field `field`, read as R (as for JavaObject::Call).
    template <class R>
    R GetStatic(std::string_view field) const {
        return detail::FromJava<R>(ReadStatic(detail::JavaReturnType<R>(), field));
    }
    // Calls the static method `method` as returning R.
    template <class R = void>
    R CallStatic(std::string_view method, std::vector<JavaValue> args = {}) const {
        if constexpr (std::is_void_v<R>)
            InvokeStatic(JavaType::Void, method, std::move(args));
        else
            return detail::FromJava<R>(InvokeStatic(detail::JavaReturnType<R>(), method, std::move(args)));
    }
    JavaValue ReadStatic(JavaType type, std::string_view field) const;
    JavaValue InvokeStatic(JavaType returnType, std::string_view method, std::vector<JavaValue> args) const;

private:
    std::string m_name;
};

}  // namespace gh
