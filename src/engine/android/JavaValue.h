#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gh {

namespace detail {
// One object on the Java side of the stand-in bridge.
struct JavaInstance {
    uint64_t id = 0;
    std::string className;
};
}  // namespace detail

class JavaObject;

// A java.lang.String as the host sees it: nullopt is Java's null.
using JavaString = std::optional<std::string>;

// The Java type a method is called as returning.
enum class JavaType { Void, Boolean, Integer, Long, Double, String, Object };

// One value crossing the bridge as a Java object: null, a boxed primitive (java.lang.Boolean, Integer,
// Long, Double), a String, or any other object.
class JavaValue {
public:
    enum class Kind { Null, Boolean, Integer, Long, Double, String, Object };

    JavaValue() = default;  // null
    static JavaValue Null() { return {}; }
    static JavaValue Boolean(bool v);
    static JavaValue Integer(int32_t v);
    static JavaValue Long(int64_t v);
    static JavaValue Double(double v);
    static JavaValue String(std::string v);
    static JavaValue String(const char* v) { return v ? String(std::string(v)) : Null(); }
    // A null text becomes Java's null.
    static JavaValue String(const JavaString& v);
    static JavaValue Object(const JavaObject& o);

    Kind kind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool AsBoolean() const { return m_int != 0; }
    int64_t AsInteger() const { return m_int; }  // Integer and Long
    double AsDouble() const { return m_double; }
    const std::string& AsString() const { return m_text; }
    JavaString AsJavaString() const;  // a String, or nullopt for null
    JavaObject AsObject() const;      // an Object (a null handle for any other kind)

    // Whether a method declared as returning `type` may hand back this value.
    bool FitsType(JavaType type) const;
    // null, true, Integer(5), Long(5), Double(0.5), "text", Object#3(com.example.Foo): for test output
    // and failure texts.
    std::string Describe() const;
    bool operator==(const JavaValue& o) const;

private:
    Kind m_kind = Kind::Null;
    int64_t m_int = 0;
    double m_double = 0;
    std::string m_text;
    std::shared_ptr<detail::JavaInstance> m_object;
};

const char* JavaTypeName(JavaType type);

}  // namespace gh
