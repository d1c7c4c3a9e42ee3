#pragma once

namespace gh {

// Run-time class description of engine objects: a name and the base class, so scripts, templates and
// searches by type can ask "is this an X" without RTTI.
struct TypeInfo {
    const char* name;
    const TypeInfo* base;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
};

}  // namespace gh

// Declares the type information of an engine class. Put it first in the class body.
#define GH_OBJECT(Class, Base)                                         \
public:                                                                \
    using Super = Base;                                                \
    static const ::gh::TypeInfo& StaticType() {                        \
        static const ::gh::TypeInfo info{#Class, &Base::StaticType()}; \
        return info;                                                   \
    }                                                                  \
    const ::gh::TypeInfo& GetType() const override {                   \
        return StaticType();                                           \
    }                                                                  \
                                                                       \
private:
