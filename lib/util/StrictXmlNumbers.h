#pragma once
// Numbers and truth values read from XML whole or not at all. The XML archive
// on its own reads the longest number at the start of an element's text and
// drops the rest, so "117578x10" would load as 117578 and "1.5abc" as 1.5,
// and any text at all as `false`. These replace its loading of each of those
// types: the element's text must be exactly one value of the type, in range,
// or the load fails. Included right after the archive, before any use.
#include <cereal/archives/xml.hpp>

namespace cereal {

#define VAROLIB_STRICT_XML_LOAD(T)                                                                           \
    template <> void CEREAL_LOAD_FUNCTION_NAME<T, traits::sfinae>(XMLInputArchive & ar, T & t);

VAROLIB_STRICT_XML_LOAD(bool)
VAROLIB_STRICT_XML_LOAD(signed char)
VAROLIB_STRICT_XML_LOAD(unsigned char)
VAROLIB_STRICT_XML_LOAD(short)
VAROLIB_STRICT_XML_LOAD(unsigned short)
VAROLIB_STRICT_XML_LOAD(int)
VAROLIB_STRICT_XML_LOAD(unsigned int)
VAROLIB_STRICT_XML_LOAD(long)
VAROLIB_STRICT_XML_LOAD(unsigned long)
VAROLIB_STRICT_XML_LOAD(long long)
VAROLIB_STRICT_XML_LOAD(unsigned long long)
VAROLIB_STRICT_XML_LOAD(float)
VAROLIB_STRICT_XML_LOAD(double)
VAROLIB_STRICT_XML_LOAD(long double)

#undef VAROLIB_STRICT_XML_LOAD

} // namespace cereal
