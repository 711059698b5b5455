#pragma once
// XML documents come from outside the program, and one shared object can be
// referred to again by its number. A document that refers back to an object
// as another type would make the loader treat memory as a type it is not, and
// one that refers to an object from inside its own members makes a cycle of
// shared pointers that is never freed. While a SharedTypeLedger is open, every
// back reference is checked for both, and either fails the load.
#include "lib/util/StrictXmlNumbers.h"

#include <cereal/types/memory.hpp>

#include <cstdint>
#include <typeindex>
#include <unordered_map>

namespace VaroLib {

class SharedTypeLedger {
  public:
    SharedTypeLedger() : previous_(current_) { current_ = this; }
    ~SharedTypeLedger() { current_ = previous_; }
    SharedTypeLedger(const SharedTypeLedger&) = delete;
    SharedTypeLedger& operator=(const SharedTypeLedger&) = delete;

    // An object numbered `id` is being read (its members follow).
    static void Made(std::uint32_t id, std::type_index type) {
        if (current_) current_->objects_.insert_or_assign(id & ~cereal::detail::msb_32bit, Entry{type, true});
    }
    // Its members have been read.
    static void Done(std::uint32_t id) {
        if (!current_) return;
        if (auto it = current_->objects_.find(id & ~cereal::detail::msb_32bit);
            it != current_->objects_.end())
            it->second.reading = false;
    }
    // Throws cereal::Exception when `id` was made as another type or is still being read.
    static void ReferredTo(std::uint32_t id, std::type_index type) {
        if (!current_ || id == 0) return;
        const auto it = current_->objects_.find(id);
        if (it == current_->objects_.end()) return; // the library reports unknown numbers itself
        if (it->second.type != type)
            throw cereal::Exception("a shared object is referred to as another type than it was saved as");
        if (it->second.reading)
            throw cereal::Exception("a shared object refers to itself through its own members");
    }

  private:
    struct Entry {
        std::type_index type;
        bool reading;
    };
    static inline thread_local SharedTypeLedger* current_ = nullptr;
    SharedTypeLedger* previous_;
    std::unordered_map<std::uint32_t, Entry> objects_;
};

} // namespace VaroLib

namespace cereal {

// Chosen over the library's own loader for XML input (it is more specialised);
// the same steps, with the ledger's checks.
template <class T>
typename std::enable_if<!traits::has_load_and_construct<T, XMLInputArchive>::value, void>::type
CEREAL_LOAD_FUNCTION_NAME(XMLInputArchive& ar, memory_detail::PtrWrapper<std::shared_ptr<T>&>& wrapper) {
    using Archive = XMLInputArchive; // the name cereal's NVP macro expects
    std::uint32_t id;
    ar(CEREAL_NVP_("id", id));
    using NonConstT = typename std::remove_const<T>::type;
    if (id & detail::msb_32bit) {
        std::shared_ptr<NonConstT> ptr(detail::Construct<NonConstT, Archive>::load_andor_construct());
        ar.registerSharedPointer(id, ptr);
        VaroLib::SharedTypeLedger::Made(id, typeid(NonConstT));
        ar(CEREAL_NVP_("data", *ptr));
        VaroLib::SharedTypeLedger::Done(id);
        wrapper.ptr = std::move(ptr);
    } else {
        VaroLib::SharedTypeLedger::ReferredTo(id, typeid(NonConstT));
        wrapper.ptr = std::static_pointer_cast<T>(ar.getSharedPointer(id));
    }
}

} // namespace cereal
