#pragma once

namespace gh {

// Whom a field of a component's declaration (its Reflect) is for. Templates, Instantiate and dumps
// read every field; the script class publishes the declaration too (LuaClass::Fields), but not a
// field marked TemplatesOnly: a private serialised reference, or a value scripts change through
// members of their own (a setter that notifies where loading a template must not).
enum class FieldAccess { Scripts, TemplatesOnly };

}  // namespace gh
