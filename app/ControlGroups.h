#pragma once

// Steps over a group of controls that change together, taken in the group's order.
namespace tivrel {

template <typename Group> void setAllEnabled(const Group& group, bool enabled) {
    for (auto* control : group)
        control->setEnabled(enabled);
}

template <typename Group> void setAllVisible(const Group& group, bool visible) {
    for (auto* control : group)
        control->setVisible(visible);
}

} // namespace tivrel
