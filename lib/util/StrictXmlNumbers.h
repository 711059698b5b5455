#pragma once
// Numbers and truth values read from XML whole or not at all. The XML archive
// on its own reads the longest number at the start of an element's text and
// drops the rest, so "117578x10" would load as 117578 and "1.5abc" as 1.5,
// and any text at all as `false`. These replace its loading of each of those
// types: the element's text must be exactly one value of the type, in range,
// or the load fails. Included right after the archive, before any use.
#include <cereal/archives/xml.hpp>

namespace cereal {

template <> void CEREAL_LOAD_FUNCTION_NAME<bool, traits::sfinae>(XMLInputArchive& ar, bool& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<signed char, traits::sfinae>(XMLInputArchive& ar, signed char& t);
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned char, traits::sfinae>(XMLInputArchive& ar, unsigned char& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<short, traits::sfinae>(XMLInputArchive& ar, short& t);
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned short, traits::sfinae>(XMLInputArchive& ar, unsigned short& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<int, traits::sfinae>(XMLInputArchive& ar, int& t);
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned int, traits::sfinae>(XMLInputArchive& ar, unsigned int& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<long, traits::sfinae>(XMLInputArchive& ar, long& t);
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned long, traits::sfinae>(XMLInputArchive& ar, unsigned long& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<long long, traits::sfinae>(XMLInputArchive& ar, long long& t);
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned long long, traits::sfinae>(XMLInputArchive& ar,
                                                                   unsigned long long& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<float, traits::sfinae>(XMLInputArchive& ar, float& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<double, traits::sfinae>(XMLInputArchive& ar, double& t);
template <> void CEREAL_LOAD_FUNCTION_NAME<long double, traits::sfinae>(XMLInputArchive& ar, long double& t);

} // namespace cereal
