#pragma once
// The base of objects that NewSerializeman saves and loads by their run-time
// type. A type derives from Serializable, gives cereal a `serialize` of its
// members, and is registered once, in one source file, after this header:
//
//   struct Score : VaroLib::Serializable {
//       int points = 0;
//       template <class A> void serialize(A& ar) { ar(CEREAL_NVP(points)); }
//   };
//   VAROLIB_REGISTER_SERIALIZABLE(Score)
//
// The archives are included here so that registering a type makes it known
// to both the XML files and the binary clone.
#include "lib/util/SharedPointerCheck.h"
#include "lib/util/StrictXmlNumbers.h"

#include <cereal/archives/binary.hpp>
#include <cereal/types/polymorphic.hpp>

namespace VaroLib {

struct Serializable {
    virtual ~Serializable() = default;
    template <class Archive> void serialize(Archive&) {}
};

} // namespace VaroLib

#define VAROLIB_REGISTER_SERIALIZABLE(T)                                                                     \
    CEREAL_REGISTER_TYPE(T)                                                                                  \
    CEREAL_REGISTER_POLYMORPHIC_RELATION(VaroLib::Serializable, T)
