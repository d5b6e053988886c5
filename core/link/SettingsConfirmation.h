#pragma once

#include "core/link/Frame.h"
#include "core/settings/ReportedSettings.h"

#include <optional>

// Whether the device took a settings send or a factory reset. It never answers a command: only
// the frames that follow show the settings it works with. The first of them that reports exactly
// what was asked for confirms the command; frames that keep reporting other settings mean it was
// not taken, which is told once and marked until a later command is confirmed.
namespace tivrel {

enum class SettingsCommand { Send, FactoryReset };

class SettingsConfirmation {
public:
    // Frames in a row that must report other settings before a command counts as not taken: the
    // device may still be sending a frame it made before the command reached it.
    static constexpr int kOtherFramesInARow = 3;

    enum class Outcome {
        None,      // nothing awaited, or nothing decided yet
        Confirmed, // the frame reports what was asked for
        NotTaken   // the third frame in a row reporting other settings: tell the user, once
    };

    // The command's last write has ended: from the next frame on, the device should report
    // `expected`. Replaces whatever an earlier command awaited.
    void expect(SettingsCommand command, const SettingsValues& expected);
    // A command that failed at a write: nothing sure was sent, so nothing is awaited. A mark of an
    // earlier command stays.
    void forget();

    // A valid frame taken after the command's last write. A line that is no number reports a
    // setting other than any that can be sent: such a frame cannot confirm, and frames that keep
    // coming that way leave the user as unsure as a device that ignored the command.
    Outcome frameReported(const Frame& frame);

    bool awaiting() const { return expected_.has_value(); }
    // What the command awaited asked for; only while awaiting().
    SettingsCommand command() const { return command_; }
    const SettingsValues& expected() const { return *expected_; }
    // A command was not taken, and no later one has been confirmed since.
    bool marked() const { return marked_; }

private:
    std::optional<SettingsValues> expected_;
    SettingsCommand command_ = SettingsCommand::Send;
    int otherInARow_ = 0;
    bool told_ = false;
    bool marked_ = false;
};

} // namespace tivrel
