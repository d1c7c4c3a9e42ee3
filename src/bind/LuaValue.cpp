/*
 * Reads a script value back out as one host kind, and compares two such values. The plain readers
 * ask the variant for the kinds they can serve and otherwise return a neutral result, so a wrong
 * kind raises no error. HostAs also looks at the class: it follows the published base chain and
 * adjusts the pointer at each step. Equality compares the kinds first and then goes through the
 * same readers.
 */
#include "bind/LuaValue.h"

#include "bind/detail/Core.h"

namespace gh {

bool LuaValue::AsBool() const {
    const bool* b = std::get_if<bool>(&m_v);
    return b && *b;
}

double LuaValue::AsNumber() const {
    if (const double* d = std::get_if<double>(&m_v)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(&m_v)) return static_cast<double>(*i);
    if (const uint64_t* u = std::get_if<uint64_t>(&m_v)) return static_cast<double>(*u);
    return 0;
}

// A uint64 keeps its bits, so 18446744073709551615 reads as -1, while the number 3.9 reads as 3.
int64_t LuaValue::AsInt64() const {
    if (const int64_t* i = std::get_if<int64_t>(&m_v)) return *i;
    if (const uint64_t* u = std::get_if<uint64_t>(&m_v)) return static_cast<int64_t>(*u);
    if (const double* d = std::get_if<double>(&m_v)) return LuaToInteger<int64_t>(*d);
    return 0;
}

uint64_t LuaValue::AsUInt64() const {
    if (const uint64_t* u = std::get_if<uint64_t>(&m_v)) return *u;
    if (const int64_t* i = std::get_if<int64_t>(&m_v)) return static_cast<uint64_t>(*i);
    if (const double* d = std::get_if<double>(&m_v)) return LuaToInteger<uint64_t>(*d);
    return 0;
}

// The reference points into this value, or at one shared empty string for other kinds, so it must
// not be kept past a change of the value.
const std::string& LuaValue::AsString() const {
    static const std::string empty;
    if (const Text* t = std::get_if<Text>(&m_v)) return t->s;
    if (const LuaBytes* b = std::get_if<LuaBytes>(&m_v)) return b->data;
    return empty;
}

Object* LuaValue::AsObject() const {
    const Ref<Object>* r = std::get_if<Ref<Object>>(&m_v);
    return r ? r->Get() : nullptr;
}

LuaPtr<LuaTable> LuaValue::AsTable() const {
    const LuaPtr<LuaTable>* p = std::get_if<LuaPtr<LuaTable>>(&m_v);
    return p ? *p : nullptr;
}

LuaPtr<LuaFunction> LuaValue::AsFunction() const {
    const LuaPtr<LuaFunction>* p = std::get_if<LuaPtr<LuaFunction>>(&m_v);
    return p ? *p : nullptr;
}

LuaPtr<LuaThread> LuaValue::AsThread() const {
    const LuaPtr<LuaThread>* p = std::get_if<LuaPtr<LuaThread>>(&m_v);
    return p ? *p : nullptr;
}

void* LuaValue::HostAs(const void* key) const {
    const HostObject* h = AsHostObject();
    if (!h || !h->ptr) return nullptr;
    if (h->typeKey == key) return h->ptr;
    // A published base class: walk the class chain of the state the value came from (or the open one).
    const detail::ClassInfo* cls = nullptr;
    // The stored class pointer counts only while the core generation it was read in is open;
    // otherwise the class is looked up again by its key.
    if (h->cls && detail::g_core && h->generation == detail::g_core->generation)
        cls = h->cls;
    else if (detail::g_core)
        cls = detail::g_core->FindClass(h->typeKey);
    void* p = h->ptr;
    for (const detail::ClassInfo* c = cls; c; c = c->base) {
        // The key is tested before the upcast, so p already points at the c part of the object
        // when it is returned.
        if (c->key == key) return p;
        if (c->upcast) p = c->upcast(p);
    }
    return nullptr;
}

// The number 1 and Int64(1) differ, and so do a Text and a Bytes with equal content. A NaN number
// differs from itself.
bool LuaValue::operator==(const LuaValue& o) const {
    if (GetType() != o.GetType()) return false;
    switch (GetType()) {
        case Type::Nil:
            return true;
        case Type::Object:
            return AsObject() == o.AsObject();
        case Type::Host:
            return AsHostObject()->ptr == o.AsHostObject()->ptr &&
                   AsHostObject()->typeKey == o.AsHostObject()->typeKey;
        case Type::Bool:
            return AsBool() == o.AsBool();
        case Type::Number:
            return AsNumber() == o.AsNumber();
        case Type::Text:
        case Type::Bytes:
            return AsString() == o.AsString();
        case Type::Int64:
            return AsInt64() == o.AsInt64();
        case Type::UInt64:
            return AsUInt64() == o.AsUInt64();
        case Type::Table:
            return AsTable() == o.AsTable();
        case Type::Function:
            return AsFunction() == o.AsFunction();
        case Type::Thread:
            return AsThread() == o.AsThread();
    }
    return false;
}

}  // namespace gh
