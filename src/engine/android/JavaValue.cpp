/*
 * Builds, converts, compares and prints the tagged values that cross the Java bridge. Each factory
 * starts from a null value and sets the kind together with the one payload field that kind uses:
 * m_int for booleans, integers and longs, otherwise m_double, m_text or m_object. Readers must
 * pick the field by the kind, because the unused fields just keep their defaults.
 */
#include "engine/android/JavaValue.h"

#include <cstdio>

#include "engine/android/JavaObject.h"

namespace gh {

JavaValue JavaValue::Boolean(bool v) {
    JavaValue j;
    j.m_kind = Kind::Boolean;
    j.m_int = v ? 1 : 0;
    return j;
}

JavaValue JavaValue::Integer(int32_t v) {
    JavaValue j;
    j.m_kind = Kind::Integer;
    j.m_int = v;
    return j;
}

JavaValue JavaValue::Long(int64_t v) {
    JavaValue j;
    j.m_kind = Kind::Long;
    j.m_int = v;
    return j;
}

JavaValue JavaValue::Double(double v) {
    JavaValue j;
    j.m_kind = Kind::Double;
    j.m_double = v;
    return j;
}

JavaValue JavaValue::String(std::string v) {
    JavaValue j;
    j.m_kind = Kind::String;
    j.m_text = std::move(v);
    return j;
}

JavaValue JavaValue::String(const JavaString& v) {
    return v ? String(*v) : Null();
}

// Kind::Object is set only for a handle that is not null; a null handle gives the plain null
// value. Describe relies on this when it dereferences m_object.
JavaValue JavaValue::Object(const JavaObject& o) {
    JavaValue j;
    if (o.IsNull()) return j;
    j.m_kind = Kind::Object;
    j.m_object = o.Instance();
    return j;
}

JavaString JavaValue::AsJavaString() const {
    if (m_kind == Kind::String) return m_text;
    return std::nullopt;
}

JavaObject JavaValue::AsObject() const {
    return m_kind == Kind::Object ? JavaObject(m_object) : JavaObject();
}

// The match is strict, with no widening: Integer(5) does not fit Long. Null fits the two reference
// types, and any value fits Void.
bool JavaValue::FitsType(JavaType type) const {
    switch (type) {
        case JavaType::Void:
            return true;
        case JavaType::Boolean:
            return m_kind == Kind::Boolean;
        case JavaType::Integer:
            return m_kind == Kind::Integer;
        case JavaType::Long:
            return m_kind == Kind::Long;
        case JavaType::Double:
            return m_kind == Kind::Double;
        case JavaType::String:
            return m_kind == Kind::String || m_kind == Kind::Null;
        case JavaType::Object:
            return m_kind == Kind::Object || m_kind == Kind::Null;
    }
    return false;
}

std::string JavaValue::Describe() const {
    switch (m_kind) {
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return m_int ? "true" : "false";
        case Kind::Integer:
            return "Integer(" + std::to_string(m_int) + ")";
        case Kind::Long:
            return "Long(" + std::to_string(m_int) + ")";
        case Kind::Double: {
            char buf[64];
            // 17 significant digits are enough to tell any two doubles apart, so 0.5 prints as
            // Double(0.5) but 0.1 as Double(0.10000000000000001).
            std::snprintf(buf, sizeof buf, "Double(%.17g)", m_double);
            return buf;
        }
        case Kind::String:
            return "\"" + m_text + "\"";
        case Kind::Object:
            return "Object#" + std::to_string(m_object->id) + "(" + m_object->className + ")";
    }
    return "?";
}

// The kinds are compared first, so Integer(5) and Long(5) differ although both hold 5 in m_int.
// Objects are equal only when they share the same instance, not when their class names match, and
// a NaN double equals nothing, itself included.
bool JavaValue::operator==(const JavaValue& o) const {
    if (m_kind != o.m_kind) return false;
    switch (m_kind) {
        case Kind::Null:
            return true;
        case Kind::Boolean:
        case Kind::Integer:
        case Kind::Long:
            return m_int == o.m_int;
        case Kind::Double:
            return m_double == o.m_double;
        case Kind::String:
            return m_text == o.m_text;
        case Kind::Object:
            return m_object == o.m_object;
    }
    return false;
}

const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Boolean:
            return "boolean";
        case JavaType::Integer:
            return "int";
        case JavaType::Long:
            return "long";
        case JavaType::Double:
            return "double";
        case JavaType::String:
            return "java.lang.String";
        case JavaType::Object:
            return "java.lang.Object";
    }
    return "?";
}

}  // namespace gh
