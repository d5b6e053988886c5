#pragma once

#include "core/Notifier.h"
#include "store/ReadingsStore.h"

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace tivrel {

// What the user is told about the readings store, as about the CSV log: one notice when it
// starts failing (not one per reading), one when readings start giving way, one when it is
// written again. Every reading is in the CSV log as well, and the notices say so.
class StoreNotices {
public:
    std::vector<Notice> after(const StoreCondition& condition);
    bool failing() const { return failing_; }

private:
    bool failing_ = false;
    bool toldDropping_ = false;
    std::size_t dropped_ = 0;
};

// The line for standard error when readings still waited at the close and could not be written.
QString readingsLostText(std::size_t readings, const QString& store, const std::string& failure);

} // namespace tivrel
