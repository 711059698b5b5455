/*
 * Compares runs and inputs member by member, and sorts input kinds by when they apply.
 */
#include "app/RunRecord.h"

namespace app {

bool RunInput::operator==(const RunInput&) const = default;
bool RunRecord::operator==(const RunRecord&) const = default;

bool AppliedBeforeFrame(RunInput::Kind kind) {
    // Relies on the enum's order: a kind declared before Mute counts as delivered within the
    // frame.
    return kind >= RunInput::Kind::Mute;
}

} // namespace app
