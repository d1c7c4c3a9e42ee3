#pragma once
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/scene/FieldValue.h"

namespace gh {

// A listener stored in a template: a method of a target object, called by name through the
// component registry, with a fixed argument (none: the event's own argument, when it has one).
// A scene object as target offers "SetActive"; otherwise its components are searched for the method.
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    FieldValue argument;

    // Runs the call. False (with a warning) when the target is gone or has no such method.
    bool Invoke(const FieldValue* eventArgument) const;
};

// Template form: a FieldList per call, {target ref, method name, argument}.
template <>
struct FieldTraits<std::vector<PersistentCall>> {
    static constexpr FieldKind kind = FieldKind::Listeners;
    static FieldValue To(const std::vector<PersistentCall>& v) {
        FieldList l;
        for (const PersistentCall& c : v) l.push_back(FieldList{FieldValue(c.target), c.method, c.argument});
        return l;
    }
    static void From(const FieldValue& f, std::vector<PersistentCall>& out) {
        out.clear();
        auto* l = f.TryGet<FieldList>();
        if (!l) return;
        for (const FieldValue& e : *l) {
            auto* call = e.TryGet<FieldList>();
            if (!call || call->size() < 2) continue;
            PersistentCall c;
            if (auto* r = (*call)[0].TryGet<Ref<Object>>()) c.target = *r;
            if (auto* m = (*call)[1].TryGet<std::string>()) c.method = *m;
            if (call->size() > 2) c.argument = (*call)[2];
            out.push_back(std::move(c));
        }
    }
};

}  // namespace gh
