#pragma once
// The names and values of an enum, declared once beside the enum. Templates read its fields by name,
// the binding layer builds the script table from it and the API dump lists it for the docs.
//
//   enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
//   // Found by argument-dependent lookup: a hidden friend for an enum nested in a class, a plain
//   // constexpr function in the enum's namespace otherwise.
//   friend constexpr auto DescribeEnum(Type) {
//       return MakeEnumInfo<Type>("Type", {{"Simple", Type::Simple}, {"Sliced", Type::Sliced},
//                                          {"Filled", Type::Filled}});
//   }
//
// The name is what scripts see: the table Image.Type, or the global UIType.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace gh {

template <class E>
struct EnumEntry {
    const char* name;
    E value;
};

template <class E, size_t N>
struct EnumInfo {
    const char* name;
    std::array<EnumEntry<E>, N> entries;
};

template <class E, size_t N>
constexpr EnumInfo<E, N> MakeEnumInfo(const char* name, const EnumEntry<E> (&entries)[N]) {
    EnumInfo<E, N> info{name, {}};
    for (size_t i = 0; i < N; ++i) info.entries[i] = entries[i];
    return info;
}

// An enum with a DescribeEnum declaration.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires {
    DescribeEnum(E{});
};

// An enum's description without its C++ type: what templates, the script tables and the docs read.
struct EnumDescription {
    const char* name = "";
    std::vector<std::pair<const char*, int64_t>> values;  // in declaration order

    std::optional<int64_t> ValueOf(std::string_view valueName) const {
        for (const auto& [n, v] : values)
            if (valueName == n) return v;
        return std::nullopt;
    }
};

template <DescribedEnum E>
const EnumDescription& DescriptionOf() {
    static const EnumDescription description = [] {
        constexpr auto info = DescribeEnum(E{});
        EnumDescription d;
        d.name = info.name;
        for (const auto& e : info.entries)
            d.values.emplace_back(e.name,
                                  static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(e.value)));
        return d;
    }();
    return description;
}

// The description of E when it has one, else null (for generic code such as the field registry).
template <class E>
const EnumDescription* DescriptionOrNull() {
    if constexpr (DescribedEnum<E>)
        return &DescriptionOf<E>();
    else
        return nullptr;
}

}  // namespace gh
