#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/android/JavaValue.h"

namespace gh {

namespace detail {
template <class R>
constexpr JavaType JavaReturnType();
template <class R>
R FromJava(const JavaValue& v);
}  // namespace detail

// A reference to a Java object (a null reference when default-made). Calls go through the engine's
// Java bridge on the main thread; a failure on the Java side throws JavaException.
//
//   JavaObject activity = JavaClass(entry).GetStatic<JavaObject>("currentActivity");
//   activity.Call("WXLogin", {JavaValue::String(scope), JavaValue::String(state)});
//   JavaString channel = activity.Call<JavaString>("GetChannelInfo");
//   int32_t code = activity.Call<int32_t>("RequestPermission", {...});
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<detail::JavaInstance> instance) : m_instance(std::move(instance)) {}

    bool IsNull() const { return !m_instance; }
    // A process-unique number of the Java object (0 for null).
    uint64_t Id() const { return m_instance ? m_instance->id : 0; }
    const std::string& ClassName() const;
    const std::shared_ptr<detail::JavaInstance>& Instance() const { return m_instance; }

    // Calls `method` as returning R (void, bool, int32_t, int64_t, double, JavaString or JavaObject)
    // with `args`, one Java object each, in order.
    template <class R = void>
    R Call(std::string_view method, std::vector<JavaValue> args = {}) const {
        if constexpr (std::is_void_v<R>)
            Invoke(JavaType::Void, method, std::move(args));
        else
            return detail::FromJava<R>(Invoke(detail::JavaReturnType<R>(), method, std::move(args)));
    }
    JavaValue Invoke(JavaType returnType, std::string_view method, std::vector<JavaValue> args) const;

    bool operator==(const JavaObject& o) const { return m_instance == o.m_instance; }

private:
    std::shared_ptr<detail::JavaInstance> m_instance;
};

namespace detail {

template <class R>
constexpr JavaType JavaReturnType() {
    if constexpr (std::is_same_v<R, bool>)
        return JavaType::Boolean;
    else if constexpr (std::is_same_v<R, int32_t>)
        return JavaType::Integer;
    else if constexpr (std::is_same_v<R, int64_t>)
        return JavaType::Long;
    else if constexpr (std::is_same_v<R, double>)
        return JavaType::Double;
    else if constexpr (std::is_same_v<R, JavaString>)
        return JavaType::String;
    else if constexpr (std::is_same_v<R, JavaObject>)
        return JavaType::Object;
    else
        static_assert(sizeof(R) == 0, "no Java type for this host type");
}

// The bridge has checked that the value fits the return type.
template <class R>
R FromJava(const JavaValue& v) {
    if constexpr (std::is_same_v<R, bool>)
        return v.AsBoolean();
    else if constexpr (std::is_same_v<R, int32_t>)
        return static_cast<int32_t>(v.AsInteger());
    else if constexpr (std::is_same_v<R, int64_t>)
        return v.AsInteger();
    else if constexpr (std::is_same_v<R, double>)
        return v.AsDouble();
    else if constexpr (std::is_same_v<R, JavaString>)
        return v.AsJavaString();
    else
        return v.AsObject();
}

}  // namespace detail
}  // namespace gh
