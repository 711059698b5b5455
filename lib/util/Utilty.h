#pragma once
// Deep copies through cereal's binary archive: the copy shares no object with
// the original, while objects shared inside the original stay shared inside the
// copy. A type that cereal cannot serialize does not compile; a failure while
// copying (an unregistered polymorphic type, say) is thrown to the caller.
#include "lib/util/Serializable.h"

#include <sstream>

namespace VaroLib {

struct Utilty {
    template <class T> static T Clone(const T& target) {
        std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
        {
            cereal::BinaryOutputArchive out(stream);
            out(target);
        }
        T copy{};
        {
            cereal::BinaryInputArchive in(stream);
            in(copy);
        }
        return copy;
    }
};

} // namespace VaroLib
