#pragma once

// The single-precision constants both radar graphics compute with. Charts drawn elsewhere from the
// same values must land on the same points, so these are the exact float values, including two
// neighbouring roundings of cos 72° and of sin 36° that the formulas use in different places.
namespace gh::detail::radar {

inline constexpr float kSin72 = 0.95105654f;
inline constexpr float kSin36 = 0.58778524f;
inline constexpr float kSin36Up = 0.5877853f;  // one unit in the last place above kSin36
inline constexpr float kCos72 = 0.30901697f;
inline constexpr float kCos72Up = 0.309017f;  // the next float above kCos72
inline constexpr float kTan54 = 1.3763819f;
inline constexpr float kCos36 = 0.809017f;
inline constexpr float kOnePlusCos36 = 1.809017f;
// kCos36 / kOnePlusCos36: the colour parameter of the centre.
inline constexpr float kCentreShade = 0.44721362f;

}  // namespace gh::detail::radar
