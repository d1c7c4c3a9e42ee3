/*
 * Keeps one process-wide table of component descriptions, filled through Slot and searched by type
 * name. Field and method lookups follow the TypeInfo chain from a type to its bases and consult
 * the table at each step, so a base that is not registered is passed over and the walk goes on.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>

namespace gh {

namespace {
struct Table {
    // Held by pointer so that descriptions keep their address when the vector grows; byName and
    // callers of Find rely on that.
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, ComponentType*, std::less<>> byName;
};
Table& GetTable() {
    static Table t;
    return t;
}
}  // namespace

// Registering the same name again returns the existing entry instead of adding a second one.
ComponentType& ComponentRegistry::Slot(const TypeInfo& type) {
    Table& t = GetTable();
    auto it = t.byName.find(type.name);
    if (it != t.byName.end()) return *it->second;
    t.types.push_back(std::make_unique<ComponentType>());
    ComponentType* c = t.types.back().get();
    c->type = &type;
    t.byName.emplace(type.name, c);
    return *c;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Table& t = GetTable();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const TypeInfo& type) {
    return Find(std::string_view(type.name));
}

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> out;
    for (auto& t : GetTable().types) out.push_back(t.get());
    return out;
}

// Collects the chain from derived to base, then reads it backwards: for C derived from B derived
// from A, the fields come out as A, B, C.
std::vector<const FieldInfo*> ComponentType::AllFields() const {
    std::vector<const ComponentType*> chain;
    for (const TypeInfo* t = type; t; t = t->base)
        if (const ComponentType* c = ComponentRegistry::Find(*t)) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Searches the type itself first, so its own field wins over a base field of the same name.
const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const TypeInfo* t = type; t; t = t->base)
        if (const ComponentType* c = ComponentRegistry::Find(*t))
            for (const FieldInfo& f : c->fields)
                if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = type; t; t = t->base)
        if (const ComponentType* c = ComponentRegistry::Find(*t))
            for (const MethodInfo& m : c->methods)
                if (m.name == name) return &m;
    return nullptr;
}

}  // namespace gh
