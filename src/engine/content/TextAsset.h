#pragma once
#include <string>

#include "engine/object/Object.h"

namespace gh {

// The bytes of a resource file, readable as text.
class TextAsset : public Object {
    GH_OBJECT(TextAsset, Object)
public:
    explicit TextAsset(std::string bytes = {}) : m_bytes(std::move(bytes)) {}
    const std::string& bytes() const { return m_bytes; }
    const std::string& text() const { return m_bytes; }

private:
    std::string m_bytes;
};

}  // namespace gh
