#include "core/link/SettingsConfirmation.h"

namespace tivrel {

namespace {

bool reportsExactly(const ReportedValues& reported, const SettingsValues& expected) {
    for (std::size_t i = 0; i < kSettingCount; ++i)
        if (reported[i] != expected[i])
            return false;
    return true;
}

} // namespace

void SettingsConfirmation::expect(SettingsCommand command, const SettingsValues& expected) {
    expected_ = expected;
    command_ = command;
    otherInARow_ = 0;
    told_ = false;
}

void SettingsConfirmation::forget() {
    expected_.reset();
    otherInARow_ = 0;
    told_ = false;
}

SettingsConfirmation::Outcome SettingsConfirmation::frameReported(const Frame& frame) {
    if (!expected_)
        return Outcome::None;
    if (reportsExactly(reportedSettings(frame), *expected_)) {
        // Also after the user was told: the device works with what was asked for after all
        // (damaged lines may have hidden it), so the mark has nothing left to say.
        expected_.reset();
        marked_ = false;
        return Outcome::Confirmed;
    }
    if (told_ || ++otherInARow_ < kOtherFramesInARow)
        return Outcome::None;
    told_ = true;
    marked_ = true;
    return Outcome::NotTaken;
}

} // namespace tivrel
